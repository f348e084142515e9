// A bounds-checked reader of big-endian bytes, for the stored forms of
// resources and pictures: any read past the end marks it failed (ok false)
// and answers zeros, so a parser checks ok once after a group of reads.
#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/pstring.h"
#include "platform/types.h"

struct ByteReader {
  const UInt8* p = nullptr;
  size_t n = 0;
  size_t pos = 0;
  bool ok = true;

  ByteReader() = default;
  ByteReader(const UInt8* data, size_t size) : p(data), n(data ? size : 0) {}

  bool need(size_t k) {
    if (!ok || n - pos < k) ok = false;
    return ok;
  }
  size_t left() const { return n - pos; }
  bool atEnd() const { return pos == n; }
  const UInt8* here() const { return p + pos; }

  UInt8 u8() { return need(1) ? p[pos++] : 0; }
  UInt16 u16() {
    if (!need(2)) return 0;
    const UInt16 v = UInt16((p[pos] << 8) | p[pos + 1]);
    pos += 2;
    return v;
  }
  SInt16 s16() { return SInt16(u16()); }
  UInt32 u32() {
    const UInt32 hi = u16();
    return (hi << 16) | u16();
  }
  Rect rect() {
    Rect r;
    r.top = s16();
    r.left = s16();
    r.bottom = s16();
    r.right = s16();
    return r;
  }
  Point pt() {
    Point q;
    q.v = s16();
    q.h = s16();
    return q;
  }
  // A length byte and that many characters.
  void pstr(Str255& s) {
    const UInt8 len = u8();
    if (!need(len)) return;
    s.assign(std::string_view(reinterpret_cast<const char*>(p + pos), len));
    pos += len;
  }
  // The next k bytes, or null when they aren't there.
  const UInt8* take(size_t k) {
    if (!need(k)) return nullptr;
    const UInt8* q = p + pos;
    pos += k;
    return q;
  }
  void skip(size_t k) {
    if (need(k)) pos += k;
  }
  void seek(size_t at) {
    if (at > n) ok = false;
    else pos = at;
  }
};

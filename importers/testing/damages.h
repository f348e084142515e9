// Tables of damaged files for the reader tests: edits of a file's bytes (a
// header value or key changed in its own room, bytes inserted or lost) and
// the judgement of what an open of the result did. A damaged file may be
// refused, with a message and no window, or open exactly as the intact file
// does (a damage the reader does not depend on); anything else (another
// size, other pixels, another scale) is a wrong answer given without a word.
// Header only.
#pragma once
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "importers/testing/readertest.h"

namespace damages {

using Bytes = std::vector<uint8_t>;

// What the open left: every image window's size, pixels (slice after
// slice), scale (pixel and scan sizes, pixels a unit) and units, and the
// calibrated span of its values. (The damaged-file campaign judges by it too.)
struct Seen {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  double stepX = 0, stepY = 0, sizeX = 0, sizeY = 0, xScale = 0, yScale = 0, span = 0;
  std::string xyunit, zunit;
  bool operator==(const Seen&) const = default;
};

inline std::vector<Seen> Windows() {
  using readertest::Readertest;
  std::vector<Seen> out;
  for (PicInfo* p : Readertest::images()) {
    Seen s;
    s.w = p->ImageWidth;
    s.h = p->ImageHeight;
    s.px = Readertest::slicepixels(p);
    s.stepX = p->ScanStepX;
    s.stepY = p->ScanStepY;
    s.sizeX = p->ScanSizeX;
    s.sizeY = p->ScanSizeY;
    s.xScale = p->XScale;
    s.yScale = p->YScale;
    s.xyunit = p->XYUnit.str();
    s.zunit = p->ZUnit.str();
    s.span = Readertest::span(p);
    out.push_back(std::move(s));
  }
  return out;
}

// The verdict on an open of a damaged file against the intact file's
// windows: empty when it was refused with a message or opened as the intact
// file does, else what went wrong.
inline std::string Verdict(const std::vector<Seen>& intact) {
  const std::vector<std::string>& said = readertest::Readertest::alerts();
  if (Npics == 0) return said.empty() ? "no window and no message" : "";
  const std::vector<Seen> now = Windows();
  std::string why;
  if (now.size() != intact.size()) why = std::to_string(now.size()) + " windows, intact " + std::to_string(intact.size());
  for (size_t k = 0; k < now.size() && k < intact.size() && why.empty(); ++k) {
    const Seen &a = now[k], &b = intact[k];
    if (a.w != b.w || a.h != b.h) why = std::to_string(a.w) + " x " + std::to_string(a.h) + ", intact " +
                                        std::to_string(b.w) + " x " + std::to_string(b.h);
    else if (a.px != b.px) why = "other pixels";
    else if (a.stepX != b.stepX || a.stepY != b.stepY || a.xScale != b.xScale || a.yScale != b.yScale ||
             a.xyunit != b.xyunit)
      why = "another spatial scale";
    else if (a.span != b.span || a.zunit != b.zunit) why = "other values";
  }
  if (why.empty()) return "";
  return "opened with " + why + (said.empty() ? " without a word" : ", saying: " + said.back());
}

inline Bytes Load(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The first place of text in the bytes from `from` on; npos for none.
inline size_t Find(const Bytes& b, const std::string& text, size_t from = 0) {
  const auto at = std::search(b.begin() + long(std::min(from, b.size())), b.end(), text.begin(), text.end());
  return at == b.end() ? std::string::npos : size_t(at - b.begin());
}

// The value after the first `key` from `from` on (up to a blank or a line
// end) replaced by `value`, in the room the old one and the blanks after it
// take: the bytes after them stay where they were. Empty when the key is
// not there or the value does not fit.
inline Bytes Withvalue(const Bytes& b, const std::string& key, const std::string& value, size_t from = 0) {
  const size_t at = Find(b, key, from);
  if (at == std::string::npos) return {};
  const size_t s = at + key.size();
  size_t e = s;
  while (e < b.size() && b[e] != ' ' && b[e] != '\r' && b[e] != '\n' && b[e] != 0) ++e;
  size_t room = e;
  while (room < b.size() && b[room] == ' ') ++room;
  if (room > e) --room;  // a blank stays between the value and what follows
  if (value.size() > room - s) return {};
  Bytes out = b;
  std::string t = value + std::string(room - s - value.size(), ' ');
  std::copy(t.begin(), t.end(), out.begin() + long(s));
  return out;
}

// The first `from` made `to` (a misspelt key: the same length).
inline Bytes Renamed(const Bytes& b, const std::string& from, const std::string& to) {
  const size_t at = Find(b, from);
  if (at == std::string::npos || from.size() != to.size()) return {};
  Bytes out = b;
  std::copy(to.begin(), to.end(), out.begin() + long(at));
  return out;
}

// The damages of text keys that a reader reads its image by: each key's
// number one less and one more (in its own room), and the key misspelt
// (its last letter changed). A key counts where it stands as a word from
// `from` on, followed by blanks or its "=".
struct Damaged {
  std::string what;
  Bytes bytes;
};
inline std::vector<Damaged> Keydamages(const Bytes& b, const std::vector<std::string>& keys, size_t from = 0) {
  std::vector<Damaged> out;
  auto word = [](uint8_t c) { return std::isalnum(c) || c == '_' || c == '^'; };
  for (const std::string& key : keys) {
    size_t at = from;
    for (; (at = Find(b, key, at)) != std::string::npos; ++at)
      if ((at == 0 || !word(b[at - 1])) && at + key.size() < b.size() &&
          (b[at + key.size()] == ' ' || b[at + key.size()] == '='))
        break;
    if (at == std::string::npos) continue;
    size_t s = at + key.size();
    while (s < b.size() && b[s] == ' ') ++s;
    if (s < b.size() && b[s] == '=') ++s;
    while (s < b.size() && b[s] == ' ') ++s;
    size_t e = s;
    while (e < b.size() && (std::isdigit(b[e]) || (e == s && b[e] == '-'))) ++e;
    const bool whole = e > s && (e == b.size() || b[e] == ' ' || b[e] == '\r' || b[e] == '\n' || b[e] == 0);
    if (whole) {
      const long v = std::stol(std::string(b.begin() + long(s), b.begin() + long(e)));
      for (const long d : {-1L, 1L}) {
        Bytes c = Withvalue(b, std::string(b.begin() + long(at), b.begin() + long(s)), std::to_string(v + d), at);
        if (!c.empty()) out.push_back({key + " " + (d < 0 ? "one less" : "one more"), std::move(c)});
      }
    }
    Bytes c = b;
    c[at + key.size() - 1] = c[at + key.size() - 1] == 'X' ? 'Y' : 'X';
    out.push_back({key + " misspelt", std::move(c)});
  }
  return out;
}

inline Bytes Inserted(const Bytes& b, size_t at, size_t n, uint8_t c = 0x5A) {
  Bytes out = b;
  out.insert(out.begin() + long(std::min(at, b.size())), n, c);
  return out;
}

inline Bytes Erased(const Bytes& b, size_t at, size_t n) {
  Bytes out = b;
  if (at < b.size()) out.erase(out.begin() + long(at), out.begin() + long(std::min(at + n, b.size())));
  return out;
}

}  // namespace damages

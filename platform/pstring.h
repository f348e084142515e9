// Length-prefixed strings of fixed capacity, Mac Roman bytes inside.
// Assignment and concatenation keep the first characters that fit; positions
// are 1-based; every access outside the string is defined and harmless.
#pragma once
#include <algorithm>
#include <compare>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/types.h"

template <int N>
struct PStr {
  static_assert(N >= 1 && N <= 255, "capacity is 1 to 255");
  static constexpr int capacity = N;
  unsigned char data[N + 1] = {0};

  PStr() = default;
  PStr(const char* s) { assign(s ? std::string_view(s) : std::string_view()); }
  PStr(std::string_view s) { assign(s); }
  PStr(const std::string& s) { assign(std::string_view(s)); }
  template <int M>
  PStr(const PStr<M>& o) { assign(o.view()); }
  // From a platform string: a length byte followed by the characters.
  static PStr fromPascal(const unsigned char* p) {
    PStr r;
    if (p) r.assign(std::string_view(reinterpret_cast<const char*>(p + 1), p[0]));
    return r;
  }

  template <int M>
  PStr& operator=(const PStr<M>& o) {
    assign(o.view());
    return *this;
  }
  PStr& operator=(const char* s) {
    assign(s ? std::string_view(s) : std::string_view());
    return *this;
  }
  PStr& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  PStr& operator=(const std::string& s) {
    assign(std::string_view(s));
    return *this;
  }

  void assign(std::string_view s) {
    size_t n = std::min<size_t>(s.size(), N);
    // The source may overlap our own characters (s = a substring of s).
    if (n) std::memmove(data + 1, s.data(), n);
    data[0] = static_cast<unsigned char>(n);
  }

  int length() const { return std::min<int>(data[0], N); }
  bool empty() const { return length() == 0; }
  void setLength(int n) { data[0] = static_cast<unsigned char>(std::clamp(n, 0, N)); }

  // 1-based; positions outside 1..capacity read as 0 and writes there go nowhere.
  unsigned char operator[](int i) const { return (i >= 1 && i <= N) ? data[i] : 0; }
  unsigned char& operator[](int i) {
    static unsigned char sink;
    if (i >= 1 && i <= N) return data[i];
    sink = 0;
    return sink;
  }

  std::string_view view() const { return std::string_view(reinterpret_cast<const char*>(data + 1), length()); }
  std::string str() const { return std::string(view()); }
  // The platform-string form taken by the drawing and number calls.
  const unsigned char* pascal() const { return data; }
  unsigned char* pascal() { return data; }

  template <int M>
  PStr& operator+=(const PStr<M>& o) {
    append(o.view());
    return *this;
  }
  PStr& operator+=(const char* s) {
    append(s ? std::string_view(s) : std::string_view());
    return *this;
  }
  PStr& operator+=(char c) {
    append(std::string_view(&c, 1));
    return *this;
  }
  void append(std::string_view s) {
    std::string t(view());
    t.append(s);
    assign(t);
  }
};

using Str255 = PStr<255>;
using Str63 = PStr<63>;
using Str32 = PStr<32>;
using Str31 = PStr<31>;
using Str27 = PStr<27>;
using Str19 = PStr<19>;
using Str15 = PStr<15>;
using Str11 = PStr<11>;
using Str7 = PStr<7>;

// Concatenation gives a 255-character string, keeping the first characters.
template <int A, int B>
Str255 operator+(const PStr<A>& a, const PStr<B>& b) {
  Str255 r(a);
  r.append(b.view());
  return r;
}
template <int A>
Str255 operator+(const PStr<A>& a, const char* b) {
  Str255 r(a);
  r.append(b ? std::string_view(b) : std::string_view());
  return r;
}
template <int A>
Str255 operator+(const char* a, const PStr<A>& b) {
  Str255 r(a);
  r.append(b.view());
  return r;
}
template <int A>
Str255 operator+(const PStr<A>& a, char c) {
  Str255 r(a);
  r.append(std::string_view(&c, 1));
  return r;
}

// Comparison is byte-wise, case-sensitive, as the string routines expect.
template <int A, int B>
bool operator==(const PStr<A>& a, const PStr<B>& b) {
  return a.view() == b.view();
}
template <int A>
bool operator==(const PStr<A>& a, const char* b) {
  return a.view() == std::string_view(b ? b : "");
}
template <int A, int B>
std::strong_ordering operator<=>(const PStr<A>& a, const PStr<B>& b) {
  int c = a.view().compare(b.view());
  return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

// Mac Roman <-> UTF-8, at the platform's edge only.
std::string MacRomanToUtf8(std::string_view macRoman);
// Characters without a Mac Roman form become '?'; malformed UTF-8 bytes too.
std::string Utf8ToMacRoman(std::string_view utf8);
// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);
// The Unicode code point of one Mac Roman byte.
char32_t MacRomanToUnicode(unsigned char c);
// The Mac Roman byte of a code point, or -1 when it has none.
int UnicodeToMacRoman(char32_t u);

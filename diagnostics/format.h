// Fixed-width pieces of the diagnostic listings.
#pragma once
#include <string>

#include "platform/pstring.h"
#include "platform/types.h"

namespace diag {

// v right-aligned in w places (a wider number is written whole).
std::string Rj(SInt64 v, int w);
// A text right-aligned in w places.
std::string Rjs(const std::string& s, int w);
// x with d decimals, right-aligned in w places.
std::string Rjr(double x, int w, int d);
// The text padded with blanks or cut to n characters (n at most 64).
std::string Pad(const std::string& s, int n);
// A line of n em dashes (Mac Roman 0xD1).
std::string Rule(int n);
// A pointer in 16 hexadecimal digits (all zero for nil), right-aligned in w.
std::string Addr(const void* p, int w);
template <int N>
std::string Str(const PStr<N>& s) {
  return std::string(s.view());
}

constexpr char kBullet = char(0xA5);
constexpr char kEmdash = char(0xD1);
constexpr char kEndash = char(0xD0);
constexpr char kCr = char(13);

}  // namespace diag

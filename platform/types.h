// Basic types of the platform layer: fixed-width integers and reals, the
// geometry records, colours and patterns that every drawing call takes.
#pragma once
#include <cstdint>
#include <cstddef>

using SInt8 = int8_t;
using UInt8 = uint8_t;
using SInt16 = int16_t;
using UInt16 = uint16_t;
using SInt32 = int32_t;
using UInt32 = uint32_t;
using SInt64 = int64_t;
using UInt64 = uint64_t;
using Byte = uint8_t;
using SignedByte = int8_t;
using Boolean = bool;
using OSErr = int16_t;
using OSStatus = int32_t;
using OSType = uint32_t;
using ResType = uint32_t;
using Size = int32_t;
using Fixed = int32_t;
using Style = uint8_t;
using CharParameter = int16_t;
using Ptr = char*;
using Handle = char**;
using ProcPtr = void*;
using ConstStr255Param = const unsigned char*;
using StringPtr = unsigned char*;
using StringHandle = unsigned char**;

// The widths the numeric code is written for.
using single = float;
using real = double;
static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE reals expected");

constexpr OSErr noErr = 0;
constexpr OSErr paramErr = -50;

// A four-character code written as in the source ('TEXT').
constexpr OSType FOUR_CHAR(const char (&s)[5]) {
  return (OSType(UInt8(s[0])) << 24) | (OSType(UInt8(s[1])) << 16) | (OSType(UInt8(s[2])) << 8) |
         OSType(UInt8(s[3]));
}

struct Point {
  SInt16 v = 0;
  SInt16 h = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  SInt16 top = 0;
  SInt16 left = 0;
  SInt16 bottom = 0;
  SInt16 right = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct RGBColor {
  UInt16 red = 0;
  UInt16 green = 0;
  UInt16 blue = 0;
  friend bool operator==(const RGBColor&, const RGBColor&) = default;
};

// An 8x8 one-bit pattern, row 0 first, bit 7 of a row the leftmost pixel.
struct Pattern {
  UInt8 pat[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  friend bool operator==(const Pattern&, const Pattern&) = default;
};

struct Bits16 {
  UInt16 row[16] = {};
};

inline Rect MakeRect(int top, int left, int bottom, int right) {
  return Rect{SInt16(top), SInt16(left), SInt16(bottom), SInt16(right)};
}
inline Point MakePoint(int v, int h) { return Point{SInt16(v), SInt16(h)}; }

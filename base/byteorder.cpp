/*
 * Reorders the bytes of 16-, 32- and 64-bit values and rebuilds numbers from the 4-byte entries of
 * Numbuffer. Lend decides whether a value passes unchanged or reversed, and Bend which of two
 * bytes is the high one. Several functions also leave their result or an intermediate in the
 * shared Templong or Tempreal, which the next such call overwrites.
 */
#include "base/byteorder.h"

#include <cmath>
#include <cstring>

namespace {

template <typename To, typename From>
To bitsAs(From v) {
  // memcpy needs equal sizes, and unlike a pointer cast it respects the aliasing rules.
  static_assert(sizeof(To) == sizeof(From));
  To t;
  std::memcpy(&t, &v, sizeof t);
  return t;
}

// Byte k (0-3) of a word in memory order.
UInt8 byteOf(SInt32 w, int k) {
  UInt8 b[4];
  std::memcpy(b, &w, 4);
  return b[k];
}

}  // namespace

SInt16 Swapbytes(SInt16 a) { return SInt16(__builtin_bswap16(UInt16(a))); }
SInt32 Swapwords(SInt32 a) { return SInt32(__builtin_bswap32(UInt32(a))); }
SInt16 Swap2(SInt16 a) { return Lend ? a : Swapbytes(a); }
SInt32 Swap4(SInt32 a) { return Lend ? a : Swapwords(a); }

single Swap4real(single a) {
  SInt32 bits = bitsAs<SInt32>(a);
  if (!Lend) bits = Swapwords(bits);
  Templong = bits;
  return bitsAs<single>(bits);
}

single Longtoreal(SInt32 a) {
  Templong = Swap4(a);
  return bitsAs<single>(Templong);
}

// The first two bytes in memory as an unsigned number, 0 to 65535: bytes 1, 2 give 258 with Bend
// and 513 without.
SInt32 Long12(SInt32 a) {
  UInt8 b0 = byteOf(a, 0), b1 = byteOf(a, 1);
  return Bend ? (b0 << 8) | b1 : (b1 << 8) | b0;
}

SInt32 Long34(SInt32 a) {
  UInt8 b2 = byteOf(a, 2), b3 = byteOf(a, 3);
  return Bend ? (b2 << 8) | b3 : (b3 << 8) | b2;
}

SInt32 Longfrom2ints(SInt16 hi, SInt16 lo) {
  // lo goes through UInt16 so that its sign does not spill into the high half: 1 and -1 give
  // 0x0001FFFF. Templong keeps the value before Swap4.
  Templong = SInt32((UInt32(UInt16(hi)) << 16) | UInt16(lo));
  return Swap4(Templong);
}

SInt32 Numbufferentry(SInt32 i) {
  if (i < 0 || i >= kNumbufferEntries) return 0;
  SInt32 w;
  std::memcpy(&w, Numbuffer + 4 * i, 4);
  return w;
}

// Reads a long that straddles two entries: the last two bytes of i, then the first two of j.
SInt32 Longadjacent(SInt16 i, SInt16 j) {
  SInt32 a = Numbufferentry(i), b = Numbufferentry(j);
  UInt8 bytes[4] = {byteOf(a, 2), byteOf(a, 3), byteOf(b, 0), byteOf(b, 1)};
  SInt32 v;
  std::memcpy(&v, bytes, 4);
  return Swap4(v);
}

single Longadjreal(SInt16 i, SInt16 j) {
  Templong = Longadjacent(i, j);
  return bitsAs<single>(Templong);
}

double Longstodouble(double a) {
  if (Lend) return a;
  return bitsAs<double>(__builtin_bswap64(bitsAs<UInt64>(a)));
}

double Numindextodouble(SInt16 i) {
  // A double covers entries i and i + 1, so the last entry cannot start one.
  if (i < 0 || i + 1 >= kNumbufferEntries) return 0;
  double d;
  std::memcpy(&d, Numbuffer + 4 * i, 8);
  return Longstodouble(d);
}

single Turbopascalreal(SInt32 w1, SInt32 w2, bool aligned) {
  UInt8 b[8];
  std::memcpy(b, &w1, 4);
  std::memcpy(b + 4, &w2, 4);
  const UInt8* r = aligned ? b : b + 2;  // R0..R5
  single result;
  if (r[0] == 0) {
    result = 0;
  } else {
    UInt32 e = UInt32(r[0]) - 2;  // from bias 129 to bias 127
    if (r[0] < 2) e = 1;          // below the normal range: the field's low bit only
    // The sign and the top 23 mantissa bits are kept; r[1] and r[2] are dropped without rounding.
    // Bytes 129, 0, 0, 0, 0, 0 give exponent 127, which is 1.0.
    UInt32 bits = (UInt32(r[5] & 0x80) << 24) | ((e & 0xFF) << 23) | (UInt32(r[5] & 0x7F) << 16) |
                  (UInt32(r[4]) << 8) | r[3];
    result = bitsAs<single>(bits);
    // Magnitudes from 1e10 up are replaced by this small negative value.
    if (std::fabs(result) >= 1e10f) result = -1e-10f;
  }
  Tempreal = result;
  return result;
}

single Numindextoturbopreal(SInt16 i, bool aligned) {
  return Turbopascalreal(Numbufferentry(i), Numbufferentry(i + 1), aligned);
}

void Swapreal(double& a, double& b) {
  double t = a;
  a = b;
  b = t;
}

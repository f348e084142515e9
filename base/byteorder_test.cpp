/*
 * Feeds fixed byte sequences to the conversion routines and compares the results with numbers
 * worked out for a little-endian host. read2 and read4 pick the bytes up unchanged, so any
 * reordering is done by the routine under test. Lend, Bend, Numbuffer and Templong are globals
 * that outlive a test: the guard puts the two flags back, while the buffer is cleared before it is
 * filled.
 */
#include "base/byteorder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

SInt16 read2(const UInt8* b) {
  SInt16 v;
  std::memcpy(&v, b, 2);
  return v;
}
SInt32 read4(const UInt8* b) {
  SInt32 v;
  std::memcpy(&v, b, 4);
  return v;
}

// The flags are taken when the guard is built, so declare it before the first assignment to Lend
// or Bend.
struct OrderGuard {
  bool l = Lend, b = Bend;
  ~OrderGuard() {
    Lend = l;
    Bend = b;
  }
};

// Six file bytes of a 6-byte real placed in the two words as a reader would.
single pascalReal(std::initializer_list<UInt8> six, bool aligned) {
  UInt8 eight[8] = {};
  // Aligned, the first word holds four of the six bytes and the second two; otherwise the first
  // holds two, in its second half, and the second four.
  std::copy(six.begin(), six.end(), eight + (aligned ? 0 : 2));
  return Turbopascalreal(read4(eight), read4(eight + 4), aligned);
}

}  // namespace

TEST(ByteOrder, TwoAndFourByteValues) {
  OrderGuard g;
  const UInt8 a[2] = {0x12, 0x34}, b[2] = {0xFF, 0xFE};
  Lend = false;
  EXPECT_EQ(Swap2(read2(a)), 4660);
  EXPECT_EQ(Swap2(read2(b)), -2);
  Lend = true;
  EXPECT_EQ(Swap2(read2(a)), 13330);
  EXPECT_EQ(Swap2(read2(b)), -257);
  const UInt8 w[4] = {0x01, 0x02, 0x03, 0x04};
  Lend = false;
  EXPECT_EQ(Swap4(read4(w)), 0x01020304);
  Lend = true;
  EXPECT_EQ(Swap4(read4(w)), 0x04030201);
  EXPECT_EQ(Swapbytes(0x1234), 0x3412);
  EXPECT_EQ(Swapwords(0x01020304), 0x04030201);
}

TEST(ByteOrder, HalvesFollowBend) {
  OrderGuard g;
  const UInt8 w[4] = {0x01, 0x02, 0x03, 0x04};
  for (bool lend : {false, true}) {
    Lend = lend;  // Long12/Long34 ignore Lend
    Bend = true;
    // High byte first: 1 x 256 + 2 = 258; with Bend off, 2 x 256 + 1 = 513.
    EXPECT_EQ(Long12(read4(w)), 258);
    EXPECT_EQ(Long34(read4(w)), 772);
    Bend = false;
    EXPECT_EQ(Long12(read4(w)), 513);
    EXPECT_EQ(Long34(read4(w)), 1027);
  }
  const UInt8 hiw[4] = {0xFF, 0xFF, 0x00, 0x00};
  Bend = true;
  EXPECT_EQ(Long12(read4(hiw)), 65535);  // unsigned
}

TEST(ByteOrder, RealsAndAdjacentWords) {
  OrderGuard g;
  Lend = true;
  Bend = true;  // must not matter
  EXPECT_EQ(Swap4real(1.5f), 1.5f);
  EXPECT_EQ(Longstodouble(2.25), 2.25);
  Lend = false;
  float one = 1.0f;
  UInt8 bytes[4];
  std::memcpy(bytes, &one, 4);
  std::reverse(bytes, bytes + 4);
  float swapped;
  std::memcpy(&swapped, bytes, 4);
  EXPECT_EQ(Swap4real(swapped), 1.0f);
  EXPECT_EQ(UInt32(Templong), 0x3F800000u);

  Lend = true;
  std::memset(Numbuffer, 0, sizeof Numbuffer);
  const UInt8 seq[8] = {0xAA, 0xBB, 0x01, 0x02, 0x03, 0x04, 0xCC, 0xDD};
  std::memcpy(Numbuffer + 40, seq, 8);  // entries 10 and 11
  // The value straddles two entries: 01 02 end entry 10 and 03 04 begin entry 11.
  EXPECT_EQ(Longadjacent(10, 11), 0x04030201);
  Lend = false;
  EXPECT_EQ(Longadjacent(10, 11), 0x01020304);
  EXPECT_EQ(Longfrom2ints(SInt16(0xFFFF), 1), Swapwords(SInt32(0xFFFF0001)));
  EXPECT_EQ(Templong, SInt32(0xFFFF0001));
  double d = 3.75;
  std::memcpy(Numbuffer + 8, &d, 8);
  Lend = true;
  EXPECT_EQ(Numindextodouble(2), 3.75);
  // Entry 2,055 begins at byte 8,220, which leaves 4 of the 8 bytes a double needs.
  EXPECT_EQ(Numindextodouble(kNumbufferEntries - 1), 0.0);  // would run past the buffer
}

TEST(ByteOrder, SixByteReals) {
  EXPECT_EQ(pascalReal({0x81, 0, 0, 0, 0, 0}, true), 1.0f);
  // The exponent byte is offset by 129, so 0x82 gives 2^1; the top bit of the last byte is the
  // sign.
  EXPECT_EQ(pascalReal({0x82, 0, 0, 0, 0, 0x80}, true), -2.0f);
  EXPECT_EQ(pascalReal({0, 0, 0, 0, 0, 0}, true), 0.0f);
  EXPECT_EQ(pascalReal({0, 9, 9, 9, 9, 9}, true), 0.0f);  // zero exponent byte
  // 1e12: exponent 2^39.86 -> R0 = 129 + 39
  EXPECT_EQ(pascalReal({129 + 39, 0, 0, 0, 0x30, 0x68}, true), -1e-10f);
  EXPECT_EQ(Tempreal, -1e-10f);
  // 1.5 = 2^0 x (1 + 0.5): top fraction bit is bit 6 of R5.
  for (bool aligned : {true, false}) EXPECT_EQ(pascalReal({0x81, 0, 0, 0, 0, 0x40}, aligned), 1.5f);
  // Same bytes through Numbuffer, aligned at entry i or shifted into entry i - 1.
  const UInt8 six[6] = {0x83, 0, 0, 0, 0, 0x20};  // 4 x 1.25 = 5
  std::memset(Numbuffer, 0, sizeof Numbuffer);
  std::memcpy(Numbuffer + 16, six, 6);
  EXPECT_EQ(Numindextoturbopreal(4, true), 5.0f);
  std::memset(Numbuffer, 0, sizeof Numbuffer);
  // Byte 14 is the middle of entry 3, so the six bytes end with entry 4, the unaligned layout of
  // pascalReal.
  std::memcpy(Numbuffer + 14, six, 6);
  EXPECT_EQ(Numindextoturbopreal(3, false), 5.0f);
}

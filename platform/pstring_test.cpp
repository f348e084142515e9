/*
 * Checks the fixed-capacity strings (cutting, 1-based access, comparison) and the conversion
 * between Mac Roman and UTF-8. The conversion tests cover all 256 byte values and then malformed
 * input, where the number of '?' shows how many bytes each bad sequence used up.
 */
#include "platform/pstring.h"

#include <gtest/gtest.h>

TEST(PStr, AssignmentKeepsTheFirstCharacters) {
  Str31 title = "a title that is much longer than thirty-one characters";
  EXPECT_EQ(title.length(), 31);
  EXPECT_EQ(title.str(), "a title that is much longer tha");
  Str255 big(std::string(300, 'x'));
  EXPECT_EQ(big.length(), 255);
  Str63 name = big;  // narrowing between capacities
  EXPECT_EQ(name.length(), 63);
  Str15 empty = static_cast<const char*>(nullptr);
  EXPECT_TRUE(empty.empty());
}

TEST(PStr, ConcatenationIsCutAt255) {
  Str255 a(std::string(200, 'a'));
  Str255 b(std::string(100, 'b'));
  Str255 c = a + b;
  EXPECT_EQ(c.length(), 255);
  // All 200 of a fit, leaving room for 55 of b's 100, so position 201 is the first 'b'.
  EXPECT_EQ(c[200], 'a');
  EXPECT_EQ(c[201], 'b');
  Str31 t = "abc";
  t += "def";
  t += 'g';
  EXPECT_EQ(t, "abcdefg");
  Str31 full(std::string(31, 'z'));
  full += "more";
  EXPECT_EQ(full.length(), 31);
}

TEST(PStr, OneBasedAccessAndOutOfRange) {
  Str31 s = "xyz";
  EXPECT_EQ(s[1], 'x');
  EXPECT_EQ(s[3], 'z');
  const Str31& cs = s;
  // Position 0 reads as 0 although the length byte stored there is 3.
  EXPECT_EQ(cs[0], 0);
  EXPECT_EQ(cs[40], 0);
  s[40] = 'q';  // goes nowhere
  EXPECT_EQ(s, "xyz");
  s[2] = 'Y';
  EXPECT_EQ(s, "xYz");
}

TEST(PStr, ComparisonAndPascalForm) {
  Str255 a = "abc", b = "abd", c = "ab";
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(c < a);
  EXPECT_TRUE(a == Str31("abc"));
  EXPECT_FALSE(a == Str31("ABC"));
  EXPECT_EQ(a.pascal()[0], 3);
  Str63 back = Str63::fromPascal(a.pascal());
  EXPECT_EQ(back, "abc");
  // Self-assignment from an overlapping view is safe.
  Str255 s = "hello world";
  s = s.view().substr(6);
  EXPECT_EQ(s, "world");
}

// This also needs the upper table free of duplicates, since the reverse search returns the first
// match.
TEST(MacRoman, EveryCodeRoundTrips) {
  for (int c = 0; c < 256; ++c) {
    std::string one(1, char(c));
    std::string utf8 = MacRomanToUtf8(one);
    EXPECT_EQ(Utf8ToMacRoman(utf8), one) << "code " << c;
    EXPECT_EQ(UnicodeToMacRoman(MacRomanToUnicode(UInt8(c))), c);
  }
}

TEST(MacRoman, KnownCodesAndUnmappable) {
  EXPECT_EQ(MacRomanToUtf8("\xC9"), "\xE2\x80\xA6");  // ellipsis
  EXPECT_EQ(MacRomanToUtf8("\xB5"), "\xC2\xB5");      // micro sign
  EXPECT_EQ(MacRomanToUtf8("\x8A"), "\xC3\xA4");      // a umlaut
  EXPECT_EQ(MacRomanToUtf8("\xDB"), "\xE2\x82\xAC");  // euro
  EXPECT_EQ(Utf8ToMacRoman("\xC3\xA9t\xC3\xA9"), "\x8Et\x8E");
  EXPECT_EQ(Utf8ToMacRoman("\xE4\xB8\xAD"), "?");   // no Mac Roman form
  // The literal is split because "\xFFb" would be read as one longer hex escape.
  EXPECT_EQ(Utf8ToMacRoman("a\xFF" "b"), "a?b");    // malformed byte
  EXPECT_EQ(Utf8ToMacRoman("\xE2\x82"), "?");       // truncated sequence
  EXPECT_EQ(Utf8ToMacRoman("\xCE\xBC"), "\xB5");     // Greek mu serves as micro
  // The 'x' is no continuation byte, so it ends the broken sequence and survives as itself. The
  // surrogate's three bytes are decoded together and give a single '?'.
  EXPECT_EQ(Utf8ToMacRoman("\xC3" "x\xFF\xED\xA0\x80"), "?x??");  // broken, stray, surrogate
  // These bytes decode to 0x2F, a slash, which is below the two-byte minimum of 0x80.
  EXPECT_EQ(Utf8ToMacRoman("\xC0\xAF"), "?");        // overlong
}

/*
 * Pins the results of the string routines at their limits: counts below 1 or beyond the length,
 * cuts that fall on blanks, names too short or too long to extend, and numbers wider than their
 * field. Most checks compare plain text through S. The checks on Tempstr and Strbuffer depend on
 * shared variables, so their order within a test matters.
 */
#include "base/strings.h"

#include <gtest/gtest.h>

#include "platform/textutils.h"

namespace {

std::string S(const Str255& s) { return s.str(); }

}  // namespace

TEST(Strings, SubstringEdgeRules) {
  struct Case {
    Str255 got;
    const char* want;
  };
  // The calls run while this table is being built; the loop below only compares their results.
  const Case cases[] = {
      {Leftstr("abc", 0), ""},       {Leftstr("abc", -2), ""},      {Leftstr("abc", 5), "abc"},
      {Rightstr("abc", 0), ""},      {Rightstr("abc", 9), "abc"},   {Rightstr("abcdef", 2), "ef"},
      {Truncstr("abc", 3), ""},      {Truncstr("abc", -1), "abc"},  {Truncstr("abcdef", 2), "abcd"},
      {Strfrom("abc", 0), ""},       {Strfrom("abc", 3), "c"},      {Strfrom("abc", 4), ""},
      {Midstr("abcdef", 2, 99), "bcdef"}, {Midstr("abcdef", 4, 3), ""}, {Midstr("abcdef", 0, 3), ""},
      {Extractstr("abcdef", 7, 9), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(S(c.got), c.want);
}

TEST(Strings, ContractAndAbbreviate) {
  Str255 forty(std::string(40, 'n'));
  // k is (15 - 1) / 2 = 7, so 7 + 1 + 7 characters fill the width exactly and the ellipsis stands
  // at position 8.
  Str255 c = Contractstr(forty, 15);
  EXPECT_EQ(c.length(), 15);
  EXPECT_EQ(c[8], 0xC9);
  EXPECT_EQ(S(Leftstr(c, 7)), std::string(7, 'n'));
  EXPECT_EQ(S(Contractstr(forty, 2)), "\xC9");
  EXPECT_EQ(S(Contractstr(forty, 0)), "\xC9");
  EXPECT_EQ(S(Contractstr("short", 10)), "short");
  // Spaces at the cut are dropped.
  EXPECT_EQ(S(Contractstr("abc defghijkl mno", 9)), "abc\xC9mno");

  EXPECT_EQ(S(Cleanabbrevstr("long file name", 9)), "long");
  // Has to follow its call directly, because the next shortening overwrites Tempstr.
  EXPECT_EQ(S(Tempstr), "long");
  EXPECT_EQ(S(Cleanabbrevstr("abcdefghij", 4)), "abcd");
  // The hyphen at position 2 is the last place examined, and it goes too.
  EXPECT_EQ(S(Cleanabbrevstr("a-bcdef", 5)), "a");
  EXPECT_EQ(S(Cleanabbrevstr(" abcdef", 3)), " ab");  // position 1 is never examined
}

TEST(Strings, AppendBeforeSuffix) {
  EXPECT_EQ(S(Appendbeforesuffix("abcd", "x")), "abcd");
  // 28 characters and 3 more make 31, over the limit of 30, so the name comes back unchanged.
  Str255 name28(std::string(24, 'q').append(".tif"));
  EXPECT_EQ(S(Appendbeforesuffix(name28, "abc")), S(name28));
  EXPECT_EQ(S(Appendbeforesuffix("data.x", "_1")), "data_1.x");
  // A dot in the last position is not taken as the start of a suffix.
  EXPECT_EQ(S(Appendbeforesuffix("name.", "_1")), "name._1");
  EXPECT_EQ(S(Appendbeforesuffix("image.tif", "_2")), "image_2.tif");
  // Six characters follow the dot, one more than the search covers, so the text goes at the end.
  EXPECT_EQ(S(Appendbeforesuffix("file.abcdef", "_2")), "file.abcdef_2");
}

TEST(Strings, PaddingCaseAndPaths) {
  EXPECT_EQ(S(Padwithspaces("ab", 5)), "ab   ");
  EXPECT_EQ(Padwithspaces("ab", 100).length(), 64);
  EXPECT_EQ(S(Padwithspaces("abcdef", 3)), "abc");
  EXPECT_EQ(S(Padwithspaces("ab", 0)), "");
  EXPECT_EQ(S(Padwithzeros(7, 3)), "007");
  EXPECT_EQ(S(Padwithzeros(12345, 3)), "345");
  EXPECT_EQ(S(Padwithzeros(-42, 4)), "0042");
  // The lowest 16-bit value, whose magnitude needs the wider type.
  EXPECT_EQ(S(Padwithzeros(-32768, 9)), "000032768");
  EXPECT_EQ(S(Padwithzeros(5, 10)), "* * * * *");
  EXPECT_EQ(S(Padwithzeros(5, 0)), "");

  Str255 s = "   ";
  Stripspaces(s);
  EXPECT_EQ(S(s), "");
  s = "";
  Stripspaces(s);
  EXPECT_EQ(S(s), "");
  s = "  a b  ";
  Stripspaces(s);
  EXPECT_EQ(S(s), "a b");

  s = "Disk:Folder:file";
  Removepath(s);
  EXPECT_EQ(S(s), "file");
  s = "nocolon";
  Removepath(s);
  EXPECT_EQ(S(s), "nocolon");
  EXPECT_EQ(Findlastchar(':', "a:b:c"), 4);
  EXPECT_EQ(Findlastchar('z', "a:b:c"), 0);

  EXPECT_EQ(S(Lowercase("ABC xyz \x80")), "abc xyz \x80");  // accented letters untouched
  s = "abcdef";
  Truncatestring(s, 3);
  EXPECT_EQ(S(s), "abc");
  Truncatestring(s, -1);
  EXPECT_EQ(S(s), "");
}

TEST(Strings, SwapNamesAndNumbers) {
  Str31 a = "first", b = "second";
  Swapstr(a, b);
  EXPECT_EQ(a, "second");
  EXPECT_EQ(b, "first");
  Str63 n = Strtona(Str255(std::string(70, 'f')));
  EXPECT_EQ(n.length(), 63);
  EXPECT_EQ(Natostr(n).length(), 63);
  EXPECT_EQ(S(Numtogpcstr(-120)), "-120");
  EXPECT_EQ(S(Numtogpcstr(0)), "0");
  SInt32 v = 0;
  Gpcstrtonum("-4711", v);
  EXPECT_EQ(v, -4711);
  Gpcstrtonum("2147483647", v);
  EXPECT_EQ(v, 2147483647);
  EXPECT_EQ(Rgbchar(1), 'R');
  EXPECT_EQ(Rgbchar(3), 'B');
}

TEST(Strings, FindInHeaderLines) {
  Numstrings = 3;
  Strbuffer[1] = "Width = 512";
  Strbuffer[2] = "Height = 256";
  Strbuffer[3] = "Width2 = 1";
  EXPECT_EQ(Findspecificstrpos("Width", 0), 1);
  // Entry 1 matches too but is skipped, as the search begins after start; "Width2" counts because
  // a match may lie anywhere in the line.
  EXPECT_EQ(Findspecificstrpos("Width", 1), 3);
  EXPECT_EQ(Findspecificstrpos("width", 0), 0);  // case-sensitive
  EXPECT_EQ(Findspecificstrpos("Height", 3), 0);
  // Leaves the shared buffer counted as empty for whatever runs next.
  Numstrings = 0;
}

/*
 * Compiles small resource texts with CompileResourceText and compares the resulting records, byte
 * for byte, with layouts written as hex. The good inputs go through one(), which turns any compile
 * error into a test failure, and hex() builds the expected bytes. The bad inputs check the path,
 * line and wording of the first error, and that a sound resource placed after the faulty one still
 * compiles. The last test feeds in truncated and odd text, where finishing without a crash is the
 * main result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources/resource_formats.h"

namespace {

using Bytes = std::vector<UInt8>;

// Skips spaces between bytes, but the two digits of a byte must stand together and be complete,
// because s[1] is read unchecked and then stepped over. Setting bit 0x20 folds upper case to
// lower, so "4F" gives 4 * 16 + 15 = 0x4F.
Bytes hex(const char* s) {
  Bytes b;
  auto v = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (; *s; ++s) {
    if (*s == ' ') continue;
    b.push_back(UInt8(v(s[0]) * 16 + v(s[1])));
    ++s;
  }
  return b;
}

// Compiles text that must hold exactly one resource and no error.
ResourceRecord one(const std::string& text) {
  // An empty result yields a default record, so the caller's own comparisons still run and fail
  // with their trace instead of indexing an empty vector.
  std::vector<ResourceTextError> errors;
  auto recs = CompileResourceText("t.r", text, &errors);
  for (auto& e : errors) ADD_FAILURE() << e.line << ": " << e.message;
  EXPECT_EQ(recs.size(), 1u);
  return recs.empty() ? ResourceRecord() : recs[0];
}

}  // namespace

// The expected bytes also pin down defaults and derived fields. In the first menu the flags
// 00000005 have bits 0 and 2 set: the title and the second item are enabled, the first item is
// not. A submenu item stores 1B in its key byte and the submenu's id, 09, in the byte after it.
// DITL counts are stored less one, so four items give 0003 and none gives FFFF. DLOG and ALRT
// without an items statement use their own id for the item list.
TEST(ResourceText, CompilesTheClassicLayouts) {
  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"resource 'MENU' 5 { title \"A\" item \"B\" key \"K\" disabled item \"S\" submenu 9 }",
       "0005 0000 0000 0000 0000 00000005 0141 0142004B0000 015300 1B 09 00 00"},
      // Names are the build's and leave the bytes as they are.
      {"resource 'MENU' 5 { title \"A\" name Tools item \"B\" key \"K\" disabled name Bee item \"S\" name S2 submenu 9 }",
       "0005 0000 0000 0000 0000 00000005 0141 0142004B0000 015300 1B 09 00 00"},
      {"resource 'MENU' 6 { id 300 title \"M\" disabled separator }", "012C 0000 0000 0000 0000 00000000 014D 012D00000000 00"},
      // The title "ab" ends on an odd offset: a pad byte comes before the position.
      {"resource 'DLOG' 7 { bounds 1 2 3 4 title \"ab\" position centerMainScreen }",
       "0001 0002 0003 0004 0001 0100 0000 00000000 0007 026162 00 280A"},
      {"resource 'DLOG' 8 { bounds 1 2 3 4 proc 0 invisible closebox refcon -2 items 9 title \"a\" }",
       "0001 0002 0003 0004 0000 0000 0100 FFFFFFFE 0009 0161 0000"},
      {"resource 'ALRT' 9 { bounds 10 20 30 40 }", "000A 0014 001E 0028 0009 5555 0000"},
      {"resource 'DITL' 1 { button 1 2 3 4 \"OK\" static 5 6 7 8 \"abc\" disabled icon 0 0 32 32 128 user 0 0 1 1 }",
       "0003 00000000 0001000200030004 04 02 4F4B"
       " 00000000 0005000600070008 88 03 616263 00"
       " 00000000 0000000000200020 20 02 0080"
       " 00000000 0000000000010001 00 00"},
      {"resource 'DITL' 2 { }", "FFFF"},
      {"resource 'CNTL' 3 { bounds 1 2 3 4 value 5 max 10 min -1 proc 16 refcon 7 title \"Z\" }",
       "0001000200030004 0005 0100 000A FFFF 0010 00000007 015A"},
      {"resource 'STR#' 4 { \"ab\" \"\" \"c\" }", "0003 026162 00 0163"},
      {"resource 'STR ' 5 { \"hi\" }", "026869"},
      {"resource 'clut' 6 { flags 0x8000 entry 0 65535 0 0x10 }", "00000000 8000 0000 0000 FFFF 0000 0010"},
      {"resource 'PICT' 7 { data { 00 0A ff 01 } }", "000AFF01"},
      {"resource 'MENU' 8 { data { CAFE } }", "CAFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(one(c.text).data, hex(c.bytes));
  }
}

TEST(ResourceText, HeaderNameAttributesAndStrings) {
  ResourceRecord r = one(
      "// a comment\n"
      "resource 'STR ' -3 \"Caf\xC3\xA9\" purgeable locked {  # another\n"
      "  \"\xC3\xA9\xE2\x80\xA6\\x80\\tX\\\"\\\\\\n\\r\"\n"
      "}\n");
  EXPECT_EQ(r.type, FOUR_CHAR("STR "));
  EXPECT_EQ(r.id, -3);
  EXPECT_EQ(r.name, "Caf\x8E");
  EXPECT_EQ(r.attrs, 32 | 16);
  EXPECT_EQ(r.line, 2);
  // UTF-8 becomes Mac Roman; \xNN is a raw Mac Roman byte, not converted.
  EXPECT_EQ(r.data, hex("09 8E C9 80 09 58 22 5C 0A 0D"));
}

TEST(ResourceText, CursorAndSound) {
  std::string rows = "{ 0001 0002 0003 0004 0005 0006 0007 0008 0009 000A 000B 000C 000D 000E 000F FFFF }";
  ResourceRecord c = one("resource 'CURS' 1 { image " + rows + " mask " + rows + " hotspot 3 4 }");
  // 16 rows of two bytes for the image, the same for the mask, and four bytes of hot spot: 32 + 32
  // + 4 = 68. Rows are stored high byte first, so row 0001 puts its 1 at offset 1.
  ASSERT_EQ(c.data.size(), 68u);
  EXPECT_EQ(c.data[1], 1);
  EXPECT_EQ(c.data[30], 0xFF);
  EXPECT_EQ(Bytes(c.data.begin() + 64, c.data.end()), hex("0003 0004"));

  ResourceRecord s = one("resource 'snd ' 2 { tone 1000 10 50 rest 5 }");
  // 10 ms and 5 ms at 22,050 Hz.
  size_t n = 221 + 110;
  // The sample loops below index up to this size, so a mismatch has to stop the test here.
  ASSERT_EQ(s.data.size(), 42 + n);
  // The sample count 0000014B is 331, or 221 + 110, and 56220000 holds 22,050 in its upper 16
  // bits. The offset 00000014 is 20, the position where the second line of hex begins.
  EXPECT_EQ(Bytes(s.data.begin(), s.data.begin() + 42),
            hex("0001 0001 0005 00000080 0001 8051 0000 00000014"
                " 00000000 0000014B 56220000 00000000 00000000 00 3C"));
  int lo = 255, hi = 0;
  for (size_t i = 42; i < 42 + 221; ++i) {
    lo = std::min<int>(lo, s.data[i]);
    hi = std::max<int>(hi, s.data[i]);
  }
  EXPECT_EQ(s.data[42], 0x80);  // fades in from silence
  EXPECT_NEAR(hi, 128 + 63, 2);  // half volume
  EXPECT_NEAR(lo, 128 - 63, 2);
  for (size_t i = 42 + 221; i < s.data.size(); ++i) ASSERT_EQ(s.data[i], 0x80);
}

TEST(ResourceText, ErrorsNameTheLineAndSkipOnlyTheirResource) {
  struct Case {
    const char* bad;
    int line;
    const char* fragment;
  } cases[] = {
      {"resource 'MENU' 1 {\n title \"F\"\n bogus 3\n}", 3, "unknown menu statement 'bogus'"},
      {"resource 'STR ' 1 {\n \"never closed\n}", 2, "unterminated string"},
      {"resource 'STR#' 1 {\n \"a\"\n", 4, "missing '}' before the next resource"},  // no closing brace
      {"resource 'STR ' 40000 { \"x\" }", 1, "outside -32768..32767"},
      {"resource 'ABC' 1 { data { 00 } }", 1, "four characters"},
      {"resource 'PICT' 1 {\n data { 0 }\n}", 2, "odd number of hex digits"},
      {"resource 'PICT' 1 { data { 0G } }", 1, "not hex"},
      {"resource 'STR ' 1 {\n\n \"bad \\q escape\" }", 3, "bad escape"},
      {"resource 'CURS' 1 { image { 0000 } mask { 0000 } }", 1, "16 rows"},
      {"resource 'icl8' 1 { \"x\" }", 1, "data { hex }"},
      {"resource 'DLOG' 1 { title \"no bounds\" }", 1, "needs bounds"},
      {"resource 'DITL' 1 { button 1 2 3 \"OK\" }", 1, "expected right"},
      {"resource 'MENU' 1 { title \"F\" item \"x\" submenu 4 key \"K\" }", 1, "submenu item has no key"},
      {"resource 'snd ' 1 { tone 440 20001 }", 1, "duration in ms"},
      {"resource 'MENU' 1 {\n title \"F\"\n item \"x\" name 2nd\n}", 3, "letter followed by letters and digits"},
      {"junk here\n", 1, "expected 'resource'"},
      {"resource 'STR ' 2 { \"first\" }\nresource 'STR ' 2 { \"again\" }", 2, "defined twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    // The added resource shows that the compiler found its way back after the error. It must come
    // out last and intact, whatever became of the bad one.
    std::string text = std::string(c.bad) + "\nresource 'STR ' 99 { \"ok\" }\n";
    std::vector<ResourceTextError> errors;
    auto recs = CompileResourceText("dir/x.r", text, &errors);
    // Later errors may follow from the first, so just errors[0] is compared, and it has to exist
    // before it is indexed.
    ASSERT_GE(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, "dir/x.r");
    EXPECT_EQ(errors[0].line, c.line);
    EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs.back().id, 99);
    EXPECT_EQ(recs.back().data, hex("026F6B"));
  }
}

TEST(ResourceText, ErrorsGoToStderrAsPathLineMessage) {
  std::vector<ResourceTextError> errors;
  CompileResourceText("menus/file.r", "resource 'MENU' 1 {\n title 5\n}\n", &errors);
  // Capture has to begin before the report is printed; compiling merely collects errors in the
  // vector.
  testing::internal::CaptureStderr();
  ReportResourceTextErrors(errors);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "menus/file.r:2: expected menu title in double quotes\n");
}

TEST(ResourceText, HostileInputNeverCrashes) {
  // Every prefix of a valid file, and a few odd bytes, compile or fail cleanly.
  std::string good =
      "resource 'MENU' 1 \"n\" { title \"F\" item \"A\" key \"A\" style bold }\n"
      "resource 'DITL' 2 { button 1 2 3 4 \"OK\" control 1 2 3 4 5 }\n"
      "resource 'snd ' 3 { tone 440 5 }\n";
  // The bound is inclusive, so the last round compiles the complete text. Results are ignored
  // because a cut may fall between two resources and leave a valid file.
  for (size_t n = 0; n <= good.size(); ++n) {
    std::vector<ResourceTextError> errors;
    CompileResourceText("p.r", good.substr(0, n), &errors);
  }
  const char raw[] = "resource '\0\0\0\0' 1 { data { } }\x01\xFF\"\\";
  // The explicit length keeps the four NUL bytes inside the text, where a plain C string would end
  // at the first; the - 1 drops the literal's own terminator.
  std::string odd(raw, sizeof raw - 1);
  std::vector<ResourceTextError> errors;
  CompileResourceText("o.r", odd, &errors);
  EXPECT_FALSE(errors.empty());
}

/*
 * Checks how header bytes become numbered lines and how keys are looked up in them. Most tests
 * place bytes in Charbuffer from index 1, run the conversion, and then compare Strbuffer[1 ..
 * Numstrings] or call lookups that read those lines. The buffers and flags are globals, so a
 * lookup sees whatever the latest conversion left, and a second conversion in a test replaces the
 * first one's lines. Where the conversion raises a caution, the click that answers it is queued
 * beforehand.
 */
#include "importers/headertext/headertext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byteorder.h"
#include "base/messages.h"
#include "base/strings.h"
#include "fileio/testing/fixture.h"
#include "importers/headertext/lookups.h"
#include "importers/headertext/readershared.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "text/logcontext.h"

namespace {

// Header text runs go through the program's own buffers; ".pas" names skip
// the line-end check, which has tests of its own.
class Headertext : public FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    FileSpec = Spec("header.pas");
    Paramfspec = FileSpec;
    // A flag left set by another test would change where the conversion starts.
    Tagsonnewline = LoadingSPS = false;
  }
  void TearDown() override {
    // Cleared here too, since a failed ASSERT leaves a test before its last lines.
    Tagsonnewline = false;
    FileioTest::TearDown();
  }
  // The text from index 1 of Charbuffer, converted with count = its length.
  static void convert(const std::string& text, bool plusOne = false) {
    // Old bytes behind the text could otherwise hide its end or be collected as channel labels.
    std::memset(Charbuffer, 0, sizeof Charbuffer);
    std::memcpy(Charbuffer + 1, text.data(), text.size());
    // The conversion stops before index count, and the text fills 1 to its size, so its last byte
    // is left out unless plusOne is set. "cd\n" without it ends as the line "cd"; with it, an
    // empty line follows.
    Convertcharstostrs(SInt32(text.size()) + (plusOne ? 1 : 0));
  }
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (SInt16 i = 1; i <= Numstrings; ++i) out.push_back(Strbuffer[size_t(i)].str());
    return out;
  }
};

using V = std::vector<std::string>;

// A CR and LF in either order are one break, while two CRs leave an empty line between them. One
// zero byte breaks a line and four end the text. END stops the scan only as a whole line, so
// ENDING does not, and the stopping line is itself kept. "[Header end]" stops it as soon as the
// bracket is read, before "more". The last cases cover the character mapping, Ctrl-Z and a byte
// above 230.
TEST_F(Headertext, LinesEndAsTheFilesWriteThem) {
  struct Case {
    std::string text;
    bool plusOne;
    V want;
  } cases[] = {
      {"ab\r\ncd\r\n", false, {"ab", "cd", ""}},
      {"ab\n\rcd\n", false, {"ab", "cd"}},
      {"ab\r\rcd\r", false, {"ab", "", "cd"}},
      {std::string("ab\0cd\n", 6), false, {"ab", "cd"}},
      {std::string("a\0\0\0\0bc\r", 8), false, {"a"}},
      {"x\rEND\ry\r", false, {"x", "END"}},
      {"x\rENDING\ry\r", false, {"x", "ENDING", "y"}},
      {"a\r[Header end]more\r", true, {"a", "[Header end]"}},
      {"a\tb~m \xBA\x1A" "c", true, {"a b\xB5m \xA1"}},
      {"abc\xF0" "def\r", true, {"abc"}},
  };
  for (const Case& c : cases) {
    convert(c.text, c.plusOne);
    EXPECT_EQ(lines(), c.want) << c.text;
  }
}

// A header whose end the reader found holds text in any encoding: UTF-8
// (a CJK comment), Latin-1 or Windows-1252 letters above 230, and zeros,
// none of which end it.
TEST_F(Headertext, AHeaderWithItsOwnEndKeepsEveryByteAsText) {
  const std::string text = std::string("Comment=\xE6\xB8\xAC\xE5\xAE\x9A\r") + "Gr\xFC\xDF" "e=3\r" +
                           std::string("a\0\0\0\0b\r", 7) + "Dir=C:\\M\xFCller\\x\r" + "last=1";
  // Set up by hand because convert has no way to pass countIsHeaderEnd.
  std::memset(Charbuffer, 0, sizeof Charbuffer);
  std::memcpy(Charbuffer + 1, text.data(), text.size());
  Convertcharstostrs(SInt32(text.size()) + 1, true);
  // The four zeros give one break: the first ends "a" and the others, each following a zero, are
  // passed over. "last=1" has no line end and is stored when the scan is over.
  EXPECT_EQ(lines(), (V{"Comment=\xE6\xB8\xAC\xE5\xAE\x9A", "Gr\xFC\xDF" "e=3", "a", "b", "Dir=C:\\M\xFCller\\x",
                        "last=1"}));
  EXPECT_EQ(Getstrafterequals("last").str(), "1");
  // The same bytes as a fixed block still stop at the first byte above 230.
  convert(text, true);
  // The first comment survives because its highest byte, E6, is exactly 230; the FC in the next
  // line is the first one above it.
  EXPECT_EQ(lines(), (V{"Comment=\xE6\xB8\xAC\xE5\xAE\x9A", "Gr"}));
}

TEST_F(Headertext, TagsStartLinesAndLongLinesAreCutOnce) {
  Tagsonnewline = true;
  // With tags the scan starts at index 8, so the seven digits are skipped and the first "<" ends
  // an empty line. The "<" itself is not kept.
  convert("1234567<a x=1><b>\r", true);
  EXPECT_EQ(lines(), (V{"", "a x=1>", "b>", ""}));
  Tagsonnewline = false;

  // Queued first because the caution comes up inside the conversion.
  dialogdrive::ClickAlertItem(1);
  convert(std::string(300, 'q') + "\r" + std::string(300, 'r') + "\r", true);
  ASSERT_EQ(Numstrings, 3);
  EXPECT_EQ(Strbuffer[1].str(), std::string(255, 'q'));
  EXPECT_EQ(Strbuffer[2].str(), std::string(255, 'r'));
  // The lines have neither "=" nor ":", so the key quoted in the message is their first 40
  // characters.
  EXPECT_EQ(Messagestr.str(),
            "The number of characters in the parameter line \"" + std::string(40, 'q') + "\" (and 1 more line) of file \"" +
                Paramfspec.name.str() + "\" is larger than 255.\r\rSome parameters may not be read.");
  EXPECT_EQ(drive::Headless().pending(), 0u) << "the caution came once";
}

TEST_F(Headertext, LabelsBehindTheTextAndSixteenBitText) {
  std::string t = "note\r";
  t += std::string(1, '\0') + std::string(3, '\0');  // four zeros end the text at index 6
  // The text ends at index 6 and the label slots follow in steps of 32, the first at 38. As the
  // string's position 0 is index 1, that slot starts at position 37, which is 5 + 32.
  t.resize(5 + 32, ' ');
  t += "Height  Retrace ";  // slot 1: 16 bytes
  t.resize(5 + 64, ' ');
  t += "Phase";
  // Slot 3 begins with a zero, which ends the label scan.
  t.resize(5 + 96 + 16, '\0');
  convert(t, true);
  EXPECT_EQ(lines(), (V{"note", ""}));
  // Blanks are dropped wherever they stand in a slot, also between the words.
  EXPECT_EQ(Getasylumlabel(1).str(), "HeightRetrace");
  EXPECT_EQ(Getasylumlabel(2).str(), "Phase");
  EXPECT_EQ(Getasylumlabel(3).str(), "");

  std::memcpy(Charbuffer + 1, "A\0B\0", 4);
  Bend = false;
  Lend = true;
  SInt32 count = 4;
  Convunicodetochars(count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Charbuffer[1], 'A');
  EXPECT_EQ(Charbuffer[2], 'B');
  // 32600 + 250 passes 32767, so the position is refused.
  EXPECT_EQ(Getstrfromcharbuffer(32600).str(), "");
}

TEST_F(Headertext, KeyLookupsFollowTheirOwnRules) {
  // Without plusOne the final CR is left out, so "last = 3" is the last line and no empty one
  // follows.
  convert(
      "\\Scan Size: 500 nm\r"
      "\\@2:Z scale: V [Sens. Zsens] (0.0050354 V/LSB) 2.910461 V\r"
      "\\Z scale: 655.36 nm (5.0 V)\r"
      "Gain = 12.5\r"
      "Depth: 40 nm;\r"
      "Sel: 1 5 10 20\r"
      "Z scale: 1 5 10 20\r"
      "Words\r"
      "alpha beta\r"
      "last = 3\r");
  // One character after the key is skipped, whatever it is: the blank when the key includes the
  // colon, the colon when it doesn't.
  EXPECT_EQ(Getstrafter("scan size:", 0).str(), "500 nm");
  EXPECT_EQ(Getstrafter("Scan Size", 0).str(), " 500 nm");
  EXPECT_EQ(Getstrafter("Scan Size:", Numstrings).str(), kNotfound);
  EXPECT_FLOAT_EQ(Getrealafter("Scan size:", 0), 500.0f);
  EXPECT_FLOAT_EQ(Getrealafter("Missing key", 0), 0.0f);

  // The 7 is a marker that shows whether the lookup wrote to hard.
  double v = 0, hard = 7;
  Str11 unit;
  Getvperlsbandunit("@2:Z scale", 0, v, hard, unit);
  EXPECT_NEAR(v, 0.0050354, 1e-12);
  EXPECT_NEAR(hard, 2.910461, 1e-12);
  EXPECT_EQ(unit.str(), "V");
  hard = 7;
  Getvperlsbandunit("Scan Size:", 0, v, hard, unit);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(hard, 7.0) << "unchanged without a parenthesis";
  EXPECT_EQ(unit.str(), "");

  double first = 0, second = 0;
  Get2realsandunit("\\Z scale:", 0, first, unit, second);
  EXPECT_NEAR(first, 655.36, 1e-9);
  EXPECT_EQ(unit.str(), "nm");
  EXPECT_NEAR(second, 5.0, 1e-12);

  EXPECT_EQ(Getstrafterequals("Gain").str(), " 12.5");
  EXPECT_FLOAT_EQ(Getrealafterequals("Gain"), 12.5f);
  ASSERT_EQ(Strbuffer[size_t(Numstrings)].str(), "last = 3");
  EXPECT_EQ(Getstrafterequals("last").str(), " 3") << "the last line counts like any other";
  EXPECT_EQ(Getstraftercolon("Depth", 0).str(), "40 nm");
  EXPECT_EQ(Getstraftercolon("Words", 0).str(), "s");
  EXPECT_EQ(Getlinenumofstr("Gain", 0), 4);
  EXPECT_EQ(Getlinenumofstr("Gain", 4), 0);

  EXPECT_FLOAT_EQ(Getnthnumber(6), 10.0f);
  EXPECT_EQ(Getnthstr("Words", 2).str(), "beta");
  EXPECT_EQ(Getnthstr("Words", 3).str(), "");
  EXPECT_EQ(Getnumstrfromfilename("scan12b7x.001").str(), "scan12b7x.001");
  EXPECT_EQ(Getnumstrfromfilename("scan12b7x").str(), "scan12b7");
  EXPECT_EQ(Getnumstrfromfilename("scan").str(), "0");

  convert("Z scale: 5 1 2 3\r", true);
  dialogdrive::ClickAlertItem(1);
  EXPECT_FLOAT_EQ(Getnthnumber(0), 1.0f);
  EXPECT_EQ(drive::Headless().pending(), 0u);
}

TEST_F(Headertext, SignatureTests) {
  convert("\\*File list\r\\Version: 1\r", true);
  // These checks answer "is not", so false means the signature was found.
  EXPECT_FALSE(Fileisnotdignanoiii());
  EXPECT_TRUE(Fileisnotdignanoii());
  EXPECT_TRUE(Fileisnotforcefile());
  convert("\\*Force file list\rSPMLab 5\r", true);
  EXPECT_FALSE(Fileisnotforcefile());
  EXPECT_FALSE(Fileisnotspmlab());

  // Copies the single's bytes in the host's own order to a byte offset in Numbuffer.
  auto put = [](int at, single v) { std::memcpy(Numbuffer + at, &v, 4); };
  put(96, 500);
  put(100, 250);
  put(108, -3);
  Bend = true;
  EXPECT_FALSE(Fileisnotjeolspm());
  EXPECT_TRUE(Lend);
  // Changing this one value is enough to have the same data refused.
  put(108, 0.05f);
  EXPECT_TRUE(Fileisnotjeolspm());
}

// The cases also fix which word wins: "Phase and Height" counts as Height, and "resist" is not
// taken for "Resistance" but keeps its name and gets code 9.
TEST_F(Headertext, DataKindsAndTheirUnits) {
  struct Case {
    const char* name;
    const char* becomes;
    SInt32 code;
    const char* unit;
  } cases[] = {
      {"S [ZSensor] \"Height Sensor\"", "Height", 5, "nm"},
      {"Phase and Height", "Height", 5, "nm"},
      {"Amplitude Error", "Amplitude", 0, "V"},
      {"Peak Force Error", "Force", 14, ""},
      {"DMTModulus", "DMT Modulus", 15, ""},
      {"Resistance", "Resistance", 7, "V"},
      {"resist", "resist", 9, ""},
      {"Phase", "Phase", 6, "\xA1"},
  };
  for (const Case& c : cases) {
    // A fresh copy, because the call rewrites the name it is given.
    Str255 n = c.name;
    Setdatatypeparams(n);
    EXPECT_EQ(n.str(), c.becomes) << c.name;
    EXPECT_EQ(Nanodatatype, c.code) << c.name;
    EXPECT_EQ(Setzunit(Nanodatatype).str(), c.unit) << c.name;
  }
}

// The key search without letter case, against the search it replaced: the
// line and the key folded to lower case as copies, then found.
TEST_F(Headertext, KeysWithoutLetterCaseAreFoundAsTheFoldedCopiesFindThem) {
  // Folds A to Z and nothing else, so the bytes C9 and E9 stay different letters.
  auto fold = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
  };
  const std::vector<std::string> text = {
      "\\Scan Size: 500 nm", "\\@2:Z SCALE: V [Sens. Zsens] (0.0050354 V/LSB) 2.9 V", "\xc9" "cart \xe9" "cart: 3",
      "aaAab: 1",  "[]^_`{|}~ @Z: 2", "Samps/line: 512", "x", "",  "Key", "kEy at the end KEY"};
  // Filled directly, since the conversion would change "~" and stop at bytes above 230.
  for (size_t i = 0; i < text.size(); ++i) Strbuffer[i + 1] = Str255(text[i]);
  Numstrings = SInt16(text.size());
  const std::vector<std::string> keys = {"scan size", "SCAN SIZE:", "\\@2:z scale", "aab", "AAB:", "\xc9" "cart",
                                         "\xe9" "CART", "@z", "`{", "[]^_", "samps/LINE", "x", "X", "key", "KEY",
                                         "key at the end key", "key at the end key and more", "nothing", ""};
  // The last start leaves no line to search, so even the empty key must give kNotfound.
  for (const std::string& k : keys)
    for (SInt16 from : {SInt16(0), SInt16(1), SInt16(3), SInt16(8), SInt16(text.size())}) {
      std::string want = kNotfound;
      const std::string fk = fold(k);
      for (SInt16 i = SInt16(from + 1); i <= Numstrings; ++i) {
        const std::string v = Strbuffer[size_t(i)].str();
        const size_t p = fold(v).find(fk);
        if (p == std::string::npos) continue;
        // The position comes from the folded copy but the value from the line itself, which keeps
        // its letter case. For "aab" in "aaAab: 1" the match is at 2, so the value starts at 6 and
        // is " 1".
        const size_t at = p + fk.size() + 1;
        want = at < v.size() ? v.substr(at) : std::string();
        if (!want.empty() && want.back() == '\n') want.pop_back();
        break;
      }
      EXPECT_EQ(Getstrafter(Str255(k), from).str(), want) << "key \"" << k << "\" after line " << from;
    }
}

}  // namespace

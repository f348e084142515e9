#include <gtest/gtest.h>

#include "base/prompts.h"
#include "importers/testing/fitsgen.h"
#include "importers/testing/planetarygen.h"
#include "importers/testing/readertest.h"
#include "importers/testing/sbiggen.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

class Headerdump : public readertest::Readertest {
 protected:
  // SPM > Parameters > Dump All Parameters, and the lines of the window it made.
  static std::vector<std::string> dumpLines() {
    const Textinforec* before = TextInfo;
    Updateallmenus();
    Domenuitem(Spmparamsh, 2);
    if (!TextInfo || TextInfo == before) return {};
    return textlines(TextInfo);
  }
};

// A header of 40 cards in two blocks: its file name, an empty line, the 40
// cards, and the sizes of the cards and of the header.
TEST_F(Headerdump, AFitsHeaderIsListedCardByCard) {
  fitsgen::File f;
  f.padCards = 34;  // 5 + 34 cards and END: 40 lines
  openBytes("m13.fits", fitsgen::Make(f));
  ASSERT_EQ(Npics, 1);
  const SInt16 font = CurrentFontID, size = CurrentSize;
  const std::vector<std::string> lines = dumpLines();
  ASSERT_EQ(lines.size(), 2u + 40 + 1 + 2 + 1) << (lines.empty() ? "" : lines.back());
  EXPECT_EQ(lines[0], "m13.fits");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2].substr(0, 30), "SIMPLE  =                    T");
  EXPECT_EQ(lines[41].substr(0, 3), "END");
  EXPECT_EQ(lines[42], "");
  EXPECT_EQ(lines[43], "End of params :  3200 bytes");
  EXPECT_EQ(lines[44], "End of header :  5760 bytes");
  EXPECT_EQ(lines[45], "");
  EXPECT_EQ(CurrentFontID, font) << "the font in force before comes back";
  EXPECT_EQ(CurrentSize, size);
  EXPECT_EQ(Str255(TextInfo->Title).str(), "m13.fits parameters");
}

TEST_F(Headerdump, SbigAndVicarHeadersAreListedToo) {
  sbiggen::File s;
  s.lines = {"Note = " + std::string(120, 'n'), "Date = " + std::string(120, 'd'), "Time = 01:02:03"};
  openBytes("m51.st7", sbiggen::Make(s));
  ASSERT_EQ(Npics, 1);
  std::vector<std::string> lines = dumpLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "m51.st7");
  EXPECT_EQ(lines[2], "ST-7 Image");
  // The first five lines with their returns pass 255 characters: what goes
  // beyond is cut, and the next five follow on.
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[6], "Date = " + std::string(88, 'd') + "Time = 01:02:03");
  EXPECT_EQ(lines[lines.size() - 2].rfind("End of params : ", 0), 0u) << lines[lines.size() - 2];
  Closeallimagesquietly();

  planetarygen::Vicar v;
  openBytes("io.vic", planetarygen::Make(v));
  ASSERT_EQ(Npics, 1);
  lines = dumpLines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[2], "LBLSIZE=1024");
  EXPECT_EQ(lines[3], "FORMAT='HALF'");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TASK='MY TASK'"), lines.end());
  EXPECT_EQ(lines[lines.size() - 3], "Param lines :    15 lines");
  EXPECT_EQ(lines[lines.size() - 2], "Header size :  1024 bytes");
}

}  // namespace

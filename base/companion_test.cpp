/*
 * Checks the label and number rules on made-up file specs, then the image test and the title
 * change with the shell started. No file is written, so the answers come from names and the types
 * passed in. The fixture closes every window a test leaves open, since the window list is shared
 * between tests.
 */
#include "base/companion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "display/closing.h"
#include "base/filespecs.h"
#include "base/fspecs.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "state/init.h"
#include "shell/testing/start.h"

namespace {

// The volume and folder numbers are arbitrary but set, so that a test can see them carried over
// into the result.
FSSpec named(const char* name) {
  FSSpec s;
  s.vRefNum = -1;
  s.parID = 42;
  s.name = name;
  return s;
}

// In data_ta3.dat the first "ta" lies inside "data" and no digit follows it, so the later ta3 is
// not reached. An empty label matches at the start of the name, which is why 12abc is found and
// abc12 is not.
TEST(CompanionFiles, LabelsFollowedByNumbersNameTheCompanions) {
  struct Case {
    const char* name;
    const char* label;
    const char* newlabel;
    bool found;
    const char* out;
  } cases[] = {
      {"sample.ta12", "ta", "tp", true, "sample.tp12"}, {"sample.ta12", "ta", "ts", true, "sample.ts12"},
      {"x.ta007", "ta", "tp", true, "x.tp7"},          {"x.ta12b", "ta", "ts", true, "x.ts12b"},
      {"data_ta3.dat", "ta", "tp", false, ""},          {"x.ta", "ta", "tp", false, ""},
      {"x.tax1", "ta", "tp", false, ""},               {"12abc", "", "n", true, "n12abc"},
      {"abc12", "", "n", false, ""},                   {"x.ta000", "ta", "tp", true, "x.tp0"},
      {"x.ta123456789012345", "ta", "tp", true, "x.tp123456789012345"},  // too long for 32 bits: kept as written
  };
  for (const Case& c : cases) {
    const FSSpec in = named(c.name);
    FSSpec out = named("untouched");
    EXPECT_EQ(Findfilenum(c.label, c.newlabel, in, out), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(out.name.str(), c.out) << c.name;
      EXPECT_EQ(out.parID, 42);
      EXPECT_EQ(out.vRefNum, -1);
    } else {
      EXPECT_EQ(out.name.str(), "untouched") << c.name;
    }
  }
}

class CompanionProgram : public ::testing::Test {
 protected:
  void SetUp() override { Startshell(); }
  void TearDown() override {
    while (Npics > 0) Getridofwindow(Getinfoforwin(Picwindow[Npics]));
  }
};

TEST_F(CompanionProgram, ImagesAreNeitherParameterNorSpectraFiles) {
  EXPECT_TRUE(Fileisparamfile(named("sample.tp12")));
  // With an empty new label, the tp is simply dropped from the name left in Tempfspec.
  EXPECT_EQ(Tempfspec.name.str(), "sample.12");
  EXPECT_TRUE(Fileisspectrafile(named("sample.ts3")));
  EXPECT_FALSE(Fileisparamfile(named("sample.ta12")));
  EXPECT_FALSE(Fileisimage(named("scan.tp5"), Iorvost));
  EXPECT_FALSE(Fileisimage(named("scan.par"), Iorvost));
  EXPECT_FALSE(Fileisimage(named("scan.hdr"), Iorvost));
  // Same type as the three refusals above, which shows that their names alone caused them.
  EXPECT_TRUE(Fileisimage(named("scan.sm4"), Iorvost));
  EXPECT_FALSE(Fileisimage(named("photo.tif"), FOUR_CHAR("zzzz")));
}

// Suffixes match in either case and keep their own spelling. The last title would be 23 + 4 + 5 =
// 32 characters, one over the limit of 31, so it loses its final f.
TEST_F(CompanionProgram, TextGoesBeforeTheTiffAndRawSuffixes) {
  struct Case {
    const char* title;
    const char* result;
  } cases[] = {{"frame.tiff", "frame map.tiff"},
               {"IMG_0042.nef", "IMG_0042 map.nef"},
               {"shot.PEF", "shot map.PEF"},
               {"frame.tif", "frame.tif"},
               {"plain", "plain"},
               {"abcdefghijklmnopqrstuvw.tiff", "abcdefghijklmnopqrstuvw map.tif"}};
  ASSERT_TRUE(Newpicwindow("t", 8, 8));
  for (const Case& c : cases) {
    Info->Title = c.title;
    Addbeforefilesuffix(" map");
    EXPECT_EQ(Info->Title.str(), c.result) << c.title;
  }
}

}  // namespace

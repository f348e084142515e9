/*
 * Drives the save and open dialogs without a user. The fixture's tests queue an answer, a cancel
 * or a script, call the Navserv function, then check both its result and the globals it leaves
 * behind. The queueing has to come first, because the answer must be waiting when the dialog
 * opens. The pop-up and suffix mappings at the end need no dialog and are checked directly.
 */
#include "base/navservices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fspecs.h"
#include "fileio/fileioglobals.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/testing/nav_driver.h"

namespace {

// Gives each test a fresh temporary folder and a cleared dialog state. Saveaswhat and the queued
// answers outlive a test, so leftovers from one would otherwise steer the next.
class Navservices : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset();
    nav::ClearFileDialogAnswers();
    // mkdtemp writes the folder's name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/orvane_navserv_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::filesystem::canonical(tmpl).string();
    Saveaswhat = 0;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(Navservices, SavePopUpStartsAtTheFormatAndFollowsTheSuffix) {
  // A known suffix beats the preset: "d.tif" turns 1 into 0. A name without a suffix, or with
  // another one such as "g.txt", keeps the preset.
  struct Case {
    SInt32 preset;
    const char* name;
    SInt32 chosen;
  } cases[] = {{0, "a", 0}, {3, "b", 3}, {6, "c", 6}, {1, "d.tif", 0}, {0, "e.pct", 1}, {0, "f.mov", 2}, {4, "g.txt", 4}};
  for (const Case& c : cases) {
    Saveaswhat = c.preset;
    AnswerNextFileDialog(dir_ + "/" + c.name);
    FSSpec spec;
    ASSERT_TRUE(Navservsavefile(Str255("untitled"), FOUR_CHAR("PICT"), spec)) << c.name;
    EXPECT_EQ(spec.name.str(), c.name);
    EXPECT_EQ(Saveaswhat, c.chosen) << c.name;
  }
}

TEST_F(Navservices, CancelAnswersFalseWithTheErrorSpec) {
  CancelNextFileDialog();
  FSSpec spec;
  EXPECT_FALSE(Navservsavefile(Str255("x"), FOUR_CHAR("PICT"), spec));
  EXPECT_EQ(spec.name.str(), Errorfspec.name.str());
  // Starts at 7 so that the 0 checked below must have been written by the cancelled call.
  SInt32 count = 7;
  CancelNextFileDialog();
  EXPECT_FALSE(Navservopenfiles(count));
  EXPECT_EQ(count, 0);
}

TEST_F(Navservices, OpenFillsTheListFromTheFirstSlot) {
  std::ofstream(dir_ + "/one.tif") << "x";
  AnswerNextFileDialog(dir_ + "/one.tif");
  SInt32 count = 0;
  ASSERT_TRUE(Navservopenfiles(count));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Numfilesselected, 1);
  EXPECT_EQ(Fspecarray[0].name.str(), "one.tif");
}

// With automatic translation the open dialog lists only the files the
// program knows (Open All takes what is listed); otherwise every file.
TEST_F(Navservices, TranslationListsOnlyTheFilesTheProgramKnows) {
  for (const char* n : {"one.tif", "notes.txt", "data.qqq"}) std::ofstream(dir_ + "/" + n) << "x";
  for (bool translate : {false, true}) {
    NavServAutoTranslate = translate;
    drive::Script("file button 1 " + dir_);
    SInt32 count = 0;
    ASSERT_TRUE(Navservopenfiles(count));
    std::vector<std::string> names;
    for (SInt32 i = 0; i < count; ++i) names.push_back(Fspecarray[i].name.str());
    // Only the set of files matters, so sorting frees the test from the listing order.
    std::sort(names.begin(), names.end());
    if (translate) EXPECT_EQ(names, (std::vector<std::string>{"notes.txt", "one.tif"}));
    else EXPECT_EQ(names, (std::vector<std::string>{"data.qqq", "notes.txt", "one.tif"}));
  }
  // SetUp does not reset this flag, so it is put back for later tests.
  NavServAutoTranslate = false;
}

// A cancelled dialog uses up the title too.
TEST_F(Navservices, OneShotTitleIsUsedOnce) {
  Navservwintitle = "Pick the scan";
  CancelNextFileDialog();
  SInt32 count = 0;
  Navservopenfiles(count);
  EXPECT_TRUE(Navservwintitle.empty());
}

TEST(Saveformats, PopUpItemsAndFormats) {
  // Indexed by item - 1. Items 1 and 2 are formats 1 and 0; from item 3 on the format is item - 1.
  const SInt32 formats[] = {1, 0, 2, 3, 4, 5, 6};
  for (SInt16 item = 1; item <= 7; ++item) {
    EXPECT_EQ(Saveformatofitem(item), formats[item - 1]);
    EXPECT_EQ(Saveitemofformat(formats[item - 1]), item);
  }
  // MCID is Export's alone: Save As offers no item for it and presets TIFF.
  EXPECT_EQ(Saveformatofitem(8), 0);
  EXPECT_EQ(Saveitemofformat(7), 2);
  EXPECT_EQ(Saveformatofname(Str255("noext"), 1), 1);
  EXPECT_EQ(Saveformatofname(Str255("x.pic.tif"), 1), 0);  // the later test wins
}

}  // namespace

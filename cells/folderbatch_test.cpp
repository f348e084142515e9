// Folder runs: the listing of a folder and its sub-folders, the folder steps,
// the progress text, and a run that skips a damaged file and stops at
// Command-period.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/progress.h"
#include "cells/cellrun.h"
#include "cells/folderbatch.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/settings.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace fs = std::filesystem;

namespace {

// Every file made here has the same single byte, so a listing can tell images from other files by
// name alone.
void touch(const fs::path& p) { std::ofstream(p).put('x'); }

UInt8 ramp(SInt32 x, SInt32 y) { return UInt8((x + y) & 255); }

FSSpec spec(const fs::path& p) {
  FSSpec s;
  FSSpecFromPath(p.string(), &s);
  return s;
}

// Table entries start at 1, and the result keeps their order, so the tests check the sorting as
// well.
std::vector<std::string> names(SInt16 folder) {
  std::vector<std::string> out;
  for (SInt16 i = 1; i <= Cellsnumfilesinfolder[size_t(folder)]; ++i)
    out.push_back(Cellssortdirrec[size_t(folder)][size_t(i)].Fspec.name.str());
  return out;
}

// The key stays down until a second call with false, so each press needs its release or it would
// reach into later tests.
void holdEscape(bool down) {
  RawInput in;
  in.kind = down ? RawInput::KeyDown : RawInput::KeyUp;
  in.keyCode = kVK_Escape;
  DeliverRawInput(in);
}

class Folderbatch : public cellstest::Cellstest {};

TEST_F(Folderbatch, TheListingTakesImagesInNaturalOrderAndSkipsHiddenFolders) {
  const fs::path run = cellstest::Folder("Run");
  for (const char* n : {"a10.tif", "a2.tif", "a1.tif", "notes.txt"}) touch(run / n);
  // The first three contain one of the two spellings that hide a folder. "HIDE" differs in case
  // and "Hid" lacks the last letter, so both are listed.
  for (const char* d : {"hide", "Hide-old", "to hide", "HIDE", "Hid", "Pict"}) fs::create_directories(run / d);
  touch(run / "HIDE" / "h1.tif");
  touch(run / "Hid" / "longer-name.tif");
  touch(run / "Hid" / "x.pct");  // a sub-folder takes TIFF and movies only
  touch(run / "Pict" / "only.pct");
  CellsLoadFolder = spec(run);
  ASSERT_TRUE(Getallcellsfspecs());
  // Natural order puts a2 before a10, which a plain comparison of characters would not; notes.txt
  // is no image.
  EXPECT_EQ(names(0), (std::vector<std::string>{"a1.tif", "a2.tif", "a10.tif"}));
  ASSERT_EQ(Cellsnumfolders, 3) << "HIDE, Hid and Pict; the three with 'hide' or 'Hide' are left out";
  EXPECT_EQ(Cellsfolderspec[1].name.str(), "HIDE");
  EXPECT_EQ(names(1), (std::vector<std::string>{"h1.tif"}));
  EXPECT_EQ(Cellsfolderspec[2].name.str(), "Hid");
  EXPECT_EQ(names(2), (std::vector<std::string>{"longer-name.tif"}));
  EXPECT_EQ(Cellsnumfilesinfolder[3], 0) << "a folder of PICT files holds none";
  EXPECT_EQ(Cellsnumfilesinprev[1], 3);
  // Entry 4 lies one past the last of the three folders and holds the total: 3 + 1 + 1 + 0.
  EXPECT_EQ(Cellsnumfilesinprev[4], 5);
  EXPECT_EQ(Cellstotalnumimages, 5);
  EXPECT_EQ(Longestfilename, 11) << "longer-name";
  EXPECT_EQ(Longestfoldername, 4) << "Pict has no image and does not count";
}

TEST_F(Folderbatch, CountsOfSubFoldersAndTheLimitsOfTheTable) {
  const fs::path top = cellstest::Folder("Top");
  fs::create_directories(top / "s1");
  fs::create_directories(top / "s2");
  for (int k = 0; k < 3; ++k) touch(top / "s1" / std::string("c").append(std::to_string(k)).append(".tif"));
  for (int k = 0; k < 4; ++k) touch(top / "s2" / std::string("c").append(std::to_string(k)).append(".tif"));
  CellsLoadFolder = spec(top);
  ASSERT_TRUE(Getallcellsfspecs());
  // The chosen folder holds no image itself, so s1 also starts at 0; s2 starts after the 3 of s1,
  // and the last entry is the total.
  EXPECT_EQ(std::vector<SInt16>(Cellsnumfilesinprev.begin(), Cellsnumfilesinprev.begin() + 4), (std::vector<SInt16>{0, 0, 3, 7}));
  EXPECT_EQ(Cellstotalnumimages, 7);

  // 300 images and a sub-folder after them: 256 listed, the rest not looked at.
  const fs::path big = cellstest::Folder("Big");
  for (int k = 0; k < 300; ++k) touch(big / std::string("i").append(std::to_string(k)).append(".tif"));
  fs::create_directories(big / "zz");
  touch(big / "zz" / "z.tif");
  CellsLoadFolder = spec(big);
  // The answer is set up before the call because the alert comes up inside it.
  dialogdrive::ClickAlertItem(1);
  ASSERT_TRUE(Getallcellsfspecs());
  EXPECT_EQ(Cellsnumfilesinfolder[0], 256);
  // "zz" sorts after the images, so the listing stops before reaching it.
  EXPECT_EQ(Cellsnumfolders, 0);

  // 50 sub-folders are refused.
  const fs::path many = cellstest::Folder("Many");
  // One more than the 49 the table takes, which makes the call fail where too many files merely
  // shorten the list.
  for (int k = 0; k < 50; ++k) fs::create_directories(many / std::string("f").append(std::to_string(k)));
  CellsLoadFolder = spec(many);
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Getallcellsfspecs());
}

TEST_F(Folderbatch, WithoutALoadFolderTheUserChoosesOneOrCancels) {
  const fs::path top = cellstest::Folder("Chosen");
  touch(top / "a.tif");
  // CellsLoadFolder is left empty in this test, and that is what brings up the dialog; each answer
  // has to be given before the call that asks.
  CancelNextFileDialog();
  EXPECT_FALSE(Getallcellsfspecs());
  AnswerNextFileDialog(top.string());
  ASSERT_TRUE(Getallcellsfspecs());
  EXPECT_EQ(Cellstotalnumimages, 1);
  EXPECT_TRUE(CellsLoadFolder.name.empty()) << "the choice is not stored";
}

TEST_F(Folderbatch, TheProgressTextNamesFolderAndFile) {
  const fs::path run = cellstest::Folder("Run");
  fs::create_directories(run / "Day2");
  fs::create_directories(run / "A-much-longer-day-folder");
  touch(run / "Day2" / "cell01.tif");
  touch(run / "A-much-longer-day-folder" / "cell01.tif");
  CellsLoadFolder = spec(run);
  ASSERT_TRUE(Getallcellsfspecs());
  // The text takes the file name from FileSpec and not from the table, so the test sets it as a
  // run would.
  FileSpec.name = "cell01.tif";
  Makeprogressstr(0, 1);
  EXPECT_EQ(Progressstr.str(), "Run / cell01.tif ");
  // Rows follow the sorted order: the long folder name is row 1 and Day2 is row 2.
  Makeprogressstr(2, 1);
  EXPECT_EQ(Progressstr.str(), "Run / Day2 / cell01.tif ");
  // The full text would be 43 characters, over the limit of 32, so "Run" is dropped. The remaining
  // 37 are still over it but are not cut further.
  Makeprogressstr(1, 1);
  EXPECT_EQ(Progressstr.str(), "A-much-longer-day-folder / cell01.tif ");
  Appenddottoprogress();
  // Two blanks, since the text already ends in one and the dot brings its own.
  EXPECT_EQ(Progressstr.str(), "A-much-longer-day-folder / cell01.tif  .");
  EXPECT_EQ(Remainingtimetext(1, 3, 600).str(), "0:20 left");
  // All images are done, so no time is shown.
  EXPECT_EQ(Remainingtimetext(3, 3, 600).str(), "");
}

TEST_F(Folderbatch, FolderStepsGoToSiblingsParentAndFirstSubFolder) {
  const fs::path root = cellstest::Folder("Steps");
  for (const char* d : {"d1", "d2", "d3"}) fs::create_directories(root / d);
  // Makes the neighbour after d3 a file, which a step to the next sibling must not enter.
  touch(root / "e.tif");  // after d3 in natural order
  touch(root / "d2" / "a-file.tif");
  fs::create_directories(root / "d2" / "sub");
  FSSpec f = spec(root / "d2");
  OptionKeyWasDown = false;
  Nudgefolder(-1, f);
  EXPECT_EQ(f.name.str(), "d1");
  // d1 is the first entry of the listing, so the step would lead to index 0.
  Nudgefolder(-1, f);
  EXPECT_EQ(f.name.str(), "d1") << "first: stays";
  f = spec(root / "d3");
  Nudgefolder(+1, f);
  EXPECT_EQ(f.name.str(), "d3") << "a file next to it: stays";
  f = spec(root / "d2");
  OptionKeyWasDown = true;
  Nudgefolder(+1, f);
  EXPECT_EQ(f.name.str(), "sub") << "down skips the file before it";
  Nudgefolder(-1, f);
  EXPECT_EQ(f.name.str(), "d2");
  Nudgefolder(+1, f);
  // The first of these two steps goes from d2 to "sub"; the second finds nothing below it.
  Nudgefolder(+1, f);
  EXPECT_EQ(f.name.str(), "sub") << "no sub-folder: stays";
  // Directions other than -1 and +1 are ignored.
  Nudgefolder(3, f);
  EXPECT_EQ(f.name.str(), "sub");
  // The flag is global and would turn sibling steps in later tests into steps up or down.
  OptionKeyWasDown = false;
}

// A run over three images of which the second is damaged: it is reported
// and skipped, never analysed under the previous image's name; Escape
// during the third stops the run before the fourth.
TEST_F(Folderbatch, ARunSkipsAFileThatDoesNotOpenAndStopsAtCommandPeriod) {
  const fs::path run = cellstest::Folder("Run");
  // The widths differ between c1 and c3, so title and width together show that the newly opened
  // image was analysed and not the one before it.
  cellstest::Writetiff(run / "c1.tif", 16, 12, ramp);
  { std::ofstream(run / "c2.tif", std::ios::binary) << "II*\0garbage"; }
  cellstest::Writetiff(run / "c3.tif", 20, 10, ramp);
  cellstest::Writetiff(run / "c4.tif", 20, 10, ramp);
  CellsLoadFolder = spec(run);
  ASSERT_TRUE(Getallcellsfspecs());
  ASSERT_EQ(Cellstotalnumimages, 4);
  cellstest::Collectlog();
  DoingBRISCA = true;
  std::vector<std::string> seen;
  std::vector<std::string> progress;
  const Cellsbatchresult r = Runcellsbatch("Cells", [&](const Cellsbatchitem& item) {
    seen.push_back(Info->Title.str() + "@" + std::to_string(Info->ImageWidth));
    progress.push_back(Progressstr.str());
    // item.image is the index in the table, so 3 means c3 although it is the second image
    // analysed. Returning true leaves the stop to the abort test before c4.
    if (item.image == 3) holdEscape(true);
    return true;
  });
  holdEscape(false);
  DoingBRISCA = false;
  EXPECT_EQ(seen, (std::vector<std::string>{"c1.tif@16", "c3.tif@20"}));
  EXPECT_EQ(progress, (std::vector<std::string>{"Run / c1.tif ", "Run / c3.tif "}));
  // c4 is in neither count, because the run stops before opening it.
  EXPECT_EQ(r.analysed, 2);
  EXPECT_EQ(r.skipped, 1);
  EXPECT_TRUE(r.aborted);
  // Escape has been released by now, so the true comes from the stored request and not from the
  // key.
  EXPECT_TRUE(Abortbrisca()) << "the request stays until the next run";
  bool reported = false;
  for (const std::string& l : cellstest::Loglines()) reported |= l.find("Could not open c2.tif") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_EQ(Npics, 0) << "the analysed images were closed: they had no changes";
  EXPECT_EQ(Progdialog, nullptr);
}

}  // namespace

/*
 * Drives the set-up dialogs through queued input and checks the settings they leave behind.
 * ModalDialog holds the test until a dialog closes, so clicks, typing and file choices are queued
 * before the call and are used up in order while it runs; a queue must therefore end with the item
 * that closes the last dialog opened. The tests cover saving and restoring, the input sequence's
 * checks, which items are visible, and the paths shown. To look inside an open dialog, they
 * register script verbs or use a Peek.
 */
#include "polarisation/setupdialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "base/dialogs.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/testing/kestrafixture.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

// Adds small placeholder files for the choosers to pick. The tests use only their paths, so the
// contents are minimal.
class Setupdialogs : public Kestratest {
 protected:
  void SetUp() override {
    Kestratest::SetUp();
    std::ofstream(Path("raw.tif")) << "x";
    std::ofstream(Path("camera.txt")) << "0\n";
    std::ofstream(Path("sinsqr.txt")) << "0\n";
    std::ofstream(Path("colours.txt")) << "0\n";
  }
};

// Every setting the dialogs edit, set through them, recorded, and found
// again after a restart (the inclination suffix alone starts afresh).
TEST_F(Setupdialogs, SettingsChangedInTheDialogsSurviveARestart) {
  // The answer has to be waiting before the click on item 7 opens the chooser.
  AnswerNextFileDialog(Path("raw.tif"));
  dialogdrive::ClickItem(7);
  dialogdrive::ClickItem(12);  // the raw stack's folder
  // Leaves the first dialog for the input sequence; the clicks that follow belong to that dialog
  // until its OK.
  dialogdrive::ClickItem(15);
  // The values are pop-up items, which here equal the stored codes, so the same array serves as
  // the expected sequence below.
  const SInt16 seq[6] = {3, 1, 2, 4, 5, 6};
  for (SInt16 k = 0; k < 6; ++k) Pickpopup(SInt16(13 + k), seq[k]);
  dialogdrive::TypeInItem(24, "10");
  // South is switched off before north goes on. The end state is two neighbouring directions,
  // without which OK would stay disabled.
  dialogdrive::ClickItem(28);  // south off
  dialogdrive::ClickItem(26);  // north on: north and east
  // Closes the input sequence, after which the preparation dialog is open again and takes the
  // click on 16.
  dialogdrive::ClickItem(1);
  dialogdrive::ClickItem(16);
  // The file must be put in use first, as the choose button does nothing while use is off.
  dialogdrive::ClickItem(6);
  AnswerNextFileDialog(Path("camera.txt"));
  dialogdrive::ClickItem(7);
  dialogdrive::ClickItem(8);
  dialogdrive::TypeInItem(12, "2.5");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickItem(17);
  // Chosen for the trimming rules: a single leading dot, a double one of which only the first is
  // dropped, and twenty letters for a field that keeps 15.
  const std::pair<SInt16, const char*> suffixes[] = {{10, ".pre"}, {11, "kvp"}, {12, "abcdefghijklmnopqrst"},
                                                    {18, "..az"}, {19, "in"},  {20, "er"},
                                                    {21, "dm"}};
  for (const auto& [item, text] : suffixes) dialogdrive::TypeInItem(item, text);
  dialogdrive::ClickItem(22);
  // The first OK closes the suffix dialog and the second the preparation dialog, which has
  // reopened in between.
  dialogdrive::ClickItem(1);
  dialogdrive::ClickItem(1);
  ASSERT_EQ(Kestraprepstackdialog(), 1);

  for (const SInt16 item : {8, 10, 18, 19, 20}) dialogdrive::ClickItem(item);
  // The third item of the pop-up stands for code 2, checked below as ProcessTindex.
  Pickpopup(22, 3);
  dialogdrive::ClickItem(24);
  AnswerNextFileDialog(Path("sinsqr.txt"));
  dialogdrive::ClickItem(25);
  dialogdrive::ClickItem(26);
  dialogdrive::ClickItem(29);
  AnswerNextFileDialog(Path("colours.txt"));
  dialogdrive::ClickItem(30);
  dialogdrive::ClickItem(31);
  dialogdrive::ClickItem(1);
  ASSERT_EQ(Kestraoptionsdialog(), 1);

  // Run twice with the same expectations, so a value that is set correctly but not recorded fails
  // only in the second round.
  auto check = [&](bool restarted) {
    SCOPED_TRACE(restarted ? "after the restart" : "in the dialogs");
    EXPECT_EQ(FSSpecToPath(KestraLoadFSpec), Path("raw.tif"));
    EXPECT_EQ(FSSpecToPath(KestraSaveFSpec), dir_.string());
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Kestrainputseq[k], seq[k]) << k;
    EXPECT_EQ(Numrotimages, 10);
    EXPECT_TRUE(NorthUp && EastUp);
    EXPECT_FALSE(SouthUp || WestUp);
    EXPECT_EQ(NumTiltImages, 2);
    EXPECT_TRUE(KestraCamCalib.use && KestraCamCalib.show);
    EXPECT_EQ(FSSpecToPath(KestraCamCalib.file), Path("camera.txt"));
    EXPECT_DOUBLE_EQ(KestraImageScale, 2.5);
    EXPECT_EQ(PreStackSuffix.str(), "pre");
    EXPECT_EQ(KVPstackSuffix.str(), "kvp");
    EXPECT_EQ(LogSuffix.str(), "abcdefghijklmno") << "cut to 15";
    EXPECT_EQ(AzimSuffix.str(), ".az") << "one leading dot dropped";
    EXPECT_EQ(Inclinsuffix.str(), restarted ? "inc" : "in");
    EXPECT_EQ(Chi2Suffix.str(), "er");
    EXPECT_EQ(DMaskSuffix.str(), "dm");
    EXPECT_TRUE(AddComToStack);
    EXPECT_EQ(OpticalActivity, 1);
    EXPECT_FALSE(KestraHistoAuto);
    EXPECT_EQ(TiltInterp, 1);
    EXPECT_TRUE(SetMeanOfTilt && SmoothImagesForTilt);
    EXPECT_EQ(ProcessTindex, 2);
    EXPECT_TRUE(KestraSinSqr.use && KestraSinSqr.show);
    EXPECT_EQ(FSSpecToPath(KestraSinSqr.file), Path("sinsqr.txt"));
    EXPECT_TRUE(KestraColour.use && KestraColour.show);
    EXPECT_EQ(FSSpecToPath(KestraColour.file), Path("colours.txt"));
  };
  check(false);
  Savesettings();
  Stopprogram();
  // The defaults are put back while the program is stopped, so values found after the start must
  // come from the record and not from memory.
  Setdefaultsettings();
  Startprogram();
  check(true);
}

// OK waits for settings that pass; Cancel gives back those of the opening.
TEST_F(Setupdialogs, TheInputSequenceIsCheckedAndCancelRestoresIt) {
  dialogdrive::ClickItem(1);  // the defaults hold no rotations and no tilts: OK does nothing
  // Also proves that the click on OK before it was ignored: had it closed the dialog, the answer
  // would have been 1.
  dialogdrive::ClickItem(2);
  EXPECT_EQ(Inputsequencedialog(), 2);

  // One rotation and one tilt position, which shows both groups and leaves the number of rotations
  // as the thing to be checked.
  const SInt16 seq[6] = {4, 5, 0, 0, 0, 0};
  std::copy(seq, seq + 6, Kestrainputseq);
  dialogdrive::TypeInItem(24, "41");
  dialogdrive::ClickItem(1);  // out of range: OK does nothing
  dialogdrive::TypeInItem(24, "12");
  dialogdrive::ClickItem(2);
  EXPECT_EQ(Inputsequencedialog(), 2);
  // The typed 12 was valid and already stored in the global, so only the copy taken at the opening
  // can bring 19 back.
  EXPECT_EQ(Numrotimages, 19) << "Cancel restores the count";

  // Each failing row differs from a passing one in a single respect, so it pins down one check.
  // The counts 41 and 4 lie just outside the allowed 5 to 40.
  struct Case {
    SInt16 seq[6];
    SInt16 rotations;
    bool n, e, s, w;
    bool ok;
  } cases[] = {
      {{4, 5, 0, 0, 0, 0}, 19, false, true, true, false, true},
      {{3, 3, 4, 5, 0, 0}, 19, false, true, true, false, false},  // two flat fields
      {{1, 2, 3, 4, 0, 0}, 19, false, true, true, false, false},  // no tilts
      {{4, 5, 0, 0, 0, 0}, 41, false, true, true, false, false},
      {{4, 5, 0, 0, 0, 0}, 4, false, true, true, false, false},
      {{4, 5, 0, 0, 0, 0}, 19, true, false, true, false, false},  // north with south
      {{4, 5, 0, 0, 0, 0}, 19, true, true, true, false, false},   // three directions
      {{4, 5, 0, 0, 0, 0}, 19, true, false, false, true, true},   // west and north
  };
  for (const Case& c : cases) {
    std::copy(c.seq, c.seq + 6, Kestrainputseq);
    Numrotimages = c.rotations;
    NorthUp = c.n, EastUp = c.e, SouthUp = c.s, WestUp = c.w;
    EXPECT_EQ(Inputsequenceok(), c.ok) << c.seq[0] << c.seq[1] << c.seq[2] << " " << c.rotations;
  }
}

// From the defaults every pop-up of the input sequence shows the blank item.
TEST_F(Setupdialogs, PositionsNotSetShowBlank) {
  std::vector<SInt16> shown;
  // The verb runs from the script while ModalDialog is waiting, the one time at which the pop-ups
  // can be read.
  RegisterScriptVerb("readpopups", [&shown](const ScriptVerbCall&) -> std::string {
    DialogPtr d = dlg::FrontDialog();
    if (!d) return "no dialog";
    for (SInt16 i = 13; i <= 18; ++i) shown.push_back(Getpopupmenuitem(d, i));
    return "";
  });
  drive::Script("readpopups\n");
  dialogdrive::ClickItem(2);
  EXPECT_EQ(Inputsequencedialog(), 2);
  // The verb holds a reference to the local vector, so it must be gone before the test returns.
  UnregisterScriptVerb("readpopups");
  // Seven is the blank item in all six pop-ups.
  EXPECT_EQ(shown, std::vector<SInt16>(6, 7));
}

// The rotation items, their count among them, are shown only with a
// rotation position; the tilt items, their images per tilt among them, only
// with a tilt position.
TEST_F(Setupdialogs, EachNumberFieldIsShownWithItsGroup) {
  std::vector<SInt16> shown;
  RegisterScriptVerb("readshown", [&shown](const ScriptVerbCall&) -> std::string {
    DialogPtr d = dlg::FrontDialog();
    if (!d) return "no dialog";
    // The verb is used once for each case, so the items of the previous case are dropped first.
    shown.clear();
    // Item 25 belongs to neither group and is passed over. Dialog items count from 1 and the
    // vector from 0, hence the i - 1.
    for (SInt16 i = 20; i <= 32; ++i)
      if (i != 25 && !d->items[size_t(i - 1)].hidden) shown.push_back(i);
    return "";
  });
  struct Case {
    SInt16 seq[6];
    std::vector<SInt16> shown;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0}, {}},
      {{1, 2, 3, 4, 0, 0}, {20, 21, 22, 23, 24}},
      {{1, 2, 3, 5, 0, 0}, {26, 27, 28, 29, 30, 31, 32}},
      {{4, 5, 0, 0, 0, 0}, {20, 21, 22, 23, 24, 26, 27, 28, 29, 30, 31, 32}},
  };
  for (const Case& c : cases) {
    std::copy(c.seq, c.seq + 6, Kestrainputseq);
    drive::Script("readshown\n");
    dialogdrive::ClickItem(2);
    EXPECT_EQ(Inputsequencedialog(), 2);
    EXPECT_EQ(shown, c.shown) << c.seq[0] << c.seq[1] << c.seq[2] << c.seq[3];
  }
  UnregisterScriptVerb("readshown");
}

TEST_F(Setupdialogs, TypedStepsGiveRotationCounts) {
  const SInt16 seq[6] = {4, 5, 0, 0, 0, 0};
  std::copy(seq, seq + 6, Kestrainputseq);
  // 7 does not divide 180: 25 whole steps give 26 images, and 180 / 25 leads back to 7. A negative
  // step counts by its size, and 0 leaves the 19 set before each case.
  const std::pair<const char*, SInt16> steps[] = {{"20", 10}, {"7", 26}, {"-45", 5}, {"0", 19}};
  for (const auto& [typed, count] : steps) {
    Numrotimages = 19;
    dialogdrive::TypeInItem(21, typed);
    dialogdrive::ClickItem(1);
    EXPECT_EQ(Inputsequencedialog(), 1) << typed;
    EXPECT_EQ(Numrotimages, count) << typed;
    EXPECT_EQ(RotationIncr, 180 / (count - 1)) << typed;
  }
}

TEST_F(Setupdialogs, WithoutARawStackOrFolderThePreparationIsCancelled) {
  // The cancelled chooser leaves the raw stack unset, which in turn keeps both the folder shortcut
  // and OK disabled for the clicks below.
  CancelNextFileDialog();
  dialogdrive::ClickItem(7);
  dialogdrive::ClickItem(12);  // disabled without a raw stack
  dialogdrive::ClickItem(1);   // disabled
  dialogdrive::ClickItem(2);
  EXPECT_EQ(Kestraprepstackdialog(), 2);
  // No folder was taken over either, as item 12 needs a raw stack to derive it from.
  EXPECT_EQ(KestraSaveFSpec.vRefNum, 0);
}

// The paths the dialogs show are the system's, from "/", as Get Info shows
// them: the raw stack and the output folder of Prepare KVP Stack, and a
// table file of the analysis options.
TEST_F(Setupdialogs, PathsAreShownAsTheSystemNamesThem) {
  // Items 8 and 13 are the path texts of the raw stack and the output folder; texts below holds
  // them in this order.
  dialogdrive::Peek peek({8, 13});
  const std::vector<dialogdrive::Peek::Seen>& seen = peek.seen;
  drive::Script("menu Kestra > Prepare KVP Stack...\n"
                "file " + Path("raw.tif") + "\n"
                "dialog click 7\n"
                "dialog click 12\n"
                "peek\n"
                "dialog click 2\n");
  Play();
  ASSERT_EQ(seen.size(), 1u);
  const std::string folder = dir_.filename().string();
  EXPECT_TRUE(seen[0].texts[0].starts_with("/") && seen[0].texts[0].ends_with("/" + folder + "/raw.tif")) << seen[0].texts[0];
  EXPECT_TRUE(seen[0].texts[1].starts_with("/") && seen[0].texts[1].ends_with("/" + folder)) << seen[0].texts[1];

  // Item 27 is the path text of the group that starts at 24, three items further on.
  dialogdrive::Peek options({27});
  drive::Script("menu Kestra > Create Azi/Inc Stack...\n");
  // Item 24 is a toggle, so it is clicked only when the file is not in use yet; another click
  // would switch it off and hide the path.
  if (!KestraSinSqr.use) drive::Script("dialog click 24\n");
  drive::Script("file " + Path("sinsqr.txt") + "\n"
                "dialog click 25\n"
                "peek\n"
                "dialog click 2\n");
  Play();
  ASSERT_EQ(options.seen.size(), 1u);
  EXPECT_TRUE(options.seen[0].texts[0].starts_with("/") && options.seen[0].texts[0].ends_with("/sinsqr.txt"))
      << options.seen[0].texts[0];
}

}  // namespace

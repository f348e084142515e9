/*
 * Drives the preparation and the KVP stack commands through their menu items and dialogs, on small
 * generated stacks. Dialog answers are queued after the menu item is chosen, and Play then runs
 * the command against them. The tests check the resulting windows, slices, files, log and alerts,
 * and the last one calls Saveimagesaskvpstack directly after setting the globals of a run by hand.
 */
#include "polarisation/prestack.h"

#include <gtest/gtest.h>
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "platform/frontend/script.h"
#include "platform/dialogs/dialogs.h"

#include <array>
#include <filesystem>

#include "base/keys.h"
#include "base/messages.h"
#include "base/textservices.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestralog.h"
#include "polarisation/kestrasettings.h"
#include "display/slicepixels.h"
#include "polarisation/testing/kestrafixture.h"
#include "display/closing.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace fs = std::filesystem;

namespace {

constexpr SInt32 N = 128;

// Repeatable pattern of 6 x 6 pixel blocks with values 60 to 179, which gives the registration
// edges to lock on to. The 600 keeps shifted coordinates positive: x = -2 gives 598 / 6 = 99, a
// block of its own, where plain division would round towards zero and merge it with block 0.
// Unsigned arithmetic lets the products wrap.
UInt8 texture(int x, int y) {
  const UInt32 cx = UInt32((x + 600) / 6), cy = UInt32((y + 600) / 6);
  UInt32 h = cx * 73856093u ^ cy * 19349663u;
  h = (h ^ (h >> 13)) * 0x5bd1e995u;
  return UInt8(60 + (h >> 24) % 120);
}

// Slices in the order flat field, circular polariser, 5 rotations, 2 tilts;
// the last rotation moved by (2, 1).
std::vector<std::vector<UInt8>> rawSlices() {
  std::vector<std::vector<UInt8>> s(9, std::vector<UInt8>(N * N));
  // Adding k makes each slice differ; the highest value, 179 + 8 = 187, still fits a byte. Slice
  // index 6 is the fifth rotation, as the rotations are indices 2 to 6.
  for (int k = 0; k < 9; ++k) {
    const int dx = k == 6 ? 2 : 0, dy = k == 6 ? 1 : 0;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) s[size_t(k)][size_t(y * N + x)] = k == 0 ? 100 : UInt8(texture(x - dx, y - dy) + k);
  }
  return s;
}

// Shared steps of the preparation tests: a raw stack on disk and the answers to the setup dialog.
class Prestack : public Kestratest {
 protected:
  // The raw stack saved as a file of the test's folder and closed again.
  void saveRaw(const char* name, const std::vector<std::vector<UInt8>>& slices) {
    // The window is closed after saving, so the command has to read the stack from its file and
    // the picture counts start from zero.
    PicInfo* p = Makestackof(N, N, slices, name);
    Saveaswhat = 0;
    Saveas(Spec(name));
    ASSERT_TRUE(fs::exists(Path(name)));
    Getridofwindow(p);
  }
  // Dialog 8500 and its input sequence as a person fills them in.
  void answerSetup(const char* raw, const SInt16 (&seq)[6], const char* rotations, SInt16 close = 1) {
    // The answers must stand in the order in which the dialogs ask for them. The six values go to
    // pop-ups 13 to 18, item 1 accepts the input sequence, and close then ends the setup dialog
    // itself: 1 for OK, 2 for Cancel.
    AnswerNextFileDialog(Path(raw));
    dialogdrive::ClickItem(7);
    dialogdrive::ClickItem(12);
    dialogdrive::ClickItem(15);
    for (SInt16 k = 0; k < 6; ++k) Pickpopup(SInt16(13 + k), seq[k]);
    dialogdrive::TypeInItem(24, rotations);
    dialogdrive::ClickItem(1);
    dialogdrive::ClickItem(close);
  }
};

// The full run. The raw stack has 9 slices and the prestack 10, because the image without
// polariser was not taken and its place, slice 2, is filled in blank.
TEST_F(Prestack, ARawStackBecomesASavedRegisteredPrestack) {
  saveRaw("a12.raw.tif", rawSlices());
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Kestra > Prepare KVP Stack...", error)) << error;
  answerSetup("a12.raw.tif", {3, 1, 4, 5, 6, 6}, "5");
  Play();

  PicInfo* p = Info;
  ASSERT_TRUE(p && p != NoInfo && p->StackInfo);
  EXPECT_TRUE(p->isPreStack);
  EXPECT_EQ(p->KestraKind, kKindPrestack);
  EXPECT_EQ(p->StackInfo->nSlices, 10);
  // 128 less 4 pixels on either side is 120.
  EXPECT_EQ(p->ImageWidth, N - 8) << "a shift of (2, 1) crops 4 pixels on every side";
  EXPECT_EQ(Npics, 1) << "the raw stack and the uncropped prestack are closed";
  const std::vector<UInt8> blank(size_t((N - 8) * (N - 8)), 0);
  EXPECT_EQ(Slicebytes(p, 2), blank) << "no image without polariser: a blank slice";
  EXPECT_NE(Slicebytes(p, 1), blank);
  EXPECT_EQ(p->FileComment.str(), "Dovrel Tilts = ES  ");
  EXPECT_FALSE(Suppressmessages) << "messages show again after the run";

  const std::string folder = "a12-" + Makemondaytimesuffix().str();
  const fs::path out = dir_ / KestraTimeFSpec.name.str();
  EXPECT_EQ(KestraTimeFSpec.name.str().substr(0, 4), "a12-");
  EXPECT_TRUE(fs::exists(out / "a12.prestack"));
  EXPECT_FALSE(fs::exists(dir_ / "a12.prestack")) << "nothing beside the raw stack";
  EXPECT_TRUE(fs::exists(out / "a12.log"));
  const std::string log = Textof(Kestraloginfo());
  for (const char* entry : {"Dovrel v2", "Prepare Stack", "Load image stack 'a12.raw.tif'", "Flattening all images",
                            "Lateral Shift in Rot 0\xA1-180\xA1  dX = -2", "Calculating shifts for 5 rotations",
                            "Save TIFF stack  'a12.prestack'"})
    EXPECT_NE(log.find(entry), std::string::npos) << entry;
  size_t diffs = 0;
  // Counts the entries by searching on from one character after the last hit.
  for (size_t at = log.find("Difference (rms)"); at != std::string::npos; at = log.find("Difference (rms)", at + 1)) ++diffs;
  EXPECT_EQ(diffs, 2u) << "before and after the registration";

  // Opened again, the file is a prestack.
  Getridofwindow(p);
  // The image kind and the number of rotations must come back from the file alone, since the
  // window that held them is closed.
  FSSpec saved;
  FSSpecFromPath((out / "a12.prestack").string(), &saved);
  ASSERT_TRUE(Doopen(saved));
  EXPECT_TRUE(Info->isPreStack);
  EXPECT_EQ(Info->KestraKind, kKindPrestack);
  EXPECT_EQ(Info->KestraRotations, 5);
}

// A folder chosen for the results holds the run's folder, not its parent.
TEST_F(Prestack, TheRunGoesIntoTheChosenFolder) {
  // Differs from answerSetup in a second file dialog, opened by item 13, which is answered with
  // the folder for the results.
  saveRaw("a12.raw.tif", rawSlices());
  fs::create_directories(dir_ / "results" / "chosen");
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Kestra > Prepare KVP Stack...", error)) << error;
  AnswerNextFileDialog(Path("a12.raw.tif"));
  dialogdrive::ClickItem(7);
  AnswerNextFileDialog(Path("results/chosen"));
  dialogdrive::ClickItem(13);
  dialogdrive::ClickItem(15);
  for (SInt16 k = 0; k < 6; ++k) Pickpopup(SInt16(13 + k), std::array<SInt16, 6>{3, 1, 4, 5, 6, 6}[size_t(k)]);
  dialogdrive::TypeInItem(24, "5");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_TRUE(Info && Info->isPreStack);
  EXPECT_EQ(FSSpecToPath(KestraSaveFSpec), Path("results/chosen"));
  EXPECT_TRUE(fs::exists(dir_ / "results" / "chosen" / KestraTimeFSpec.name.str() / "a12.prestack"));
  // A run folder beside the chosen one would mean that its parent had been taken as the
  // destination.
  EXPECT_FALSE(fs::exists(dir_ / "results" / KestraTimeFSpec.name.str()));
  EXPECT_EQ(Navservwintitle.str(), "") << "the raw stack opened without a dialog leaves the next dialog its own title";
}

TEST_F(Prestack, AStackOfTheWrongSizeIsRefused) {
  std::vector<std::vector<UInt8>> s = rawSlices();
  // Leaves 8 slices where the settings below describe 9.
  s.pop_back();
  saveRaw("short.tif", s);
  ASSERT_TRUE(ChooseMenuItem("Kestra > Prepare KVP Stack..."));
  answerSetup("short.tif", {3, 1, 4, 5, 6, 6}, "5");
  Notealerts(1);
  Kestraalerts().clear();
  Play();
  ASSERT_EQ(Kestraalerts().size(), 1u);
  EXPECT_EQ(Kestraalerts()[0], "Number of slices in stack (8) does not correspond to number of images expected (9).");
  EXPECT_FALSE(Doingkestra);
  EXPECT_EQ(Npics, 1) << "the raw stack stays open";
  EXPECT_FALSE(Info->isPreStack);
}

// With Option the stored settings are used as they are, without the dialog.
TEST_F(Prestack, OptionSkipsTheDialog) {
  saveRaw("b3.tif", rawSlices());
  ASSERT_TRUE(ChooseMenuItem("Kestra > Prepare KVP Stack..."));
  // Cancel still keeps the settings that were filled in: the second run, which shows no dialog,
  // can only work from them.
  answerSetup("b3.tif", {3, 1, 4, 5, 6, 6}, "5", 2);  // set up, then cancelled
  Play();
  EXPECT_EQ(Npics, 0) << "Cancel: nothing happens";
  ASSERT_TRUE(ChooseMenuItem("Kestra > Prepare KVP Stack...", optionKey));
  Play();
  ASSERT_NE(Info, NoInfo);
  EXPECT_TRUE(Info->isPreStack);
}

TEST_F(Prestack, AnOpenStackBecomesAKvpStack) {
  // Seven slices take the path that copies the first five into a new stack. All hold 9, so a zero
  // in slice 5 below proves that it was cleared and not just copied.
  std::vector<std::vector<UInt8>> s(7, std::vector<UInt8>(16 * 16, 9));
  PicInfo* source = Makestackof(16, 16, s, "a12.tif");
  Saveaswhat = 0;
  Saveas(Spec("a12.tif"));
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Kestra > Create Azi/Inc Stack...", error, optionKey)) << error;
  Play();
  PicInfo* kvp = Info;
  ASSERT_NE(kvp, source);
  EXPECT_TRUE(Infoexists(source)) << "the source stays open";
  ASSERT_TRUE(kvp->StackInfo);
  EXPECT_EQ(kvp->StackInfo->nSlices, 5);
  EXPECT_TRUE(kvp->isKVPstack);
  EXPECT_EQ(kvp->StackInfo->SliceRecs[1].Title.str(), "a12.azi");
  EXPECT_EQ(kvp->StackInfo->SliceRecs[4].Title.str(), "a12.mask");
  EXPECT_EQ(kvp->StackInfo->SliceRecs[5].Title.str(), "a12.active");
  EXPECT_EQ(Slicebytes(kvp, 5), std::vector<UInt8>(256, 0)) << "the active mask starts blank";
  EXPECT_EQ(Slicebytes(kvp, 4), std::vector<UInt8>(256, 9));
  EXPECT_TRUE(fs::exists(Path("a12.kvpstack")));

  // Four slices gain a blank fifth; three are left alone.
  std::vector<std::vector<UInt8>> four(4, std::vector<UInt8>(16, 3));
  // Four slices are extended in their own window, so the current image is still p4 and not a copy.
  PicInfo* p4 = Makestackof(4, 4, four, "c.tif");
  Saveas(Spec("c.tif"));
  ASSERT_TRUE(ChooseMenuItem("Kestra > Create Azi/Inc Stack...", optionKey));
  Play();
  EXPECT_EQ(Info, p4);
  EXPECT_EQ(p4->StackInfo->nSlices, 5);
  std::vector<std::vector<UInt8>> three(3, std::vector<UInt8>(16, 3));
  // Three slices are turned away before any change, so the stack needs no file of its own.
  PicInfo* p3 = Makestackof(4, 4, three, "d");
  ASSERT_TRUE(ChooseMenuItem("Kestra > Create Azi/Inc Stack...", optionKey));
  Play();
  EXPECT_EQ(p3->StackInfo->nSlices, 3);
  EXPECT_FALSE(p3->isKVPstack);
}

// An inclination lies between 0 and 180 degrees: a stack whose second slice
// holds more is questioned before it is made a KVP stack; Cancel leaves it
// as it was, OK makes it all the same. Up to 180 nothing is asked.
TEST_F(Prestack, InclinationsAbove180AreQuestioned) {
  // 180 is the largest value accepted without a question and 181 the smallest that raises one; 255
  // is the byte's maximum.
  struct Case {
    UInt8 highest;  // of slice 2, at one pixel of every 16 (the others 90)
    int answer;     // 0: no question expected, else the item clicked
    bool made;
  } cases[] = {{180, 0, true}, {181, 2, false}, {255, 1, true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.highest));
    std::vector<std::vector<UInt8>> s(4, std::vector<UInt8>(16 * 16, 40));
    // One column in every 16 gets the high value: 256 / 16 = 16 pixels, the number the alert must
    // give.
    for (size_t i = 0; i < s[1].size(); ++i) s[1][i] = i % 16 == 3 ? c.highest : 90;
    const std::string name = std::string("q").append(std::to_string(++n));
    PicInfo* p = Makestackof(16, 16, s, (name + ".tif").c_str());
    Saveaswhat = 0;
    Saveas(Spec(name + ".tif"));
    Kestraalerts().clear();
    if (c.answer) {
      // Runs while the alert is open: it collects the alert's texts for the check below, then
      // clicks the answer. Without an alert in front it records nothing, and the count of one
      // alert fails.
      RegisterScriptVerb("question", [&](const ScriptVerbCall&) -> std::string {
        DialogPtr d = GetDialogFromWindow(FrontNonFloatingWindow());
        if (!d || !d->isAlert) return "no question";
        std::string shown;
        for (SInt16 i = 2; i <= CountDITL(d); ++i) {
          Str255 t;
          GetDrawnItemText(d, i, t);
          shown += t.str() + "|";
        }
        Kestraalerts().push_back(shown);
        dialogdrive::ClickAlertItem(SInt16(c.answer));
        return "";
      });
    }
    ASSERT_TRUE(ChooseMenuItem("Kestra > Create Azi/Inc Stack...", optionKey));
    if (c.answer) drive::Script("question");
    Play();
    // The verb refers to variables of this round of the loop, so it must not outlive it.
    UnregisterScriptVerb("question");
    if (c.answer) {
      ASSERT_EQ(Kestraalerts().size(), 1u);
      EXPECT_NE(Kestraalerts()[0].find("Slice 2 of this stack, its inclination, holds 16 pixels above 180 (up to " +
                                       std::to_string(c.highest) + ")"),
                std::string::npos)
          << Kestraalerts()[0];
    }
    // Four slices are changed in place, so p itself shows the outcome: a fifth slice and the KVP
    // mark after OK, neither after Cancel.
    EXPECT_EQ(p->isKVPstack, c.made);
    EXPECT_EQ(p->StackInfo->nSlices, c.made ? 5 : 4);
    EXPECT_EQ(fs::exists(Path(name + ".kvpstack")), c.made);
    EXPECT_EQ(Slicebytes(p, 2), s[1]) << "the slices as they were";
  }
}

}  // namespace

namespace {

// The run's output images become one KVP stack with the chosen inclination.
TEST_F(Prestack, TheOutputImagesOfARunBecomeAKvpStack) {
  // Image k is filled with 10 x k, so a pixel value tells which image a slice came from.
  std::vector<PicInfo*> images;
  for (int k = 1; k <= 6; ++k) {  // single images, as the run makes them
    ASSERT_TRUE(Newpicwindow(Str255("out" + std::to_string(k)), 8, 8));
    for (int y = 0; y < 8; ++y) std::fill_n(Slicerow(Info, 1, y), 8, UInt8(10 * k));
    images.push_back(Info);
  }
  Saveaswhat = 0;
  Info = images[0];
  Saveas(Spec("out1.tif"));  // FileSpec's folder: the test's
  // Saveaskvpstack saves into FileSpec's folder; the name in it is not used.
  FileSpec = Spec("dummy");
  // The entries count from 1, the vector from 0. Entries 5 and 6 are the two candidate inclination
  // images, matching Incpinfo and Incainfo below.
  for (int k = 1; k <= 6; ++k) Orvstackinfoptr[k] = images[size_t(k - 1)];
  Incpinfo = images[4];
  Incainfo = images[5];

  // A null choice matches neither candidate, so the call must refuse and leave all six images
  // open.
  Incinfo = nullptr;
  Notealerts(1);
  Kestraalerts().clear();
  EXPECT_FALSE(Saveimagesaskvpstack("r5.", 4));
  ASSERT_EQ(Kestraalerts().size(), 1u);
  EXPECT_EQ(Kestraalerts()[0], "Error in identifying inclination image for output stack.");
  EXPECT_EQ(Npics, 6) << "nothing is stacked from an undefined entry";

  Incinfo = Incpinfo;
  Kestraprefix = "r5.";
  ASSERT_TRUE(Saveimagesaskvpstack("r5.", 4));
  // The stack is built in the window of the first image, so that pointer stays valid and now has
  // five slices: four images and the active mask.
  PicInfo* kvp = images[0];
  ASSERT_TRUE(Infoexists(kvp) && kvp->StackInfo);
  EXPECT_EQ(kvp->StackInfo->nSlices, 5);
  EXPECT_TRUE(kvp->isKVPstack);
  // 50 is image 5, copied into entry 2 in place of image 2, which held 20.
  EXPECT_EQ(Slicebytes(kvp, 2), std::vector<UInt8>(64, 50)) << "the inclination from the polarised images";
  EXPECT_EQ(kvp->StackInfo->SliceRecs[5].Title.str(), "r5.active");
  EXPECT_FALSE(Infoexists(images[5])) << "the other inclination image is closed";
  EXPECT_TRUE(fs::exists(Path("r5.kvpstack")));
  // The globals would otherwise keep pointing to this test's images in the tests that follow.
  for (int k = 1; k <= 6; ++k) Orvstackinfoptr[k] = nullptr;
  Incinfo = Incpinfo = Incainfo = nullptr;
}

}  // namespace

/*
 * Drives folder stepping from the keyboard and through direct calls on a small real folder, and
 * checks the window count, titles and beeps that follow. MakeFolder comes first in each test,
 * since it leaves a1.tif as the active image from which Getcurrentfspec starts.
 */
#include "fileio/open/stepping.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/keys.h"
#include "base/filetypes.h"
#include "fileio/fileioglobals.h"
#include "text/folders.h"
#include "display/drawing.h"
#include "display/records.h"
#include "display/displayglobals.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffgen.h"
#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/sound/sound.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

namespace {

class Stepping : public FileioTest {
 protected:
  // a1.tif, a2.txt, a3.tif, a4.tif: the text file lies between two images.
  void MakeFolder() {
    tiffgen::Plain p;
    p.photometric = 0;
    for (const char* name : {"a1.tif", "a3.tif", "a4.tif"}) tiffgen::Save(Path(name), tiffgen::Make(p));
    std::ofstream(Path("a2.txt")) << "notes\n";
    // The answer is queued before the menu command, which opens the dialog that takes it.
    AnswerNextFileDialog(Path("a1.tif"));
    Fileitem(2);
    ASSERT_EQ(Info->Title.str(), "a1.tif");
  }
  static void CommandArrow(UInt8 keyCode, UInt8 ch, EventModifiers more = 0) {
    drive::Key(keyCode, ch, EventModifiers(cmdKey | more));
    Play();
  }
};

constexpr UInt8 kRight = 29, kLeft = 28, kUp = 30;

TEST_F(Stepping, CommandArrowsWalkTheFolderSkippingOtherTypesAndBeepAtTheEnds) {
  MakeFolder();
  // From entry 1 the step lands on a2.txt at 2, which is passed over, and then on a3.tif at 3.
  CommandArrow(kVK_RightArrow, kRight);
  EXPECT_EQ(Npics, 2);
  EXPECT_EQ(Info->Title.str(), "a3.tif");  // the text file is not in "All"
  CommandArrow(kVK_UpArrow, kUp);
  EXPECT_EQ(Info->Title.str(), "a4.tif");
  const UInt32 beeps = drive::Headless().beepCount();
  CommandArrow(kVK_RightArrow, kRight);  // past the last: a beep, no wrap-around
  EXPECT_EQ(Npics, 3);
  EXPECT_EQ(drive::Headless().beepCount(), beeps + 1);
  // a3.tif is opened a second time, so the window count grows although the title has been seen
  // before.
  CommandArrow(kVK_LeftArrow, kLeft);
  EXPECT_EQ(Npics, 4);
  EXPECT_EQ(Info->Title.str(), "a3.tif");
  // Shift steps five entries: fewer follow, so nothing opens.
  CommandArrow(kVK_RightArrow, kRight, shiftKey);
  // a3.tif is entry 3, and 3 + 5 = 8 lies past the 4 entries.
  EXPECT_EQ(Npics, 4);
  EXPECT_EQ(drive::Headless().beepCount(), beeps + 2);
}

TEST_F(Stepping, OptionClosesTheImageAndOpensTheNextAsAnImage) {
  MakeFolder();
  CommandArrow(kVK_RightArrow, kRight, optionKey);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Currentwindow(), kImageWindowKind);
  EXPECT_EQ(Info->Title.str(), "a3.tif");
  EXPECT_EQ(Info->ImageWidth, tiffgen::Plain().width);
}

TEST_F(Stepping, MacroFormsCountUpperCaseTypesStopOnAZeroStepAndCancelCleanly) {
  MakeFolder();
  SInt16 count = 0;
  const Str255 path = Getfolderinfo(count, "TIFF");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(path.str(), std::string(dir_) + "/");
  Getfolderinfo(count, "all");
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(Opennextfile(0, "All"));  // a zero step opens nothing and returns
  EXPECT_EQ(Npics, 1);
  // Option forces the folder chooser although a1.tif is at hand; the cancel returns before
  // Fixedfolder is assigned, so it stays false below.
  OptionKeyWasDown = true;
  CancelNextFileDialog();
  EXPECT_EQ(Getfolderinfo(count, "All").str(), "<< No folder selected >>");
  OptionKeyWasDown = false;
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(Fixedfolder);
  EXPECT_TRUE(Openfirstfile("All"));
  EXPECT_EQ(Info->Title.str(), "a1.tif");
}

}  // namespace

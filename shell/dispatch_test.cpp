/*
 * Drives the menu commands through Domenucommand and Domenuitem on a started shell and checks the
 * globals, windows and enabled states they leave behind. The tests name items by number, so they
 * also pin the menu layout that the registered rows are matched against. Connection is checked in
 * two ways: through the enabled state that Updateallmenus sets, and directly through
 * Commandconnected. Menus, windows and flags are global, so tests that switch Macosx or
 * Framegrabber put the saved value back.
 */
#include <gtest/gtest.h>

#include "platform/navigation/testing/nav_driver.h"

#include "base/dialogs.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "platform/frontend/testing/driver.h"
#include "display/selections.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "display/stackservices.h"
#include "text/textwindows.h"

namespace {

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    Startshell();
    // A quit test leaves Finished true and held keys change which items are available, so both
    // start cleared.
    Finished = false;
    Resetmodifierkeys();
  }
  static bool enabled(MenuHandle m, SInt16 item) { return IsMenuItemEnabled(m, item); }
};

TEST_F(Dispatch, EveryStandardMenuIsLoaded) {
  for (MenuHandle m : {Applemenuh, Filemenuh, Editmenuh, Optionsmenuh, Processmenuh, Analyzemenuh, Macromenuh,
                       Stacksmenuh, Windowsmenuh, Presetmenuh, Specialistmenuh, Orvsizesh, Fontmenuh, Sizemenuh,
                       Stylemenuh, Binarymenuh, Arithmeticmenuh, Fftmenuh, Backgroundmenuh, Propagatemenuh,
                       Colortablesmenuh, Dictmenuh, Acquiremenuh, Exportmenuh, Filtermenuh, Undohistoryh,
                       Transfermodemenuh, Linetoolmenuh, Imagemathopsmenuh, Imagelistmenu1h, Imagelistmenu2h,
                       Unitsmenuh, Saveroih, Restoreroih})
    EXPECT_NE(m, nullptr);
  // Item numbers the dispatch relies on.
  Str255 t;
  GetMenuItemText(Filemenuh, 22, t);
  EXPECT_EQ(t.str(), "Quit");
  GetMenuItemText(Editmenuh, 14, t);
  EXPECT_EQ(t.str(), "Select All");
  GetMenuItemText(Stacksmenuh, 27, t);
  EXPECT_EQ(t.str(), "Merge RGB Stacks\xC9");
  EXPECT_EQ(CountMenuItems(Windowsmenuh), 17);
  EXPECT_EQ(CountMenuItems(Orvsizesh), 7);
  EXPECT_EQ(Ctmenumax, CountMenuItems(Colortablesmenuh));
  EXPECT_EQ(Numfontitems, CountMenuItems(Fontmenuh));
}

TEST_F(Dispatch, AppleMenuGainsPreferencesOnlyOnMacOsX) {
  GetMenuItemText(Applemenuh, 3, Tbstr);
  EXPECT_EQ(Tbstr.str(), Macosx ? "Preferences..." : "");
  const bool saved = Macosx;
  Macosx = !saved;
  InitMenus();
  Setupmenus();
  EXPECT_EQ(CountMenuItems(Applemenuh), Macosx ? 3 : 2);
  Macosx = saved;
  // Setting up twice with no InitMenus between shows that a repeated setup does not append the
  // Preferences item again.
  Setupmenus();
  Setupmenus();
  EXPECT_EQ(CountMenuItems(Applemenuh), Macosx ? 3 : 2);
}

TEST_F(Dispatch, FrameGrabberKindPicksSpecialOrVideo) {
  const SInt32 saved = Framegrabber;
  // The kinds on both sides of 4 and 5 are tried too: 3 and 6 must leave Videomenuh null.
  for (SInt32 kind : {-1, 0, 3, 4, 5, 6}) {
    Framegrabber = kind;
    InitMenus();
    Setupmenus();
    const bool video = kind == 4 || kind == 5;
    EXPECT_EQ(Videomenuh != nullptr, video) << kind;
    EXPECT_NE(Specialmenuh, nullptr) << kind;  // the frame source's commands
    EXPECT_EQ(GetMenuHandle(kVideoMenuID) != nullptr, video) << kind;
  }
  Framegrabber = saved;
  DisposeMenu(GetMenu(kVideoMenuID));  // no global holds it any more
}

TEST_F(Dispatch, ItemsWithoutARoutineAreDisabled) {
  Updateallmenus();
  EXPECT_TRUE(enabled(Filemenuh, 22));    // Quit
  EXPECT_TRUE(enabled(Filemenuh, 2));     // Open
  EXPECT_TRUE(enabled(Filemenuh, 3));     // Browse
  EXPECT_FALSE(enabled(Filemenuh, 7));    // Save: no image or text window
  // Relies on SetUp having cleared the Option key.
  EXPECT_FALSE(enabled(Filemenuh, 6));    // Close without Option: no plain close yet
  EXPECT_FALSE(enabled(Editmenuh, 14));   // Select All: no image or text window
  EXPECT_FALSE(enabled(Processmenuh, 9)); // Binary: none of its items has a routine
  EXPECT_TRUE(enabled(Optionsmenuh, 7));  // Size: its items have
  EXPECT_FALSE(enabled(Processmenuh, 13)); // FFT: its items have routines, but no image is open
  EXPECT_TRUE(enabled(Windowsmenuh, 6));  // the Tools window, made at start-up
  EXPECT_TRUE(enabled(Windowsmenuh, 9) == (Infowindow != nullptr));
  // Commandconnected is false both for an item with no row and for one whose row's available rule
  // refuses it, so this holds for either reason.
  for (SInt16 i = 1; i <= 12; ++i) EXPECT_FALSE(Commandconnected(kProcessMenuID, i)) << i;
  EXPECT_FALSE(Commandconnected(999, 1));
}

TEST_F(Dispatch, QuitFromTheMenuOrThePlatformsQuitCommand) {
  // Domenucommand splits the value again: the shift by 16 yields the menu id and the low 16 bits
  // yield item 22.
  Domenucommand((SInt32(kFileMenuID) << 16) | 22);
  EXPECT_TRUE(Finished);
  Finished = false;
  Domenucommand(9);  // no menu, item 9
  EXPECT_TRUE(Finished);
  Finished = false;
  // A null handle counts as menu 0 in Domenuitem, which has its own test for item 9 besides the
  // one in Domenucommand.
  Domenuitem(nullptr, 9);
  EXPECT_TRUE(Finished);
}

TEST_F(Dispatch, EveryChoiceResetsTheOutlineTimeAndUnknownOnesDoNothing) {
  // Queued before the loop because the dialog takes its click while Domenucommand is still
  // running.
  drive::Script("dialog click 2\n");  // Cancel in Browse's options
  for (SInt32 result : {(SInt32(kFileMenuID) << 16) | 3, (SInt32(999) << 16) | 1, (SInt32(kEditMenuID) << 16) | 16}) {
    Roiupdatetime = 77;
    Domenucommand(result);
    EXPECT_FALSE(Finished);
    if ((result >> 16) != 999) {
      EXPECT_EQ(Roiupdatetime, 0) << result;
    }
  }
  // Nothing chosen: nothing happens, not even the reset.
  Roiupdatetime = 77;
  // Item 0 makes Domenucommand return before it calls Domenuitem, where the reset is, so 77 stays.
  Domenucommand(SInt32(kFileMenuID) << 16);
  EXPECT_EQ(Roiupdatetime, 77);
}

// Domenuitem does nothing for a number without a row, so a beep shows that a row covers the number
// and its routine was reached. Item 0 is passed to Domenuitem directly because Domenucommand would
// stop it. The beep counter keeps a running total, hence the difference.
TEST_F(Dispatch, StacksMenuBeepsForNumbersWithoutACommand) {
  struct Case {
    SInt16 item;
    bool beeps;
  } cases[] = {{0, true}, {7, true}, {13, true}, {18, true}, {23, true}, {28, true}, {1, false}, {27, false}};
  for (const Case& c : cases) {
    const UInt32 before = drive::Headless().beepCount();
    Domenuitem(Stacksmenuh, c.item);
    EXPECT_EQ(drive::Headless().beepCount() - before, c.beeps ? 1u : 0u) << c.item;
  }
}

TEST_F(Dispatch, TextToolStyleAndSize) {
  // The style items flip bits in a global, so the expected values hold only from a known start.
  Currentstyle = normal;
  Domenuitem(Stylemenuh, 2);
  Domenuitem(Stylemenuh, 3);
  EXPECT_EQ(Currentstyle, bold | italic);
  Domenuitem(Stylemenuh, 2);  // a second choice clears the bit
  EXPECT_EQ(Currentstyle, italic);
  Domenuitem(Stylemenuh, 1);
  EXPECT_EQ(Currentstyle, normal);
  Domenuitem(Stylemenuh, 10);
  EXPECT_EQ(TextJust, -1);
  Domenuitem(Stylemenuh, 13);
  EXPECT_EQ(TextBack, 1);
  Domenuitem(Stylemenuh, 12);
  EXPECT_EQ(TextBack, 0);

  CurrentSize = 12;
  Domenuitem(Sizemenuh, 5);
  EXPECT_EQ(CurrentSize, 18);
  Domenuitem(Sizemenuh, 11);  // the separator changes nothing
  EXPECT_EQ(CurrentSize, 18);
}

TEST_F(Dispatch, WindowsMenuItemsFollowTheTextWindows) {
  ASSERT_TRUE(Makenewtextwindow("Notes A", 200, 120));
  ASSERT_TRUE(Makenewtextwindow("Notes B", 200, 120));
  ASSERT_TRUE(Newpicwindow("Image 1", 32, 32));
  ASSERT_EQ(Ntextwindows, 2);
  // Text windows at 14 and 15, the window options at 17, the first image at 20.
  EXPECT_TRUE(Commandconnected(kWindowsMenuBarID, 14));
  EXPECT_TRUE(Commandconnected(kWindowsMenuBarID, 15));
  EXPECT_FALSE(Commandconnected(kWindowsMenuBarID, 16));
  EXPECT_FALSE(Commandconnected(kWindowsMenuBarID, 19));
  // Two text windows fill 14 and 15, which puts the first image at 20; with one image open, 21 has
  // nothing to reach.
  EXPECT_TRUE(Commandconnected(kWindowsMenuBarID, 20));
  EXPECT_FALSE(Commandconnected(kWindowsMenuBarID, 21));

  Domenuitem(Windowsmenuh, 14);
  EXPECT_EQ(FrontNonFloatingWindow(), Textwindow[1]);
  Domenuitem(Windowsmenuh, 20);
  EXPECT_EQ(FrontNonFloatingWindow(), Picwindow[1]);
  EXPECT_EQ(Info->Wptr, Picwindow[1]);

  Finished = true;  // quitting: close without bringing the Info window forward
  Closeallwindows();
  // A cancelled close would end Closeallwindows early with windows still open, so both counts at
  // zero show that it ran to the end.
  EXPECT_EQ(Ntextwindows, 0);
  EXPECT_EQ(Npics, 0);
}

}  // namespace

/*
 * Runs the proxy refresh through menu commands, typed text and file dialogs, then reads the result
 * back from the Window Manager. The fixture turns the option on through its dialog, and a test
 * changes a window, calls halfasecond and checks the proxy, icon and modified mark.
 */
#include "text/proxy.h"

#include <gtest/gtest.h>

#include "fileio/testing/fixture.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

class Proxies : public FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    // Options > Options…: "Show proxy icons" on.
    dialogdrive::ClickItem(27);
    dialogdrive::ClickItem(1);
    // The clicks are given beforehand because the dialog runs inside this call. The menu goes in
    // the high word, item 9 in the low word.
    Domenucommand((SInt32(kOptionsMenuID) << 16) | 9);
    ASSERT_TRUE(ShowProxyIcons);
  }
  void TearDown() override {
    // The option is a global, so it is cleared here to keep it from reaching later tests.
    ShowProxyIcons = false;
    FileioTest::TearDown();
  }
  // The refresh comes at most twice a second.
  static void halfasecond() {
    // One more than the 30 ticks between passes, so the next idle pass is due.
    drive::Wait(31);
    Idlepass();
  }
};

TEST_F(Proxies, AnUnsavedImageGetsTheKindAndSavingMovesItsProxyToTheFile) {
  PicInfo* p = Newimage(16, 16, "scan");
  halfasecond();
  FSSpec proxy;
  EXPECT_EQ(GetWindowProxyFSSpec(p->Wptr, &proxy), errWindowDoesNotHaveProxy);
  OSType kind = 0;
  EXPECT_EQ(GetWindowProxyIcon(p->Wptr, &kind), noErr);
  p->Changes = true;
  halfasecond();
  EXPECT_TRUE(IsWindowModified(p->Wptr));
  AnswerNextFileDialog(Path("scan.tif"));
  Fileitem(8);  // Save As
  halfasecond();
  ASSERT_EQ(GetWindowProxyFSSpec(p->Wptr, &proxy), noErr);
  EXPECT_EQ(proxy.name.str(), "scan.tif");
  EXPECT_EQ(proxy.parID, Spec("scan.tif").parID);
  EXPECT_FALSE(IsWindowModified(p->Wptr));
}

TEST_F(Proxies, ATextWindowShowsItsEditsUntilSaved) {
  ASSERT_TRUE(Makenewtextwindow("Notes", 200, 100));
  Textinforec* t = TextInfo;
  drive::Type("words");
  Play();
  ASSERT_TRUE(t->Changed);
  halfasecond();
  EXPECT_TRUE(IsWindowModified(t->Wptr));
  AnswerNextFileDialog(Path("notes.txt"));
  Fileitem(7);  // Save
  halfasecond();
  EXPECT_FALSE(IsWindowModified(t->Wptr));
  FSSpec proxy;
  ASSERT_EQ(GetWindowProxyFSSpec(t->Wptr, &proxy), noErr);
  EXPECT_EQ(proxy.name.str(), "notes.txt");
}

TEST_F(Proxies, OptionOffLeavesWindowsAlone) {
  ShowProxyIcons = false;
  PicInfo* p = Newimage(8, 8, "plain");
  p->Changes = true;
  halfasecond();
  OSType kind = 0;
  // updateone gives an icon to a window that reports this error, so still finding it shows that no
  // pass reached the window.
  EXPECT_EQ(GetWindowProxyIcon(p->Wptr, &kind), errWindowPropertyNotFound);
  EXPECT_FALSE(IsWindowModified(p->Wptr));
}

}  // namespace

/*
 * Exercises the shell by queueing made-up input and then letting the real event code consume it.
 * Clicks, drags, keys, menu choices and dialog answers go into a queue, play() runs event steps
 * until it is empty, and the tests then check globals such as Finished, Npics, Info and TextInfo.
 * Tests that call Doquit or Closeallwindows directly must queue the answers first, because the
 * questions are asked inside the call. Those globals outlive a single test, so the fixture resets
 * them and closes leftover windows.
 */
#include <gtest/gtest.h>

#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

// SetUp clears the unsaved-results state so that a quit asks nothing unless the test arranges it.
// TearDown drops unused input first, then marks image and text windows as unchanged, so closing
// them raises no save question that nobody would answer. The loop stops at a window of another
// kind, which Closeawindow might leave in front for ever; a test that makes such a window disposes
// of it itself.
class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    Startshell();
    Installmenuupdate();
    UnsavedResults = false;
    Mcount = 0;
    Resultswindow = nullptr;
  }
  void TearDown() override {
    drive::Headless().clear();
    Finished = true;
    for (WindowPtr w = FrontNonFloatingWindow(); w; w = FrontNonFloatingWindow()) {
      if (PicInfo* p = Getinfoforwin(w)) p->Changes = false;
      if (Textinforec* t = Textinfoof(w)) t->Changed = false;
      if (GetWindowKind(w) != kImageWindowKind && GetWindowKind(w) != kTextWindowKind) break;
      Closeawindow(w);
    }
    Finished = false;
  }
  // Runs event steps until the queued input is used up.
  static void play() {
    while (drive::Headless().pending() > 0) Handlenextevent();
    while (EventPending(everyEvent)) Handlenextevent();
  }
  // The bounds are in global screen coordinates, the same ones the tests hand to drive::Click and
  // drive::Drag.
  static Rect contentOf(WindowPtr w) {
    Rect r;
    GetWindowBounds(w, kWindowContentRgn, &r);
    return r;
  }
  // Relies on a new image becoming the current one, so that Info describes it.
  static WindowPtr newImage(const char* name) {
    EXPECT_TRUE(Newpicwindow(name, 40, 30));
    return Info->Wptr;
  }
};

// 1200 is the last width that gets the smaller dialog. A wider screen adds 10 and the module adds
// 5, so both together give 2000 + 10 + 5 = 2015.
TEST(Splash, DialogByScreenWidthAndModule) {
  EXPECT_EQ(Splashdialogid(1200, false), 2000);
  EXPECT_EQ(Splashdialogid(1201, false), 2010);
  EXPECT_EQ(Splashdialogid(1200, true), 2005);
  EXPECT_EQ(Splashdialogid(1201, true), 2015);
}

// The count is padded to two places: 2 appears with an extra space before it, while 100 is wider
// than the field and is shown in full.
TEST(Splash, TextShowsUndoLevelsFromTwo) {
  EXPECT_EQ(Splashtext(1).str(), "Orvane " + Orvverstr.str());
  EXPECT_EQ(Splashtext(2).str(), "Orvane " + Orvverstr.str() + "\r\r#Undos =  2");
  EXPECT_EQ(Splashtext(100).str(), "Orvane " + Orvverstr.str() + "\r\r#Undos = 100");
}

TEST_F(Shell, UnsavedResultsAskOnlyWithMoreThanTenRowsOrAResultsWindow) {
  UnsavedResults = true;
  Mcount = 10;
  Finished = true;
  Doquit();  // no question: an alert here would find no answer queued
  EXPECT_TRUE(Finished);

  // Finished is still true from the first case, so the Cancel answer is what clears it.
  Mcount = 11;
  dialogdrive::ClickAlertItem(kUnsavedResultsCancel);
  Doquit();
  EXPECT_FALSE(Finished);

  Mcount = 0;
  Resultswindow = FrontWindow() ? FrontWindow() : reinterpret_cast<WindowPtr>(1);
  Finished = true;
  dialogdrive::ClickAlertItem(1);
  Doquit();
  EXPECT_TRUE(Finished);
  Resultswindow = nullptr;
}

TEST_F(Shell, ClosingImageTwoOfThreeRenumbersTheRest) {
  WindowPtr a = newImage("a"), b = newImage("b"), c = newImage("c");
  ASSERT_EQ(Npics, 3);
  EXPECT_EQ(Closeawindow(b), kCloseGoOn);
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(Picwindow[1], a);
  EXPECT_EQ(Picwindow[2], c);
  EXPECT_EQ(Getinfoforwin(c)->PicNumber, 2);
  Str255 item;
  // Image items follow 17 fixed places and the text windows; with no text windows the second image
  // is item 0 + 17 + 2 = 19.
  GetMenuItemText(Windowsmenuh, SInt16(Ntextwindows + 17 + 2), item);
  EXPECT_EQ(item.view().substr(0, 1), "c");
  EXPECT_EQ(Closeawindow(nullptr), kCloseGoOn);
}

// Windows close from front to back: the third goes, the second asks and is cancelled, and the
// first is never reached, which leaves 3 - 1 = 2 images.
TEST_F(Shell, CancelledSaveQuestionStopsTheQuit) {
  newImage("first");
  WindowPtr middle = newImage("second");
  newImage("third");  // in front: closed first
  Getinfoforwin(middle)->Changes = true;
  Finished = true;
  drive::Wait(1);  // the two event steps after the first close
  drive::Wait(1);
  dialogdrive::ClickItem(2);  // Cancel in the save-changes question
  Closeallwindows();
  EXPECT_FALSE(Finished);
  EXPECT_EQ(Npics, 2);
  EXPECT_EQ(Picwindow[2], middle);
}

TEST_F(Shell, QuitClosesImageAndTextWindowsOnly) {
  newImage("pic");
  ASSERT_TRUE(Makenewtextwindow("Notes", 200, 100));
  // Rect lists top, left, bottom, right, so this window is 100 x 100 with its left edge at 600.
  Rect r{100, 600, 200, 700};
  WindowPtr other = NewCWindow(nullptr, &r, Str255("Plot").pascal(), true, documentProc, WindowPtr(-1), true, 0);
  Finished = true;
  drive::Wait(1);
  drive::Wait(1);
  Doquit();
  EXPECT_TRUE(Finished);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(Ntextwindows, 0);
  EXPECT_EQ(FrontNonFloatingWindow(), other);
  DisposeWindow(other);
}

TEST_F(Shell, ClickInABackgroundWindowOnlyActivatesIt) {
  WindowPtr back = newImage("back");
  WindowPtr front = newImage("front");
  ASSERT_EQ(FrontNonFloatingWindow(), front);
  const Rect b = contentOf(back);
  // The point just inside the top left corner must not be covered by the front window, or the
  // click would land there instead.
  drive::Click(SInt16(b.left + 2), SInt16(b.top + 2));
  play();
  EXPECT_EQ(FrontNonFloatingWindow(), back);
  EXPECT_EQ(Info->Wptr, back);
}

TEST_F(Shell, TitleBarDragGrowAndCloseBoxOfATextWindow) {
  ASSERT_TRUE(Makenewtextwindow("Notes", 240, 160));
  WindowPtr w = TextInfo->Wptr;
  Rect r = contentOf(w);
  drive::Drag(SInt16(r.left + 60), SInt16(r.top - 8), SInt16(r.left + 100), SInt16(r.top + 42));
  play();
  Rect moved = contentOf(w);
  EXPECT_EQ(moved.left, r.left + 40);
  EXPECT_EQ(moved.top, r.top + 50);

  // Option snaps the left edge down to a multiple of 4.
  drive::Drag(SInt16(moved.left + 60), SInt16(moved.top - 8), SInt16(moved.left + 67), SInt16(moved.top - 8), 5,
              optionKey);
  play();
  EXPECT_EQ(contentOf(w).left % 4, 0);
  // Clearing the two lowest bits rounds down to a multiple of 4: a left edge of 100 dragged by 7
  // gives 107 and snaps to 104.
  EXPECT_EQ(contentOf(w).left, (moved.left + 7) & ~3);

  r = contentOf(w);
  // Grabs the grow area 3 pixels inside the corner and pulls it 60 right and 40 down.
  drive::Drag(SInt16(r.right - 3), SInt16(r.bottom - 3), SInt16(r.right + 57), SInt16(r.bottom + 37));
  play();
  EXPECT_EQ(contentOf(w).right - contentOf(w).left, r.right - r.left + 60);
  EXPECT_EQ(TextInfo->Width, r.right - r.left + 60);

  // The close box: a changed text asks first; Don't Save closes it.
  TextInfo->Changed = true;
  Rect s;
  GetWindowBounds(w, kWindowStructureRgn, &s);
  const Rect c = contentOf(w);
  drive::Click(SInt16(s.left + 12), SInt16(c.top - 10));
  // The answer is queued behind the click because the question only opens while play() handles
  // that click.
  dialogdrive::ClickItem(3);
  play();
  EXPECT_EQ(Ntextwindows, 0);
}

TEST_F(Shell, MenuBarClickReachesTheDispatch) {
  ASSERT_TRUE(ChooseMenuItem("File > Quit"));
  // Choosing the item only queues input, so Finished must become true during play() and not
  // before.
  Finished = false;
  play();
  EXPECT_TRUE(Finished);
  Finished = false;
  std::string error;
  // A disabled item can be pointed at but not chosen.
  ASSERT_TRUE(ChooseMenuItem("File > Save", error)) << error;
  play();
  EXPECT_FALSE(Finished);
}

// The menu update shows the current font, size and style: check marks, and
// the size in "Other [n]…".
TEST_F(Shell, FontSizeAndStyleMenusShowTheCurrentSettings) {
  auto marked = [](MenuHandle m, SInt16 item) {
    CharParameter mark = 0;
    GetItemMark(m, item, &mark);
    return mark == checkMark;
  };
  for (const char* path : {"Options > Size > 14", "Options > Style > Bold", "Options > Size > 14"}) {
    std::string error;
    ASSERT_TRUE(ChooseMenuItem(path, error)) << path << ": " << error;
    play();
  }
  EXPECT_EQ(CurrentSize, 14);
  EXPECT_TRUE(marked(Sizemenuh, 4));
  EXPECT_FALSE(marked(Sizemenuh, 3));
  Str255 other;
  GetMenuItemText(Sizemenuh, 12, other);
  EXPECT_EQ(other.str(), "Other [14]\xC9");
  EXPECT_TRUE(marked(Stylemenuh, 2));   // Bold
  EXPECT_FALSE(marked(Stylemenuh, 1));  // not Plain
  int fontsMarked = 0;
  // A mark must appear exactly where the item's font number is the current one. Several names may
  // share a number, hence at least one mark rather than exactly one.
  for (SInt16 i = 1; i <= CountMenuItems(Fontmenuh); ++i) {
    Str255 name;
    GetMenuItemText(Fontmenuh, i, name);
    SInt16 num = -1;
    GetFNum(name.pascal(), &num);
    EXPECT_EQ(marked(Fontmenuh, i), num == CurrentFontID) << name.str();
    fontsMarked += marked(Fontmenuh, i);
  }
  EXPECT_GE(fontsMarked, 1);
  // Font settings are program-wide, so the changed ones are set to plain and 12 for the tests that
  // follow.
  Currentstyle = normal;
  CurrentSize = 12;
}

TEST_F(Shell, CommandKeyGoesThroughTheMenus) {
  drive::Key(kVK_ANSI_Q, 'q', cmdKey);
  play();
  EXPECT_TRUE(Finished);
}

}  // namespace

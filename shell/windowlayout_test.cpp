// Placing, sizing, cascading and tiling image windows, from the program's
// start-up state and through the menus where a user reaches them.
#include <gtest/gtest.h>

#include "base/messages.h"

#include <string>

#include "display/closing.h"
#include "base/keys.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "shell/dispatch.h"
#include "shell/init.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

namespace {

// Checks where image windows end up and how large they are by comparing real window bounds with
// positions computed from the layout globals. Each test starts a fresh shell, makes images that
// become the active Info, and runs a layout command either through its menu item or by a direct
// call. The geometry is then read back from the window and from the image's record. Margins,
// usable screen size and auto-resize options are globals, so tests that change them put them back
// at their end. Dialog answers are queued before the command that opens the dialog.
class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    Startshell();
    Resetmodifierkeys();
  }
  // Windows close from the highest-numbered down, and the loop ends only because each closing
  // lowers Npics. Finished is raised just for that loop and must drop again before the next test.
  void TearDown() override {
    drive::Headless().clear();
    Finished = true;
    while (Npics > 0) Getridofwindow(Getinfoforwin(Picwindow[Npics]));
    Finished = false;
    Resetmodifierkeys();
  }
  // Returns the active image, which Newpicwindow has just set. The check inside is EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  static PicInfo* image(const char* name, SInt16 w, SInt16 h) {
    EXPECT_TRUE(Newpicwindow(name, w, h));
    return Info;
  }
  static Rect content(const PicInfo* p) {
    Rect r;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
    return r;
  }
  // Takes in the window's frame and title bar, which the content rectangle leaves out; use it to
  // work out whether a whole window fits.
  static Rect structure(const PicInfo* p) {
    Rect r;
    GetWindowBounds(p->Wptr, kWindowStructureRgn, &r);
    return r;
  }
};

TEST_F(Layout, StartUpKeepsTheMarginsFree) {
  const Rect s = (**QDScreenPixMap()).bounds;
  EXPECT_EQ(Screenwidth, s.right - 80);
  EXPECT_EQ(Screenheight, s.bottom - 60);
  // A margin beyond half the screen is cut to half when the usable area is recomputed, so some
  // width remains. Restoring 80 needs a second recomputation, since Screenwidth is derived from
  // the margin.
  Avoidright = 5000;
  Setusablescreen();
  EXPECT_EQ(Avoidright, (s.right - s.left) / 2);
  Avoidright = 80;
  Setusablescreen();
}

TEST_F(Layout, StaggeredPositionsStepAndStartAgain) {
  PicInfo* p = image("a", 200, 100);
  Staggerimage(1);
  EXPECT_EQ(content(p).left, Picbaseleft);
  EXPECT_EQ(content(p).top, Picbasetop);
  // Positions count from 1 and lie 22 pixels apart, so position 3 is (3 - 1) * 22 = 44 pixels from
  // home both ways.
  Staggerimage(3);
  EXPECT_EQ(content(p).left, Picbaseleft + 44);
  EXPECT_EQ(content(p).top, Picbasetop + 44);
  EXPECT_EQ(p->InitialLeft, Picbaseleft + 44);
  const Rect s = structure(p);
  // Counts the positions that fit: whole steps of 22 in the tighter direction, plus one for home.
  // With 220 pixels to spare that is 10 + 1 = 11, so position 12 starts again at home.
  const int n = std::min((Screenwidth - Picbaseleft - (s.right - s.left)) / 22,
                         (Screenheight - Picbasetop - (s.bottom - s.top)) / 22) + 1;
  Staggerimage(SInt16(n + 1));
  EXPECT_EQ(content(p).left, Picbaseleft);
  Staggerimage(0);  // the last position
  EXPECT_EQ(content(p).left, Picbaseleft + (n - 1) * 22);
  // This variant steps by 42 pixels, so position 2 is one step down.
  Staggerimage42(2);
  EXPECT_EQ(content(p).top, Picbasetop + 42);
}

TEST_F(Layout, OffTheScreenAndBackHome) {
  PicInfo* p = image("a", 120, 90);
  // Only the horizontal position leaves the screen; the top stays on the home row.
  Moveoffscreen();
  EXPECT_EQ(content(p).left, -5000);
  EXPECT_EQ(content(p).top, Picbasetop);
  Movebacktohome();
  EXPECT_EQ(content(p).left, Picbaseleft);
  EXPECT_EQ(p->InitialLeft, Picbaseleft);
  EXPECT_EQ(p->InitialTop, Picbasetop);
}

TEST_F(Layout, AWindowLargerThanTheScreenStaggersHome) {
  PicInfo* p = image("big", 3000, 2500);
  // Position 5 would be 88 pixels from home, but with no room for even one step the window goes to
  // the first position.
  Staggerimage(5);
  EXPECT_EQ(content(p).left, Picbaseleft);
  EXPECT_EQ(content(p).top, Picbasetop);
}

TEST_F(Layout, BesideAndBelowGoHomeWhenTheyWouldNotFit) {
  PicInfo* r = image("ref", 300, 200);
  PicInfo* w = image("w", 100, 80);
  MoveWindow(r->Wptr, 100, 100, false);
  // The neighbour is placed by content edges: right edge plus Hgrout at the same top, or bottom
  // edge plus Titlevgrout at the same left.
  Movewindowtorightof(w->Wptr, r->Wptr);
  EXPECT_EQ(content(w).left, content(r).right + Hgrout);
  EXPECT_EQ(content(w).top, content(r).top);
  Movewindowbelow(w->Wptr, r->Wptr);
  EXPECT_EQ(content(w).left, content(r).left);
  EXPECT_EQ(content(w).top, content(r).bottom + Titlevgrout);
  // Exactly reaching the usable width counts as too wide.
  MoveWindow(r->Wptr, SInt16(Screenwidth - 100 - 300), 100, false);
  // The reference's right edge is now at Screenwidth - 100, and the other window needs Hgrout and
  // its own 100 pixels beyond that.
  Moveinfowintorightof(w, r);
  EXPECT_EQ(content(w).left, Picbaseleft);
  EXPECT_EQ(content(w).top, Picbasetop);
}

TEST_F(Layout, TitlesAreCutAndComparedExactly) {
  PicInfo* p = image("first", 50, 50);
  Setwindowtitle(p->Wptr, Str255(std::string(40, 'x')));
  EXPECT_EQ(p->Title.length(), 31);
  Setthiswindowtitle(Str255(std::string(30, 'y')));
  // Titles hold 31 characters, so after 30 only the dot of the suffix still fits.
  Appendtotitle(".tif");
  EXPECT_EQ(p->Title.str(), std::string(30, 'y') + ".");
  Setthiswindowtitle("Scan");
  EXPECT_TRUE(Windowexists("Scan"));
  EXPECT_FALSE(Windowexists("scan"));
}

TEST_F(Layout, ShowNextImageFromTheMenuWrapsToTheFirst) {
  PicInfo* a = image("a", 50, 50);
  image("b", 50, 50);
  PicInfo* c = image("c", 50, 50);
  // The wrap is only tested if the last image is the active one beforehand.
  ASSERT_EQ(Info, c);
  Domenuitem(Windowsmenuh, 1);
  EXPECT_EQ(Info, a);
  EXPECT_EQ(FrontNonFloatingWindow(), a->Wptr);
}

TEST_F(Layout, ScaleToFitTwiceRestoresTheWindowExactly) {
  PicInfo* p = image("wide", 1600, 400);
  const Rect before = content(p), src = p->SrcRect;
  const double mag = p->Magnification;
  Domenuitem(Optionsmenuh, 11);
  EXPECT_TRUE(p->ScaleToFitWindow);
  EXPECT_EQ(p->SrcRect.right, 1600);
  EXPECT_LE(content(p).right, Screenwidth);
  // The scale follows from the window's width: 800 pixels for the 1600 of the image would be 0.5.
  EXPECT_NEAR(p->Magnification, double(p->wRect.right) / 1600, 1e-9);
  Domenuitem(Optionsmenuh, 11);
  EXPECT_FALSE(p->ScaleToFitWindow);
  EXPECT_EQ(content(p).left, before.left);
  EXPECT_EQ(content(p).top, before.top);
  EXPECT_EQ(content(p).right, before.right);
  EXPECT_EQ(content(p).bottom, before.bottom);
  EXPECT_EQ(p->SrcRect.right, src.right);
  // Compared without tolerance, so the old magnification has to be stored and put back, not worked
  // out again from the window.
  EXPECT_EQ(p->Magnification, mag);
  // From the fourth zoom-box state it goes back to its first size.
  Scaletofit();
  // Set while the image is fitted, so that the second call takes the route to the initial
  // rectangle instead of the saved one.
  p->ZoomBoxState = 4;
  Scaletofit();
  EXPECT_EQ(p->wRect.right, p->initwRect.right);
  EXPECT_EQ(p->Magnification, 1.0);
}

TEST_F(Layout, WindowSizesByFactorCode) {
  PicInfo* p = image("square", 1024, 1024);
  Domenuitem(Orvsizesh, 4);  // 1:2
  EXPECT_EQ(p->wRect.right, 512);
  EXPECT_EQ(p->wRect.bottom, 512);
  EXPECT_EQ(p->Magnification, 0.5);
  EXPECT_FALSE(p->ScaleToFitWindow);
  Domenuitem(Orvsizesh, 6);  // 2:1, clipped to the usable screen
  EXPECT_EQ(p->Magnification, 2.0);
  // Whole image pixels are shown, so the window may pass the room by less than one.
  EXPECT_LE(p->wRect.right, Screenwidth - Picbaseleft + 2);
  EXPECT_LE(p->wRect.bottom, Screenheight - Picbasetop + 2);
  // At 2:1 each image pixel covers two window pixels. A room of 801 would thus show 401 image
  // pixels in 802, which is why the limits above allow 2 more.
  EXPECT_EQ(p->SrcRect.right - p->SrcRect.left, p->wRect.right / 2);
  Domenuitem(Orvsizesh, 7);  // 4:1
  EXPECT_EQ(p->Magnification, 4.0);
  Domenuitem(Editmenuh, 24);  // Unzoom
  EXPECT_EQ(p->Magnification, 1.0);
  EXPECT_EQ(p->wRect.right, p->initwRect.right);

  // A window with this title keeps its width when a factor code is applied.
  Setthiswindowtitle("Zoom");
  const Rect w = p->wRect;
  Resizeorvwindow(2);
  EXPECT_EQ(p->wRect.right, w.right);
  // The code is a selector, not a divisor: 7 gives three quarters and -1 four times the size.
  EXPECT_EQ(Factorsize(100, 7), 75);
  EXPECT_EQ(Factorsize(100, -1), 400);
}

TEST_F(Layout, VeryWideImagesEndAtAQuarterAfterLoading) {
  // A quarter of it still fits beside the floating windows.
  PicInfo* p = image("huge", 3600, 100);
  // A quarter of 3600 is 900; with less room the window would be clipped and the width below would
  // not hold.
  ASSERT_LT(900, Screenwidth - Picbaseleft);
  Autoresizeafterload = true;
  // The limit must lie below the image's 3600 pixels for the reduction to start.
  Autoresizehighlimit = 3500;
  Autoreductionfactor = 2;
  Resizetolimits();
  EXPECT_EQ(p->Magnification, 0.25);
  EXPECT_EQ(p->wRect.right, 900);
  Autoresizeafterload = false;
}

TEST_F(Layout, TileNeverExceedsTheSmallestImageAndOneImageGoesHome) {
  PicInfo* a = image("a", 300, 200);
  Domenuitem(Windowsmenuh, 3);
  EXPECT_EQ(content(a).left, Picbaseleft);
  EXPECT_EQ(content(a).top, Picbasetop);
  PicInfo* b = image("b", 150, 250);
  PicInfo* c = image("c", 400, 120);
  Domenuitem(Windowsmenuh, 3);
  for (PicInfo* p : {a, b, c}) {
    // The narrowest image (b, 150) and the lowest (c, 120) set the bounds separately.
    // Magnification stays 1.0, so tiling crops these images and does not scale them.
    EXPECT_LE(p->wRect.right, 150);
    EXPECT_LE(p->wRect.bottom, 120);
    EXPECT_EQ(p->ZoomBoxState, 1);
    EXPECT_EQ(p->Magnification, 1.0);
  }
  EXPECT_EQ(content(b).left, content(a).right + Hgrout);
  EXPECT_EQ(Whattoundo, 0);
}

TEST_F(Layout, TileShrinksLargeImagesUntilTheRowsFit) {
  for (int i = 0; i < 30; ++i) image(("big" + std::to_string(i)).c_str(), 800, 600);
  Domenuitem(Windowsmenuh, 3);
  // Picwindow is indexed from 1 up to and including Npics.
  for (SInt16 i = 1; i <= Npics; ++i) {
    const PicInfo* p = Getinfoforwin(Picwindow[i]);
    const Rect r = content(p);
    EXPECT_LE(r.right, Screenwidth) << i;
    EXPECT_LE(r.bottom, Screenheight) << i;
  }
}

TEST_F(Layout, TileEndsWithMoreWindowsThanTinyCellsHold) {
  // Shrinking by 2 % stops at 25 pixels, which never fits these: the cell
  // must still come to an end.
  const SInt16 keepW = Screenwidth, keepH = Screenheight;
  // Leaves 100 by 100 pixels. Even cells of 25 without gaps give only 4 * 4 = 16 places for 40
  // windows.
  Screenwidth = SInt16(Picbaseleft + 100);
  Screenheight = SInt16(Picbasetop + 100);
  for (int i = 0; i < 40; ++i) image(std::string("s").append(std::to_string(i)).c_str(), 30, 30);
  Tileimages();
  for (SInt16 i = 1; i <= Npics; ++i) EXPECT_GE(Getinfoforwin(Picwindow[i])->wRect.right, 1);
  // The checks above are EXPECTs, so a failure still reaches these lines and the small screen does
  // not leak into later tests.
  Screenwidth = keepW;
  Screenheight = keepH;
}

TEST_F(Layout, TileAndCascadeWithNoImageDoNothing) {
  // The menu item is disabled without images, so the commands are called directly to show that
  // they cope with an empty list themselves.
  Updateallmenus();
  EXPECT_FALSE(IsMenuItemEnabled(Windowsmenuh, 3));
  Tileimages();
  Cascadeimages();
  EXPECT_EQ(Npics, 0);
}

TEST_F(Layout, CascadeStepsAndWrapsTheTopOnly) {
  for (int i = 0; i < 5; ++i) image(std::string("c").append(std::to_string(i)).c_str(), 100, 80);
  Domenuitem(Windowsmenuh, 2);
  // The last image goes home, each earlier one a step further; the first ends in front.
  const PicInfo* first = Getinfoforwin(Picwindow[1]);
  EXPECT_EQ(content(first).left, Picbaseleft + 4 * Hpicoffset);
  EXPECT_EQ(content(first).top, Picbasetop + 4 * Vpicoffset);
  EXPECT_EQ(FrontNonFloatingWindow(), first->Wptr);
  EXPECT_EQ(Info, first);

  const SInt16 keepH = Screenheight;
  Screenheight = SInt16(Picbasetop + 2 * Vpicoffset + 40);
  Cascadeimages();
  // Counting from the last image, number 5 is at home, 4 one step on, 3 two and 2 three. Its top
  // is back at home while its left keeps all three steps.
  EXPECT_EQ(content(Getinfoforwin(Picwindow[2])).top, Picbasetop);  // the fourth step wrapped
  EXPECT_EQ(content(Getinfoforwin(Picwindow[2])).left, Picbaseleft + 3 * Hpicoffset);
  Screenheight = keepH;
}

TEST_F(Layout, WindowOptionsRefuseWideMarginsAndCancelRestores) {
  Autoresizeafterload = false;  // the steps below switch it on
  const Rect s = (**QDScreenPixMap()).bounds;
  const SInt16 keepW = Screenwidth;
  // Steps are consumed in the order queued once the dialog opens. Item 2 cancels, so the 9999
  // never reaches the margin.
  dialogdrive::TypeInItem(25, "9999");
  dialogdrive::ClickItem(2);
  Domenuitem(Windowsmenuh, SInt16(Ntextwindows + 15));
  EXPECT_EQ(Avoidright, 80);
  EXPECT_EQ(Screenwidth, keepW);

  // A margin wider than half the screen is refused, half the screen taken.
  dialogdrive::TypeInItem(25, "9999");
  dialogdrive::TypeInItem(27, "30");
  dialogdrive::ClickItem(7);
  dialogdrive::ClickItem(15);
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);
  // The dialog stays open after the alert, so a single call takes both attempts. Exactly half the
  // width is accepted; only more is refused.
  dialogdrive::TypeInItem(25, std::to_string((s.right - s.left) / 2));
  dialogdrive::ClickItem(1);
  Dowindowoptions();
  EXPECT_EQ(Avoidright, (s.right - s.left) / 2);
  EXPECT_EQ(Avoidbottom, 30);
  // The dialog recomputes the usable width itself; the test does not call Setusablescreen first.
  EXPECT_EQ(Screenwidth, s.right - Avoidright);
  EXPECT_TRUE(Autoresizeafterload);
  EXPECT_EQ(Autoreductionfactor, 3);

  // Item 33 brings the margins back to 80 and 60, while item 7 flips auto-resize, on in the first
  // round and off in this one.
  dialogdrive::ClickItem(33);
  dialogdrive::ClickItem(7);
  dialogdrive::ClickItem(1);
  Dowindowoptions();
  EXPECT_EQ(Avoidright, 80);
  EXPECT_EQ(Avoidbottom, 60);
  EXPECT_FALSE(Autoresizeafterload);
  Setusablescreen();
}

// The width limits and the margins are whole pixels from 0 up: OK refuses
// any other entry and the dialog stays open until one is typed.
TEST_F(Layout, WindowOptionsRefuseEntriesThatAreNoWidth) {
  Autoresizeafterload = true;
  Autoresizehighlimit = 800;
  Avoidright = 80;
  // Each case types a refused entry, then a valid one into the same item; setting points to the
  // global that must end up equal to want. The entries cover negative, too large for a double
  // (1e999), not a number, and fractional.
  struct Case {
    SInt16 item;
    const char* typed;
    const char* then;
    SInt16* setting;
    SInt16 want;
  } cases[] = {
      {9, "-1", "700", &Autoresizehighlimit, 700},
      {9, "1e999", "650", &Autoresizehighlimit, 650},
      {11, "abc", "90", &Autoresizelowlimit, 90},
      {25, "-1", "70", &Avoidright, 70},
      {27, "2.5", "40", &Avoidbottom, 40},
  };
  for (const Case& c : cases) {
    // Alertsshown is a running total, so each case compares against its own start: one alert for
    // the bad entry and none for the good one.
    const SInt32 alerts = Alertsshown;
    dialogdrive::TypeInItem(c.item, c.typed);
    dialogdrive::ClickItem(1);
    dialogdrive::ClickAlertItem(1);
    dialogdrive::TypeInItem(c.item, c.then);
    dialogdrive::ClickItem(1);
    Dowindowoptions();
    EXPECT_EQ(Alertsshown, alerts + 1) << c.typed;
    EXPECT_EQ(*c.setting, c.want) << c.typed;
  }
  Autoresizeafterload = false;
  Avoidright = 80;
  Avoidbottom = 60;
  Setusablescreen();
}

}  // namespace

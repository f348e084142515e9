// The floating windows, the tool palette and the outline patterns as
// start-up leaves them.
#include <gtest/gtest.h>

#include <cstring>

#include "base/infowindow.h"
#include "base/ports.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "state/macro.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "shell/dispatch.h"
#include "shell/floating.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/logcontext.h"

namespace {

class Floating : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
  static Rect contentOf(WindowPtr w) {
    Rect r;
    GetWindowBounds(w, kWindowContentRgn, &r);
    return r;
  }
};

TEST_F(Floating, TheFourWindowsStandWhereTheirPositionsSay) {
  struct Case {
    WindowPtr w;
    SInt16 kind;
    const char* title;
    Rect place;  // top left bottom right
  } cases[] = {
      {Toolwindow, kToolWindowKind, "Tools", {Ttop, Tleft, SInt16(Ttop + 276), SInt16(Tleft + 44)}},
      {Lutwindow, kLutWindowKind, "LUT", {Ctop, Cleft, SInt16(Ctop + 276), SInt16(Cleft + Cwidth)}},
      {Mapwindow, kMapWindowKind, "Map", {Gmtop, Gmleft, SInt16(Gmtop + 118), SInt16(Gmleft + Gmwidth)}},
      {Infowindow, kInfoWindowKind, "Info", {Rtop, Rleft, Rbottom, Rright}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.w, nullptr) << c.title;
    EXPECT_EQ(GetWindowKind(c.w), c.kind) << c.title;
    Str255 t;
    GetWTitle(c.w, t);
    EXPECT_EQ(t, Str255(c.title));
    EXPECT_TRUE(IsWindowVisible(c.w)) << c.title;
    EXPECT_TRUE(c.w->floating) << c.title;
    EXPECT_FALSE(c.w->goAwayFlag) << c.title;
    EXPECT_EQ(contentOf(c.w), c.place) << c.title;
  }
  // Floating windows stay above the documents; the front document is the image.
  ASSERT_TRUE(Newpicwindow("pic", 40, 30));
  EXPECT_EQ(FrontNonFloatingWindow(), Info->Wptr);
  EXPECT_TRUE(FrontWindow()->floating);
  // The first image opens clear of the LUT and Tools windows.
  EXPECT_GE(contentOf(Info->Wptr).left, contentOf(Toolwindow).right);
}

// A tall first image, made with File > New, covers none of the floating
// windows (the Info window below the map once covered its lower left).
TEST_F(Floating, TheFirstImageOpensClearOfEveryFloatingWindow) {
  drive::Script("key n cmd\n");
  dialogdrive::TypeInItem(6, "300");
  dialogdrive::TypeInItem(7, "600");
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_EQ(Npics, 1);
  Rect image;
  GetWindowBounds(Info->Wptr, kWindowStructureRgn, &image);
  ASSERT_GT(image.bottom, Rtop) << "tall enough to reach the Info window's height";
  for (WindowPtr w : {Toolwindow, Lutwindow, Mapwindow, Infowindow}) {
    Rect r, common;
    GetWindowBounds(w, kWindowStructureRgn, &r);
    EXPECT_FALSE(SectRect(&image, &r, &common)) << GetWindowKind(w);
  }
}

TEST_F(Floating, PaletteLayoutAndItsPicture) {
  for (SInt16 t = Firsttool; t <= Lasttool; ++t) {
    EXPECT_EQ(Toolrect[t].bottom - Toolrect[t].top, 22);
    EXPECT_EQ(Toolrect[t].right - Toolrect[t].left, 22);
    EXPECT_LT(Toolrect[t].bottom, Lines[1].top);
  }
  EXPECT_EQ(Toolrect[19], (Rect{198, 22, 220, 44}));
  EXPECT_EQ(Startoflines, 219);
  const SInt16 tops[] = {229, 234, 240, 247, 255, 265}, bottoms[] = {230, 236, 243, 251, 261, 273};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(Lines[k], (Rect{tops[k - 1], 13, bottoms[k - 1], 40})) << k;
  }
  EXPECT_EQ(Checkrect, (Rect{219, 0, 276, 13}));
  EXPECT_EQ(Currenttool, 1);
  EXPECT_TRUE(Isselectiontool);

  // The palette picture is drawn into its world: the cells' frames are there.
  ASSERT_NE(Toolosgworld, nullptr);
  PixMapHandle pm = GetGWorldPixMap(Toolosgworld);
  const Rect b = (**pm).bounds;
  EXPECT_EQ(b.right - b.left, 44);
  EXPECT_EQ(b.bottom - b.top, 276);
  const SInt32 rb = (**pm).rowBytes & 0x3FFF;
  const UInt8* px = reinterpret_cast<const UInt8*>((**pm).baseAddr);
  const UInt8 white = px[5 * rb + 1];  // inside tool 0, clear of its drawing
  EXPECT_NE(px[22 * rb + 5], white);   // the line between the first two rows
}

TEST_F(Floating, AntPatternsStepTheStripeOneRow) {
  constexpr UInt8 S[8] = {0x1F, 0x3E, 0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F};
  for (int k = 0; k < 8; ++k)
    for (int j = 0; j < 8; ++j) EXPECT_EQ(Antpattern[k].pat[(k + j) % 8], S[j]) << k << "," << j;
  EXPECT_EQ(Patindex, 0);
}

TEST_F(Floating, ExtraColourStripesAndTheWatchFrames) {
  EXPECT_EQ(Extracolorsrect[1], (Rect{256, 0, 266, Cwidth}));
  EXPECT_EQ(Extracolorsrect[8], (Rect{326, 0, 336, Cwidth}));
  const SInt16 entries[] = {0, 255, 1, 2, 3, 4, 5, 0};
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(Extracolorsentry[k], entries[k - 1]);
  EXPECT_EQ(Extracolors[6], (RGBColor{65535, 0, 65535}));
  // Frame 1 is the plain watch; the others show its hand moving.
  EXPECT_EQ(std::memcmp(&Animatedwatch[1], &Watch, sizeof(Cursor)), 0);
  for (int k = 2; k <= 8; ++k) EXPECT_NE(std::memcmp(&Animatedwatch[k], &Animatedwatch[k - 1], sizeof(Cursor)), 0);
  EXPECT_NE(Buggywatch, nullptr);
}

// The Edit menu asks about the front document, not the palettes above it.
TEST_F(Floating, EditMenuLooksPastTheFloatingWindows) {
  ASSERT_TRUE(Newpicwindow("pic", 40, 30));
  ASSERT_TRUE(FrontWindow()->floating);
  Domenuitem(Editmenuh, 14);  // Select All
  Updateallmenus();
  EXPECT_EQ(Whattocopy, 1);
  Str255 copy;
  GetMenuItemText(Editmenuh, 5, copy);
  EXPECT_EQ(copy, Str255("Copy Selection"));
}

}  // namespace

namespace {

// What start-up leaves standing for "no image" and for the macro program.
TEST_F(Floating, TemplateRecordAndMacroBlock) {
  ASSERT_NE(Macrosp, nullptr);
  EXPECT_GE(sizeof(Macrosp->Macrobuf), size_t(MaxMacroSize));
  EXPECT_EQ(sizeof(Macrosymbol), 24u);
  EXPECT_EQ(Nmacros, 0);
  EXPECT_EQ(Info, NoInfo);
  EXPECT_EQ(NoInfo->Title, Str31("<< none >>"));
  EXPECT_EQ(NoInfo->RoiType, 6);
  // A new image made with no image open is uncalibrated, as the template is.
  ASSERT_TRUE(Newpicwindow("pic", 20, 10));
  EXPECT_EQ(Info->XScale, 1.0);
  EXPECT_EQ(Info->DensityFunction, 10);
  EXPECT_FALSE(Info->SpatiallyCalibrated);
}

}  // namespace

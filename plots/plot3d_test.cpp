// The 3-D plot as a user makes it: SPM > 3D Plot… on a generated dome, its
// options dialog with a value typed out of range refused, the plot turned with
// Option + arrow keys, reset with an Option-click in its sketch, and closed
// together with its hidden shading image; the surface plot; the shapes the
// drawing tools put into pixels; the area fractions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/closing.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "display/thresholding.h"
#include "shell/shell.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "plots/drawobject.h"
#include "plots/histogramcommand.h"
#include "plots/plot3d.h"
#include "process/surfaceplot.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/menustate.h"
#include "state/settings.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"

namespace {

// A dome of levels: 255 (floor) at the rim, down to 55 in the middle.
PicInfo* dome(const char* title, SInt16 w, SInt16 h) {
  if (!Newpicwindow(title, w, h)) return nullptr;
  PicInfo* p = Info;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      const double r2 = std::min(1.0, dx * dx + dy * dy);
      p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char(UInt8(255 - std::lround(200 * (1 - r2))));
    }
  return p;
}

void pick(SInt16 menu, SInt16 item) {
  Updateallmenus();
  Domenucommand((SInt32(menu) << 16) | item);
}

SInt32 countNot(const PicInfo* p, UInt8 value) {
  SInt32 n = 0;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x)
      if (UInt8(p->PixelBase[ptrdiff_t(y) * p->RowBytes + x]) != value) ++n;
  return n;
}

std::string global(const PicInfo* p, SInt32 x, SInt32 y) {
  Rect r;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
  return std::to_string(r.left + x) + " " + std::to_string(r.top + y);
}

TEST(Plot3dSession, DialogKeysSketchAndClosing) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  PicInfo* plot = nullptr;
  SInt16 picsWithPlot = 0;
  SInt16 angles[8] = {};
  bool shadeHidden = false;
  SInt32 painted = 0;
  RegisterScriptVerb("dome", [](const ScriptVerbCall&) -> std::string {
    return dome("dome", 200, 160) ? "" : "no image";
  });
  RegisterScriptVerb("look", [&](const ScriptVerbCall&) -> std::string {
    plot = Info;
    picsWithPlot = Npics;
    angles[0] = ThetaView, angles[1] = PhiView;
    PicInfo* shade = Getinfoptr(plot->Plot3dSourceID2);
    if (shade && shade->Wptr) {
      Rect b;
      GetWindowBounds(shade->Wptr, kWindowContentRgn, &b);
      shadeHidden = b.right <= 0;
    }
    painted = countNot(plot, UInt8(BackgroundIndex));
    return "";
  });
  RegisterScriptVerb("turned", [&](const ScriptVerbCall&) -> std::string {
    angles[2] = ThetaView, angles[3] = PhiView;
    angles[4] = plot->Plot3dParams[1];
    return "";
  });
  // An Option-click in the sketch square, in the plot's own pixels.
  RegisterScriptVerb("sketchclick", [&](const ScriptVerbCall&) -> std::string {
    drive::Script("click " + global(plot, plot->ImageWidth - 40, 40) + " option\n");
    return "";
  });
  RegisterScriptVerb("reset", [&](const ScriptVerbCall&) -> std::string {
    angles[5] = ThetaView, angles[6] = PhiView, angles[7] = Zscale3d;
    return "";
  });
  RegisterScriptVerb("closeplot", [&](const ScriptVerbCall&) -> std::string {
    Getridofwindow(plot);
    return "";
  });
  SInt16 picsAfter = -1;
  RegisterScriptVerb("after", [&](const ScriptVerbCall&) -> std::string {
    picsAfter = Npics;
    return "";
  });
  drive::Script(
      "dome\n"
      "menu SPM > 3D Plot...\n"
      "dialog type 17 120\n"
      "dialog type 20 175\n"
      "dialog type 30 8\n"
      "dialog click 1\n"
      "alert click 1\n"
      "dialog type 17 90\n"
      "dialog click 1\n"
      "look\n"
      "key right option\n"
      "key down option\n"
      "turned\n"
      "sketchclick\n"
      "reset\n"
      "closeplot\n"
      "after\n"
      "quit\n");
  dialogdrive::ClickItem(3);  // the dome is not saved
  const int rc = RunApplication(0, nullptr);
  for (const char* v : {"dome", "look", "turned", "sketchclick", "reset", "closeplot", "after"}) UnregisterScriptVerb(v);
  EXPECT_EQ(rc, 0);
  // 120 typed into the view angle is refused; 90 is then taken.
  EXPECT_EQ(angles[0], 90);
  EXPECT_EQ(angles[1], 175);
  EXPECT_GT(painted, 5000) << "the surface is drawn";
  EXPECT_TRUE(shadeHidden) << "the shading image stays off screen";
  // Option + Right from 175 wraps to -175; Option + Down tilts by 10, within 0..90.
  EXPECT_EQ(angles[3], -175);
  EXPECT_EQ(angles[2], 90);
  EXPECT_EQ(angles[4], -175) << "the window's record follows";
  // The Option-click in the sketch square: the start-up view and z scale.
  EXPECT_EQ(angles[5], 45);
  EXPECT_EQ(angles[6], 20);
  EXPECT_EQ(angles[7], 5);
  // Closing the plot closes its shading image too.
  EXPECT_EQ(picsAfter, picsWithPlot - 2);
}

class Plots3d : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
  void plotWithoutDialog() {
    OptionKeyWasDown = true;  // the Option key skips the dialog
    pick(kSpmMenuID, 1);
    OptionKeyWasDown = false;
  }
};

TEST_F(Plots3d, TooLargeImageGetsTheMessageAndNoWindow) {
  ASSERT_TRUE(Newpicwindow("wide", 5121, 4));
  const SInt16 before = Npics;
  dialogdrive::ClickAlertItem(1);
  plotWithoutDialog();
  EXPECT_EQ(Npics, before);
}

TEST_F(Plots3d, SmallImageWindowAtLeast256AndAxesRaiseTheSurface) {
  ASSERT_NE(dome("small", 40, 30), nullptr);
  PicInfo* src = Info;
  DoShadowCalc = false;
  Draw3dAxes = true;
  plotWithoutDialog();
  ASSERT_NE(Info, src);
  EXPECT_EQ(Info->ImageWidth, 256);
  EXPECT_EQ(Info->ImageHeight, 256);
  EXPECT_EQ(Info->ImageClass, kPlot3dKind);
  const SInt16 withAxes = Info->Plot3dParams[6];
  Info = src;
  Draw3dAxes = false;
  plotWithoutDialog();
  EXPECT_EQ(withAxes, Info->Plot3dParams[6] - 256 / 16);
  // Without shading, Control + arrows change nothing; Option + arrows still turn.
  const SInt16 light = PhiLight;
  drive::Script("key right control\n");
  Play();
  EXPECT_EQ(PhiLight, light);
  const SInt16 phi = PhiView;
  drive::Script("key left option\n");
  Play();
  EXPECT_NE(PhiView, phi);
}

TEST_F(Plots3d, PlotWithClosedSourceIgnoresKeys) {
  PicInfo* src = dome("gone", 60, 60);
  ASSERT_NE(src, nullptr);
  DoShadowCalc = true;
  plotWithoutDialog();
  PicInfo* plot = Info;
  ASSERT_EQ(plot->ImageClass, kPlot3dShadedKind);
  Getridofwindow(src);
  Info = plot;
  SelectWindow(plot->Wptr);
  const SInt16 phi = PhiView;
  drive::Script("key right option\n");
  Play();
  EXPECT_EQ(PhiView, phi);
}

TEST_F(Plots3d, FourDTintFromAClosedSliceImageFallsBackTo3d) {
  PicInfo* src = dome("tinted", 60, 60);
  PicInfo* tint = dome("slice", 60, 60);
  ASSERT_TRUE(src && tint);
  LastDenSliceInfo = tint;
  Getridofwindow(tint);  // the record the 4-D plot would read is gone
  Info = src;
  SelectWindow(src->Wptr);
  Do4dPlot = true;
  Do3dPlot = false;
  plotWithoutDialog();
  EXPECT_NE(Info, src);
  EXPECT_TRUE(Info->Title.view().ends_with(" 3d"));
}

// The Z scale is a whole number from 0 to 50: any other entry is refused by
// name, the dialog stays open, and nothing is drawn.
TEST_F(Plots3d, TheZScaleIsRefusedOutsideItsRange) {
  ASSERT_NE(dome("zs", 40, 30), nullptr);
  Do3dPlot = true;
  Do4dPlot = false;
  Zscale3d = 5;
  const SInt16 before = Npics;
  for (const char* typed : {"-1", "51", "abc", "2.5"}) {
    dialogdrive::TypeInItem(30, typed);
    dialogdrive::ClickItem(1);
    dialogdrive::ClickAlertItem(1);
    dialogdrive::ClickItem(2);
    const SInt32 alerts = Alertsshown;
    pick(kSpmMenuID, 1);
    EXPECT_EQ(Alertsshown, alerts + 1) << typed;
    EXPECT_EQ(Npics, before) << typed << ": nothing drawn";
    EXPECT_EQ(Zscale3d, 5) << typed;
  }
  dialogdrive::TypeInItem(30, "-1");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);
  dialogdrive::TypeInItem(30, "7");
  dialogdrive::ClickItem(1);
  pick(kSpmMenuID, 1);
  EXPECT_EQ(Npics, before + 2) << "the plot and its shading image";
  EXPECT_EQ(Zscale3d, 7);
}

TEST_F(Plots3d, HighQualityLeavesOneOrdinaryImage) {
  PicInfo* src = dome("fine", 60, 50);
  ASSERT_NE(src, nullptr);
  const SInt16 before = Npics;
  DoShadowCalc = true;
  Better = true;
  plotWithoutDialog();
  EXPECT_FALSE(Better) << "cleared after every plot";
  EXPECT_EQ(Npics, before + 1) << "no work windows left";
  ASSERT_NE(Info, src);
  EXPECT_TRUE(Info->Title.view().ends_with(" 3dH"));
  EXPECT_FALSE(Is3dplotwindow(Info)) << "nothing is left to turn it with";
  EXPECT_GT(countNot(Info, 0), 1000);
  // Keys do nothing in it.
  const SInt16 phi = PhiView;
  drive::Script("key right option\n");
  Play();
  EXPECT_EQ(PhiView, phi);
}

TEST_F(Plots3d, SurfacePlotDrawsWireFrames) {
  ASSERT_NE(dome("hill", 120, 90), nullptr);
  OptionKeyWasDown = true;
  pick(kAnalyzeMenuID, 6);
  OptionKeyWasDown = false;
  ASSERT_EQ(Info->Title.view(), "Surface Plot");
  EXPECT_GT(countNot(Info, 0), 500) << "profiles drawn in black on white";
}

TEST(SurfacePlotFit, NeverAStepOfZeroOrLess) {
  // Heights far beyond the window once gave a step of 0 or less: a loop without end.
  for (double hmax : {0.0, 10.0, 1000.0, 1e6}) {
    const Surfacefit f = Fitsurfaceplot(hmax, 2, 300, 400, 32, 16, 0.65 * 32 / 300, -0.4 * 0.65 * 32 / 300);
    EXPECT_GE(f.step, 1) << hmax;
    EXPECT_GT(f.ystep, 0) << hmax;
  }
}

TEST_F(Plots3d, BrushStrokeDotsAndShapes) {
  ASSERT_TRUE(Newpicwindow("canvas", 40, 30));
  PicInfo* p = Info;
  Info->Magnification = 1;
  Linewidth = 1;
  ForegroundIndex = 255;
  auto px = [&](int x, int y) { return UInt8(p->PixelBase[ptrdiff_t(y) * p->RowBytes + x]); };
  // Window coordinates at magnification 1 and no scrolling are image coordinates.
  Drawobject(kDrawBrush, Point{10, 10}, Point{11, 13});
  EXPECT_EQ(px(10, 10), 0) << "the start point gets no dot";
  EXPECT_EQ(px(11, 10), 255);
  EXPECT_EQ(px(12, 11), 255);
  EXPECT_EQ(px(13, 11), 255);
  Drawobject(kDrawBrush, Point{20, 20}, Point{20, 20});
  EXPECT_EQ(px(20, 20), 255) << "a stroke of no length is one dot";
  EXPECT_TRUE(p->Changes);
  Drawobject(kDrawRect, Point{2, 2}, Point{8, 6});
  EXPECT_EQ(px(2, 2), 255);
  EXPECT_EQ(px(4, 4), 0) << "a frame, not a fill";
}

TEST_F(Plots3d, PhasePercentageAndBlackWhite) {
  ASSERT_TRUE(Newpicwindow("phases", 20, 10));
  PicInfo* p = Info;
  for (SInt32 y = 0; y < 10; ++y)
    for (SInt32 x = 0; x < 20; ++x) p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char(120);
  Slicestart = 100;
  Sliceend = 150;
  pick(kSemMenuID, 6);
  ASSERT_GE(Mcount, 1);
  EXPECT_FLOAT_EQ(User3[size_t(Mcount)], 100.0f);
  EXPECT_EQ(User3label.view(), " Ph%");
  EXPECT_FLOAT_EQ(Belowslice, 0.0f);
  EXPECT_FLOAT_EQ(Aboveslice, 0.0f);
  EXPECT_TRUE(PhaseCalculated);
  // A threshold at level 0: everything black.
  p->LutStart = p->LutEnd = 0;
  const SInt32 rows = Mcount;
  pick(kSemMenuID, 7);
  EXPECT_EQ(Mcount, rows + 1);
  EXPECT_FLOAT_EQ(User3[size_t(Mcount)], 100.0f);
  EXPECT_FLOAT_EQ(User4[size_t(Mcount)], 0.0f);
  // Moving the threshold updates the last row instead of adding one.
  p->LutStart = p->LutEnd = 121;
  Updateblackwhite();
  EXPECT_EQ(Mcount, rows + 1);
  EXPECT_FLOAT_EQ(User3[size_t(Mcount)], 0.0f);
  EXPECT_FLOAT_EQ(User4[size_t(Mcount)], 100.0f);
}

}  // namespace

// Measuring small images whose answers are known by hand, the results table
// and its text, Set Scale and the density table, driven as a user drives them.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/infowindow.h"
#include "base/keys.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "display/undo.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "measure/units.h"
#include "base/dialogs.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/events/events.h"
#include "platform/frontend/script.h"
#include "platform/menus/menu_internal.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/scrap/scrap.h"
#include "plots/histogram.h"
#include "shell/dispatch.h"
#include "shell/shell.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

constexpr double kPi = 3.1415926535898;

// As a user chooses: the menus are brought up to date before the choice.
void choose(SInt16 menu, SInt16 item) {
  Updateallmenus();
  Updateeditmenu();  // what Copy copies is settled when the Edit menu is shown
  Domenucommand((SInt32(menu) << 16) | item);
}

std::string scrapText() {
  ScrapRef scrap = nullptr;
  Size n = 0;
  if (GetCurrentScrap(&scrap) != noErr || GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &n) != noErr) return {};
  std::string s(size_t(n), '\0');
  GetScrapFlavorData(scrap, kScrapFlavorTypeText, &n, s.data());
  return s;
}

std::string bufferText() { return std::string(Textbufp, size_t(Textbufsize)); }

class MeasureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Startshell();
    Resetimagestate();
    Allocatearrays();
    Resetmodifierkeys();
    const Rect r = MakeRect(40, 0, 40 + Rheight, Rwidth);
    if (Infowindow) DisposeWindow(Infowindow);  // start-up's, off screen
    Infowindow = NewCWindow(nullptr, &r, Str255("Info"), true, floatProc, reinterpret_cast<WindowPtr>(-1), false, 0);
    Mcount = 0;
    Nlengths = Npoints = Nangles = 0;
    UnsavedResults = false;
    Measurements = Measurementbit(0) | Measurementbit(1) | Measurementbit(2) | Measurementbit(3) | Measurementbit(5);
    Updatefitellipse();
    Commentstr = "";
    FieldWidth = 8;
    InvertYCoordinates = false;  // the cases count y from the top
    Precx = Precz = 2;
  }
  void TearDown() override {
    if (Resultswindow) Closeresultswindow();
    Closeallimagesquietly();
    DisposeWindow(Infowindow);
    Infowindow = nullptr;
    Mcount = 0;
    UnsavedResults = false;
  }

  // An image from rows of text: '#' is 255, '+' is 100, anything else 0.
  static PicInfo* image(const std::vector<std::string>& rows) {
    const SInt16 h = SInt16(rows.size()), w = SInt16(rows[0].size());
    EXPECT_TRUE(Newpicwindow("probe", w, h));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        const char c = rows[size_t(y)][size_t(x)];
        p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = c == '#' ? char(255) : c == '+' ? char(100) : 0;
      }
    Generatevalues();
    return p;
  }
  static void select(PicInfo* p, SInt32 kind, Rect r) {
    p->RoiType = kind;
    p->RoiRect = r;
    Makeregion();
    p->RoiShowing = true;
  }
};

// Each case: an image, how the selection is made, and the row it must give.
TEST_F(MeasureTest, KnownShapesGiveTheirAreasCentresAndOutlines) {
  struct Want {
    double area, mean, perimeter, x, y, major, minor;
    double bx, by, bw, bh;
  };
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    SInt32 kind;  // 1 rectangle, 2 oval, 8 traced from the top left corner `click`
    Rect rect;
    Point click;
    Want want;
  };
  const std::vector<std::string> blank(24, std::string(30, '+'));
  const double unitDisc = 2.0 / std::sqrt(kPi);
  const std::vector<Case> cases = {
      {"rectangle 10 x 20", blank, kRoiRectangle, MakeRect(2, 3, 22, 13), {}, {200, 100, 60, 8, 12, 0, 0, 3, 2, 10, 20}},
      {"oval 10 x 20", blank, kRoiOval, MakeRect(2, 3, 22, 13), {}, {-1, 100, 15 * kPi, 8, 12, 0, 0, 3, 2, 10, 20}},
      {"one pixel", {".....", "..#..", "....."}, kRoiTraced, {}, MakePoint(1, 2),
       {1, 255, -1, 2, 1, unitDisc, unitDisc, 2, 1, 1, 1}},
      {"an L", {"......", ".#....", ".#....", ".###..", "......"}, kRoiTraced, {}, MakePoint(1, 1),
       {5, 255, -1, 1.6, 2.4, -1, -1, 1, 1, 3, 3}},
      {"filled square", {".....", ".###.", ".###.", ".###.", "....."}, kRoiTraced, {}, MakePoint(1, 1),
       {9, 255, -1, 2, 2, 3 * std::sqrt(4 / kPi), 3 * std::sqrt(4 / kPi), 1, 1, 3, 3}},
  };
  Measurements |= Measurementbit(6) | Measurementbit(7) | Measurementbit(11);
  Updatefitellipse();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PicInfo* p = image(c.rows);
    if (c.kind == kRoiTraced) {
      ASSERT_TRUE(Oktotrace(false));
      bool edge = false;
      ASSERT_TRUE(Traceoutline(c.click.h, c.click.v, 'U', edge));
      ASSERT_EQ(p->RoiType, kRoiTraced);
    } else {
      select(p, c.kind, c.rect);
    }
    const SInt32 before = Mcount;
    choose(kAnalyzeMenuID, 1);
    ASSERT_EQ(Mcount, before + 1);
    const size_t m = size_t(Mcount);
    const double area = c.want.area >= 0 ? c.want.area : double(RegionArea(p->RoiRgn));
    EXPECT_DOUBLE_EQ(Marea[m], area);
    EXPECT_EQ(Pixelcount[m], SInt32(area));
    EXPECT_NEAR(Mean[m], c.want.mean, 1e-4);
    EXPECT_NEAR(Sd[m], 0.0, 1e-6);
    if (c.want.perimeter >= 0) {
      EXPECT_NEAR(Perimlen[m], c.want.perimeter, 1e-3);
    }
    EXPECT_NEAR(Xcenter[m], c.want.x, 1e-4);
    EXPECT_NEAR(Ycenter[m], c.want.y, 1e-4);
    if (c.want.major >= 0) {
      EXPECT_NEAR(Majoraxis[m], c.want.major, 1e-3);
      EXPECT_NEAR(Minoraxis[m], c.want.minor, 1e-3);
    }
    EXPECT_EQ(Xbboxloc[m], c.want.bx);
    EXPECT_EQ(Ybboxloc[m], c.want.by);
    EXPECT_EQ(Xbboxsiz[m], c.want.bw);
    EXPECT_EQ(Ybboxsiz[m], c.want.bh);
    EXPECT_EQ(User6[m].view(), "probe");
    EXPECT_TRUE(UnsavedResults);
    Closeallimagesquietly();
  }
}

TEST_F(MeasureTest, ARingLeavesItsHoleOut) {
  PicInfo* p = image(std::vector<std::string>(10, std::string(10, '#')));
  RgnHandle outer = NewRgn(), hole = NewRgn();
  const Rect o = MakeRect(2, 2, 8, 8), h = MakeRect(4, 4, 6, 6);
  RectRgn(outer, &o);
  RectRgn(hole, &h);
  DiffRgn(outer, hole, p->RoiRgn);
  DisposeRgn(outer);
  DisposeRgn(hole);
  p->RoiType = kRoiFreehand;
  p->RoiRect = o;
  p->RoiShowing = true;
  Measurements |= Measurementbit(6);
  Updatefitellipse();
  choose(kAnalyzeMenuID, 1);
  ASSERT_EQ(Mcount, 1);
  EXPECT_EQ(Marea[1], 32);
  EXPECT_NEAR(Xcenter[1], 4.5, 1e-5);
  EXPECT_NEAR(Ycenter[1], 4.5, 1e-5);
  EXPECT_GT(Majoraxis[1], 0);
}

TEST_F(MeasureTest, CalibrationScalesAreasAndDensityConvertsValues) {
  PicInfo* p = image(std::vector<std::string>(24, std::string(30, '+')));
  // 2 pixels a millimetre, through the Set Scale dialog as a user types it.
  dialogdrive::TypeInItem(kScaleUnitText, "mm");
  dialogdrive::TypeInItem(kScalePixelsPerUnit, "2");
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 9);
  ASSERT_TRUE(p->SpatiallyCalibrated);
  EXPECT_EQ(p->XYUnit.view(), "mm");
  EXPECT_DOUBLE_EQ(p->XScale, 2.0);
  EXPECT_DOUBLE_EQ(p->YScale, 2.0);
  EXPECT_FLOAT_EQ(p->ScanSizeX, 15.0f);
  // A straight density function: value 1 + 0.5 x.
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[0] = 1;
  p->Coefficients[1] = 0.5;
  Generatevalues();
  select(p, kRoiRectangle, MakeRect(2, 3, 22, 13));
  choose(kAnalyzeMenuID, 1);
  ASSERT_EQ(Mcount, 1);
  EXPECT_FLOAT_EQ(Marea[1], 50);
  EXPECT_FLOAT_EQ(Perimlen[1], 30);
  EXPECT_FLOAT_EQ(Xcenter[1], 4);
  EXPECT_FLOAT_EQ(Ycenter[1], 6);
  EXPECT_FLOAT_EQ(Mean[1], 51);
  EXPECT_FLOAT_EQ(Greymean[1], 100);
  EXPECT_EQ(User5[1], single(2 - 1000000));  // the unit column holds mm
}

// The text of each alert that comes up next, answered with OK.
std::vector<std::string>& noteAlerts(int n) {
  static std::vector<std::string> said;
  said.clear();
  RegisterScriptVerb("measurealert", [](const ScriptVerbCall&) {
    if (DialogPtr d = GetDialogFromWindow(FrontWindow()); d && d->isAlert) {
      Str255 t;
      GetDrawnItemText(d, CountDITL(d), t);
      said.push_back(t.str());
    }
    dialogdrive::ClickAlertItem(1);
    return std::string();
  });
  for (int i = 0; i < n; ++i) {
    ScriptAction a;
    a.kind = ScriptAction::Verb;
    a.verb = "measurealert";
    drive::Headless().queue(a);
  }
  return said;
}

// An entry that is no distance, scale or aspect ratio is refused with its
// range and the field's name; the dialog stays open and Cancel leaves the
// calibration as it was, whatever was typed on the way.
TEST_F(MeasureTest, SetScaleRefusesNegativeAndNonNumericEntries) {
  PicInfo* p = image(std::vector<std::string>(24, std::string(30, '+')));
  dialogdrive::TypeInItem(kScaleUnitText, "mm");
  dialogdrive::TypeInItem(kScalePixelsPerUnit, "2");
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 9);
  ASSERT_DOUBLE_EQ(p->XScale, 2.0);
  struct Case {
    SInt16 item;
    const char* text;
    const char* said;
  } cases[] = {
      {kScaleKnown, "-5", "\"-5\" is out of range. Please enter a number from 0.0000001 to 1000000000 for the known distance."},
      {kScalePixelsPerUnit, "-5",
       "\"-5\" is out of range. Please enter a number from 0.000000001 to 1000000000 for the pixels per unit."},
      {kScaleMeasured, "-40",
       "\"-40\" is out of range. Please enter a number from 0 to 1000000000 for the measured distance."},
      {kScaleAspect, "-2", "\"-2\" is out of range. Please enter a number from 0.0001 to 10000 for the aspect ratio."},
      {kScaleKnown, "abc", "\"abc\" is not a number. Please enter a number from 0.0000001 to 1000000000 for the known distance."},
  };
  for (const Case& c : cases) {
    dialogdrive::TypeInItem(kScaleMeasured, "100");
    dialogdrive::TypeInItem(c.item, c.text);
    dialogdrive::ClickItem(1);
    std::vector<std::string>& said = noteAlerts(1);
    dialogdrive::ClickItem(2);
    choose(kAnalyzeMenuID, 9);
    ASSERT_EQ(said.size(), 1u) << c.text;
    EXPECT_EQ(said[0], c.said);
    EXPECT_DOUBLE_EQ(p->XScale, 2.0) << c.text;
    EXPECT_DOUBLE_EQ(p->PixelAspectRatio, 1.0) << c.text;
    EXPECT_TRUE(p->SpatiallyCalibrated);
    EXPECT_EQ(p->XYUnit.view(), "mm");
  }
  // A number typed after a refusal is taken.
  dialogdrive::TypeInItem(kScalePixelsPerUnit, "-5");
  dialogdrive::ClickItem(1);
  noteAlerts(1);
  dialogdrive::TypeInItem(kScalePixelsPerUnit, "4");
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 9);
  EXPECT_DOUBLE_EQ(p->XScale, 4.0);
}

// The line under the headings says what the columns are in, as long as
// every row was measured in the same units.
TEST_F(MeasureTest, ResultsHeadingsNameTheUnitsOfTheirColumns) {
  PicInfo* p = image(std::vector<std::string>(24, std::string(30, '+')));
  dialogdrive::TypeInItem(kScaleUnitText, "mm");
  dialogdrive::TypeInItem(kScalePixelsPerUnit, "2");
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 9);
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[0] = 1;
  p->Coefficients[1] = 0.5;
  p->ZUnit = "nm";
  Generatevalues();
  select(p, kRoiRectangle, MakeRect(2, 3, 22, 13));
  choose(kAnalyzeMenuID, 1);
  choose(kAnalyzeMenuID, 3);
  ASSERT_NE(Listte, nullptr);
  auto windowText = [] { return std::string(*(**Listte).hText, size_t((**Listte).teLength)); };
  EXPECT_EQ(windowText().find("   # \t    Area\t    Mean\t    StDv\t       X\t       Y\t     Len\r"
                              "     \t   sq mm\t      nm\t      nm\t      mm\t      mm\t      mm\r   1.\t"),
            0u)
      << windowText();
  // A row of an image in other units: the lengths and areas no longer have one.
  PicInfo* q = image(std::vector<std::string>(8, std::string(8, '+')));
  q->DensityFunction = 0;
  q->NCoefficients = 2;
  q->Coefficients[1] = 1;
  q->ZUnit = "nm";
  q->SpatiallyCalibrated = false;  // a new image takes the last one's scale
  Generatevalues();
  select(q, kRoiRectangle, MakeRect(0, 0, 4, 4));
  choose(kAnalyzeMenuID, 1);
  EXPECT_NE(windowText().find("\r     \t        \t      nm\t      nm\t        \t        \t        \r"), std::string::npos)
      << windowText();
}

TEST_F(MeasureTest, SetScaleCancelLeavesAnUncalibratedImageInPixels) {
  PicInfo* p = image({"...", "..."});
  dialogdrive::TypeInItem(kScaleUnitText, "nm");
  dialogdrive::TypeInItem(kScalePixelsPerUnit, "5");
  dialogdrive::ClickItem(2);
  choose(kAnalyzeMenuID, 9);
  EXPECT_FALSE(p->SpatiallyCalibrated);
  EXPECT_EQ(p->XYUnit.view(), "pixel");
  EXPECT_DOUBLE_EQ(p->XScale, 1.0);
}

// Choosing a unit in the pop-up converts the scale when the known distance stays sensible.
TEST_F(MeasureTest, SetScaleUnitChoiceKeepsWhatTheScaleMeans) {
  struct Case {
    SInt16 item;  // of the unit pop-up: code + 1
    double scale;
    const char* unit;
  } cases[] = {{2, 50000, "\xB5m"}, {9, 50, "mile"}};
  for (const Case& c : cases) {
    PicInfo* p = image(std::vector<std::string>(8, std::string(120, '+')));
    p->SpatiallyCalibrated = true;
    p->XYUnit = "nm";
    p->XScale = p->YScale = 50;
    p->RoiType = kRoiStraightLine;
    p->LineX1 = 5;
    p->LineY1 = 4;
    p->LineX2 = 105;
    p->LineY2 = 4;
    p->RoiRect = MakeRect(4, 5, 5, 105);
    Makeregion();
    p->RoiShowing = true;
    // In the dialog: press on the pop-up, drag to the unit, release; then OK.
    RegisterScriptVerb("pickunit", [item = c.item](const ScriptVerbCall&) -> std::string {
      DialogPtr d = dlg::FrontDialog();
      if (!d) return "no dialog";
      // Just right of the pop-up's title: over the menu once it opens.
      Point from = dlg::ItemCentreGlobal(d, kScaleUnitPopup);
      from.h = SInt16(from.h - 90);
      const SInt16 current = Getpopupmenuitem(d, kScaleUnitPopup);
      const Point to = MakePoint(SInt16(from.v + (item - current) * menus::ItemHeight()), from.h);
      std::vector<ScriptAction> actions;
      AppendDrag(actions, from, to, 4, 0);
      drive::Headless().queue(actions);
      dialogdrive::ClickItem(1);
      return "";
    });
    drive::Script("pickunit\n");
    choose(kAnalyzeMenuID, 9);
    UnregisterScriptVerb("pickunit");
    EXPECT_EQ(p->XYUnit.view(), c.unit);
    EXPECT_NEAR(p->XScale, c.scale, 1e-6);
    EXPECT_TRUE(p->SpatiallyCalibrated);
    Closeallimagesquietly();
  }
}

TEST_F(MeasureTest, SetScaleWithOptionRemovesTheScale) {
  PicInfo* p = image({"....", "...."});
  p->SpatiallyCalibrated = true;
  p->XYUnit = "mm";
  p->XScale = p->YScale = 8;
  OptionKeyWasDown = true;
  choose(kAnalyzeMenuID, 9);
  EXPECT_FALSE(OptionKeyWasDown);
  EXPECT_FALSE(p->SpatiallyCalibrated);
  EXPECT_TRUE(p->XYUnit.empty());
  EXPECT_EQ(p->XScale, 1);
  EXPECT_FLOAT_EQ(p->ScanSizeX, 4);
}

// The fitted ellipse is drawn only over the selection it was fitted to.
TEST_F(MeasureTest, FittedEllipseIsDrawnForItsOwnSelection) {
  PicInfo* p = image({"..........", "..######..", "..######..", "..######..", ".........."});
  ASSERT_TRUE(Oktotrace(false));
  bool edge = false;
  ASSERT_TRUE(Traceoutline(2, 1, 'U', edge));
  choose(kAnalyzeMenuID, 1);
  ASSERT_GT(Majoraxis[1], Minoraxis[1]);
  EXPECT_NEAR(Orientation[1], 0, 1e-4);
  auto drawnPixels = [&] {
    for (SInt32 y = 0; y < 5; ++y) std::memset(p->PixelBase + ptrdiff_t(y) * p->RowBytes, 0, 10);
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    SetGWorld(p->OffscreenPort, nullptr);
    PmForeColor(255);
    Drawellipse();
    SetGWorld(port, device);
    int n = 0;
    for (SInt32 y = 0; y < 5; ++y)
      for (SInt32 x = 0; x < 10; ++x) n += p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] != 0;
    return n;
  };
  const int drawn = drawnPixels();
  EXPECT_GT(drawn, 8);
  EXPECT_EQ(p->PixelBase[ptrdiff_t(2) * p->RowBytes + 4], 0);  // the outline, not the inside
  p->RoiRect = MakeRect(0, 0, 5, 10);
  EXPECT_EQ(drawnPixels(), 0);
}

TEST_F(MeasureTest, ModeTiesKeepTheLowerValueAndOnePixelHasNoSpread) {
  PicInfo* p = image({"++##", "...."});
  Measurements |= Measurementbit(4);  // the mode is found only when asked for
  select(p, kRoiRectangle, MakeRect(0, 0, 1, 4));
  choose(kAnalyzeMenuID, 1);
  EXPECT_EQ(Mode[1], 100);
  EXPECT_EQ(Results.Modevalue, 100);
  EXPECT_NEAR(Sd[1], std::sqrt(2 * 77.5 * 77.5 * 2 / 3.0), 1e-3);
  select(p, kRoiRectangle, MakeRect(0, 3, 1, 4));
  choose(kAnalyzeMenuID, 1);
  EXPECT_EQ(Sd[2], 0);
  EXPECT_EQ(Mmin[2], 255);
  EXPECT_EQ(Mmax[2], 255);
}

// Sums of a selection of several million pixels stay exact.
TEST_F(MeasureTest, LargeShapedSelectionKeepsItsCentroidAndMean) {
  constexpr SInt16 kSide = 3200;
  ASSERT_TRUE(Newpicwindow("large", kSide, kSide));
  PicInfo* p = Info;
  for (SInt32 y = 0; y < kSide; ++y) std::memset(p->PixelBase + ptrdiff_t(y) * p->RowBytes, 200, size_t(kSide));
  Generatevalues();
  // A freehand selection that happens to be a square: the ellipse fit gives its centroid.
  select(p, kRoiRectangle, MakeRect(100, 100, 3100, 3100));
  p->RoiType = kRoiFreehand;
  choose(kAnalyzeMenuID, 1);
  ASSERT_EQ(Mcount, 1);
  EXPECT_EQ(Pixelcount[1], 9000000);
  EXPECT_NEAR(Xcenter[1], 1599.5, 1e-3);
  EXPECT_NEAR(Ycenter[1], 1599.5, 1e-3);
  EXPECT_FLOAT_EQ(Mean[1], 200);
}

TEST_F(MeasureTest, AFullTableRefusesTheRowInsteadOfOverwritingTheLast) {
  PicInfo* p = image({"+#", "#+"});
  const SInt32 saved = MaxMeasLong;
  MaxMeasLong = 2;
  select(p, kRoiRectangle, MakeRect(0, 0, 1, 1));
  choose(kAnalyzeMenuID, 1);
  select(p, kRoiRectangle, MakeRect(0, 1, 1, 2));
  choose(kAnalyzeMenuID, 1);
  const UInt32 beeps = drive::Headless().beepCount();
  select(p, kRoiRectangle, MakeRect(1, 1, 2, 2));
  choose(kAnalyzeMenuID, 1);
  MaxMeasLong = saved;
  EXPECT_EQ(Mcount, 2);
  EXPECT_EQ(Mean[2], 255);  // still the second measurement
  EXPECT_GT(drive::Headless().beepCount(), beeps);
}

TEST_F(MeasureTest, UndoDeleteRedoAndResetWorkOnTheTable) {
  PicInfo* p = image({"+#.", "#+."});
  const Rect cells[] = {MakeRect(0, 0, 1, 1), MakeRect(0, 1, 1, 2), MakeRect(0, 2, 1, 3)};
  for (const Rect& r : cells) {
    select(p, kRoiRectangle, r);
    choose(kAnalyzeMenuID, 1);
  }
  ASSERT_EQ(Mcount, 3);
  EXPECT_EQ(Whattoundo, 8);
  choose(kEditMenuID, 1);  // Undo removes the last row
  EXPECT_EQ(Mcount, 2);
  // Delete row 1: row 2 moves up.
  dialogdrive::TypeInItem(3, "1");
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 13);
  ASSERT_EQ(Mcount, 1);
  EXPECT_EQ(Mean[1], 255);
  // Redo row 1 with another selection.
  dialogdrive::TypeInItem(3, "1");
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 12);
  EXPECT_EQ(Measurementtoredo, 1);
  select(p, kRoiRectangle, MakeRect(0, 2, 1, 3));
  choose(kAnalyzeMenuID, 1);
  EXPECT_EQ(Mcount, 1);
  EXPECT_EQ(Mean[1], 0);
  EXPECT_EQ(Measurementtoredo, 0);
  // Reset asks first while the results are unsaved; the third button keeps them.
  dialogdrive::ClickAlertItem(3);
  choose(kAnalyzeMenuID, 14);
  EXPECT_EQ(Mcount, 1);
  dialogdrive::ClickAlertItem(1);
  choose(kAnalyzeMenuID, 14);
  EXPECT_EQ(Mcount, 0);
  EXPECT_FALSE(UnsavedResults);
}

TEST_F(MeasureTest, DeletingAStandardsRowShiftsTheStandards) {
  PicInfo* p = image({"+#.", "+#."});
  for (SInt16 x = 0; x < 3; ++x) {
    select(p, kRoiRectangle, MakeRect(0, x, 2, SInt16(x + 1)));
    choose(kAnalyzeMenuID, 1);
  }
  Nstandards = 3;
  EXPECT_EQ(Umean[2], 255);
  dialogdrive::TypeInItem(3, "2");
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 13);
  EXPECT_EQ(Mcount, 2);
  EXPECT_EQ(Nstandards, 2);
  EXPECT_EQ(Umean[2], 0);
  Nstandards = 0;
}

// The mask-row form of the moment sums adds what the span form adds.
TEST_F(MeasureTest, MaskRowsAndSpansGiveTheSameMoments) {
  PicInfo* p = image({"......", ".##.#.", "..###.", "......"});
  const UInt8 rows[2][6] = {{0, 255, 255, 0, 255, 0}, {0, 0, 255, 255, 255, 0}};
  select(p, kRoiRectangle, MakeRect(1, 0, 3, 6));
  Resetsums();
  for (SInt16 y = 0; y < 2; ++y) Computesums(y, 6, rows[y]);
  double a1 = 0, b1 = 0, t1 = 0, x1 = 0, y1 = 0;
  Getellipseparam(a1, b1, t1, x1, y1);
  Resetsums();
  Addspansums(0, 1, 3);
  Addspansums(0, 4, 5);
  Addspansums(1, 2, 5);
  double a2 = 0, b2 = 0, t2 = 0, x2 = 0, y2 = 0;
  Getellipseparam(a2, b2, t2, x2, y2);
  EXPECT_DOUBLE_EQ(a1, a2);
  EXPECT_DOUBLE_EQ(b1, b2);
  EXPECT_DOUBLE_EQ(t1, t2);
  EXPECT_DOUBLE_EQ(x1, 16.0 / 6);  // (1 + 2 + 4 + 2 + 3 + 4) / 6
  EXPECT_DOUBLE_EQ(y1, 1 + 0.5);
}

TEST_F(MeasureTest, OptionMeasureAsksForTheRowsLabel) {
  PicInfo* p = image({"++", "++"});
  select(p, kRoiRectangle, MakeRect(0, 0, 2, 2));
  dialogdrive::TypeInItem(kCommentField, "left cell");
  dialogdrive::ClickItem(1);
  OptionKeyWasDown = true;
  Measure();
  OptionKeyWasDown = false;
  ASSERT_EQ(Mcount, 1);
  EXPECT_EQ(User6[1].view(), "left cell");
  EXPECT_TRUE(Measured(17));
}

TEST_F(MeasureTest, ThresholdAndSliceGivePercentagesAndYCanCountUpwards) {
  PicInfo* p = image({"##..", "##..", "....", "...."});
  // A thresholded image: the whole image, 25 % at or above the level.
  p->Thresholding = true;
  p->LutStart = 128;
  choose(kAnalyzeMenuID, 1);
  ASSERT_EQ(Mcount, 1);
  EXPECT_FLOAT_EQ(User3[1], 25);
  EXPECT_FLOAT_EQ(User4[1], 75);
  EXPECT_EQ(User3label.view(), " B %");
  EXPECT_TRUE(Measured(14) && Measured(15));
  p->Thresholding = false;
  // A density slice over 200..255 of a selection: the share inside it.
  DensitySlicing = true;
  Slicestart = 200;
  Sliceend = 255;
  select(p, kRoiRectangle, MakeRect(0, 0, 2, 4));
  choose(kAnalyzeMenuID, 1);
  DensitySlicing = false;
  ASSERT_EQ(Mcount, 2);
  EXPECT_FLOAT_EQ(User3[2], 50);
  EXPECT_EQ(User3label.view(), " Ph%");
  // Y counted from the bottom: the centre of the top rows is at H - y - 1.
  InvertYCoordinates = true;
  Measurements |= Measurementbit(11);
  select(p, kRoiRectangle, MakeRect(0, 0, 2, 2));
  choose(kAnalyzeMenuID, 1);
  InvertYCoordinates = false;
  EXPECT_FLOAT_EQ(Ycenter[3], 4 - 1 - 1);
  EXPECT_FLOAT_EQ(Ybboxloc[3], 3);
}

TEST_F(MeasureTest, CommentHeadsTheTableAndAStraightLineAddsTheLength) {
  PicInfo* p = image(std::vector<std::string>(10, std::string(10, '+')));
  Measurements = Measurementbit(0);
  Commentstr = "run 4";
  p->RoiType = kRoiStraightLine;
  p->LineX1 = 1;
  p->LineY1 = 1;
  p->LineX2 = 7;
  p->LineY2 = 9;
  p->RoiRect = MakeRect(1, 1, 9, 7);
  Makeregion();
  p->RoiShowing = true;
  choose(kAnalyzeMenuID, 1);
  ASSERT_EQ(Mcount, 1);
  EXPECT_EQ(Nlengths, 1);
  EXPECT_NEAR(Perimlen[1], 10, 1e-4);
  EXPECT_NEAR(Orientation[1], 360 - std::atan2(8, 6) * 180 / kPi, 1e-3);
  Copyresultstobuffer(1, 1, true);
  const std::string text = bufferText();
  EXPECT_EQ(text.substr(0, 7), "run 4\r\r");
  EXPECT_NE(text.find("     Len\r\r"), std::string::npos) << text;
}

// ---------------------------------------------------------------- the text

void fillRow(SInt32 m) {
  Marea[size_t(m)] = 200;
  Mean[size_t(m)] = 12.5;
  Sd[size_t(m)] = 3.25;
  Xcenter[size_t(m)] = 10.5;
  Ycenter[size_t(m)] = 20.25;
  Perimlen[size_t(m)] = 60;
  User5[size_t(m)] = 5;
}

TEST_F(MeasureTest, ResultsTextLaysOutHeadingsAndFields) {
  Mcount = 1;
  fillRow(1);
  Copyresultstobuffer(1, 1, true);
  EXPECT_EQ(bufferText(),
            "   # \t    Area\t    Mean\t    StDv\t       X\t       Y\t     Len\r\r"
            "   1.\t  200.00\t   12.50\t    3.25\t   10.50\t   20.25\t   60.00\r");
  Copyresultstobuffer(1, 1, false);
  EXPECT_EQ(bufferText(), "  200.00\t   12.50\t    3.25\t   10.50\t   20.25\t   60.00\r");
  Isprinting = true;
  Copyresultstobuffer(1, 1, false);
  Isprinting = false;
  EXPECT_EQ(bufferText(), "  200.00   12.50    3.25   10.50   20.25   60.00\r");
  // A unit column of code 1 and a label column.
  Measurements = Measurementbit(16) | Measurementbit(17);
  User5[1] = -999999;
  User6[1] = "cell";
  Copyresultstobuffer(1, 1, true);
  EXPECT_EQ(bufferText(), "   # \t    Unit\t   Comm\r\r   1.\t  [ \xB5m ]\t   cell\r");
  // Padding never passes 12 blanks.
  EXPECT_EQ(Padded("X", 18).length(), 13);
}

// The table's text is not cut at the buffer's first size: every row is copied.
TEST_F(MeasureTest, CopyingALongTableKeepsEveryRow) {
  Mcount = 1500;
  for (SInt32 m = 1; m <= Mcount; ++m) fillRow(m);
  Copyresultstobuffer(1, Mcount, true);
  const std::string text = bufferText();
  EXPECT_GT(text.size(), size_t(kTextbufStart));
  EXPECT_NE(text.find("1500.\t"), std::string::npos);
  EXPECT_EQ(SInt32(std::count(text.begin(), text.end(), '\r')), Mcount + 2);
}

TEST_F(MeasureTest, ResultsWindowShowsCopiesAndSavesTheTable) {
  PicInfo* p = image(std::vector<std::string>(8, std::string(8, '+')));
  select(p, kRoiRectangle, MakeRect(0, 0, 4, 4));
  choose(kAnalyzeMenuID, 1);
  choose(kAnalyzeMenuID, 3);
  ASSERT_NE(Resultswindow, nullptr);
  EXPECT_EQ(GetWindowKind(Resultswindow), kResultsWindowKind);
  select(p, kRoiRectangle, MakeRect(0, 0, 8, 8));
  choose(kAnalyzeMenuID, 1);
  ASSERT_NE(Listte, nullptr);
  auto windowText = [] { return std::string(*(**Listte).hText, size_t((**Listte).teLength)); };
  EXPECT_NE(windowText().find("   2.\t   64.00\t  100.00"), std::string::npos) << windowText();
  // Undo of the last measurement takes its line out of the window; measuring again brings one back.
  choose(kEditMenuID, 1);
  EXPECT_EQ(Mcount, 1);
  EXPECT_EQ(windowText().find("\r   2.\t"), std::string::npos);
  EXPECT_NE(windowText().find("\r   1.\t"), std::string::npos);
  choose(kAnalyzeMenuID, 1);
  const std::string shown = windowText();
  EXPECT_NE(shown.find("   2.\t   64.00\t  100.00"), std::string::npos) << shown;
  // Copy with the Results window in front: tab-separated text on the clipboard.
  HideWindow(Infowindow);  // the floating window would be in front of it
  SelectWindow(Resultswindow);
  choose(kEditMenuID, 5);
  EXPECT_EQ(scrapText(), shown);
  EXPECT_FALSE(UnsavedResults);
  // Save As writes the same text, as a text file for other programs (LF line ends).
  std::string lines = shown;
  std::replace(lines.begin(), lines.end(), '\r', '\n');
  const std::string path = std::string(std::getenv("HOME")) + "/results-test.txt";
  std::remove(path.c_str());
  AnswerNextFileDialog(path);
  choose(kFileMenuID, 8);
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), lines);
  std::remove(path.c_str());
}

TEST_F(MeasureTest, ResultsWindowScrollsByLinesFromItsArrows) {
  Mcount = 60;
  for (SInt32 m = 1; m <= Mcount; ++m) fillRow(m);
  choose(kAnalyzeMenuID, 3);
  ASSERT_NE(Vscrollbar, nullptr);
  EXPECT_EQ(GetControlMaximum(Vscrollbar), (**Listte).nLines - Vlistpagesize);
  EXPECT_GT(GetControlMaximum(Vscrollbar), 0);
  Rect bar;
  GetControlBounds(Vscrollbar, &bar);
  SetPort(GetWindowPort(Resultswindow));
  Point arrow = MakePoint(SInt16(bar.bottom - 6), SInt16((bar.left + bar.right) / 2));
  LocalToGlobal(&arrow);
  const SInt16 top = (**Listte).destRect.top;
  drive::Move(arrow.h, arrow.v);
  drive::Press();
  drive::Release();
  Domousedowninresults(arrow);
  EXPECT_EQ(GetControlValue(Vscrollbar), 1);
  EXPECT_EQ((**Listte).destRect.top, top - (**Listte).lineHeight);
  Mcount = 0;
}

TEST_F(MeasureTest, GrowingTheResultsWindowKeepsItsBarsAtTheEdges) {
  Mcount = 30;
  for (SInt32 m = 1; m <= Mcount; ++m) fillRow(m);
  choose(kAnalyzeMenuID, 3);
  ASSERT_NE(Resultswindow, nullptr);
  Rect content;
  GetWindowBounds(Resultswindow, kWindowContentRgn, &content);
  const SInt16 pageBefore = Vlistpagesize;
  // Drag the grow box 60 pixels down and 40 to the left.
  const Point grow = MakePoint(SInt16(content.bottom - 3), SInt16(content.right - 3));
  drive::Drag(grow.h, grow.v, SInt16(grow.h - 40), SInt16(grow.v + 60), 5);
  EventRecord press;
  bool pressed = false;  // taken as the event loop takes it
  for (int k = 0; k < 10 && !pressed; ++k) pressed = GetNextEvent(mDownMask, &press);
  ASSERT_TRUE(pressed);
  Dogrow(Resultswindow, press.where);
  EXPECT_EQ(Resultswidth, content.right - content.left - 40);
  EXPECT_EQ(Resultsheight, content.bottom - content.top + 60);
  Rect bar;
  GetControlBounds(Vscrollbar, &bar);
  EXPECT_EQ(bar.right, Resultswidth + 1);
  EXPECT_EQ(bar.bottom, Resultsheight - 14);
  EXPECT_GT(Vlistpagesize, pageBefore);
  EXPECT_EQ((**Listte).viewRect.bottom, Resultsheight - 24);
  Mcount = 0;
}

// ---------------------------------------------------------------- calibration and read-outs

TEST_F(MeasureTest, DensityFunctionsGiveTheirTables) {
  PicInfo* p = image({"..", ".."});
  struct Case {
    SInt32 kind;
    double a, b;
    int x;
    double want;
  } cases[] = {
      {0, 0, 0, 7, 7},                                   // no coefficients: uncalibrated
      {11, 1, 1, 0, 0},                                  // uncalibrated OD
      {11, 1, 1, 255, std::log10(255 / 0.5)},
      {6, 3, 2, 0, 0},                                   // power: 0 at 0
      {6, 3, 2, 2, 12},
      {5, 2, 0.1, 10, 2 * std::exp(1.0)},
      {7, 1, 0, 5, 0},                                   // log of nothing positive: 0, not a failure
  };
  for (const Case& c : cases) {
    p->DensityFunction = c.kind;
    p->Coefficients[0] = c.a;
    p->Coefficients[1] = c.b;
    p->ZeroClip = false;
    Generatevalues();
    EXPECT_NEAR(Cvalue[c.x], c.want, 1e-9) << c.kind << " at " << c.x;
  }
  EXPECT_EQ(p->DensityFunction, 7);
  // ZeroClip: negatives read 0; a function that stays positive drops the flag.
  p->DensityFunction = 0;
  p->Coefficients[0] = -10;
  p->Coefficients[1] = 1;
  p->ZeroClip = true;
  Generatevalues();
  EXPECT_EQ(Cvalue[3], 0);
  EXPECT_EQ(Mincvalue, 0);
  EXPECT_TRUE(p->ZeroClip);
  p->Coefficients[0] = 10;
  Generatevalues();
  EXPECT_FALSE(p->ZeroClip);
}

TEST_F(MeasureTest, UnitsAreRepairedAndResizedToStayReadable) {
  PicInfo* p = image({"....", "...."});
  p->SpatiallyCalibrated = true;
  p->XYUnit = "cm";
  p->XScale = p->YScale = 4 / 0.00005;
  Checkunits();
  EXPECT_EQ(p->XYUnit.view(), "nm");
  EXPECT_NEAR(p->ScanSizeX, 500, 1e-3);
  p->XYUnit = "nm";
  p->XScale = p->YScale = 4 / 2000.0;
  Checkunits();
  EXPECT_EQ(p->XYUnit.view(), "\xB5m");
  EXPECT_NEAR(p->ScanSizeX, 2, 1e-6);
  // A Z unit of volts with a small slope becomes millivolts.
  p->DensityFunction = 0;
  p->Coefficients[0] = 0;
  p->Coefficients[1] = 0.001;
  p->ZUnit = "V";
  Checkunits();
  EXPECT_EQ(p->ZUnit.view(), "mV");
  EXPECT_DOUBLE_EQ(p->Coefficients[1], 1);
  p->ZUnit = "~m";
  p->XYUnit = "deg";
  Checkunitchars();
  EXPECT_EQ(p->ZUnit.view(), "\xB5m");
  EXPECT_EQ(p->XYUnit.view(), "\xA1");
  // A unit change to the same unit, or of the inch mark, does nothing.
  p->XYUnit = "\"";
  p->XScale = 3;
  Changexyunits("nm");
  EXPECT_EQ(p->XYUnit.view(), "\"");
  EXPECT_EQ(p->XScale, 3);
}

TEST_F(MeasureTest, InfoReadoutCompletesIntegratedDensityAndUnitColumn) {
  PicInfo* p = image(std::vector<std::string>(4, std::string(4, '+')));
  Measurements |= Measurementbit(9);
  select(p, kRoiRectangle, MakeRect(0, 0, 4, 4));
  choose(kAnalyzeMenuID, 1);
  ASSERT_EQ(Mcount, 1);
  // Every pixel is 100: that is the background, so nothing is above it.
  EXPECT_EQ(Idbackground[1], 100);
  EXPECT_EQ(Integrateddensity[1], 0);
  EXPECT_TRUE(User5isunit);  // code 9 (pixel) - 1,000,000
  // A flat histogram keeps its first level after smoothing: the background is level 0.
  std::fill(std::begin(Histogram), std::end(Histogram), 100);
  Results.Minvalue = 0;
  Results.Meanvalue = 100;
  Generatevalues();
  EXPECT_EQ(Integrateddensitybackground(true), 0);
}

}  // namespace

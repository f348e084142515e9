#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "display/closing.h"
#include "base/keys.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/thresholding.h"
#include "display/tools.h"
#include "display/undo.h"
#include "measure/calibration.h"
#include "measure/readouts.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "plots/histogramcommand.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "platform/quickdraw/pixel32.h"

namespace {

// The program as it starts, with one 256 x 64 image whose column x holds value x.
class LutWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    ASSERT_TRUE(Newpicwindow("ramp", 256, 64));
    image = Info;
    for (SInt32 y = 0; y < 64; ++y)
      for (SInt32 x = 0; x < 256; ++x) image->PixelBase[y * image->RowBytes + x] = char(x);
    Updatepicwindow();
    Drawmap();
    Drawlut();
    play();
  }
  void TearDown() override {
    drive::Headless().clear();
    DensitySlicing = false;
    if (Histowindow) Closeawindow(Histowindow);
    Stopprogram();
    // The floating windows would cover the images of later tests.
    for (WindowPtr* w : {&Lutwindow, &Mapwindow}) {
      if (*w) DisposeWindow(*w);
      *w = nullptr;
    }
  }
  static void play() { Play(); }
  static Rect content(WindowPtr w) {
    Rect r;
    GetWindowBounds(w, kWindowContentRgn, &r);
    return r;
  }
  // Drags in a window, in its local coordinates.
  static void drag(WindowPtr w, SInt16 h1, SInt16 v1, SInt16 h2, SInt16 v2, EventModifiers mods = 0) {
    const Rect c = content(w);
    drive::Drag(SInt16(c.left + h1), SInt16(c.top + v1), SInt16(c.left + h2), SInt16(c.top + v2), 8, mods);
    play();
  }
  static void click(WindowPtr w, SInt16 h, SInt16 v, EventModifiers mods = 0) {
    const Rect c = content(w);
    drive::Click(SInt16(c.left + h), SInt16(c.top + v), mods);
    play();
  }
  static void choose(SInt16 menu, SInt16 item) { Domenuitem(GetMenuHandle(menu), item); }
  PicInfo* image = nullptr;
};

TEST_F(LutWindows, StartUpMakesBothFloatingWindows) {
  ASSERT_NE(Lutwindow, nullptr);
  ASSERT_NE(Mapwindow, nullptr);
  EXPECT_EQ(GetWindowKind(Lutwindow), kLutWindowKind);
  EXPECT_EQ(GetWindowKind(Mapwindow), kMapWindowKind);
  Rect r;
  GetWindowPortBounds(Lutwindow, &r);
  EXPECT_EQ(r.bottom - r.top, 276 + 10 * nExtraColors);
  GetWindowPortBounds(Mapwindow, &r);
  EXPECT_EQ(r.bottom - r.top, kMapHeight);
  EXPECT_TRUE(GrayMapReady);
}

TEST_F(LutWindows, DraggingTheLutRangeStopsEightEntriesShortAndMayLeaveTheWindow) {
  Currenttool = kLutTool;
  image->LutStart = 0;
  image->LutEnd = 100;
  Updatelut();
  drag(Lutwindow, 20, 5, 20, 200);  // the start, pulled past the end
  EXPECT_EQ(image->LutStart, 92);
  EXPECT_EQ(image->LutEnd, 100);
  drag(Lutwindow, 20, 93, 20, -30);  // up out of the window
  EXPECT_EQ(image->LutStart, -30);
  drag(Lutwindow, 20, 99, 20, 150);  // the end
  EXPECT_EQ(image->LutEnd, 150);
  // The middle moves both.
  drag(Lutwindow, 20, 60, 20, 70);
  EXPECT_EQ(image->LutStart, -20);
  EXPECT_EQ(image->LutEnd, 160);
  EXPECT_EQ(image->CTable[100].rgb.red, image->RedLut[(100 + 20) * 256 / 180] * 256);
}

TEST_F(LutWindows, ThresholdDragFollowsTheMouseAndShowsTheLevel) {
  Currenttool = kLutTool;
  click(Mapwindow, 58, 108);  // the threshold icon
  ASSERT_TRUE(image->Thresholding);
  EXPECT_EQ(image->LutStart, 128);
  drag(Lutwindow, 20, 128, 20, 60);
  EXPECT_EQ(image->LutStart, 60);
  EXPECT_EQ(image->LutEnd, 60);
  for (int i : {1, 59}) EXPECT_EQ(image->CTable[i].rgb, Whitergb) << i;
  for (int i : {60, 200, 254}) EXPECT_EQ(image->CTable[i].rgb, Blackrgb) << i;
  click(Mapwindow, 58, 108);
  EXPECT_FALSE(image->Thresholding);
  EXPECT_EQ(image->LutStart, 0);
  EXPECT_EQ(image->LutEnd, 255);
}

TEST_F(LutWindows, ThresholdReadOutIsTheLevelUnlessCalibrated) {
  EXPECT_EQ(Thresholdvalue(90), kNoCalibratedValue);  // the Info window shows the level itself
  image->DensityFunction = 0;
  image->Coefficients[0] = 2.5;
  image->Coefficients[1] = 0.5;
  EXPECT_DOUBLE_EQ(Thresholdvalue(90), 47.5);
}

TEST_F(LutWindows, ThresholdingKeepsTheFirstSavedRange) {
  image->LutStart = 10;
  image->LutEnd = 200;
  Enablethresholding(128);
  Enablethresholding(128);
  EXPECT_EQ(image->SavedLutStart, 10);
  Disablethresholding();
  EXPECT_EQ(image->LutStart, 10);
  EXPECT_EQ(image->LutEnd, 200);
  // At level 0 every entry is black but entry 0, which is always white.
  Enablethresholding(0);
  EXPECT_EQ(image->CTable[0].rgb, Whitergb);
  for (int i = 1; i < 256; ++i) ASSERT_EQ(image->CTable[i].rgb, Blackrgb) << i;
}

TEST_F(LutWindows, MapWindowDragsTheEndsAndShiftsTheLine) {
  // Levels (x, y) sit at window (11 + x / 4, 70 - y / 4).
  auto at = [](int x, int y) { return std::pair<SInt16, SInt16>{SInt16(11 + x / 4), SInt16(70 - y / 4)}; };
  // The upper end pulled to x = 200 along the top edge, the lower end at (0, 0).
  auto [h1, v1] = at(252, 252);
  auto [h2, v2] = at(200, 255);
  drag(Mapwindow, h1, v1, h2, v2);
  EXPECT_EQ(image->LutStart, 0);
  EXPECT_EQ(image->LutEnd, 200);
  // The lower end along the left edge: the line starts above the corner.
  auto [h3, v3] = at(20, 100);
  auto [h4, v4] = at(0, 60);
  drag(Mapwindow, h3, v3, h4, v4);
  EXPECT_LT(image->LutStart, 0);
  EXPECT_EQ(image->LutEnd, 200);
  SInt32 x1, y1, x2, y2;
  Findpoints(x1, y1, x2, y2);
  EXPECT_EQ(x1, 0);
  EXPECT_NEAR(y1, 60, 4);
  // The reset icon.
  click(Mapwindow, 29, 108);
  EXPECT_EQ(image->LutStart, 0);
  EXPECT_EQ(image->LutEnd, 255);
}

TEST(MapGeometry, RangeOfATransferLine) {
  SInt32 s, e;
  Rangefrompoints(0, 128, 255, 128, s, e);  // horizontal
  EXPECT_EQ(s, -15000);
  EXPECT_EQ(e, 15000);
  Rangefrompoints(0, 0, 200, 255, s, e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 200);
  Rangefrompoints(0, 51, 204, 255, s, e);  // from the left edge
  EXPECT_EQ(s, -51);
  EXPECT_EQ(e, 204);
  Contrastrange(30, 100.0, s, e);  // slope 1: 255 wide about the centre
  EXPECT_EQ(s, -28);  // 100 - 127.5, halves away from zero
  EXPECT_EQ(e, 228);
  Contrastrange(0, 100.0, s, e);
  EXPECT_EQ(e - s, 30000);
  Contrastrange(-5, 100.0, s, e);
  EXPECT_EQ(e - s, 30000);
}

TEST_F(LutWindows, BrightnessAndContrastSliders) {
  // Brightness keeps the width; the knob at its right end puts the range at the top.
  image->LutStart = 50;
  image->LutEnd = 150;
  Updatelut();
  drag(Mapwindow, 40, 81, 90, 81);
  EXPECT_EQ(image->LutEnd - image->LutStart, 100);
  EXPECT_EQ(image->LutEnd, 355);
  // Contrast at k = 30: slope 1 about the centre.
  drag(Mapwindow, 40, 92, SInt16(Gmslide2.left + 2 + 30), 92);
  const double c = 255 + 50;  // the centre of 255..355
  EXPECT_EQ(image->LutStart, SInt32(c - 127.5 + 0.5));
  EXPECT_EQ(image->LutEnd, SInt32(c + 127.5 + 0.5));
}

TEST_F(LutWindows, ControlDragInTheMapSetsTheGamma) {
  drag(Mapwindow, 43, 40, 63, 40, controlKey);  // 20 pixels right of h 43
  EXPECT_EQ(image->LutMode, 5);
  EXPECT_EQ(Prevgamma, double(single(std::pow(1.03, 20))));
}

TEST_F(LutWindows, OptionDrawnCurveChangesOnlyTheScreenTable) {
  UInt8 palette[256];
  std::memcpy(palette, image->RedLut, 256);
  drag(Mapwindow, 20, 60, 60, 20, optionKey);
  EXPECT_EQ(std::memcmp(palette, image->RedLut, 256), 0);
  EXPECT_EQ(image->LutMode, 5);
}

TEST_F(LutWindows, ClicksWithADrawingToolPickColours) {
  Currenttool = kPencilTool;
  nExtraColors = 1;
  Redrawlutwindow();
  MoveWindow(Mapwindow, 300, 500, false);  // clear of the taller LUT window
  click(Lutwindow, 20, 281);  // the first extra colour
  EXPECT_EQ(ForegroundIndex, 1);
  click(Lutwindow, 20, 261);  // white
  EXPECT_EQ(ForegroundIndex, 0);
  click(Lutwindow, 20, 40);
  EXPECT_EQ(ForegroundIndex, 40);
  click(Lutwindow, 20, 271);  // the black patch
  EXPECT_EQ(ForegroundIndex, 255);
  Currenttool = kEraserTool;  // the eraser picks the background
  click(Lutwindow, 20, 90);
  EXPECT_EQ(BackgroundIndex, 90);
  EXPECT_EQ(ForegroundIndex, 255);
  nExtraColors = 0;
  Redrawlutwindow();
}

TEST_F(LutWindows, PickerDoubleClickEditsColours) {
  Currenttool = kPickerTool;
  // White and black cannot be edited.
  const Rect c = content(Lutwindow);
  drive::DoubleClick(SInt16(c.left + 20), SInt16(c.top + 261));
  dialogdrive::ClickAlertItem(1);
  play();
  EXPECT_EQ(ForegroundIndex, 0);
  // A bar: the palette colour shown there takes the picked colour.
  drive::Wait(120);
  drive::DoubleClick(SInt16(c.left + 20), SInt16(c.top + 100));
  dialogdrive::TypeInItem(5, "255");
  dialogdrive::TypeInItem(7, "0");
  dialogdrive::TypeInItem(9, "0");
  dialogdrive::ClickItem(1);
  play();
  EXPECT_EQ(ForegroundIndex, 100);
  EXPECT_EQ(image->CTable[100].rgb, (RGBColor{65280, 0, 0}));
  EXPECT_EQ(image->LutMode, 0);
  EXPECT_EQ(image->ColorTableID, 0);
  // Cancel leaves the colour; a number out of range is refused until mended.
  drive::Wait(120);  // no double-click with the one before
  drive::DoubleClick(SInt16(c.left + 20), SInt16(c.top + 50));
  dialogdrive::TypeInItem(5, "300");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickItem(2);
  play();
  EXPECT_EQ(image->CTable[50].rgb.red, (255 - 50) * 256);
}

TEST_F(LutWindows, OptionClickWithTheLutToolEditsTheColourOfAPixelValue) {
  Currenttool = kLutTool;
  SelectWindow(image->Wptr);
  play();
  const Rect c = content(image->Wptr);
  drive::Click(SInt16(c.left + 100), SInt16(c.top + 10), optionKey);  // column 100 holds value 100
  dialogdrive::TypeInItem(5, "0");
  dialogdrive::TypeInItem(7, "0");
  dialogdrive::TypeInItem(9, "255");
  dialogdrive::ClickItem(1);
  play();
  EXPECT_EQ(image->RedLut[100], 0);
  EXPECT_EQ(image->BlueLut[100], 255);
  EXPECT_EQ(image->CTable[100].rgb, (RGBColor{0, 0, 65280}));
  EXPECT_EQ(image->LutMode, 0);
}

TEST_F(LutWindows, OptionDragRotatesThePalette) {
  Currenttool = kLutTool;
  drag(Lutwindow, 20, 100, 20, 90, optionKey);  // ten entries up
  for (int i : {1, 100, 244}) EXPECT_EQ(image->RedLut[i], 255 - (i + 10)) << i;
  EXPECT_EQ(image->RedLut[250], 255 - (250 + 10 - 254)) << "folded into 1..254";
  EXPECT_EQ(image->ColorTableID, 0);
}

TEST_F(LutWindows, HistogramOfAShapedSelectionSpreadOverTheCores) {
  ASSERT_TRUE(Newpicwindow("tall", 300, 2000));
  PicInfo* tall = Info;
  for (SInt32 y = 0; y < 2000; ++y)
    for (SInt32 x = 0; x < 300; ++x) tall->PixelBase[y * tall->RowBytes + x] = char((x * 3 + y) & 0xFF);
  tall->RoiRect = MakeRect(10, 20, 1990, 280);
  tall->RoiType = 2;  // an oval
  Makeregion();
  tall->RoiShowing = true;
  Counthistogram();
  SInt32 want[256] = {};
  for (SInt32 y = 0; y < 2000; ++y)
    for (SInt32 x = 0; x < 300; ++x)
      if (PtInRgn(MakePoint(y, x), tall->RoiRgn)) ++want[UInt8(tall->PixelBase[y * tall->RowBytes + x])];
  for (int v = 0; v < 256; ++v) ASSERT_EQ(Histogram[v], want[v]) << v;
  EXPECT_EQ(Histogrambelongsto, tall);
  Finished = true;
  Closeawindow(tall->Wptr);
  Finished = false;
  Info = image;
}

TEST(SliceDrag, LimitsStayWithinOneTo254) {
  struct Case {
    Slicedrag mode;
    SInt32 v, dv;
    SInt16 start, end, wantStart, wantEnd;
  } cases[] = {
      {Slicedrag::lower, -40, 0, 100, 150, 1, 150},    // to the top of the window
      {Slicedrag::lower, 170, 0, 100, 150, 150, 150},  // not past the upper limit
      {Slicedrag::upper, 255, 0, 100, 150, 100, 254},
      {Slicedrag::upper, 20, 0, 100, 150, 100, 100},
      {Slicedrag::both, 255, 0, 100, 119, 235, 254},   // width 20 to the bottom
      {Slicedrag::both, 0, 0, 100, 119, 1, 20},
      {Slicedrag::both, 130, 10, 100, 119, 110, 129},
      {Slicedrag::both, 250, 140, 100, 119, 100, 119},  // would pass 254: stays
  };
  for (const Case& c : cases) {
    SInt16 s = c.start, e = c.end;
    Moveslice(c.mode, c.v, c.dv, s, e);
    EXPECT_EQ(s, c.wantStart) << c.v;
    EXPECT_EQ(e, c.wantEnd) << c.v;
  }
  EXPECT_EQ(Slicedragmode(101, 100, 150), Slicedrag::lower);
  EXPECT_EQ(Slicedragmode(125, 100, 150), Slicedrag::both);
  EXPECT_EQ(Slicedragmode(149, 100, 150), Slicedrag::upper);
  EXPECT_EQ(Slicedragmode(82, 80, 80), Slicedrag::both);  // one level: moved whole
}

TEST_F(LutWindows, DensitySliceFromTheMenuDragsInTheLutWindow) {
  choose(kOptionsMenuID, 13);
  ASSERT_TRUE(DensitySlicing);
  for (int i = 100; i <= 150; ++i) ASSERT_EQ(image->CTable[i].rgb, Slicecolor) << i;
  EXPECT_NE(image->CTable[99].rgb, Slicecolor);
  drag(Lutwindow, 20, 125, 20, 135);  // the middle moves the slice
  EXPECT_EQ(Slicestart, 110);
  EXPECT_EQ(Sliceend, 160);
  EXPECT_EQ(image->CTable[160].rgb, Slicecolor);
  EXPECT_NE(image->CTable[105].rgb, Slicecolor);
  choose(kOptionsMenuID, 13);
  EXPECT_FALSE(DensitySlicing);
  EXPECT_EQ(image->CTable[130].rgb.red, (255 - 130) * 256);  // the grey LUT again
}

TEST_F(LutWindows, ThresholdCommandTogglesAndHistogramShowsTheSelection) {
  choose(kOptionsMenuID, 12);
  EXPECT_TRUE(image->Thresholding);
  choose(kOptionsMenuID, 12);
  EXPECT_FALSE(image->Thresholding);

  image->RoiRect = MakeRect(0, 10, 4, 20);  // ten columns, four rows
  image->RoiType = 1;
  Makeregion();
  image->RoiShowing = true;
  choose(kAnalyzeMenuID, 4);
  ASSERT_NE(Histowindow, nullptr);
  EXPECT_EQ(Histogrambelongsto, image);
  // Windows > Histogram brings it back in front of the image.
  SelectWindow(image->Wptr);
  choose(kWindowsMenuBarID, 10);
  EXPECT_EQ(FrontNonFloatingWindow(), Histowindow);
  for (int v = 0; v < 256; ++v) ASSERT_EQ(Histogram[v], v >= 10 && v < 20 ? 4 : 0) << v;
  EXPECT_EQ(Histogrampixels, 40);
}

TEST_F(LutWindows, HistogramWindowThresholdsMirroredForAnInvertingCalibration) {
  choose(kAnalyzeMenuID, 4);
  ASSERT_NE(Histowindow, nullptr);
  Enablethresholding(50);
  HistoMag = 2;
  image->DensityFunction = 0;
  image->NCoefficients = 2;
  image->Coefficients[0] = 255;
  image->Coefficients[1] = -1;
  SelectWindow(Histowindow);
  play();
  drag(Histowindow, 100, 50, 100, 60);
  EXPECT_EQ(image->LutStart, (510 - 100) / 2);
  image->DensityFunction = 10;
}

TEST_F(LutWindows, DensitySliceDraggedInTheHistogramWindow) {
  choose(kAnalyzeMenuID, 4);
  ASSERT_NE(Histowindow, nullptr);
  choose(kOptionsMenuID, 13);
  SelectWindow(Histowindow);
  play();
  // HistoMag 2: level = h / 2. The middle of 100..150 moves the whole slice.
  drag(Histowindow, 250, 100, 290, 100);
  EXPECT_EQ(Slicestart, 120);
  EXPECT_EQ(Sliceend, 170);
  EXPECT_EQ(Histogramslicestart, 120);
  EXPECT_EQ(Histogramsliceend, 170);
  EXPECT_NEAR(Phasepercent, 100.0 * 51 / 256, 0.01);
  EXPECT_NEAR(Belowslice, 100.0 * 120 / 256, 0.01);
}

// The colour of a pixel of the screen, in a window's local coordinates.
RGBColor screenAt(WindowPtr w, SInt16 h, SInt16 v) {
  Rect c;
  GetWindowBounds(w, kWindowContentRgn, &c);
  PixMapHandle pm = QDScreenPixMap();
  const PixMap& m = **pm;
  const UInt32 px = LoadPixel32(m.baseAddr + ptrdiff_t(c.top + v) * m.rowBytes + ptrdiff_t(c.left + h) * 4);
  return RGBColor{UInt16(((px >> 16) & 0xFF) * 257), UInt16(((px >> 8) & 0xFF) * 257), UInt16((px & 0xFF) * 257)};
}

TEST_F(LutWindows, HistogramBarsAreTwoPixelsWideAndGreyUpToTheThreshold) {
  // Every level holds 64 pixels: bars of 64 pixels at one count per pixel.
  choose(kAnalyzeMenuID, 4);
  ASSERT_NE(Histowindow, nullptr);
  const SInt16 bottom = SInt16(Hheight * HistoMag);
  EXPECT_EQ(Histogramscale(Histogram, Histogrammode, Histogrampixels, bottom - 2), 1.0);
  // In the LUT's colours: level 10 is light, 245 dark.
  EXPECT_GT(screenAt(Histowindow, 20, SInt16(bottom - 10)).red, 0xE000);
  EXPECT_LT(screenAt(Histowindow, 491, SInt16(bottom - 10)).red, 0x2000);
  EXPECT_EQ(screenAt(Histowindow, 20, SInt16(bottom - 70)), Whitergb);  // above the bar
  Enablethresholding(100);
  Histogramsliceend = 100;
  UseGreyScaleHist = true;
  Drawhistogram();
  // Threshold: the bars up to the level in the grey pattern, those above it black.
  int blackBelow = 0, blackAbove = 0;
  for (SInt16 v = SInt16(bottom - 20); v < bottom - 10; ++v) {
    blackBelow += screenAt(Histowindow, 100, v) == Blackrgb;
    blackAbove += screenAt(Histowindow, 400, v) == Blackrgb;
  }
  EXPECT_GT(blackBelow, 0);
  EXPECT_LT(blackBelow, 10);
  EXPECT_EQ(blackAbove, 10);
}

TEST(HistogramScale, ADominantLevelIsDrawnOffTheTop) {
  SInt32 counts[256] = {};
  counts[7] = 200;
  EXPECT_EQ(Histogramscale(counts, 7, 200, 294), 1.0);  // fits: one pixel per count
  counts[7] = 9000;  // 90 % of the pixels
  counts[100] = 600;
  counts[101] = 400;
  EXPECT_DOUBLE_EQ(Histogramscale(counts, 7, 10000, 294), 900.0 / 294);
  counts[7] = 500;  // peak above the top but under 8 %
  EXPECT_DOUBLE_EQ(Histogramscale(counts, 100, 10000, 294), 600.0 / 294);
}

}  // namespace

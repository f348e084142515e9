#include "measure/readouts.h"
#include "base/testing/infoshown.h"

#include <gtest/gtest.h>

#include "base/infowindow.h"
#include "display/histogram.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/pixels.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/testing/images.h"
#include "measure/calibration.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "shell/testing/start.h"

namespace {

class ReadoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Startshell();
    Resetimagestate();
    const Rect r = MakeRect(600, 900, 600 + Rheight, 900 + Rwidth);
    if (Infowindow) DisposeWindow(Infowindow);  // start-up's, off screen
    Infowindow = NewCWindow(nullptr, &r, Str255("Info"), true, floatProc, reinterpret_cast<WindowPtr>(-1), false, 0);
    Xlabel = Ylabel = Zlabel = "";
  }
  void TearDown() override {
    Closeallimagesquietly();
    DisposeWindow(Infowindow);
    Infowindow = nullptr;
  }
};

TEST_F(ReadoutTest, LabelsAreDrawnOnceAndPlaceTheValues) {
  Drawlabels("  X:", "  Y:", "Val:");
  EXPECT_EQ(Xlabel.view(), "  X:");
  EXPECT_GT(Xvalueloc, Infohstart);
  const std::vector<UInt32> drawn = Infowindowpixels();
  const UInt64 generation = QDScreenGeneration();
  Drawlabels("  X:", "  Y:", "Val:");
  EXPECT_EQ(QDScreenGeneration(), generation);  // the same labels: nothing drawn
  // An empty first label keeps the labels and draws them again.
  Drawlabels("", "", "");
  EXPECT_EQ(Xlabel.view(), "  X:");
  EXPECT_EQ(Infowindowpixels(), drawn);
}

TEST_F(ReadoutTest, TheMouseOverAnImageShowsPositionAndValue) {
  ASSERT_TRUE(Newpicwindow("under", 64, 48));
  PicInfo* p = Info;
  // Clear of the floating windows that start-up places at the left.
  MoveWindow(p->Wptr, 400, 300, true);
  p->PixelBase[ptrdiff_t(10) * p->RowBytes + 20] = char(77);
  Generatevalues();
  Rect content;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &content);
  Trackinforeadout(MakePoint(SInt16(content.top + 10), SInt16(content.left + 20)));
  EXPECT_EQ(Zlabel.view(), "Val:");
  const std::vector<UInt32> first = Infowindowpixels();
  // Cleared (as Show Results clears it), the same place is shown again.
  Clearinfowindow();
  EXPECT_NE(Infowindowpixels(), first);
  Trackinforeadout(MakePoint(SInt16(content.top + 10), SInt16(content.left + 20)));
  EXPECT_EQ(Infowindowpixels(), first);
  Trackinforeadout(MakePoint(SInt16(content.top + 11), SInt16(content.left + 20)));
  EXPECT_NE(Infowindowpixels(), first);  // another row, another read-out
  // An FFT image shows frequencies; uncalibrated it asks for 3 decimals.
  p->isFFT = true;
  Precx = 2;
  Trackinforeadout(MakePoint(SInt16(content.top + 10), SInt16(content.left + 20)));
  EXPECT_EQ(Zlabel.view(), "Frq:");
  EXPECT_EQ(Precx, 3);
}

// A sample of the file that holds no value (pixel 255 of an image with
// missing samples) reads as missing, whatever the calibration: not as the
// value the calibration would give level 255.
TEST_F(ReadoutTest, AMissingSampleReadsAsMissing) {
  ASSERT_TRUE(Newpicwindow("holes", 64, 48));
  PicInfo* p = Info;
  MoveWindow(p->Wptr, 400, 300, true);
  p->PixelBase[ptrdiff_t(10) * p->RowBytes + 20] = char(kMissingpixel);
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[0] = 100;
  p->Coefficients[1] = -0.5;
  p->ZUnit = "nm";
  Generatevalues();
  Rect content;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &content);
  const Point at = MakePoint(SInt16(content.top + 10), SInt16(content.left + 20));
  auto readout = [&](SInt64 missing, double slope) {
    p->Missingsamples = missing;
    p->Coefficients[1] = slope;
    Generatevalues();
    Clearinfowindow();
    Trackinforeadout(at);
    return Infowindowpixels();
  };
  const std::vector<UInt32> value = readout(0, -0.5), missing = readout(1, -0.5), other = readout(1, -2);
  EXPECT_NE(missing, value);
  EXPECT_EQ(missing, other) << "a missing sample reads the same under any calibration";
  EXPECT_NE(readout(0, -2), value) << "a value reads as its calibration gives it";
}

TEST_F(ReadoutTest, TheHistogramWindowShowsLevelAndCount) {
  const SInt16 mag = HistoMag;
  HistoMag = 1;  // a window 256 wide, one pixel a level
  const Rect r = MakeRect(100, 400, 228, 656);
  WindowPtr w = NewCWindow(nullptr, &r, Str255("Histogram"), true, documentProc, reinterpret_cast<WindowPtr>(-1), true, 0);
  SetWindowKind(w, kHistogramWindowKind);
  Histogram[30] = 1234;
  Trackinforeadout(MakePoint(150, SInt16(400 + 30)));
  EXPECT_EQ(Xlabel.view(), "Level:");
  EXPECT_EQ(Ylabel.view(), "Count:");
  const std::vector<UInt32> at30 = Infowindowpixels();
  Trackinforeadout(MakePoint(150, SInt16(400 + 31)));
  EXPECT_NE(Infowindowpixels(), at30);
  DisposeWindow(w);
  Histogram[30] = 0;
  HistoMag = mag;
}

TEST_F(ReadoutTest, AGradientStackShowsTheDirectionFromItsSecondSlice) {
  ASSERT_TRUE(Newpicwindow("gradient", 64, 48));
  PicInfo* p = Info;
  ASSERT_TRUE(Makestackfromwindow());
  ASSERT_TRUE(Addslice(true));
  ASSERT_EQ(p->StackInfo->nSlices, 2);
  p->PixelBase[ptrdiff_t(10) * p->RowBytes + 20] = char(30);  // slice 2: the direction
  Selectslice(1);
  p->StackInfo->CurrentSlice = 1;
  p->isGradient = true;
  p->StackInfo->DirectionFactor = 2;
  p->StackInfo->DirectionOffset = 10;
  Drawlabels("  X:", "  Y:", "Grd:");
  // The fourth line (the direction) is all that changes with the factor.
  auto line4 = [&] {
    Rect r;
    GetWindowBounds(Infowindow, kWindowContentRgn, &r);
    const std::vector<UInt32> all = Infowindowpixels();
    const SInt32 w = r.right - r.left;
    const SInt32 top = Infovstart + 2 * Vlocspacing + 2, bottom = Infovstart + 3 * Vlocspacing + 2;
    return std::vector<UInt32>(all.begin() + top * w, all.begin() + bottom * w);
  };
  const std::vector<UInt32> blank = line4();
  Show3values(20, 10, Mygetpixel(20, 10));
  const std::vector<UInt32> seventy = line4();
  EXPECT_NE(seventy, blank);
  p->StackInfo->DirectionFactor = 3;  // 100 degrees
  Show3values(20, 10, Mygetpixel(20, 10));
  EXPECT_NE(line4(), seventy);
  // On the second slice, and without a value, there is no direction line.
  Clearinfowindow();
  Drawlabels("  X:", "  Y:", "Dir:");
  const std::vector<UInt32> none = line4();
  Selectslice(2);
  p->StackInfo->CurrentSlice = 2;
  Show3values(20, 10, Mygetpixel(20, 10));
  EXPECT_EQ(line4(), none);
  p->isGradient = false;
}

TEST_F(ReadoutTest, OneValueWithoutCalibrationShowsOnlyTheRawValue) {
  Drawlabels("Val:", "", "");
  const std::vector<UInt32> before = Infowindowpixels();
  Show1value(12, kNoCalibratedValue);
  const std::vector<UInt32> raw = Infowindowpixels();
  EXPECT_NE(raw, before);
  Show1value(12, 3.5);
  EXPECT_NE(Infowindowpixels(), raw);
}

}  // namespace

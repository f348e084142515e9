#include "measure/readouts.h"

#include <gtest/gtest.h>

#include "base/infowindow.h"
#include "display/newwindow.h"
#include "display/selections.h"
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
  // The Info window's pixels, to tell whether a read-out drew anything.
  static std::vector<UInt32> infoPixels() {
    Rect r;
    GetWindowBounds(Infowindow, kWindowContentRgn, &r);
    PixMap& pm = **QDScreenPixMap();
    std::vector<UInt32> v;
    for (SInt32 y = r.top; y < r.bottom; ++y)
      for (SInt32 x = r.left; x < r.right; ++x) v.push_back(reinterpret_cast<UInt32*>(pm.baseAddr + size_t(y) * pm.rowBytes)[x]);
    return v;
  }
};

TEST_F(ReadoutTest, LabelsAreDrawnOnceAndPlaceTheValues) {
  Drawlabels("  X:", "  Y:", "Val:");
  EXPECT_EQ(Xlabel.view(), "  X:");
  EXPECT_GT(Xvalueloc, Infohstart);
  const std::vector<UInt32> drawn = infoPixels();
  const UInt64 generation = QDScreenGeneration();
  Drawlabels("  X:", "  Y:", "Val:");
  EXPECT_EQ(QDScreenGeneration(), generation);  // the same labels: nothing drawn
  // An empty first label keeps the labels and draws them again.
  Drawlabels("", "", "");
  EXPECT_EQ(Xlabel.view(), "  X:");
  EXPECT_EQ(infoPixels(), drawn);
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
  const std::vector<UInt32> first = infoPixels();
  // Cleared (as Show Results clears it), the same place is shown again.
  Clearinfowindow();
  EXPECT_NE(infoPixels(), first);
  Trackinforeadout(MakePoint(SInt16(content.top + 10), SInt16(content.left + 20)));
  EXPECT_EQ(infoPixels(), first);
  Trackinforeadout(MakePoint(SInt16(content.top + 11), SInt16(content.left + 20)));
  EXPECT_NE(infoPixels(), first);  // another row, another read-out
  // An FFT image shows frequencies; uncalibrated it asks for 3 decimals.
  p->isFFT = true;
  Precx = 2;
  Trackinforeadout(MakePoint(SInt16(content.top + 10), SInt16(content.left + 20)));
  EXPECT_EQ(Zlabel.view(), "Frq:");
  EXPECT_EQ(Precx, 3);
}

TEST_F(ReadoutTest, TheHistogramWindowShowsLevelAndCount) {
  const Rect r = MakeRect(100, 400, 228, 656);
  WindowPtr w = NewCWindow(nullptr, &r, Str255("Histogram"), true, documentProc, reinterpret_cast<WindowPtr>(-1), true, 0);
  SetWindowKind(w, kHistogramWindowKind);
  Histogram[30] = 1234;
  Trackinforeadout(MakePoint(150, SInt16(400 + 30)));
  EXPECT_EQ(Xlabel.view(), "Level:");
  EXPECT_EQ(Ylabel.view(), "Count:");
  const std::vector<UInt32> at30 = infoPixels();
  Trackinforeadout(MakePoint(150, SInt16(400 + 31)));
  EXPECT_NE(infoPixels(), at30);
  DisposeWindow(w);
  Histogram[30] = 0;
}

TEST_F(ReadoutTest, OneValueWithoutCalibrationShowsOnlyTheRawValue) {
  Drawlabels("Val:", "", "");
  const std::vector<UInt32> before = infoPixels();
  Show1value(12, kNoCalibratedValue);
  const std::vector<UInt32> raw = infoPixels();
  EXPECT_NE(raw, before);
  Show1value(12, 3.5);
  EXPECT_NE(infoPixels(), raw);
}

}  // namespace

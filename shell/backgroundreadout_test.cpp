// The Info window's read-out with the mouse over an image behind the current
// one: the values are that image's own, through its own calibration, and the
// current image's calibration is as it was afterwards.
#include <gtest/gtest.h>

#include "base/infowindow.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "measure/calibration.h"
#include "measure/readouts.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/testing/start.h"

namespace {

struct Seen {
  PicInfo* p = nullptr;
  SInt32 v = -1;
  double value = 0;
};
Seen seen;

bool record(PicInfo* p, SInt32, SInt32, SInt32 v) {
  seen = Seen{p, v, v >= 0 ? Cvalue[v] : 0};
  return false;
}

PicInfo* calibrated(const char* title, UInt8 level, double slope, const char* unit) {
  EXPECT_TRUE(Newpicwindow(title, 60, 40));
  PicInfo* p = Info;
  for (SInt32 y = 0; y < 40; ++y)
    for (SInt32 x = 0; x < 60; ++x) p->PixelBase[y * p->RowBytes + x] = char(level);
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[0] = 0;
  p->Coefficients[1] = slope;
  p->ZUnit = unit;
  p->isSPM = true;
  Generatevalues();
  Play();
  return p;
}

TEST(BackgroundReadout, TheImageUnderTheMouseGivesItsOwnValues) {
  Startprogram();
  const Rect r = MakeRect(900, 600, 1100, 700);
  Infowindow = NewCWindow(nullptr, &r, Str255("Info"), true, floatProc, reinterpret_cast<WindowPtr>(-1), false, 0);
  Modulereadout = record;
  PicInfo* height = calibrated("Height", 100, 0.5, "nm");
  PicInfo* error = calibrated("Amplitude Error", 200, 3.0, "mV");  // in front, over most of the first
  ASSERT_EQ(Info, error);
  Rect a, b;
  GetWindowBounds(height->Wptr, kWindowContentRgn, &a);
  GetWindowBounds(error->Wptr, kWindowContentRgn, &b);
  // A point of the first image that the second leaves uncovered.
  const SInt16 h = SInt16(a.left + 3), v = SInt16(a.top + 3);
  ASSERT_FALSE(h >= b.left && h < b.right && v >= b.top && v < b.bottom) << "the second window covers the point";
  drive::Move(h, v);
  Idlepass();
  EXPECT_EQ(seen.p, height) << "the read-out of the image under the mouse";
  EXPECT_EQ(seen.v, 100);
  EXPECT_DOUBLE_EQ(seen.value, 50.0) << "in the first image's nm, not the second's mV";
  EXPECT_EQ(Info, error) << "the current image stays";
  EXPECT_DOUBLE_EQ(Cvalue[200], 600.0) << "the current image's values are back";
  Modulereadout = nullptr;
  Stopprogram();
  DisposeWindow(Infowindow);
  Infowindow = nullptr;
}

}  // namespace

/*
 * Checks the mean particle size command on synthetic images of discs whose diameter is known. The
 * fixture draws the discs and parses the number out of the report text. The tests then run the
 * menu command and check how the size scales and which of the two measuring modes ran.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "display/newwindow.h"
#include "display/selections.h"
#include "importers/meanparticle.h"
#include "importers/testing/readertest.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

using readertest::Readertest;

class Meanparticle : public Readertest {
 protected:
  // An image of dark discs of diameter d on a light ground, on a jittered
  // grid of pitch 3 d, 1 nm a pixel.
  static PicInfo* discs(SInt16 w, SInt16 h, int d) {
    EXPECT_TRUE(Newpicwindow("grains", w, h));
    PicInfo* p = Info;
    const int pitch = 3 * d;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int gx = x / pitch, gy = y / pitch;
        // The jitter moves a centre by at most d / 3. A disc thus reaches 1.5 d + d / 3 + d / 2 =
        // 2.33 d at most within its 3 d cell, so testing a pixel against its own cell's disc is
        // enough.
        const double cx = gx * pitch + pitch / 2.0 + ((gx * 7 + gy * 3) % 5 - 2) * d / 6.0;
        const double cy = gy * pitch + pitch / 2.0 + ((gx * 3 + gy * 5) % 5 - 2) * d / 6.0;
        const bool in = std::hypot(x - cx, y - cy) < d / 2.0;
        p->PixelBase[SInt64(y) * p->RowBytes + x] = char(in ? 230 : 20);
      }
    p->SpatiallyCalibrated = true;
    p->XScale = p->YScale = 1.0;
    p->PixelAspectRatio = 1.0;
    p->XYUnit = "nm";
    return p;
  }
  // Gives -1 without a "= " in the text; a "--" report parses as 0, so the tests for more than 1
  // fail on both.
  static double reported() {
    const std::string t = Meanparticlesizetext.str();
    const size_t eq = t.find("= ");
    return eq == std::string::npos ? -1 : std::atof(t.c_str() + eq + 2);
  }
};

// The pitch and jitter grow with the diameter, so the pattern doubles as a whole and the sizes
// should too. The ratio is tested, not the sizes, because the peak width at a fixed level need not
// equal the diameter.
TEST_F(Meanparticle, TheSizeFollowsTheGrains) {
  double sizes[2] = {};
  const int diameters[2] = {12, 24};
  for (int k = 0; k < 2; ++k) {
    discs(600, 600, diameters[k]);
    Domenuitem(Semmenuh, 9);
    sizes[k] = reported();
    EXPECT_TRUE(logHas("Mean Size = ")) << Meanparticlesizetext.str();
    EXPECT_NE(Meanparticlesizetext.str().find(" nm"), std::string::npos) << Meanparticlesizetext.str();
    Closeallimagesquietly();
  }
  EXPECT_GT(sizes[0], 1);
  EXPECT_NEAR(sizes[1] / sizes[0], 2.0, 0.5);
}

// The plus-minus byte is printed only by the eight-region path, so its presence shows which path
// ran.
TEST_F(Meanparticle, ALargeImageIsMeasuredInEightRegions) {
  discs(1600, 1100, 16);
  Domenuitem(Semmenuh, 9);
  const std::string t = Meanparticlesizetext.str();
  EXPECT_NE(t.find("\xB1"), std::string::npos) << t;
  EXPECT_GT(reported(), 1);
  // The same image with a shown selection: one region, no spread.
  Selectsquare(512);
  Domenuitem(Semmenuh, 9);
  EXPECT_EQ(Meanparticlesizetext.str().find("\xB1"), std::string::npos) << Meanparticlesizetext.str();
}

}  // namespace

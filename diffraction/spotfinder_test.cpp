// The spot finder on generated spots: where it puts the centre, when it
// accepts a spot, the radius search and the disk-less-ring intensity.
#include "diffraction/spotfinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffraction/testing/leedframes.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

class Spotfinder : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    ASSERT_TRUE(Newpicwindow("spot", 120, 100));
    Searchr = 2;
    SpotRadiusFixed = false;
    SpotRadiusFixSize = 15;
    Doingextractiv = Doingextractoneiv = false;
  }
  void TearDown() override {
    Searchr = 0;
    Stopprogram();
  }
  // One Gaussian spot of peak brightness amp at (x, y) on background bg.
  void spot(double x, double y, double amp, double sigma = 2.0, double bg = 10) {
    Leedpattern lp;
    lp.cx = x, lp.cy = y, lp.maxorder = 0, lp.sigma = sigma, lp.background = bg;
    lp.peak = [amp](int, int, double) { return amp; };
    Drawleedpattern(lp, 100);
  }
  void fill(UInt8 v) {
    std::vector<UInt8> row(120, v);
    for (int y = 0; y < 100; ++y) Putline(0, y, 120, row.data());
  }
  // The brightness centre of mass of the pixels above the background.
  static Leedpoint centreofmass(double bg) {
    double sx = 0, sy = 0, s = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 120; ++x) {
        const double b = 255 - Mygetpixel(x, y) - bg;
        if (b > 0) sx += b * x, sy += b * y, s += b;
      }
    return {sx / s, sy / s};
  }
};

TEST_F(Spotfinder, CentresSizesAndIntegratesAGaussianSpot) {
  struct { double x, y; Point start; } cases[] = {
      {60.0, 50.0, {51, 58}}, {60.4, 49.7, {48, 61}}, {44.6, 61.3, {60, 46}}, {75.2, 40.3, {42, 73}}};
  for (const auto& c : cases) {
    spot(c.x, c.y, 120);
    const Leedpoint com = centreofmass(10);
    Leedspotrec rec;
    rec.predicted = c.start;
    EXPECT_TRUE(Findspot(rec)) << c.x << "," << c.y;
    // Whole pixels from parabolas fitted over the spot's flanks: within one
    // pixel of the centre of mass.
    EXPECT_LE(std::fabs(rec.found.h - com.x), 1.0) << c.x;
    EXPECT_LE(std::fabs(rec.found.v - com.y), 1.0) << c.y;
    EXPECT_GE(rec.radius, 3);
    EXPECT_LE(rec.radius, 12);
    // A disk wide enough holds the Gaussian's volume, its ring the flat background.
    SpotRadiusFixed = true;
    SpotRadiusFixSize = 10;
    EXPECT_TRUE(Findspot(rec));
    SpotRadiusFixed = false;
    EXPECT_NEAR(rec.intensity, 2 * M_PI * 4 * 120, 0.03 * 2 * M_PI * 4 * 120) << c.x;
    EXPECT_EQ(rec.intensity, rec.raw - rec.background);
    EXPECT_FALSE(rec.interpolated);
  }
}

// As the extraction searches (two pixels about the prediction), with fixed
// disks small and large: Gaussian spots faint and bright, narrow and wide,
// lying up to 0.7 pixel off the predicted pixel either way along either
// axis, in either half of the frame, are each accepted and centred within
// a pixel, and measured alike whichever spot the finder measured before.
TEST_F(Spotfinder, ASpotNearItsPredictionIsFoundWithAnyDisk) {
  const double offsets[] = {-0.7, -0.5, -0.3, 0, 0.3, 0.5, 0.7};
  const double widths[] = {1.5, 2, 3};
  const double amps[] = {25, 60, 140};
  const SInt16 disks[] = {5, 8, 15};
  const Point centres[] = {{30, 35}, {62, 80}};  // v, h
  SpotRadiusFixed = true;
  for (SInt16 disk : disks)
    for (Point c : centres)
      for (double sigma : widths)
        for (double amp : amps)
          for (double dx : offsets)
            for (double dy : {-offsets[0], 0.0, offsets[1]}) {
              SpotRadiusFixSize = disk;
              const double x = c.h + dx, y = c.v + dy;
              // Another spot measured first, elsewhere in the frame.
              spot(120 - x, 100 - y, 200 - amp, 3.5 - sigma);
              Leedspotrec other;
              other.predicted = Point{SInt16(100 - c.v), SInt16(120 - c.h)};
              Findspot(other);
              spot(x, y, amp, sigma);
              Leedspotrec rec;
              rec.predicted = c;
              const std::string at = "disk " + std::to_string(disk) + ", sigma " + std::to_string(sigma) + ", peak " +
                                     std::to_string(amp) + " at " + std::to_string(x) + "," + std::to_string(y);
              EXPECT_TRUE(Findspot(rec)) << at;
              EXPECT_LE(std::hypot(rec.found.h - x, rec.found.v - y), 1.0) << at;
              const Leedspotrec first = rec;
              Findspot(rec);
              EXPECT_EQ(rec.found, first.found) << at;
              EXPECT_EQ(rec.intensity, first.intensity) << at;
            }
}

TEST_F(Spotfinder, AcceptsOnlyASpotNearThePrediction) {
  spot(60, 50, 120);
  Searchr = 10;
  Leedspotrec rec;
  rec.predicted = Point{50, 53};  // the maximum 7 px away along the row
  EXPECT_FALSE(Findspot(rec));
  rec.predicted = Point{50, 54};  // 6 px
  EXPECT_TRUE(Findspot(rec));
  EXPECT_EQ(rec.found, (Point{50, 60}));
  // Nothing there: measured all the same, not ok.
  fill(255 - 10);
  rec.predicted = Point{50, 60};
  EXPECT_FALSE(Findspot(rec));
  EXPECT_EQ(rec.intensity, 0);
}

TEST_F(Spotfinder, TheMaximumOfAUniformAreaIsTheFirstCellScanned) {
  fill(255 - 50);
  Copyimagetomatrix(Point{50, 60});
  Searchr = 2;
  EXPECT_EQ(Findmaxmatrix(Point{50, 60}), (Point{48, 58}));
  Searchr = 0;
  EXPECT_EQ(Findmaxmatrix(Point{50, 60}), (Point{50, 60}));
  fill(255);  // nothing above zero
  Copyimagetomatrix(Point{50, 60});
  Searchr = 2;
  EXPECT_EQ(Findmaxmatrix(Point{50, 60}), (Point{50, 60}));
}

TEST_F(Spotfinder, TheRadiusSearchAndItsOverrides) {
  // A cone whose ring means fall evenly never levels off.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 120; ++x) Putpixel(x, y, 255 - std::max(0, 250 - int(std::lround(10 * std::hypot(x - 60, y - 50)))));
  Copyimagetomatrix(Point{50, 60});
  EXPECT_EQ(Findspotradius(), 15);
  Meanspotradius = 6;
  Doingextractiv = true;
  EXPECT_EQ(Findspotradius(), 6);
  SpotRadiusFixed = true;
  SpotRadiusFixSize = 9;
  EXPECT_EQ(Findspotradius(), 9);
  EXPECT_DOUBLE_EQ(Spotbackground, Extspotarray[9]);
  // Radii the window cannot hold are kept inside it.
  SpotRadiusFixSize = 40;
  Leedspotrec rec;
  rec.found = Point{50, 60};
  Getspotintensity(rec);
  EXPECT_EQ(rec.radius, 23);
  SpotRadiusFixed = false;
  EXPECT_EQ(Findspotradius(), 6);
  Meanspotradius = 0;  // no spots were found in the calibration
  EXPECT_EQ(Findspotradius(), 1);
}

TEST_F(Spotfinder, ParabolaVertices) {
  struct { double vertex; int e; SInt32 want; } cases[] = {{0, 3, 0}, {1.4, 4, 1}, {-2.5, 5, -3}, {2.5, 5, 3}, {-0.4, 2, 0}};
  for (auto c : cases) {
    SInt32 v[25];
    for (int i = -c.e; i <= c.e; ++i) v[i + c.e] = SInt32(std::lround(1000 - 20 * (i - c.vertex) * (i - c.vertex)));
    EXPECT_EQ(Parabolapeak(v, c.e), c.want) << c.vertex;
  }
  SInt32 flat[5] = {7, 7, 7, 7, 7};
  EXPECT_EQ(Parabolapeak(flat, 2), 0);
}

}  // namespace

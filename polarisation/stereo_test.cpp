// The projection tables against the stereographic formula (r = tan(inc / 2)
// of the circle's radius, azimuth 0 up and clockwise), and the mean axis.
#include <gtest/gtest.h>

#include <cmath>

#include "polarisation/orientation.h"
#include "polarisation/stereo.h"
#include "shell/testing/start.h"

namespace {

class Stereo : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    if (!Stereoprojlutsvalid()) Createstereoprojluts();
  }
};

TEST_F(Stereo, ProjectionBothWays) {
  ASSERT_TRUE(Stereoprojlutsvalid());
  const struct {
    SInt32 az, inc;
    SInt16 x, y;
  } points[] = {{0, 0, 110, 110}, {0, 90, 110, 20}, {90, 90, 200, 110}, {0, 180, 110, 110}, {361, 0, -99, -99}};
  for (const auto& p : points) {
    SInt16 x, y;
    Azinctoxy(p.az, p.inc, x, y);
    EXPECT_EQ(x, p.x) << p.az << "," << p.inc;
    EXPECT_EQ(y, p.y) << p.az << "," << p.inc;
  }
  SInt32 az, inc;
  EXPECT_TRUE(Xytoazinc(110, 20, az, inc));
  EXPECT_EQ(az, 0);
  EXPECT_EQ(inc, 90);
  for (const auto& [x, y] : {std::pair<SInt16, SInt16>{0, 0}, {221, 5}, {5, 0}}) {
    EXPECT_FALSE(Xytoazinc(x, y, az, inc));
    EXPECT_EQ(az, -99);
  }
  // Every upper-hemisphere axis: the textbook position, and back within a degree.
  for (int a = 0; a < 360; a += 7)
    for (int i = 3; i <= 88; i += 5) {
      SInt16 x, y;
      Azinctoxy(a, i, x, y);
      const double r = 90 * std::tan(i * M_PI / 360);
      EXPECT_NEAR(x, 110 + r * std::sin(a * M_PI / 180), 0.51);
      EXPECT_NEAR(y, 110 - r * std::cos(a * M_PI / 180), 0.51);
      ASSERT_TRUE(Xytoazinc(x, y, az, inc));
      Setazinc360(az, inc);  // the table's 180-degree form, upper hemisphere
      // The pixel's own orientation by the formula, against the table's.
      const double u = (x - 110) / 90.0, v = (y - 110) / 90.0;
      const double ti = 2 * std::atan(std::sqrt(u * u + v * v)) * 180 / M_PI;
      EXPECT_LE(std::fabs(inc - ti), 1.0) << a << "," << i;
      if (ti > 10) {
        const double ta = std::fmod(std::atan2(u, -v) * 180 / M_PI + 360, 360);
        const double d = std::fmod(std::fabs(az - ta), 360);
        EXPECT_LE(std::min(d, 360 - d), 1.0) << a << "," << i;
      }
    }
}

TEST_F(Stereo, MeanAxis) {
  for (int k = 0; k <= 5; ++k) Azival[k] = 30, Incval[k] = 40;
  SInt32 az, inc, flipped;
  double dot;
  Calcmeanazinc(5, 1, 180, az, inc, flipped, dot);
  EXPECT_EQ(az, 30);
  EXPECT_EQ(inc, 40);
  EXPECT_EQ(flipped, 0);
  EXPECT_NEAR(dot, 1.0, 1e-9);
  // The same axis given as its antipode is flipped back: the mean stays.
  Azival[3] = 210, Incval[3] = 140;
  Calcmeanazinc(5, 1, 360, az, inc, flipped, dot);
  EXPECT_EQ(az, 30);
  EXPECT_EQ(inc, 40);
  Calcmeanazinc(5, 1, 0, az, inc, flipped, dot);
  EXPECT_EQ(flipped, 1);
  Calcmeanazinc(0, 1, 180, az, inc, flipped, dot);
  EXPECT_EQ(az, -99);
  SInt32 a2, i2;
  Calcazincfromxyz(0, 0, 1, a2, i2);
  EXPECT_EQ(i2, 0);
  const double z90 = 0.9990, s90 = std::sqrt(1 - z90 * z90);
  Calcazincfromxyz(s90, 0, z90, a2, i2);
  EXPECT_EQ(i2, 3);
  const double z91 = 0.9991, s91 = std::sqrt(1 - z91 * z91);
  Calcazincfromxyz(s91, 0, z91, a2, i2);
  EXPECT_EQ(i2, 2);
}

}  // namespace

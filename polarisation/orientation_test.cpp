// The normal forms of an axis and the misorientation angle, held against
// the angle between the two unit vectors computed directly.
#include <gtest/gtest.h>

#include <cmath>

#include "polarisation/kestra.h"
#include "polarisation/orientation.h"
#include "shell/testing/start.h"

namespace {

// Both normal forms are checked from the same input, including negative angles and the ends of the
// integer range: 2147483647 leaves 127 by 360, and the lowest integer leaves -128 by 180, which
// becomes 52.
TEST(Orientation, NormalForms) {
  const struct {
    SInt32 az, inc, az180, inc180, az360, inc360;
  } cases[] = {
      {200, 30, 20, 150, 200, 30}, {190, 0, 10, 0, 190, 0},   {-10, -1, 170, 1, 170, 1},
      {10, 100, 10, 100, 190, 80}, {270, 120, 90, 60, 90, 60}, {360, 0, 0, 0, 0, 0},
      {-90, 45, 90, 135, 270, 45}, {2147483647, -2147483647 - 1, 127, 52, 127, 52},
  };
  for (const auto& c : cases) {
    SInt32 a = c.az, i = c.inc;
    Setazinc180(a, i);
    EXPECT_EQ(a, c.az180) << c.az << "," << c.inc;
    EXPECT_EQ(i, c.inc180) << c.az << "," << c.inc;
    // The first call changed both variables in place, so the input is loaded again.
    a = c.az, i = c.inc;
    Setazinc360(a, i);
    EXPECT_EQ(a, c.az360) << c.az << "," << c.inc;
    EXPECT_EQ(i, c.inc360) << c.az << "," << c.inc;
  }
  // 360 and 180 are themselves valid; the first values beyond them are not.
  EXPECT_FALSE(Azincinvalid(360, 180));
  EXPECT_TRUE(Azincinvalid(361, 0));
  EXPECT_TRUE(Azincinvalid(0, 181));
  EXPECT_TRUE(Azincinvalid(-1, 0));
}

TEST(Orientation, MisorientationAgainstTheVectors) {
  Startprogram();  // the start-up tables
  const struct {
    SInt32 a1, i1, a2, i2;
    // The pairs (10, 90) and (190, 90) point opposite ways along one axis, so their angle is 0.
    // Inclination 255 is invalid and also gives 0.
    SInt16 expected;
  } cases[] = {{0, 0, 0, 90, 90}, {0, 0, 0, 0, 0}, {10, 90, 190, 90, 0}, {0, 45, 0, 46, 1},
               {0, 30, 0, 60, 30}, {0, 255, 40, 40, 0}, {360, 90, 0, 90, 0}};
  for (const auto& c : cases) EXPECT_EQ(Misorangle(c.a1, c.i1, c.a2, c.i2), c.expected) << c.a1 << "," << c.i1;
  // Every pair on a coarse grid: the arccos of the axes' dot product, within 1 degree.
  auto unit = [](double az, double inc, double v[3]) {
    const double r = M_PI / 180;
    v[0] = std::sin(inc * r) * std::cos(az * r), v[1] = std::sin(inc * r) * std::sin(az * r), v[2] = std::cos(inc * r);
  };
  // The grid has 10 * 7 * 11 * 8 = 6160 pairs and includes the end values 360 and 180 for the
  // first axis. The first pair out of tolerance stops the test.
  for (int a1 = 0; a1 <= 360; a1 += 40)
    for (int i1 = 0; i1 <= 180; i1 += 30)
      for (int a2 = 5; a2 <= 360; a2 += 35)
        for (int i2 = 0; i2 <= 180; i2 += 25) {
          double u[3], v[3];
          unit(a1, i1, u), unit(a2, i2, v);
          const double d = std::fabs(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]);
          const double angle = std::acos(std::min(d, 1.0)) * 180 / M_PI;
          ASSERT_LE(std::fabs(Misorangle(a1, i1, a2, i2) - angle), 1.0) << a1 << "," << i1 << " " << a2 << "," << i2;
        }
}

}  // namespace

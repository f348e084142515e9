// The axes of the moments' ellipse where the moments' cross term is all but
// zero: the shape lies level or upright, and a cross term of the size of a
// rounding (of either sign) must not turn or stretch it.
#include "measure/ellipsefit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(EllipsefitTest, ACrossTermOfRoundingSizeLeavesTheAxes) {
  struct Case {
    double mxx, myy;
  };
  // Level (wider than tall) and upright shapes, small and large.
  const Case cases[] = {{360.59, 39.625}, {39.625, 360.59}, {2.5e5, 10.0}, {0.75, 0.25}};
  for (const Case& c : cases) {
    // With no cross term the semi-axes are 2 sqrt of the moments.
    const double longer = 2 * std::sqrt(std::max(c.mxx, c.myy)), shorter = 2 * std::sqrt(std::min(c.mxx, c.myy));
    for (double mxy : {5.7e-14, 1e-15, -1e-15, -2.2e-12, 3e-17}) {
      SCOPED_TRACE(testing::Message() << c.mxx << " " << c.myy << " " << mxy);
      double a = 0, b = 0, theta = 0;
      Fitellipseaxes(c.mxx, c.myy, mxy, a, b, theta);
      EXPECT_NEAR(std::max(a, b), longer, 1e-9 * longer);
      EXPECT_NEAR(std::min(a, b), shorter, 1e-9 * longer);
      // a lies along theta: level for the wider shapes, upright for the taller.
      const bool alongX = std::fabs(std::cos(theta)) > 0.5;
      EXPECT_EQ(a > b, alongX == (c.mxx > c.myy));
    }
  }
}

// A turned shape keeps its axes and angle: the moments of an ellipse of
// semi-axes 2 sqrt(l1), 2 sqrt(l2) turned by phi.
TEST(EllipsefitTest, TurnedMomentsGiveTheirAxesAndAngle) {
  const double l1 = 40, l2 = 9;
  for (double deg : {1e-9, 10.0, 45.0, 80.0, 100.0, 170.0}) {
    SCOPED_TRACE(deg);
    const double phi = deg * M_PI / 180, c = std::cos(phi), s = std::sin(phi);
    // y counts downwards in the moments, upwards in the angle.
    const double mxx = l1 * c * c + l2 * s * s, myy = l1 * s * s + l2 * c * c, mxy = -(l1 - l2) * c * s;
    double a = 0, b = 0, theta = 0;
    Fitellipseaxes(mxx, myy, mxy, a, b, theta);
    EXPECT_NEAR(a, 2 * std::sqrt(l1), 1e-9);
    EXPECT_NEAR(b, 2 * std::sqrt(l2), 1e-9);
    EXPECT_NEAR(std::fmod(theta * 180 / M_PI + 180, 180), deg, 1e-6);
  }
}

}  // namespace

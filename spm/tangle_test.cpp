// The entanglement coefficient as its formula gives it: the width of the
// directions above the middle level of each tile's azimuthal distribution
// over the width of those below, in a half turn. Stripes in any direction
// (one direction, a narrow peak) give nearly 0; a tile whose distribution
// does not cross its middle level clearly (a flat one, noise about it) has
// no ratio: it is said and left out of the mean.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/testing/images.h"
#include "measure/calibration.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"
#include "spm/tangle.h"
#include "spm/testing/scans.h"

namespace {

// Plots of 196 directions (the last repeating the first), as a 64 x 64
// crop gives them, two-fold as an autocorrelation's distribution is.
std::vector<single> plot(const std::function<double(double)>& f) {
  std::vector<single> p(196);
  for (int i = 0; i < 196; ++i) p[size_t(i)] = single(f(2 * M_PI * (i % 195) / 195));
  return p;
}

TEST(Tanglecrossing, ACrossingIsClearOnceUpAndOnceDownEachHalfTurn) {
  std::mt19937 g(7);
  std::normal_distribution<double> n(0, 1);
  const struct {
    const char* name;
    std::function<double(double)> f;
    bool clear;
  } kCases[] = {
      {"a two-fold sinusoid", [](double a) { return 50 + 10 * std::cos(2 * a); }, true},
      {"turned a sixth of a turn", [](double a) { return 50 + 10 * std::cos(2 * (a - M_PI / 3)); }, true},
      {"a narrow peak each half turn", [](double a) { return 50 + 30 * std::exp(-std::pow(std::sin(a - 1), 2) * 80); }, true},
      {"a narrow dip each half turn", [](double a) { return 50 - 30 * std::exp(-std::pow(std::sin(a), 2) * 80); }, true},
      {"flat", [](double) { return 50; }, false},
      {"noise about flat", [&](double) { return 50 + n(g); }, false},
      {"four-fold", [](double a) { return 50 + 10 * std::cos(4 * a); }, false},
      {"a sinusoid under noise as large", [&](double a) { return 50 + 3 * std::cos(2 * a) + 3 * n(g); }, false},
  };
  for (const auto& c : kCases) {
    const std::vector<single> p = plot(c.f);
    EXPECT_EQ(Tangleclearcrossing(p.data(), SInt32(p.size())), c.clear) << c.name;
  }
}

class Entanglement : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    drive::Script("menu Options > Session Log\n");
    Play();
  }
  void TearDown() override { Stopprogram(); }
  // The coefficient of an image of the nominal size, and what the log says of it.
  std::string coefficient(const std::function<int(int, int)>& f) {
    EXPECT_TRUE(Newpicwindow("texture", 1080, 875));
    for (int y = 0; y < 875; ++y)
      for (int x = 0; x < 1080; ++x) Info->PixelBase[y * Info->RowBytes + x] = char(std::clamp(f(x, y), 0, 255));
    Generatevalues();
    const size_t mark = scans::Logtext().size();
    drive::Script("menu Analyze > Specialist > Entanglement Coefficient\n");
    Play();
    Closeallimagesquietly();
    return scans::Logtext().substr(mark);
  }
};

TEST_F(Entanglement, StripesInEveryDirectionGiveNearlyZero) {
  for (double angle : {0.0, 37.0, 90.0, 120.0, 160.0})
    for (double period : {9.0, 14.0}) {
      const double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180);
      const std::string log = coefficient([&](int x, int y) {
        return int(std::lround(128 + 80 * std::sin(2 * M_PI * (x * c + y * s) / period)));
      });
      const std::string what = "stripes at " + std::to_string(int(angle)) + ", period " + std::to_string(int(period));
      EXPECT_EQ(log.find("no clear crossing"), std::string::npos) << what << log;
      EXPECT_LT(Tanglecoeff, 0.15) << what;
      EXPECT_LT(Tanglediff, 0.05) << what;
      EXPECT_NE(log.find("0 = one direction, 1 = half the directions above mid"), std::string::npos) << what;
    }
}

TEST_F(Entanglement, TilesWithoutAClearCrossingAreSaidAndLeftOut) {
  // Stripes over the left half, flat on the right: the two right tiles have nothing to measure.
  const std::string log = coefficient([](int x, int y) {
    return x < 540 ? int(std::lround(128 + 80 * std::sin(2 * M_PI * (x * 0.8 + y * 0.6) / 12))) : 100;
  });
  for (int k : {2, 5}) EXPECT_NE(log.find("NonLinC" + std::to_string(k) + " = no clear crossing"), std::string::npos) << log;
  for (int k : {0, 3}) EXPECT_EQ(log.find("NonLinC" + std::to_string(k) + " = no clear crossing"), std::string::npos) << log;
  EXPECT_NE(log.find("of 6 tiles, the others unclear"), std::string::npos) << log;
  EXPECT_LT(Tanglecoeff, 0.15) << "the mean of the striped tiles only";
  // Nothing to measure anywhere: said, and no number.
  const std::string flat = coefficient([](int, int) { return 100; });
  EXPECT_NE(flat.find("No tile crosses its middle level clearly"), std::string::npos) << flat;
  EXPECT_EQ(Tanglecoeff, 0);
  EXPECT_EQ(Tanglediff, 0);
}

}  // namespace

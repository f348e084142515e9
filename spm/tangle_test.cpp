// The entanglement coefficient orders images by how much their features
// share one direction: random networks of every density, length and width
// read below networks whose features lie within a common spread, and those
// below features all along one direction, in every direction and at every
// accepted image size. A tile without features (flat) is said and left out.
#include <gtest/gtest.h>

#include <algorithm>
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

// A pair of lobes a half turn apart about direction a0, of angular width s.
double lobes(double a, double a0, double s) { return std::exp(-std::pow(std::sin(a - a0), 2) / (2 * s * s)); }

TEST(Tangleorder, TheOrderIsHowMuchOfTheDistributionLiesAlongOneDirection) {
  std::mt19937 g(7);
  std::normal_distribution<double> n(0, 1);
  const struct {
    const char* name;
    std::function<double(double)> f;
    double low, high;  // -1: none
  } kCases[] = {
      {"narrow lobes", [](double a) { return 50 + 80 * lobes(a, 1, 0.05); }, 0.95, 1.0},
      {"narrow lobes turned and scaled", [](double a) { return 7 + 3 * lobes(a, 2.5, 0.05); }, 0.95, 1.0},
      {"lobes 20 degrees wide", [](double a) { return 50 + 80 * lobes(a, 0.3, 0.35); }, 0.7, 0.9},
      {"lobes 45 degrees wide", [](double a) { return 50 + 80 * lobes(a, 0.3, 0.8); }, 0.3, 0.8},
      {"four directions", [](double a) { return 50 + 10 * std::cos(4 * a); }, 0, 0.05},
      {"noise about flat", [&](double) { return 50 + n(g); }, 0, 0.3},
      {"flat", [](double) { return 50; }, -1, -1},
  };
  for (const auto& c : kCases) {
    const std::vector<single> p = plot(c.f);
    const double r = Tangleorder(p.data(), SInt32(p.size()));
    EXPECT_GE(r, c.low) << c.name;
    EXPECT_LE(r, c.high) << c.name;
  }
  // Narrower lobes lie more along one direction.
  double last = 0;
  for (double s : {1.2, 0.8, 0.4, 0.2, 0.05}) {
    const std::vector<single> p = plot([&](double a) { return 20 + 50 * lobes(a, 0.7, s); });
    const double r = Tangleorder(p.data(), SInt32(p.size()));
    EXPECT_GT(r, last) << "lobes of width " << s;
    last = r;
  }
}

// Fibres of a given length and width (at half height) on a light
// background, their directions spread evenly over `spread` degrees either
// side of `theta` (90: every direction), placed at random.
std::function<int(int, int)> fibres(int W, int H, int count, double len, double width, double theta, double spread,
                                    unsigned seed) {
  auto h = std::make_shared<std::vector<double>>(size_t(W) * size_t(H), 0.0);
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(0, 1);
  const double sd = width / 2.355;
  for (int f = 0; f < count; ++f) {
    const double a = (theta + spread * (2 * u(g) - 1)) * M_PI / 180, cx = u(g) * W, cy = u(g) * H;
    const double c = std::cos(a), s = std::sin(a), ax = cx - c * len / 2, ay = cy - s * len / 2;
    const int x0 = std::max(0, int(std::min(ax, ax + c * len) - 3 * width));
    const int x1 = std::min(W - 1, int(std::max(ax, ax + c * len) + 3 * width));
    const int y0 = std::max(0, int(std::min(ay, ay + s * len) - 3 * width));
    const int y1 = std::min(H - 1, int(std::max(ay, ay + s * len) + 3 * width));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const double t = std::clamp((x - ax) * c + (y - ay) * s, 0.0, len);
        const double d = std::hypot(x - ax - t * c, y - ay - t * s);
        double& v = (*h)[size_t(y) * size_t(W) + size_t(x)];
        v = std::max(v, std::exp(-d * d / (2 * sd * sd)));
      }
  }
  return [h, W](int x, int y) { return int(std::lround(30 + 190 * (*h)[size_t(y) * size_t(W) + size_t(x)])); };
}

class Entanglement : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    drive::Script("menu Options > Session Log\n");
    Play();
  }
  void TearDown() override { Stopprogram(); }
  // The coefficient of an image, and what the log says of it.
  std::string coefficient(int W, int H, const std::function<int(int, int)>& f) {
    EXPECT_TRUE(Newpicwindow("texture", SInt16(W), SInt16(H)));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) Info->PixelBase[y * Info->RowBytes + x] = char(std::clamp(f(x, y), 0, 255));
    Generatevalues();
    const size_t mark = scans::Logtext().size();
    drive::Script("menu Analyze > Specialist > Entanglement Coefficient\n");
    Play();
    Closeallimagesquietly();
    return scans::Logtext().substr(mark);
  }
};

TEST_F(Entanglement, RandomNetworksReadBelowPartlyAlignedAndThoseBelowAlignedFeatures) {
  const struct {
    int W, H;
  } kSizes[] = {{1080, 875}, {1048, 843}, {1112, 907}};
  const struct {
    const char* name;
    int kind;  // 0 random, 1 partly aligned, 2 aligned
    int count;
    double len, width, theta, spread;
  } kScenes[] = {
      {"random, 120 fibres", 0, 120, 300, 4, 0, 90},     {"random, 400 short fibres", 0, 400, 200, 4, 0, 90},
      {"random, 40 long fibres", 0, 40, 600, 4, 0, 90},  {"random, 1000 very short", 0, 1000, 80, 3, 0, 90},
      {"random, 120 wide fibres", 0, 120, 300, 10, 0, 90},
      {"within 45 degrees of 100", 1, 120, 300, 4, 100, 45}, {"within 45 degrees of 10", 1, 400, 200, 4, 10, 45},
      {"within 30 degrees of 60", 1, 120, 300, 4, 60, 30},  {"within 30 degrees of 145", 1, 60, 400, 6, 145, 30},
      {"parallel at 0", 2, 120, 300, 4, 0, 0},              {"parallel at 30", 2, 60, 400, 4, 30, 0},
      {"parallel at 75, few and long", 2, 20, 800, 6, 75, 0}, {"parallel at 160, many", 2, 400, 200, 4, 160, 0},
      {"within 5 degrees of 120", 2, 120, 300, 4, 120, 5},
  };
  double lowest[3] = {9, 9, 9}, highest[3] = {-9, -9, -9};
  std::string low[3], high[3], readings;
  unsigned seed = 5;
  for (const auto& s : kScenes) {
    const auto& z = kSizes[seed % 3];
    const std::string what = std::string(s.name) + ", " + std::to_string(z.W) + " x " + std::to_string(z.H);
    const std::string log = coefficient(z.W, z.H, fibres(z.W, z.H, s.count, s.len, s.width, s.theta, s.spread, seed++));
    EXPECT_EQ(log.find("flat"), std::string::npos) << what << log;
    EXPECT_NE(log.find("1 = all along one direction\r"), std::string::npos) << what << log;
    EXPECT_NE(log.find("0.4 to 0.8 = no common direction (not 0)\r"), std::string::npos) << what << log;
    readings += what + ": " + std::to_string(Tanglecoeff) + "\n";
    if (Tanglecoeff < lowest[s.kind]) lowest[s.kind] = Tanglecoeff, low[s.kind] = what;
    if (Tanglecoeff > highest[s.kind]) highest[s.kind] = Tanglecoeff, high[s.kind] = what;
    EXPECT_LT(Tanglediff, 0.15) << what;
  }
  SCOPED_TRACE(readings);
  EXPECT_LT(highest[0], lowest[1]) << high[0] << " reads " << highest[0] << ", " << low[1] << " " << lowest[1];
  EXPECT_LT(highest[1], lowest[2]) << high[1] << " reads " << highest[1] << ", " << low[2] << " " << lowest[2];
  EXPECT_LE(highest[0], 0.8) << high[0] << ": no common direction reads 0.8 or less";
  EXPECT_GE(lowest[0], 0.4) << low[0] << ": no common direction reads 0.4 or more";
  EXPECT_GT(lowest[2], 0.95) << low[2] << ": one direction reads near 1";
}

TEST_F(Entanglement, StripesInEveryDirectionReadNearlyOne) {
  for (double angle : {0.0, 37.0, 90.0, 120.0, 160.0})
    for (double period : {9.0, 14.0}) {
      const double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180);
      const std::string what = "stripes at " + std::to_string(int(angle)) + ", period " + std::to_string(int(period));
        const std::string log = coefficient(1080, 875, [&](int x, int y) {
        return int(std::lround(128 + 80 * std::sin(2 * M_PI * (x * c + y * s) / period)));
      });
      EXPECT_EQ(log.find("flat"), std::string::npos) << what << log;
      EXPECT_GT(Tanglecoeff, 0.95) << what;
      EXPECT_LT(Tanglediff, 0.05) << what;
    }
}

TEST_F(Entanglement, FlatTilesAreSaidAndLeftOut) {
  // Stripes over the left half, flat on the right: the two right tiles have nothing to measure.
  const std::string log = coefficient(1080, 875, [](int x, int y) {
    return x < 540 ? int(std::lround(128 + 80 * std::sin(2 * M_PI * (x * 0.8 + y * 0.6) / 12))) : 100;
  });
  for (int k : {2, 5}) EXPECT_NE(log.find("NonLinC" + std::to_string(k) + " = flat, no features"), std::string::npos) << log;
  for (int k : {0, 3}) EXPECT_EQ(log.find("NonLinC" + std::to_string(k) + " = flat"), std::string::npos) << log;
  EXPECT_NE(log.find("of 6 tiles, the others flat"), std::string::npos) << log;
  EXPECT_GT(Tanglecoeff, 0.95) << "the mean of the striped tiles only";
  // Nothing to measure anywhere: said, and no number.
  const std::string flat = coefficient(1080, 875, [](int, int) { return 100; });
  EXPECT_NE(flat.find("No tile has features"), std::string::npos) << flat;
  EXPECT_EQ(Tanglecoeff, 0);
  EXPECT_EQ(Tanglediff, 0);
}

}  // namespace

// The entanglement coefficient is the order of the features' directions:
// 0 when they share none, 1 when all lie along one, and in between the
// order of their spread (sin 2a / 2a for an even spread within a of one
// direction). Every scene is held against its own truth, the order of the
// fibres it drew in each tile, over random networks of every density,
// length and width, spreads and parallel fibres in every direction,
// mirrored, with noise and at every accepted image size. A tile without
// features (flat) is said and left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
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

constexpr int kBins = 90;
constexpr double kDeg = M_PI / 180;

// A distribution over a half turn: f of each bin's angle in degrees.
std::vector<double> bins(const std::function<double(double)>& f) {
  std::vector<double> w(kBins);
  for (int i = 0; i < kBins; ++i) w[size_t(i)] = f(180.0 * (i + 0.5) / kBins);
  return w;
}

// The angle between directions a and b, in degrees (0 to 90).
double apart(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 180.0);
  return std::min(d, 180 - d);
}

TEST(Tangleorder, EvenSpreadsReadTheirOrderOverAnyFloorInEveryDirection) {
  const struct {
    double spread;  // degrees either side of the direction
    double truth;
  } kSpreads[] = {{0.5, 1.0}, {15, std::sin(30 * kDeg) / (30 * kDeg)}, {30, std::sin(60 * kDeg) / (60 * kDeg)},
                  {45, std::sin(90 * kDeg) / (90 * kDeg)}, {60, std::sin(120 * kDeg) / (120 * kDeg)}, {90, 0}};
  for (const auto& s : kSpreads)
    for (double direction : {1.0, 37.0, 91.0, 135.0, 179.0})
      for (double floor : {0.0, 3.0, 400.0})
        for (double height : {1.0, 50.0})
          for (bool mirrored : {false, true}) {
            std::vector<double> w =
                bins([&](double a) { return floor + (apart(a, direction) <= s.spread ? height : 0); });
            if (mirrored) std::reverse(w.begin(), w.end());
            // Bins 2 degrees wide hold the spread to within a bin.
            EXPECT_NEAR(Tangleorder(w.data(), kBins), s.truth, 0.02)
                << "within " << s.spread << " of " << direction << " over " << floor << (mirrored ? ", mirrored" : "");
          }
  // Two directions at a right angle, equally held, share none; unequally,
  // the stronger leads.
  const std::vector<double> cross = bins([](double a) { return apart(a, 20) < 1.5 || apart(a, 110) < 1.5 ? 9 : 2; });
  EXPECT_NEAR(Tangleorder(cross.data(), kBins), 0, 1e-9);
  const std::vector<double> uneven = bins([](double a) { return apart(a, 20) < 1.5 ? 9 : apart(a, 110) < 1.5 ? 5 : 2; });
  EXPECT_NEAR(Tangleorder(uneven.data(), kBins), (7.0 - 3.0) / (7.0 + 3.0), 1e-3);
  // Nothing there, or too few directions: no order.
  const std::vector<double> none(kBins, 0.0);
  EXPECT_EQ(Tangleorder(none.data(), kBins), -1);
  EXPECT_EQ(Tangleorder(cross.data(), 3), -1);
  EXPECT_EQ(Tangleorder(nullptr, kBins), -1);
}

// A 256 x 256 tile of bytes.
std::vector<UInt8> tile(const std::function<double(int, int)>& f) {
  std::vector<UInt8> t(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) t[size_t(y) * 256 + size_t(x)] = UInt8(std::clamp(std::lround(f(x, y)), 0L, 255L));
  return t;
}

double orderOf(const std::vector<UInt8>& t) {
  const std::vector<double> w = Tangledirections(t.data(), 256, 256, kBins);
  EXPECT_EQ(w.size(), size_t(kBins));
  return w.size() == size_t(kBins) ? Tangleorder(w.data(), kBins) : -2;
}

TEST(Tangledirections, StripesReadOneInEveryDirectionAndASlopeIsNoFeature) {
  for (double angle : {0.0, 30.0, 45.0, 90.0, 135.0, 160.0})
    for (double period : {3.0, 7.0, 20.0})
      for (double slope : {0.0, 0.5}) {
        const double c = std::cos(angle * kDeg), s = std::sin(angle * kDeg);
        const double r = orderOf(tile([&](int x, int y) {
          return 40 + slope * (x + y) / 2 + 40 * std::sin(2 * M_PI * (x * c + y * s) / period);
        }));
        EXPECT_GT(r, 0.95) << "stripes at " << angle << ", period " << period << ", slope " << slope;
      }
  // A tile the same everywhere, or the same but for a slope, has nothing.
  EXPECT_EQ(orderOf(tile([](int, int) { return 90; })), -1);
  EXPECT_EQ(orderOf(tile([](int x, int) { return x; })), -1);
  EXPECT_EQ(orderOf(tile([](int, int y) { return 255 - y; })), -1);
  // What the transform cannot take.
  const std::vector<UInt8> t = tile([](int x, int) { return x % 7; });
  EXPECT_TRUE(Tangledirections(t.data(), 256, 100, kBins).empty());
  EXPECT_TRUE(Tangledirections(nullptr, 256, 256, kBins).empty());
}

// A scene of fibres of a given length and width (at half height) on a
// light background, their directions spread evenly over `spread` degrees
// either side of `theta` (90: every direction), placed at random; mirrored
// left to right when asked, with Gaussian noise of `noise` grey levels. It
// keeps its fibres' centre lines to give its own truth.
struct Scene {
  int W, H;
  std::vector<UInt8> pixels;
  struct Fibre {
    double ax, ay, c, s, len;
  };
  std::vector<Fibre> fibres;

  Scene(int w, int h, int count, double len, double width, double theta, double spread, bool mirrored, double noise,
        unsigned seed)
      : W(w), H(h), pixels(size_t(w) * size_t(h)) {
    std::vector<double> v(pixels.size(), 0.0);
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(0, 1);
    const double sd = width / 2.355;
    for (int f = 0; f < count; ++f) {
      const double a = (theta + spread * (2 * u(g) - 1)) * kDeg, cx = u(g) * W, cy = u(g) * H;
      const double c = std::cos(a), s = std::sin(a), ax = cx - c * len / 2, ay = cy - s * len / 2;
      fibres.push_back({ax, ay, c, s, len});
      const int x0 = std::max(0, int(std::min(ax, ax + c * len) - 3 * width));
      const int x1 = std::min(W - 1, int(std::max(ax, ax + c * len) + 3 * width));
      const int y0 = std::max(0, int(std::min(ay, ay + s * len) - 3 * width));
      const int y1 = std::min(H - 1, int(std::max(ay, ay + s * len) + 3 * width));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const double t = std::clamp((x - ax) * c + (y - ay) * s, 0.0, len);
          const double d = std::hypot(x - ax - t * c, y - ay - t * s);
          double& p = v[size_t(y) * size_t(W) + size_t(x)];
          p = std::max(p, std::exp(-d * d / (2 * sd * sd)));
        }
    }
    std::normal_distribution<double> n(0, 1);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        pixels[size_t(y) * size_t(W) + size_t(mirrored ? W - 1 - x : x)] =
            UInt8(std::clamp(std::lround(30 + 190 * v[size_t(y) * size_t(W) + size_t(x)] + noise * n(g)), 0L, 255L));
    if (mirrored)
      for (Fibre& f : fibres) f.ax = W - 1 - f.ax, f.c = -f.c;
  }

  // The order of the fibres' directions within a rectangle, each weighted
  // by its length inside it.
  double order(double x0, double y0, double x1, double y1) const {
    double sum = 0, re = 0, im = 0;
    for (const Fibre& f : fibres) {
      double t0 = 0, t1 = f.len;
      auto clip = [&](double p, double d, double lo, double hi) {
        if (std::abs(d) < 1e-12) {
          if (p < lo || p > hi) t1 = -1;
          return;
        }
        const double a = (lo - p) / d, b = (hi - p) / d;
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
      };
      clip(f.ax, f.c, x0, x1);
      clip(f.ay, f.s, y0, y1);
      if (t1 <= t0) continue;
      const double l = t1 - t0, a = 2 * std::atan2(f.s, f.c);
      sum += l;
      re += l * std::cos(a);
      im += l * std::sin(a);
    }
    return sum > 0 ? std::hypot(re, im) / sum : 0;
  }

  // The truth: the mean order of the six quarters of the scene that the
  // coefficient's tiles cover (256 pixels of the half-size image each), and
  // its deviation over them.
  std::pair<double, double> truth() const {
    double t[6], mean = 0, dev = 0;
    for (int k = 0; k < 6; ++k) {
      const int left = std::min(10 + 132 * (k % 3), W / 2 - 256), top = std::min(10 + 134 * (k / 3), H / 2 - 256);
      t[k] = order(2 * left, 2 * top, 2 * left + 512, 2 * top + 512);
      mean += t[k] / 6;
    }
    for (double v : t) dev += (v - mean) * (v - mean) / 6;
    return {mean, std::sqrt(dev)};
  }
};

class Entanglement : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    drive::Script("menu Options > Session Log\n");
    Play();
  }
  void TearDown() override { Stopprogram(); }
  // The coefficient of an image, through the menu, and what the log says of it.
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
  std::string coefficient(const Scene& s) {
    return coefficient(s.W, s.H, [&](int x, int y) { return int(s.pixels[size_t(y) * size_t(s.W) + size_t(x)]); });
  }
};

TEST_F(Entanglement, EachSceneReadsTheOrderOfItsFibresAndRandomNetworksReadTheLeast) {
  const struct {
    int W, H;
  } kSizes[] = {{1080, 875}, {1048, 843}, {1112, 907}};
  const struct {
    const char* name;
    int kind;  // 0 random, 1 within 45 degrees, 2 within 30 degrees, 3 parallel
    int count;
    double len, width, theta, spread;
    bool mirrored;
    double noise;
  } kScenes[] = {
      {"random, 30 fibres", 0, 30, 300, 4, 0, 90, false, 0},
      {"random, 60 fibres 2 wide", 0, 60, 300, 2, 0, 90, false, 0},
      {"random, 120 fibres", 0, 120, 300, 4, 0, 90, false, 0},
      {"random, 120 fibres 1 wide, noise", 0, 120, 300, 1, 0, 90, false, 10},
      {"random, 120 fibres 3 wide, mirrored", 0, 120, 300, 3, 0, 90, true, 0},
      {"random, 300 fibres", 0, 300, 300, 3, 0, 90, false, 20},
      {"random, 400 short", 0, 400, 200, 4, 0, 90, false, 0},
      {"random, 40 long", 0, 40, 600, 4, 0, 90, false, 0},
      {"random, 1000 very short", 0, 1000, 80, 3, 0, 90, false, 0},
      {"random, 120 wide", 0, 120, 300, 10, 0, 90, false, 0},
      {"within 45 of 100", 1, 120, 300, 4, 100, 45, false, 0},
      {"within 45 of 10, 400 short", 1, 400, 200, 4, 10, 45, false, 0},
      {"within 45 of 45, mirrored", 1, 120, 300, 4, 45, 45, true, 0},
      {"within 45 of 135, 2 wide, noise", 1, 120, 300, 2, 135, 45, false, 20},
      {"within 30 of 60", 2, 120, 300, 4, 60, 30, false, 0},
      {"within 30 of 145, few", 2, 60, 400, 6, 145, 30, false, 0},
      {"within 30 of 45, 3 wide, noise", 2, 120, 300, 3, 45, 30, false, 20},
      {"within 30 of 170, mirrored", 2, 120, 300, 4, 170, 30, true, 0},
      {"parallel at 0", 3, 120, 300, 4, 0, 0, false, 0},
      {"parallel at 30, few", 3, 60, 400, 4, 30, 0, false, 0},
      {"parallel at 45", 3, 120, 300, 4, 45, 0, false, 0},
      {"parallel at 45, mirrored", 3, 120, 300, 4, 45, 0, true, 0},
      {"parallel at 75, few and long", 3, 20, 800, 6, 75, 0, false, 0},
      {"parallel at 90, 1 wide", 3, 120, 300, 1, 90, 0, false, 0},
      {"parallel at 135, 2 wide, noise", 3, 120, 300, 2, 135, 0, false, 20},
      {"parallel at 160, many", 3, 400, 200, 4, 160, 0, false, 0},
      {"within 5 of 120", 3, 120, 300, 4, 120, 5, false, 0},
  };
  double lowest[4] = {9, 9, 9, 9}, highest[4] = {-9, -9, -9, -9};
  std::string low[4], high[4], readings;
  unsigned seed = 5;
  for (const auto& s : kScenes) {
    const auto& z = kSizes[seed % 3];
    const std::string what = std::string(s.name) + ", " + std::to_string(z.W) + " x " + std::to_string(z.H);
    const Scene scene(z.W, z.H, s.count, s.len, s.width, s.theta, s.spread, s.mirrored, s.noise, seed++);
    const auto [truth, spread] = scene.truth();
    const std::string log = coefficient(scene);
    EXPECT_EQ(log.find("flat"), std::string::npos) << what << log;
    EXPECT_NE(log.find("0 = no common direction, 1 = all along one\r"), std::string::npos) << what << log;
    readings += what + ": " + std::to_string(Tanglecoeff) + " \xB1 " + std::to_string(Tanglediff) + " (truth " +
                std::to_string(truth) + " \xB1 " + std::to_string(spread) + ")\n";
    // Within a tenth of the truth; noise hides a little more of the order.
    EXPECT_LE(Tanglecoeff, truth + 0.1) << what;
    EXPECT_GE(Tanglecoeff, truth - (s.noise > 0 ? 0.15 : 0.1)) << what;
    EXPECT_NEAR(Tanglediff, spread, 0.1) << what;
    if (Tanglecoeff < lowest[s.kind]) lowest[s.kind] = Tanglecoeff, low[s.kind] = what;
    if (Tanglecoeff > highest[s.kind]) highest[s.kind] = Tanglecoeff, high[s.kind] = what;
  }
  SCOPED_TRACE(readings);
  for (int k = 0; k < 3; ++k)
    EXPECT_LT(highest[k], lowest[k + 1]) << high[k] << " reads " << highest[k] << ", " << low[k + 1] << " "
                                         << lowest[k + 1];
  EXPECT_GT(lowest[3], 0.9) << low[3] << ": one direction";
}

TEST_F(Entanglement, StripesInEveryDirectionReadNearlyOne) {
  for (double angle : {0.0, 37.0, 45.0, 90.0, 120.0, 135.0, 160.0})
    for (double period : {5.0, 9.0, 14.0}) {
      const double c = std::cos(angle * kDeg), s = std::sin(angle * kDeg);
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

// Levelling keeps every height: a tilted, noisy scan with a 5 nm bump at
// every distance from each edge, levelled at load time, by Tilt Plane and
// Quadratic Background (read again from the file) and by Tilt Plane on the
// 8-bit image, keeps the bump's height and the surface's Rq. A range the
// user chose (a selection's) may cut values; the session log says how many.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "measure/calibration.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"
#include "spm/roughness.h"
#include "spm/testing/scans.h"
#include "text/textwindows.h"

namespace {

constexpr double kNmPerCount = 0.01;  // 0.0005 V a count at 20 nm/V
constexpr double kBump = 5.0, kNoise = 0.1;
constexpr int kSide = 5;  // of the square bump

struct Scene {
  int w, h;
  std::vector<double> z;     // nm, row y from the top
  std::vector<double> rough;  // the surface less its plane: noise and bump
  int bx, by;                 // the bump's top-left corner
};

Scene scene(int w, int h, int bx, int by, unsigned seed) {
  Scene s{w, h, std::vector<double>(size_t(w) * h), std::vector<double>(size_t(w) * h), bx, by};
  std::mt19937 g(seed);
  std::normal_distribution<double> n(0, kNoise);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool bump = x >= bx && x < bx + kSide && y >= by && y < by + kSide;
      const double r = n(g) + (bump ? kBump : 0);
      s.rough[size_t(y) * w + x] = r;
      s.z[size_t(y) * w + x] = 0.04 * x - 0.03 * y + 20 + r;
    }
  return s;
}

double rq(const std::vector<double>& v) {
  double m = 0, q = 0;
  for (double a : v) m += a;
  m /= double(v.size());
  for (double a : v) q += (a - m) * (a - m);
  return std::sqrt(q / double(v.size()));
}

class Levelling : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    dir = ::testing::TempDir();
  }
  void TearDown() override { Stopprogram(); }
  // The bump's mean height above the image's mean, in the image's calibration.
  static double bumpheight(const PicInfo* p, const Scene& s) {
    Generatevalues();
    double all = 0, bump = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const double v = Cvalue[UInt8(p->PixelBase[y * p->RowBytes + x])];
        all += v;
        if (x >= s.bx && x < s.bx + kSide && y >= s.by && y < s.by + kSide) bump += v;
      }
    return bump / (kSide * kSide) - all / (double(s.w) * s.h);
  }
  std::string dir;
};

TEST_F(Levelling, TheBumpKeepsItsHeightAtEveryDistanceFromTheEdge) {
  enum Way { kAtLoad, kTiltPlane, kQuadratic, kEightBit };
  const char* names[] = {"at load", "Tilt Plane", "Quadratic Background", "Tilt Plane on 8 bits"};
  unsigned seed = 1;
  for (auto [w, h] : {std::pair{128, 128}, {192, 144}})
    for (int d : {0, 4, 8, 11, 20, -1}) {
      // The bump d pixels from each edge in turn (d = -1: in the middle).
      std::vector<std::pair<int, int>> at;
      if (d < 0) at = {{w / 2, h / 2}};
      else at = {{d, h / 2}, {w - kSide - d, h / 3}, {w / 3, d}, {w / 2, h - kSide - d}};
      for (auto [bx, by] : at)
        for (Way way : {kAtLoad, kTiltPlane, kQuadratic, kEightBit}) {
          const Scene s = scene(w, h, bx, by, seed++);
          const std::string what = std::to_string(w) + "x" + std::to_string(h) + " bump at (" + std::to_string(bx) +
                                   "," + std::to_string(by) + ") " + names[way];
          const std::string file = dir + "/bump.001", tif = dir + "/bump.tif";
          scans::Nanoscopescan(file, w, h, kNmPerCount, [&](int x, int y) { return s.z[size_t(y) * w + x]; }, 2000);
          std::string script = "open " + file + "\n";
          if (way == kTiltPlane) script += "menu SPM > Compensation > Tilt Plane\n";
          if (way == kQuadratic) script += "menu SPM > Compensation > Quadratic Background\n";
          if (way == kEightBit) {
            // The raw scan as an 8-bit image of our own, levelled in its pixels.
            std::remove(tif.c_str());
            script += "menu SPM > Compensation > No Compensation\nfile " + tif +
                      "\nmenu File > Save As...\nmenu File > Close...\nopen " + tif +
                      "\nmenu SPM > Compensation > Tilt Plane\n";
          }
          script += "menu SPM > Calculations > Surface Roughness\n";
          drive::Script(script);
          Play();
          PicInfo* p = Info;
          ASSERT_NE(p, NoInfo) << what;
          ASSERT_EQ(p->ImageWidth, w) << what;
          EXPECT_NEAR(bumpheight(p, s), kBump, 0.5) << what;
          // A cut bump takes half the Rq away. The plane comes from the edges
          // of a band and the bowl from five values at the centre: a bump on
          // the band's edge, and the noise, tilt what is left a little, which
          // only adds to the surface's own Rq.
          const double truth = rq(s.rough);
          EXPECT_GE(Zrms, 0.97 * truth) << what;
          EXPECT_LE(Zrms, 1.25 * truth) << what;
          Closeallimagesquietly();
        }
    }
}

// Tilt Plane over a selection that leaves the bump out takes its range from
// the selection: the bump is cut to the range's end, and the log says how
// many pixels were. Shift takes the whole image's range and cuts nothing.
TEST_F(Levelling, ARangeFromASelectionSaysHowManyPixelsItCuts) {
  const Scene s = scene(160, 120, 120, 30, 99);  // the bump right of the selection
  const std::string file = dir + "/sel.001", tif = dir + "/sel.tif";
  scans::Nanoscopescan(file, s.w, s.h, kNmPerCount, [&](int x, int y) { return s.z[size_t(y) * s.w + x]; }, 2000);
  std::remove(tif.c_str());
  drive::Script("menu Options > Session Log\nopen " + file + "\nmenu SPM > Compensation > No Compensation\nfile " + tif +
                "\nmenu File > Save As...\nmenu File > Close...\nopen " + tif + "\n");
  Play();
  PicInfo* p = Info;
  ASSERT_NE(p, NoInfo);
  Rect c;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &c);
  auto at = [&](int x, int y) { return std::to_string(c.left + x) + " " + std::to_string(c.top + y); };
  for (bool shift : {false, true}) {
    const size_t mark = scans::Logtext().size();
    drive::Script("tool 1\ndrag " + at(10, 60) + " " + at(90, 110) + "\nmenu " + (shift ? "shift " : "") +
                  "SPM > Compensation > Tilt Plane\n");
    Play();
    const std::string log = scans::Logtext().substr(mark);
    int ends = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const UInt8 v = UInt8(p->PixelBase[y * p->RowBytes + x]);
        ends += v == 1 || v == 254;
      }
    const size_t cut = log.find("Display range cuts ");
    if (shift) {
      EXPECT_EQ(cut, std::string::npos) << log;
    } else {
      ASSERT_NE(cut, std::string::npos) << log;
      const int n = std::stoi(log.substr(cut + 19));
      EXPECT_GE(n, kSide * kSide) << "the bump's pixels at least";
      EXPECT_LE(n, ends);
    }
    drive::Script("menu Edit > Undo Compensation\n");
    Play();
  }
}

}  // namespace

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
#include "base/testing/infoshown.h"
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

namespace {

// Line by Line with a rectangle: the rectangle chooses the points each row is
// fitted to, never the range, so every height of the result is kept, in the
// rows the rectangle crosses (levelled) and in the rows it leaves (as they
// were, which the Info window says). A 300 x 200 scan with a jump in every
// row and a bump inside and outside the rectangle's rows, levelled from its
// file and in its 8-bit pixels, with a rectangle inside, at the top left,
// at the bottom right, the whole image and none; an offset fit (which keeps
// the differences along each row) and a linear one.
TEST_F(Levelling, LineByLineWithARectangleKeepsEveryHeight) {
  constexpr int w = 300, h = 200;
  std::mt19937 g(5);
  std::uniform_real_distribution<double> jump(-2, 2);
  std::normal_distribution<double> noise(0, kNoise);
  std::vector<double> row(h);
  for (double& r : row) r = jump(g);
  std::vector<double> z(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool bump = (x >= 100 && x < 105 && y >= 90 && y < 95) || (x >= 20 && x < 25 && y >= 170 && y < 175);
      z[size_t(y) * w + x] = 0.04 * x - 0.03 * y + 20 + row[size_t(y)] + noise(g) + (bump ? kBump : 0);
    }
  const std::string file = dir + "/lbl.001", tif = dir + "/lbl.tif";
  scans::Nanoscopescan(file, w, h, kNmPerCount, [&](int x, int y) { return z[size_t(y) * w + x]; }, 2000);
  std::remove(tif.c_str());
  drive::Script("open " + file + "\nmenu SPM > Compensation > No Compensation\nfile " + tif +
                "\nmenu File > Save As...\nmenu File > Close...\n");
  Play();
  struct Box {
    const char* name;
    int left, top, right, bottom;  // none: 0 0 0 0; the whole image: Select All
  } boxes[] = {{"inside", 60, 50, 240, 150},      {"at the top left", 0, 0, 120, 90},
               {"at the bottom right", 180, 110, 300, 200}, {"the whole image", 0, 0, w, h},
               {"no selection", 0, 0, 0, 0}};
  for (bool eightBit : {false, true})
    for (const char* item : {"Line by Line, Offset", "Line by Line, Linear"})
      for (const Box& b : boxes) {
        const bool offset = std::string(item).find("Offset") != std::string::npos;
        const std::string what = std::string(b.name) + ", " + item + (eightBit ? ", in 8 bits" : ", from the file");
        drive::Script("open " + (eightBit ? tif : file) + "\n");
        Play();
        PicInfo* p = Info;
        ASSERT_NE(p, NoInfo) << what;
        ASSERT_EQ(p->ImageWidth, w) << what;
        const double before = std::fabs(p->Coefficients[1]);
        Rect c;
        GetWindowBounds(p->Wptr, kWindowContentRgn, &c);
        auto at = [&](int x, int y) { return std::to_string(c.left + x) + " " + std::to_string(c.top + y); };
        std::string sel;
        if (b.right == w && b.bottom == h && b.left == 0 && b.top == 0) sel = "menu Edit > Select All\n";
        else if (b.right > 0) sel = "tool 1\ndrag " + at(b.left, b.top) + " " + at(b.right, b.bottom) + "\n";
        drive::Script(sel + "menu SPM > Compensation > " + item + "\n");
        Play();
        const int fitted = b.right > 0 ? b.bottom - b.top : h;
        if (fitted < h) {
          EXPECT_TRUE(Infowindowshows(Str255("Line by line: ") + Str255(std::to_string(h - fitted)) + " of " +
                                      Str255(std::to_string(h)) +
                                      " rows\rhave fewer than 5 points to fit\rin the selection and are\rleft as they were."))
              << what;
        }
        Generatevalues();
        const double step = std::fabs(p->Coefficients[1]);
        // Only the extremes lie at the range's ends (a few pixels share them).
        int ends = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const UInt8 v = UInt8(p->PixelBase[y * p->RowBytes + x]);
            ends += v <= 1 || v >= 254;
          }
        EXPECT_LE(ends, w * h / 1000) << what;
        // An offset fit keeps every difference along each row, up to the steps of the levels.
        if (offset) {
          const double tolerance = 1.01 * (step + (eightBit ? before : 0.0)) + kNmPerCount;
          double worst = 0;
          int worstrow = -1;
          for (int y = 0; y < h; ++y) {
            double lo = 1e9, hi = -1e9;
            for (int x = 0; x < w; ++x) {
              const double d = Cvalue[UInt8(p->PixelBase[y * p->RowBytes + x])] - z[size_t(y) * w + x];
              lo = std::min(lo, d);
              hi = std::max(hi, d);
            }
            if (hi - lo > worst) worst = hi - lo, worstrow = y;
          }
          EXPECT_LE(worst, tolerance) << what << " row " << worstrow;
        }
        Closeallimagesquietly();
      }
}

}  // namespace

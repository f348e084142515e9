// Video preparation on generated videos: the frame rectangle, the window of
// a registration, the measured shifts, the remap, the shift series, the
// triage and the whole preparation of a jittered video.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcaframe.h"
#include "microcirculation/mcagoodvideo.h"
#include "microcirculation/mcaregister.h"
#include "microcirculation/mcaremap.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/mcasavestack.h"
#include "microcirculation/mcastabilise.h"
#include "microcirculation/mcatriage.h"
#include "microcirculation/testing/mcatest.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace fs = std::filesystem;

namespace {

// Checks the preparation steps on small synthetic videos against fixed expected values. The steps
// exchange data through process-wide globals: the fixture's helper sets Mcavideoinfo and
// Numframes, a step runs, and the test reads its result from Mcavalidrect, Roiarray or Sh. Fixture
// tests run between starting and stopping the program, while the plain ones work on local arrays
// or fill the shared tables themselves. These globals outlive a single test, so a test must set
// what it depends on before calling a step.
class Mcaprepare : public ::testing::Test {
 protected:
  void SetUp() override { mcatest::Start(); }
  // The registration pass is a global too, so it is released here even when a failed assertion
  // ends a test early.
  void TearDown() override {
    Closeregistrationimages();
    drive::Headless().clear();
    Stopprogram();
  }
  // Registration takes the video and its length from these two globals, not from arguments. A
  // second call within a test makes the new stack the current one.
  PicInfo* video(SInt16 n, SInt16 w, SInt16 h, const mcatest::Framefn& f) {
    PicInfo* p = mcatest::Makestack(n, w, h, "clip", f);
    Mcavideoinfo = p;
    Numframes = n;
    return p;
  }
};

// Tissue displaced by (dx, dy): the content lies dx to the right.
UInt8 moved(double x, double y, double dx, double dy) { return mcatest::Tissue(x - dx, y - dy); }

TEST_F(Mcaprepare, TheFrameRectangleFollowsTheFirstDarkPixelOfEachScan) {
  struct Case {
    SInt32 darkCol, darkRow;  // -1: none
    Rect want;                // top, left, bottom, right
  } cases[] = {
      {-1, -1, {0, 0, 300, 320}},
      // Column 128 is also the column of the top and bottom scans, row 128 the row of the side scans.
      {128, -1, {129, 128, 172, 320}},
      {-1, 128, {129, 128, 300, 192}},
      {20, 10, {11, 20, 300, 320}},
  };
  for (const Case& c : cases) {
    Killroi();
    video(2, 320, 300, [&](SInt32, SInt32 x, SInt32 y) -> UInt8 {
      if (x == c.darkCol || y == c.darkRow) return 250;
      if (x >= 300 || y >= 280) return 245;  // the camera border right and below
      return 100;
    });
    Setframerect();
    // A 300 or 320 in the table means that no dark line cuts the far edge. The camera border then
    // decides, at row 280 and column 300. The other far edges are set by the dark line, 172 being
    // 300 - 128 and 192 being 320 - 128.
    const Rect want{c.want.top, c.want.left, SInt16(c.want.bottom == 300 ? 280 : c.want.bottom),
                    SInt16(c.want.right == 320 ? 300 : c.want.right)};
    EXPECT_EQ(Mcavalidrect.top, want.top) << c.darkCol << "," << c.darkRow;
    EXPECT_EQ(Mcavalidrect.left, want.left);
    EXPECT_EQ(Mcavalidrect.bottom, want.bottom);
    EXPECT_EQ(Mcavalidrect.right, want.right);
  }
  // A frame under 256 pixels is scanned within itself.
  video(2, 100, 90, [](SInt32, SInt32, SInt32) -> UInt8 { return 100; });
  Setframerect();
  EXPECT_EQ(Mcavalidrect.right, 100);
  EXPECT_EQ(Mcavalidrect.bottom, 90);
}

TEST_F(Mcaprepare, ValidRectanglesTheirAreaAndTheAdjustment) {
  PicInfo* p = video(2, 720, 576, [](SInt32, SInt32, SInt32) -> UInt8 { return 100; });
  Setframerect();
  Savevalidrects();
  // The first rectangle is the whole frame, the second lies 20 pixels inside it on each side: 720
  // - 40 = 680 and 576 - 40 = 536. The area belongs to the second one: 680 x 536 = 364,480 pixels,
  // expected as 0.36448.
  EXPECT_EQ(Roiarray[1].rect.right - Roiarray[1].rect.left, 720);
  EXPECT_EQ(Roiarray[2].rect.right - Roiarray[2].rect.left, 680);
  EXPECT_EQ(Roiarray[2].rect.bottom - Roiarray[2].rect.top, 536);
  EXPECT_EQ(Roiarray[1].name.str(), "1  ReMap Valid Rect");
  EXPECT_EQ(Roiarray[2].name.str(), "2  Vessel Valid Rect");
  EXPECT_NEAR(Mcavalidrectarea, 0.36448, 1e-9);
  // Zero shifts still widen about the centre column, then clamp and even.
  for (auto& f : Sh) f = {};
  Numframes = 2;
  // The order is top, left, bottom, right. About centre column 360 both distances grow by a factor
  // near 1.0927: 259 becomes 283.01 on the left and 241 becomes 263.34 on the right. Top and
  // bottom only go up to the next even number.
  Mcavalidrect = Rect{37, 101, 401, 601};
  Adjustvalidrect();
  EXPECT_EQ(Roiarray[1].rect.top, 38);
  EXPECT_EQ(Roiarray[1].rect.left, 78);    // 76.99 -> 77 -> 78
  EXPECT_EQ(Roiarray[1].rect.right, 624);  // 623.34 -> 623 -> 624
  EXPECT_EQ(Roiarray[1].rect.bottom, 402);
  // Shifts widen by their extremes; an odd frame keeps the right edge inside.
  PicInfo* odd = video(2, 301, 299, [](SInt32, SInt32, SInt32) -> UInt8 { return 100; });
  (void)p;
  // One positive and one negative shift, in different frames and squares, give both extremes a
  // value. In a frame 301 wide the right edge can then be 300 at most, since it must be even.
  Sh[1][2].x = 5;
  Sh[2][1].x = -3;
  Mcavalidrect = Rect{0, 0, 299, 301};
  Adjustvalidrect();
  EXPECT_LE(Roiarray[1].rect.right, odd->ImageWidth);
  EXPECT_LE(Roiarray[1].rect.bottom, odd->ImageHeight);
  EXPECT_EQ(Roiarray[1].rect.right % 2, 0);
}

TEST(Mcaregisterparts, WindowsAndContrastLimits) {
  // The pairs 4 and 5, and 95 and 96, stand on either side of the two switches. Frame 5 is the
  // first and frame 95 the last to get a full window of nine frames.
  struct Case {
    SInt32 a, n, first, last;
  } cases[] = {{1, 100, 1, 4}, {4, 100, 1, 4}, {5, 100, 1, 9}, {95, 100, 91, 99}, {96, 100, 96, 100}, {100, 100, 96, 100}};
  for (const Case& c : cases) {
    SInt32 f = 0, l = 0;
    Framewindow(c.a, c.n, f, l);
    EXPECT_EQ(f, c.first) << c.a;
    EXPECT_EQ(l, c.last) << c.a;
  }
  std::array<SInt32, 256> h{};
  SInt32 lo = -1, hi = -1;
  // Bins 2 and 252 lie outside the peak search, which covers 5 to 249, so the peak stays 0 and so
  // does the lower limit. The upper scan starts at that lower limit and therefore still meets bin
  // 2.
  h[2] = 50;
  h[252] = 9;
  Contrastlimits(h, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 2) << "the last bin below 250 above 0 div 32";
  h[40] = 320;
  h[41] = 320;  // a tie keeps the earlier bin
  h[200] = 11;  // above 320 div 32 = 10
  h[220] = 10;  // not above it
  Contrastlimits(h, lo, hi);
  EXPECT_EQ(lo, 40);
  EXPECT_EQ(hi, 200);
}

TEST_F(Mcaprepare, ShiftsOfAMovedVideoAreMeasuredAtEverySquare) {
  // The content jumps once, midway. The windows used below are frames 4 to 12 for the reference, 1
  // to 4 for frame 4 and 26 to 30 for frame 26, so none mixes the two positions in its maximum.
  video(30, 360, 320, [](SInt32 k, SInt32 x, SInt32 y) { return k <= 15 ? moved(x, y, 0, 0) : moved(x, y, 3, 2); });
  ASSERT_TRUE(Openregistrationimages());
  // The reference has to exist first: without it a measurement returns silently and leaves Sh as
  // it was.
  Makereferenceffts(8);
  Measurequadrantshifts(4);
  Measurequadrantshifts(26);
  for (size_t q = 1; q <= 4; ++q) {
    // Exact comparison is right here, because a measured shift is the position of a peak on the
    // pixel grid and so a whole number.
    EXPECT_EQ(Sh[4][q].x, 0) << q;
    EXPECT_EQ(Sh[4][q].y, 0) << q;
    EXPECT_EQ(Sh[26][q].x, 3) << q;
    EXPECT_EQ(Sh[26][q].y, 2) << q;
  }
  Closeregistrationimages();
  // Frames too small for the squares open no pass.
  video(10, 200, 300, [](SInt32, SInt32 x, SInt32 y) { return moved(x, y, 0, 0); });
  // The width of 200 alone is enough to refuse the video, although the height of 300 would do.
  EXPECT_FALSE(Openregistrationimages());
}

TEST(Mcaremapparts, IdentityAndShiftedWarps) {
  const SInt32 w = 300, h = 260;
  std::vector<UInt8> src(size_t(w * h)), dst(size_t(w * h));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) src[size_t(y * w + x)] = mcatest::Tissue(x, y);
  const Rect c{128, 128, SInt16(h - 128), SInt16(w - 128)};
  std::array<Mcapoint, 5> p{};
  // The warp points are the corners of the centre rectangle itself, so each output pixel should
  // sample its own position, also far outside that small rectangle, where the mapping is
  // extrapolated.
  p[1] = {double(c.left), double(c.top)};
  p[2] = {double(c.right), double(c.top)};
  p[3] = {double(c.left), double(c.bottom)};
  p[4] = {double(c.right), double(c.bottom)};
  Remapplane(src.data(), dst.data(), w, h, w, p, c, 7);
  SInt32 differ = 0;
  // The last row and column are left out: interpolation needs a neighbour to the right and below,
  // so they take the background even under an identity warp.
  for (SInt32 y = 0; y < h - 1; ++y)
    for (SInt32 x = 0; x < w - 1; ++x) differ += dst[size_t(y * w + x)] != src[size_t(y * w + x)];
  EXPECT_EQ(differ, 0);
  for (Mcapoint& q : p) q.x += 4;
  Remapplane(src.data(), dst.data(), w, h, w, p, c, 7);
  EXPECT_EQ(dst[size_t(100 * w + 50)], src[size_t(100 * w + 54)]);
  // Column 297 would sample column 301, which a plane 300 wide does not have.
  EXPECT_EQ(dst[size_t(100 * w + w - 3)], 7) << "beyond column W - 2";
  // Parallel lines meet far away along their direction.
  const Mcapoint far = Intersectlines({0, 0}, {1, 0}, {0, 5}, {3, 5});
  EXPECT_EQ(far.x, 1e10);
  EXPECT_EQ(far.y, 0);
}

TEST(Mcashiftseries, InterpolationSmoothingAndAssessment) {
  for (auto& f : Sh) f = {};
  Numframes = 86;
  for (SInt32 f = 5; f <= 85; f += 5)
    for (size_t q = 1; q <= 4; ++q) Sh[size_t(f)][q] = Mcashift{f == 10 ? 5.0 : 0.0, 0};
  Interpolateshifts();
  // Frame 5 holds 0 and frame 10 holds 5, so frame 7 lies two fifths of the way up.
  EXPECT_DOUBLE_EQ(Sh[7][1].x, 2.0);
  EXPECT_DOUBLE_EQ(Sh[2][1].x, 0.0);   // frames 1..4 take frame 5
  EXPECT_DOUBLE_EQ(Sh[86][3].x, 0.0);  // after the last multiple of 5
  // These marks are set after the interpolation, which would otherwise overwrite them, and differ
  // from their neighbours so that any smoothing of them would show.
  Sh[1][1].x = 9;
  Sh[84][1].x = 4;
  Smoothshifts();
  EXPECT_EQ(Sh[1][1].x, 9) << "the first four frames are never changed";
  EXPECT_EQ(Sh[84][1].x, 4) << "nor the last four";
  // The interpolated triangle, from 0 at frame 5 up to 5 at frame 10 and back to 0 at frame 15,
  // must be flattened without vanishing.
  EXPECT_GT(Sh[10][1].x, 0);
  EXPECT_LT(Sh[10][1].x, 2);
  // A uniform drift is no magnification, rotation or skew.
  Centrerect = Rect{128, 128, 448, 592};
  for (size_t q = 1; q <= 4; ++q) Sh[5][q] = Mcashift{3, -2};
  EXPECT_EQ(Assessframestability(5).str(), "F  5  M=1.000  R= 0.0\xA1  S= 0");
  // A turn moves square 1 and square 4 in opposite directions.
  const double t = 1.0 * M_PI / 180;
  const double cx = 360, cy = 288;
  const double xs[5] = {0, 128, 592, 128, 592}, ys[5] = {0, 128, 128, 448, 448};
  for (size_t q = 1; q <= 4; ++q) {
    const double dx = xs[q] - cx, dy = ys[q] - cy;
    // Each shift is the rotated offset from the centre minus the offset itself. For one degree,
    // square 1 at (-232, -160) moves by about (2.8, -4.0) and square 4 by the opposite amount.
    Sh[5][q] = Mcashift{dx * std::cos(t) - dy * std::sin(t) - dx, dx * std::sin(t) + dy * std::cos(t) - dy};
  }
  EXPECT_NE(Assessframestability(5).str().find("R= 1.0"), std::string::npos) << Assessframestability(5).str();
}

TEST_F(Mcaprepare, PreparedNamesNeverOverwriteAnEarlierOne) {
  const fs::path dir = fs::temp_directory_path() / "mca_names";
  // Files left by an earlier run would change the numbers expected below.
  fs::remove_all(dir);
  fs::create_directories(dir);
  FSSpec video;
  std::ofstream(dir / "v.avi") << "x";
  FSSpecFromPath((dir / "v.avi").string(), &video);
  const std::string title35 = "abcdefghijklmnopqrstuvwxyz0123456789";
  EXPECT_EQ(Preparedvideospec(title35.substr(0, 35), video).name.str(), title35.substr(0, 30));
  // The cut after 30 characters ends on the space, which is dropped as well, leaving 29.
  EXPECT_EQ(Preparedvideospec("abcdefghijklmnopqrstuvwxyz012 45", video).name.str(), "abcdefghijklmnopqrstuvwxyz012");
  std::ofstream(dir / "clip") << "x";
  std::ofstream(dir / "clip2") << "x";
  EXPECT_EQ(Preparedvideospec("clip", video).name.str(), "clip3");
  // With 2 to 9 taken, the number must grow to a second digit.
  for (int k = 3; k <= 9; ++k) std::ofstream(dir / ("clip" + std::to_string(k))) << "x";
  EXPECT_EQ(Preparedvideospec("clip", video).name.str(), "clip10");
}

}  // namespace

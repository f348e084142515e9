// Overlap: the blending weights, and two views of one scene joined from
// features clicked in both, chosen from the Astro menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/records.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "process/overlap.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/specialmenus.h"

namespace {

namespace fs = std::filesystem;

// The 20-wide second picture sits at dx 10, so columns 10 to 19 are shared, columns 0 to 9 come
// from the first alone and 20 to 29 from the second alone. An even mix of 100 and 200 is 150,
// which is why the shared columns are compared with that.
TEST(Overlapweight, FallsOffTowardTheEdges) {
  EXPECT_LT(Overlapweight(0, 50, 100, 100), Overlapweight(10, 50, 100, 100));
  // Columns 49 and 50 each lie 49 pixels from their nearer edge (0 and 99), so their weights must
  // match.
  EXPECT_NEAR(Overlapweight(49, 49, 100, 100), Overlapweight(50, 50, 100, 100), 1e-9);
  // Where the second picture's edge lies inside the first, the first dominates.
  std::vector<UInt8> a(20 * 10, 100), b(20 * 10, 200), out(30 * 10, 0);
  Overlapplanes(Pixelplane{a.data(), 20, 20, 10}, Pixelplane{b.data(), 20, 20, 10}, 10, 0,
                Pixelplane{out.data(), 30, 30, 10});
  EXPECT_EQ(out[5 * 30 + 2], 100);
  EXPECT_EQ(out[5 * 30 + 25], 200);
  EXPECT_LT(out[5 * 30 + 10], 150) << "on the second's left edge the first counts more";
  EXPECT_GT(out[5 * 30 + 19], 150) << "on the first's right edge the second counts more";
}

class Overlap : public ProcessCommand {
 protected:
  // The empty marker file is on disk before the base set-up runs, so whatever that starts can
  // already find it. Keep this order.
  void SetUp() override {
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr) << "run through ctest, which gives the test a home";
    marker = fs::path(data) / "orvane" / kAstroMarker;
    fs::create_directories(marker.parent_path());
    std::ofstream(marker).flush();
    ProcessCommand::SetUp();
  }
  // Pictures are numbered from 1 and are marked unchanged while they are still listed, before the
  // base class tears down. The error_code form of remove keeps a missing marker from throwing.
  void TearDown() override {
    for (SInt16 i = 1; i <= Npics; ++i) Getinfoptr(i)->Changes = false;
    ProcessCommand::TearDown();
    std::error_code ec;
    fs::remove(marker, ec);
  }
  // Turns picture coordinates into screen ones by adding the content area's corner, so it holds
  // only for a window shown unscrolled at one screen pixel per image pixel. Point takes the
  // vertical value first.
  static Point screenof(const PicInfo* p, SInt32 x, SInt32 y) {
    Rect r;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
    return Point{SInt16(r.top + y), SInt16(r.left + x)};
  }
  fs::path marker;
};

// Copies a w x h window out of a picture bw wide, row by row. Nothing is bounds-checked, so the
// window must fit: left 20 and width 120 reach column 139 of 200.
std::vector<UInt8> cut(const std::vector<UInt8>& big, SInt32 bw, SInt32 left, SInt32 top, SInt32 w, SInt32 h) {
  std::vector<UInt8> v(size_t(w) * size_t(h));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) v[size_t(y * w + x)] = big[size_t((y + top) * bw + x + left)];
  return v;
}

TEST_F(Overlap, ClickedFeaturesJoinTwoViews) {
  ASSERT_NE(Astromenuh, nullptr);
  const std::vector<UInt8> big = Texture(200, 150, 4);
  // A feature at p in the second view lies at p + (30, -12) in the first.
  PicInfo* first = image(120, 90, cut(big, 200, 20, 30, 120, 90), "first.tif");
  PicInfo* second = image(120, 90, cut(big, 200, 50, 18, 120, 90), "second.tif");
  Info = first;
  SelectWindow(first->Wptr);
  const std::pair<int, int> features[] = {{40, 20}, {80, 30}, {100, 60}};
  for (auto [x, y] : features) {
    const Point s = screenof(first, x, y);
    drive::Click(s.h, s.v);
  }
  // Done: a click in the second view where the first does not cover it.
  const Point done = screenof(second, 115, 85);
  drive::Click(done.h, done.v);
  for (auto [x, y] : features) {
    // Same scene point in the second view's coordinates: (40, 20) in the first becomes (10, 32)
    // here. The features must be clicked in the same order as before to pair up.
    const Point s = screenof(second, x - 30, y + 12);
    drive::Click(s.h, s.v);
  }
  Domenuitem(Astromenuh, 15);
  PicInfo* r = Info;
  ASSERT_EQ(r->Title.str(), "Overlap");
  // The offset (30, -12) widens 120 to 150 and heightens 90 to 102.
  EXPECT_EQ(r->ImageWidth, 150);
  EXPECT_EQ(r->ImageHeight, 102);
  // Rows are stepped by RowBytes, which may exceed the image width.
  auto at = [](const PicInfo* p, SInt32 x, SInt32 y) { return int(UInt8(p->PixelBase[y * p->RowBytes + x])); };
  // The first view at (0, 12), the second at (30, 0); where they overlap both agree.
  EXPECT_EQ(at(r, 5, 50), at(first, 5, 38));
  EXPECT_EQ(at(r, 145, 5), at(second, 115, 5));
  // The samples stay inside the shared area, columns 30 to 119 and rows 12 to 89 of the result.
  // One grey level of difference is allowed for rounding in the blend.
  for (SInt32 y = 20; y < 90; y += 17)
    for (SInt32 x = 40; x < 110; x += 13) EXPECT_NEAR(at(r, x, y), at(first, x, y - 12), 1) << x << "," << y;
}

TEST_F(Overlap, TwentyFeaturesThenTheClickThatChoosesTheSecondView) {
  const std::vector<UInt8> big = Texture(200, 150, 8);
  PicInfo* first = image(120, 90, cut(big, 200, 20, 30, 120, 90), "first.tif");
  PicInfo* second = image(120, 90, cut(big, 200, 10, 30, 120, 90), "second.tif");
  Info = first;
  SelectWindow(first->Wptr);
  // All twenty clicks fall inside the first view; only the next one ends the list.
  for (SInt32 i = 0; i < 20; ++i) {
    const Point s = screenof(first, 20 + 4 * i, 10 + 2 * i);
    drive::Click(s.h, s.v);
  }
  const Point done = screenof(second, 115, 85);
  drive::Click(done.h, done.v);
  for (SInt32 i = 0; i < 20; ++i) {
    // The second view was cut 10 columns further left, so each feature appears 10 pixels further
    // right in it.
    const Point s = screenof(second, 20 + 4 * i + 10, 10 + 2 * i);
    drive::Click(s.h, s.v);
  }
  Domenuitem(Astromenuh, 15);
  ASSERT_EQ(Info->Title.str(), "Overlap");
  EXPECT_EQ(Info->ImageWidth, 130) << "the second view lies 10 left of the first";
  EXPECT_EQ(Info->ImageHeight, 90);
}

TEST_F(Overlap, NoFeatureAborts) {
  PicInfo* first = image(60, 40, std::vector<UInt8>(2400, 9), "a.tif");
  PicInfo* second = image(60, 40, std::vector<UInt8>(2400, 9), "b.tif");
  Info = first;
  SelectWindow(first->Wptr);
  const Point done = screenof(second, 55, 35);
  drive::Click(done.h, done.v);
  // Counted after both pictures are open, so an unchanged count means the command opened no
  // result.
  const SInt16 before = Npics;
  Domenuitem(Astromenuh, 15);
  EXPECT_EQ(Npics, before);
}

}  // namespace

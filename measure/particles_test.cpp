// Analyze Particles on small binary images whose particles are known, chosen
// from the Analyze menu and answered in its dialog as a user does.
#include "measure/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "display/undo.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

void choose(SInt16 menu, SInt16 item) {
  Updateallmenus();
  Domenucommand((SInt32(menu) << 16) | item);
}

class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    InvertYCoordinates = false;  // centroids as the image's rows count them
    Mcount = 0;
    UnsavedResults = false;
    Measurements = Measurementbit(0) | Measurementbit(1) | Measurementbit(3) | Measurementbit(5);
    Updatefitellipse();
    MinParticleSize = 1;
    MaxParticleSize = 999999;
    LabelParticles = OutlineParticles = IgnoreParticlesTouchingEdge = IncludeHoles = false;
    APReset = APstopAtMax = false;
  }
  void TearDown() override {
    Mcount = 0;
    UnsavedResults = false;
    LabelParticles = OutlineParticles = IgnoreParticlesTouchingEdge = IncludeHoles = false;
    Stopprogram();
  }

  // '#' is 255, anything else 0: a binary image.
  static PicInfo* image(const std::vector<std::string>& rows) {
    const SInt16 h = SInt16(rows.size()), w = SInt16(rows[0].size());
    EXPECT_TRUE(Newpicwindow("particles", w, h));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x)
        p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = rows[size_t(y)][size_t(x)] == '#' ? char(255) : 0;
    Generatevalues();
    return p;
  }
  // The menu command with the dialog's check boxes clicked and limits typed.
  static void analyze(const std::vector<SInt16>& clicks = {}, const char* minSize = nullptr) {
    if (minSize) dialogdrive::TypeInItem(6, minSize);
    for (SInt16 c : clicks) dialogdrive::ClickItem(c);
    dialogdrive::ClickItem(1);
    choose(kAnalyzeMenuID, 2);
  }
};

// Centroids are means of pixel indices.
struct Row {
  double area, perimeter, x, y;
};
// A traced perimeter: the outline's edges, each corner cut to its diagonal.
double P(double edges, SInt32 corners) { return edges - corners * (2.0 - std::sqrt(2.0)); }

TEST_F(ParticlesTest, KnownParticlesAreCountedAndMeasured) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<SInt16> clicks;  // dialog items: 10 ignore edge, 11 holes
    const char* minSize;
    std::vector<Row> want;       // in scan order of their top-left pixels
  };
  const std::vector<Case> cases = {
      {"one pixel", {"......", "..#...", "......"}, {}, nullptr, {{1, P(4, 2), 2, 1}}},
      {"square and bar",
       {"..........", ".###......", ".###..###.", ".###......", ".........."},
       {},
       nullptr,
       {{9, P(12, 4), 2, 2}, {3, P(8, 2), 7, 2}}},
      // Touching only at a corner: 8-connected, one particle.
      {"diagonal chain", {".....", ".#...", "..#..", "...#.", "....."}, {}, nullptr, {{3, P(12, 6), 2, 2}}},
      {"ring", {".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#####.", "......."}, {}, nullptr,
       {{16, P(20, 4), 3, 3}}},
      {"ring with its hole", {".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#####.", "......."}, {11},
       nullptr, {{25, P(20, 4), 3, 3}}},
      {"edge particle kept", {"##....", "##..#.", "......"}, {}, nullptr, {{4, P(8, 4), 0.5, 0.5}, {1, P(4, 2), 4, 1}}},
      {"edge particle rejected", {"##....", "##..#.", "......"}, {10}, nullptr, {{1, P(4, 2), 4, 1}}},
      {"too small", {"##....", "##..#.", "......"}, {}, "2", {{4, P(8, 4), 0.5, 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mcount = 0;
    UnsavedResults = false;
    MinParticleSize = 1;
    IgnoreParticlesTouchingEdge = IncludeHoles = false;
    PicInfo* p = image(c.rows);
    analyze(c.clicks, c.minSize);
    ASSERT_EQ(Mcount, SInt32(c.want.size()));
    for (size_t i = 0; i < c.want.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_FLOAT_EQ(Marea[i + 1], single(c.want[i].area));
      EXPECT_NEAR(Perimlen[i + 1], c.want[i].perimeter, 1e-4);
      EXPECT_FLOAT_EQ(Xcenter[i + 1], single(c.want[i].x));
      EXPECT_FLOAT_EQ(Ycenter[i + 1], single(c.want[i].y));
    }
    // Every particle pixel is erased to the binary erase level, none left at 255.
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x) EXPECT_NE(UInt8(p->PixelBase[y * p->RowBytes + x]), 255);
    EXPECT_EQ(Whattoundo, 1);
    EXPECT_FALSE(Analyzingparticles);
    Closeallimagesquietly();
  }
}

TEST_F(ParticlesTest, OutlinesLabelsAndUndo) {
  std::vector<std::string> rows(18, std::string(20, '.'));
  for (SInt32 y = 1; y <= 14; ++y) rows[size_t(y)].replace(1, 14, 14, '#');
  PicInfo* p = image(rows);
  analyze({8, 9});  // label and outline
  ASSERT_EQ(Mcount, 1);
  const UInt8* px = reinterpret_cast<const UInt8*>(p->PixelBase);
  auto at = [&](SInt32 x, SInt32 y) { return px[y * p->RowBytes + x]; };
  // Binary mode: the outline in 254 on the particle's border, the inside erased to 128.
  EXPECT_EQ(at(1, 1), 254);
  EXPECT_EQ(at(14, 2), 254);
  EXPECT_EQ(at(2, 2), 128);
  // The label "1" is drawn at the centroid (8, 8) on a box of 0.
  SInt32 zeros = 0, inverted = 0;
  for (SInt32 y = 3; y <= 16; ++y)
    for (SInt32 x = 3; x <= 14; ++x) {
      if (at(x, y) == 0) ++zeros;
      if (at(x, y) == 255) ++inverted;
    }
  EXPECT_GT(zeros, 20);
  EXPECT_GT(inverted, 3);  // the digit's pixels
  EXPECT_EQ(at(1, 16), 0);  // the background is untouched
  // Undo brings back the particle.
  choose(kEditMenuID, 1);
  EXPECT_EQ(at(2, 2), 255);
  EXPECT_EQ(at(8, 8), 255);
}

TEST_F(ParticlesTest, SelectionDecidesWhichParticlesCount) {
  PicInfo* p = image({"..........", "###....##.", "###....##.", "..........", ".......##."});
  // A selection over the right half: the left particle misses it, the
  // bottom-right one lies in it.
  p->RoiType = kRoiRectangle;
  p->RoiRect = MakeRect(0, 5, 5, 10);
  Makeregion();
  p->RoiShowing = true;
  analyze();
  ASSERT_EQ(Mcount, 2);
  EXPECT_FLOAT_EQ(Xcenter[1], 7.5);
  EXPECT_FLOAT_EQ(Ycenter[1], 1.5);
  EXPECT_FLOAT_EQ(Xcenter[2], 7.5);
  EXPECT_FLOAT_EQ(Ycenter[2], 4);
}

TEST_F(ParticlesTest, DialogLimitsAndCancel) {
  image({"...", ".#.", "..."});
  dialogdrive::TypeInItem(6, "500");
  dialogdrive::TypeInItem(7, "100");
  dialogdrive::ClickItem(2);
  choose(kAnalyzeMenuID, 2);
  EXPECT_EQ(Mcount, 0);
  EXPECT_EQ(MinParticleSize, 1);
  EXPECT_EQ(MaxParticleSize, 999999);
}

TEST_F(ParticlesTest, AFullTableKeepsEarlierRows) {
  // The table is full of earlier rows: new particles get no row, and a
  // rejected one must not take the last earlier row away.
  Mcount = MaxMeasLong;
  Marea[size_t(Mcount)] = 77;
  image({"......", ".#..##", "......"});
  analyze({10});  // the right particle touches the edge and is rejected
  EXPECT_EQ(Mcount, MaxMeasLong);
  EXPECT_FLOAT_EQ(Marea[size_t(Mcount)], 77);
}

TEST_F(ParticlesTest, FixedOptionEntryThresholdsAndRestoresSettings) {
  PicInfo* p = image({"......", ".#....", "....#.", "......"});
  // Grey particles on a darker background, found by the threshold.
  for (SInt32 i = 0; i < p->RowBytes * p->ImageHeight; ++i)
    p->PixelBase[i] = p->PixelBase[i] ? char(200) : char(30);
  LabelParticles = true;
  MinParticleSize = 5;
  const UInt32 before = Measurements;
  SInt32 count = 0;
  Doparticleanalysisxy(100, 1, 1000, count);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(LabelParticles);
  EXPECT_EQ(MinParticleSize, 5);
  EXPECT_EQ(Measurements, before);
  EXPECT_FALSE(Macro);
}

TEST_F(ParticlesTest, SkeletonBecomesAFreeLine) {
  // An L of one-pixel width: the walk starts at its upper end.
  PicInfo* p = image({"........", ".#......", ".#......", ".#......", ".####...", "........"});
  choose(kBinaryMenuID, 13);
  EXPECT_EQ(p->RoiType, kRoiFreeLine);
  EXPECT_TRUE(p->RoiShowing);
  // The walked pixels are 127, the last one stays.
  EXPECT_EQ(UInt8(p->PixelBase[1 * p->RowBytes + 1]), 127);
  EXPECT_EQ(UInt8(p->PixelBase[4 * p->RowBytes + 3]), 127);
  EXPECT_EQ(UInt8(p->PixelBase[4 * p->RowBytes + 4]), 255);
  Closeallimagesquietly();
  // A closed ring has no end point.
  PicInfo* q = image({".....", ".###.", ".#.#.", ".###.", "....."});
  choose(kBinaryMenuID, 13);
  EXPECT_NE(q->RoiType, kRoiFreeLine);
  EXPECT_EQ(UInt8(q->PixelBase[1 * q->RowBytes + 1]), 255);
}

}  // namespace

namespace {

// An image over the undo buffer is refused, and the message says which
// setting would let it through.
TEST_F(ParticlesTest, ImageOverTheUndoBufferNamesTheSettingToRaise) {
  const SInt32 side = 4200;  // 4200 x 4200 bytes is over the 16 MiB default
  ASSERT_GT(SInt64(side) * side, SInt64(Undobufsize));
  ASSERT_TRUE(Newpicwindow("large", SInt16(side), SInt16(side)));
  Info->PixelBase[0] = char(255);
  dialogdrive::ClickAlertItem(1);
  choose(kAnalyzeMenuID, 2);
  EXPECT_EQ(Mcount, 0);
  const std::string text = GetParamText(0).str();
  EXPECT_NE(text.find("at least as large as the image"), std::string::npos) << text;
  EXPECT_NE(text.find("Buffer size in Undo Options"), std::string::npos) << text;
}

}  // namespace

namespace {

// The ellipse of a shape's second moments, worked out here from its pixels:
// the axes of the moments' eigenvalues (a unit pixel adding 1/12 to each),
// scaled so that the ellipse's area is the pixel count.
struct Axes {
  double major, minor;
};
Axes momentaxes(const std::vector<std::pair<SInt32, SInt32>>& pixels) {
  const double n = double(pixels.size());
  double mx = 0, my = 0;
  for (const auto& [x, y] : pixels) {
    mx += x;
    my += y;
  }
  mx /= n;
  my /= n;
  double xx = 0, yy = 0, xy = 0;
  for (const auto& [x, y] : pixels) {
    xx += (x - mx) * (x - mx);
    yy += (y - my) * (y - my);
    xy += (x - mx) * (y - my);
  }
  xx = xx / n + 1.0 / 12;
  yy = yy / n + 1.0 / 12;
  xy /= n;
  const double half = std::sqrt((xx - yy) * (xx - yy) / 4 + xy * xy);
  const double l1 = (xx + yy) / 2 + half, l2 = (xx + yy) / 2 - half;
  const double r = std::sqrt(n / M_PI);
  return {2 * r * std::pow(l1 / l2, 0.25), 2 * r * std::pow(l2 / l1, 0.25)};
}

// The pixels a shape's outline encloses: its own and those of its holes
// (background cells not 4-connected to the border of its box).
std::vector<std::pair<SInt32, SInt32>> enclosed(const std::vector<std::string>& rows) {
  const SInt32 h = SInt32(rows.size()) + 2, w = SInt32(rows[0].size()) + 2;
  std::vector<char> outside(size_t(w * h), 0);
  auto solid = [&](SInt32 x, SInt32 y) {
    return x > 0 && y > 0 && x < w - 1 && y < h - 1 && rows[size_t(y - 1)][size_t(x - 1)] == '#';
  };
  std::vector<std::pair<SInt32, SInt32>> stack = {{0, 0}}, pixels;
  outside[0] = 1;
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    const SInt32 d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : d) {
      const SInt32 u = x + s[0], v = y + s[1];
      if (u < 0 || v < 0 || u >= w || v >= h || outside[size_t(v * w + u)] || solid(u, v)) continue;
      outside[size_t(v * w + u)] = 1;
      stack.push_back({u, v});
    }
  }
  for (SInt32 y = 1; y < h - 1; ++y)
    for (SInt32 x = 1; x < w - 1; ++x)
      if (!outside[size_t(y * w + x)]) pixels.push_back({x - 1, y - 1});
  return pixels;
}

// A cell body, 72 to 73 pixels wide and 25 rows tall, with a notch one
// pixel deep over three rows at its right end: each row's [first, last)
// columns.
std::vector<std::string> notchedbody() {
  const SInt32 spans[25][2] = {{28, 45}, {18, 55}, {13, 60}, {9, 64}, {6, 67}, {4, 69}, {2, 71}, {1, 72}, {0, 73},
                               {0, 73},  {0, 73},  {0, 72},  {0, 72}, {0, 72}, {0, 73}, {0, 73}, {0, 73}, {1, 72},
                               {2, 71},  {4, 69},  {6, 67},  {9, 64}, {13, 60}, {18, 55}, {28, 45}};
  std::vector<std::string> rows(25, std::string(73, '.'));
  for (size_t r = 0; r < 25; ++r) rows[r].replace(size_t(spans[r][0]), size_t(spans[r][1] - spans[r][0]), size_t(spans[r][1] - spans[r][0]), '#');
  return rows;
}

// An ellipse of semi-axes 13 and 5 turned by 30 degrees, rasterised.
std::vector<std::string> turnedellipse() {
  std::vector<std::string> rows(27, std::string(27, '.'));
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  for (SInt32 y = 0; y < 27; ++y)
    for (SInt32 x = 0; x < 27; ++x) {
      const double u = (x - 13) * c + (y - 13) * s, v = -(x - 13) * s + (y - 13) * c;
      if (u * u / 169 + v * v / 25 <= 1) rows[size_t(y)][size_t(x)] = '#';
    }
  return rows;
}

// The ellipse fit of Analyze Particles, with the axes chosen in Set
// Measurements, is the ellipse of the second moments of the pixels the
// particle's outline encloses, whatever the shape and wherever it lies.
TEST_F(ParticlesTest, FittedEllipseIsThatOfThePixelsSecondMoments) {
  dialogdrive::ClickItem(5 + 6);  // major axis
  dialogdrive::ClickItem(5 + 7);  // minor axis
  dialogdrive::ClickItem(5 + 8);  // angle
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 7);
  ASSERT_TRUE(FitEllipse);
  struct Case {
    const char* name;
    std::vector<std::string> shape;
    bool holes;  // Include Holes
  };
  const std::vector<std::string> ring = {"###########", "###########", "##.....####", "##.....####", "##.....####",
                                         "###########", "###########"};
  const std::vector<Case> cases = {
      {"notched body", notchedbody(), false},
      {"U", {"##.....##", "##.....##", "##.....##", "##.....##", "#########", "#########"}, false},
      {"L", {"##......", "##......", "##......", "##......", "########", "########"}, false},
      {"ring", ring, false},
      {"ring with its hole", ring, true},
      {"turned ellipse", turnedellipse(), false},
  };
  // Where the shape lies: its offset in an image of that size.
  struct Layout {
    SInt32 left, top, width, height;
  };
  const std::vector<Layout> layouts = {{1, 1, 0, 0}, {14, 13, 100, 51}, {37, 5, 131, 40}};
  for (const Case& c : cases)
    for (const Layout& l : layouts) {
      const SInt32 sw = SInt32(c.shape[0].size()), sh = SInt32(c.shape.size());
      const SInt32 w = std::max(l.width, l.left + sw + 1), h = std::max(l.height, l.top + sh + 1);
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(l.left) + "," + std::to_string(l.top) + " in " +
                   std::to_string(w) + "x" + std::to_string(h));
      std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
      for (SInt32 y = 0; y < sh; ++y) rows[size_t(l.top + y)].replace(size_t(l.left), size_t(sw), c.shape[size_t(y)]);
      Mcount = 0;
      UnsavedResults = false;
      IncludeHoles = false;
      image(rows);
      analyze(c.holes ? std::vector<SInt16>{11} : std::vector<SInt16>{});
      ASSERT_EQ(Mcount, 1);
      const Axes want = momentaxes(enclosed(c.shape));
      EXPECT_NEAR(Majoraxis[1], want.major, 1e-3);
      EXPECT_NEAR(Minoraxis[1], want.minor, 1e-3);
      Closeallimagesquietly();
    }
}

}  // namespace

// Analyze Particles on small binary images whose particles are known, chosen
// from the Analyze menu and answered in its dialog as a user does.
#include "measure/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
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

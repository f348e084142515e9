// Analyze Particles on a generated image holding the awkward shapes (rings
// with particles in their holes, combs, spirals, diagonal chains, particles
// on the edges and across many rows), chosen from the menu with each set of
// options: the results, the image left behind and the traced corners must
// stay exactly as they were recorded before the analysis was made parallel.
#include "measure/particles.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/parallel.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "display/undo.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

constexpr SInt32 kW = 331, kH = 283;

// Blobs from a smoothed random field, then hand-made shapes drawn over it.
std::vector<UInt8> shapes(bool grey) {
  std::vector<UInt32> field(size_t(kW) * kH);
  UInt32 s = 12345;
  for (UInt32& v : field) {
    s = s * 1103515245u + 12345u;
    v = (s >> 16) & 0xFF;
  }
  std::vector<UInt8> img(field.size());
  for (SInt32 y = 0; y < kH; ++y)
    for (SInt32 x = 0; x < kW; ++x) {
      UInt32 sum = 0, n = 0;
      for (SInt32 dy = -2; dy <= 2; ++dy)
        for (SInt32 dx = -2; dx <= 2; ++dx) {
          const SInt32 xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= kW || yy >= kH) continue;
          sum += field[size_t(yy) * kW + xx];
          ++n;
        }
      const UInt32 v = sum / n;
      img[size_t(y) * kW + x] = grey ? UInt8(v) : (v > 140 ? 255 : 0);
    }
  auto set = [&](SInt32 x, SInt32 y, UInt8 v) {
    if (x >= 0 && y >= 0 && x < kW && y < kH) img[size_t(y) * kW + x] = v;
  };
  auto box = [&](SInt32 x0, SInt32 y0, SInt32 x1, SInt32 y1, UInt8 v) {
    for (SInt32 y = y0; y < y1; ++y)
      for (SInt32 x = x0; x < x1; ++x) set(x, y, v);
  };
  const UInt8 on = 255, off = 0;
  // Nested rings: a ring, a particle in its hole, a ring in that, and so on.
  box(10, 20, 90, 100, off);
  for (SInt32 k = 0; k < 5; ++k) {
    box(12 + 6 * k, 22 + 6 * k, 88 - 6 * k, 98 - 6 * k, k % 2 ? off : on);
    box(14 + 6 * k, 24 + 6 * k, 86 - 6 * k, 96 - 6 * k, k % 2 ? on : off);
  }
  // A comb hanging from one bar: many tops, one particle.
  box(100, 30, 220, 120, off);
  box(100, 110, 220, 113, on);
  for (SInt32 x = 101; x < 220; x += 3) box(x, 31 + (x % 7) * 5, x + 1, 110, on);
  // A square spiral, long and thin.
  box(230, 10, 330, 110, off);
  {
    SInt32 x0 = 232, y0 = 12, x1 = 328, y1 = 108;
    while (x1 - x0 > 4 && y1 - y0 > 4) {
      box(x0, y0, x1, y0 + 1, on);
      box(x1 - 1, y0, x1, y1, on);
      box(x0 + 2, y1 - 1, x1, y1, on);
      box(x0 + 2, y0 + 2, x0 + 3, y1, on);
      x0 += 4;
      y0 += 4;
      x1 -= 4;
      y1 -= 4;
    }
  }
  // Diagonal chains through many rows, touching only at corners.
  box(10, 130, 120, 280, off);
  for (SInt32 i = 0; i < 140; ++i) set(12 + i / 2 + (i % 2), 132 + i, on);
  for (SInt32 i = 0; i < 100; ++i) set(100 - i / 3, 140 + i, on);
  // Particles on every edge and in the corners.
  box(0, 0, 6, 4, on);
  box(kW - 3, kH - 5, kW, kH, on);
  box(150, kH - 2, 160, kH, on);
  box(0, 200, 2, 210, on);
  // A checkerboard patch: 8-connected, one particle.
  box(150, 150, 200, 200, off);
  for (SInt32 y = 152; y < 198; ++y)
    for (SInt32 x = 152; x < 198; ++x)
      if ((x + y) % 2 == 0) set(x, y, on);
  // A particle with many holes, one with a hole open at a corner.
  box(220, 150, 320, 250, on);
  for (SInt32 y = 153; y < 247; y += 6)
    for (SInt32 x = 223; x < 317; x += 6) box(x, y, x + 3, y + 3, off);
  set(222, 152, off);
  set(221, 151, off);
  if (grey)
    for (SInt32 i = 0; i < 40; ++i) box(140 + i, 220 + (i % 5), 141 + i, 230, UInt8(100 + 3 * i));
  return img;
}

// FNV-1a over every byte handed to it.
struct Digest {
  UInt64 h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const UInt8* b = static_cast<const UInt8*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <typename T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
};

UInt64 digestOfRun(const PicInfo* p) {
  Digest d;
  d.value(Mcount);
  for (SInt32 n = 1; n <= Mcount; ++n) {
    const size_t r = size_t(n);
    for (const std::vector<single>* col : {&Marea, &Mean, &Sd, &Xcenter, &Ycenter, &Perimlen, &Majoraxis, &Minoraxis,
                                           &Orientation, &Mmin, &Mmax, &Mode})
      d.value((*col)[r]);
    d.value(Pixelcount[r]);
    d.value(Xinside[r]);
    d.value(Yinside[r]);
  }
  for (SInt32 y = 0; y < p->ImageHeight; ++y) d.bytes(p->PixelBase + ptrdiff_t(y) * p->RowBytes, size_t(p->ImageWidth));
  d.value(Apxycount);
  d.bytes(Apxcoords, sizeof(SInt16) * size_t(std::max<SInt32>(Apxycount, 0)));
  d.bytes(Apycoords, sizeof(SInt16) * size_t(std::max<SInt32>(Apxycount, 0)));
  return d.h;
}

class ParticlesRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    InvertYCoordinates = false;
  }
  void TearDown() override {
    Mcount = 0;
    UnsavedResults = false;
    LabelParticles = OutlineParticles = IgnoreParticlesTouchingEdge = IncludeHoles = false;
    Stopprogram();
  }
};

void choose(SInt16 menu, SInt16 item) {
  Updateallmenus();
  Domenucommand((SInt32(menu) << 16) | item);
}

void recordedCases() {
  struct Case {
    const char* name;
    bool grey;          // thresholded through Options > Threshold, else binary
    bool ellipse;       // centroids and ellipses too
    bool selection;     // a rectangle over the middle rows
    std::vector<SInt16> clicks;  // dialog items: 8 label, 9 outline, 10 edge, 11 holes
    const char* minSize;
    UInt64 want;
  };
  const std::vector<Case> cases = {
      {"binary", false, false, false, {}, nullptr, 0xb0ad863d547d25d9ull},
      {"holes included", false, false, false, {11}, nullptr, 0x2825b8d2f0c9707dull},
      {"edge particles rejected", false, false, false, {10}, nullptr, 0x5612a2ec85f986c7ull},
      {"small ones rejected", false, false, false, {}, "6", 0x8ade339238a33b8dull},
      {"outlined and labelled", false, false, false, {8, 9}, nullptr, 0x784d4f649ef96f93ull},
      {"centroids and ellipses", false, true, false, {}, nullptr, 0x6720ccb9b4032750ull},
      {"thresholded, centroids", true, true, false, {10}, nullptr, 0x8c4f1cdb2c3f6b0aull},
      {"under a selection", false, false, true, {}, nullptr, 0x0e4adc87f27aca8full},
      {"thresholded", true, false, false, {}, nullptr, 0xdfe7da2caec54c1cull},
      {"thresholded with holes", true, false, false, {11}, nullptr, 0xf97d09761714eaa0ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mcount = 0;
    UnsavedResults = false;
    MinParticleSize = 1;
    MaxParticleSize = 999999;
    LabelParticles = OutlineParticles = IgnoreParticlesTouchingEdge = IncludeHoles = false;
    APReset = APstopAtMax = false;
    Measurements = Measurementbit(0) | Measurementbit(1) | Measurementbit(2) | Measurementbit(5);
    if (c.ellipse) Measurements |= Measurementbit(3) | Measurementbit(6) | Measurementbit(7) | Measurementbit(8);
    Updatefitellipse();
    ASSERT_TRUE(Newpicwindow("shapes", SInt16(kW), SInt16(kH)));
    PicInfo* p = Info;
    const std::vector<UInt8> img = shapes(c.grey);
    for (SInt32 y = 0; y < kH; ++y) std::memcpy(p->PixelBase + ptrdiff_t(y) * p->RowBytes, &img[size_t(y) * kW], kW);
    Generatevalues();
    if (c.grey) choose(kOptionsMenuID, 12);  // Threshold
    if (c.selection) {
      p->RoiType = kRoiRectangle;
      p->RoiRect = MakeRect(90, 40, 200, 300);
      Makeregion();
      p->RoiShowing = true;
    }
    if (c.minSize) dialogdrive::TypeInItem(6, c.minSize);
    for (SInt16 k : c.clicks) dialogdrive::ClickItem(k);
    dialogdrive::ClickItem(1);
    choose(kAnalyzeMenuID, 2);
    EXPECT_FALSE(Analyzingparticles);
    EXPECT_GT(Mcount, 10);
    const UInt64 got = digestOfRun(p);
    EXPECT_EQ(got, c.want);
    Closeallimagesquietly();
  }
}

// The shapes tiled edge to edge into an image large enough that the rows are
// labelled in several bands and the particles traced on several workers,
// with shapes joined across the tiles' edges and cut by the bands' seams.
void tiledCases() {
  constexpr SInt32 kTilesX = 7, kTilesY = 8, kBigW = kW * kTilesX, kBigH = kH * kTilesY;
  struct Case {
    const char* name;
    bool grey;
    bool ellipse;
    std::vector<SInt16> clicks;
    UInt64 want;
  };
  const std::vector<Case> cases = {
      {"binary", false, false, {}, 0x534c00ed8063a690ull},
      {"thresholded, centroids, edge, holes", true, true, {10, 11}, 0xced5a612b84621feull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mcount = 0;
    UnsavedResults = false;
    MinParticleSize = 1;
    MaxParticleSize = 999999;
    LabelParticles = OutlineParticles = IgnoreParticlesTouchingEdge = IncludeHoles = false;
    APReset = APstopAtMax = false;
    Measurements = Measurementbit(0) | Measurementbit(1) | Measurementbit(2) | Measurementbit(5);
    if (c.ellipse) Measurements |= Measurementbit(3) | Measurementbit(6) | Measurementbit(7) | Measurementbit(8);
    Updatefitellipse();
    ASSERT_TRUE(Newpicwindow("tiles", SInt16(kBigW), SInt16(kBigH)));
    PicInfo* p = Info;
    const std::vector<UInt8> img = shapes(c.grey);
    for (SInt32 y = 0; y < kBigH; ++y)
      for (SInt32 t = 0; t < kTilesX; ++t)
        std::memcpy(p->PixelBase + ptrdiff_t(y) * p->RowBytes + ptrdiff_t(t) * kW, &img[size_t(y % kH) * kW], kW);
    Generatevalues();
    if (c.grey) choose(kOptionsMenuID, 12);  // Threshold
    for (SInt16 k : c.clicks) dialogdrive::ClickItem(k);
    dialogdrive::ClickItem(1);
    choose(kAnalyzeMenuID, 2);
    EXPECT_FALSE(Analyzingparticles);
    EXPECT_EQ(Mcount, MaxMeasLong);  // more particles than the table has rows
    const UInt64 got = digestOfRun(p);
    EXPECT_EQ(got, c.want) << std::hex << got;
    Closeallimagesquietly();
  }
}

// Runs f with this thread allowed one core, as on a machine that has one:
// the analysis then takes its one-core way.
template <typename F>
void onOneCore(F&& f) {
  cpu_set_t was;
  CPU_ZERO(&was);
  ASSERT_EQ(sched_getaffinity(0, sizeof was, &was), 0);
  SInt32 first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &was)) ++first;
  ASSERT_LT(first, CPU_SETSIZE);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  ASSERT_EQ(Usablecores(), 1);
  f();
  sched_setaffinity(0, sizeof was, &was);
}

TEST_F(ParticlesRecordTest, ResultsImageAndCornersAsRecorded) { recordedCases(); }
TEST_F(ParticlesRecordTest, TiledShapesAsRecorded) { tiledCases(); }
TEST_F(ParticlesRecordTest, OnOneCoreTheSameAsRecorded) {
  onOneCore([] {
    recordedCases();
    tiledCases();
  });
}

}  // namespace

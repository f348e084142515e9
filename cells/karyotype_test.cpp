// The karyotype display on generated chromosome-like bars of known lengths,
// from the Specialist menu and its dialog, with the lengths measured again
// by a second program; the dialog's settings after a restart; the end map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "cells/karyotype.h"
#include "cells/straighten.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "measure/results.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "display/closing.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfwidth = 4.5;

struct Bar {
  double cx, cy, angleDeg, length;  // length tip to tip
};
// Apart from each other and from the borders by more than the end ring.
const std::vector<Bar> kBars = {
    {130, 50, 0, 150}, {360, 70, 25, 128}, {60, 200, 90, 110},
    {210, 190, -35, 96}, {380, 230, 60, 84}, {240, 320, 0, 72},
};

// Chromosomes: bright (high values) on a background of 0, with a soft edge.
UInt8 bars(SInt32 x, SInt32 y) {
  double v = 0;
  for (const Bar& b : kBars) {
    const double a = b.angleDeg * kPi / 180, half = b.length / 2 - kHalfwidth;
    const double ux = std::cos(a), uy = std::sin(a);
    const double t = std::clamp((x - b.cx) * ux + (y - b.cy) * uy, -half, half);
    const double d = std::hypot(x - (b.cx + t * ux), y - (b.cy + t * uy));
    v = std::max(v, 200 * std::clamp(kHalfwidth + 0.5 - d, 0.0, 1.0));
  }
  return UInt8(std::lround(v));
}

PicInfo* titled(const std::string& t) {
  for (SInt16 k = 1; k <= Npics; ++k)
    if (PicInfo* p = Getinfoforwin(Picwindow[k]); p->Title.str() == t) return p;
  return nullptr;
}

// A second program's tip-to-tip lengths of the bars (largest Feret diameter
// of each labelled object), longest first; empty when it cannot run.
std::vector<double> secondOpinion(const PicInfo* p) {
  const std::string dir = cellstest::Folder("karyo").string();
  const std::string img = dir + "/bars.pgm", py = dir + "/len.py", out = dir + "/len.txt";
  {
    std::ofstream f(img, std::ios::binary);
    f << "P5 " << p->ImageWidth << " " << p->ImageHeight << " 255\n";
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      f.write(reinterpret_cast<const char*>(p->PixelBase) + y * p->RowBytes, p->ImageWidth);
  }
  std::ofstream(py) << "import sys, numpy as np\nfrom skimage import measure\n"
                       "d = open(sys.argv[1], 'rb').read().split(b'\\n', 1)\n"
                       "w, h = map(int, d[0].split()[1:3])\n"
                       "a = np.frombuffer(d[1], np.uint8).reshape(h, w)\n"
                       "lab = measure.label(a >= 100)\n"
                       "ls = sorted((r.feret_diameter_max + 1 for r in measure.regionprops(lab)), reverse=True)\n"
                       "open(sys.argv[2], 'w').write('\\n'.join('%.3f' % v for v in ls))\n";
  if (std::system(("/usr/bin/python3 " + py + " " + img + " " + out + " 2>/dev/null").c_str()) != 0) return {};
  std::vector<double> v;
  std::ifstream in(out);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

class Karyotype : public cellstest::Cellstest {
 protected:
  Karyotype() { savesettings = true; }
  void TearDown() override {
    UnsavedResults = false;
    Cellstest::TearDown();
  }
};

TEST_F(Karyotype, BarsAreStraightenedAndLaidOutByLengthFromTheMenu) {
  PicInfo* src = cellstest::Newimage(460, 360, "spread", bars);
  Play();
  drive::Script("menu Analyze > Specialist > Display Karyotype...\n");
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_EQ(Chromosomecount, SInt16(kBars.size()));
  PicInfo* k = titled("Karyotype");
  ASSERT_TRUE(k);
  EXPECT_EQ(Info, k) << "the karyotype is the active image";
  EXPECT_FALSE(DoingKaryotype);
  EXPECT_FALSE(titled("Sub Bkgrnd") || titled("End Points")) << "the working copies are closed";
  std::vector<double> truth;
  for (const Bar& b : kBars) truth.push_back(b.length);
  std::sort(truth.rbegin(), truth.rend());
  const std::vector<double> other = secondOpinion(src);
  for (SInt32 i = 1; i <= Chromosomecount; ++i) {
    const Chromosomerec& r = Chromosomes[size_t(i)];
    // The length is read where the axis profile passes a tenth of the
    // chromosome's mean grey: the foot of the tip's blur adds up to 2 pixels.
    EXPECT_NEAR(r.length, truth[size_t(i - 1)], 0.02 * truth[size_t(i - 1)] + 2) << "rank " << i;
    if (other.size() == kBars.size()) {
      EXPECT_NEAR(r.length, other[size_t(i - 1)], 0.02 * other[size_t(i - 1)] + 2) << i;
    }
    if (i > 1) { EXPECT_GE(Chromosomes[size_t(i - 1)].length, r.length) << "longest first"; }
    ASSERT_TRUE(r.image && r.image != NoInfo) << i;
    EXPECT_EQ(r.image->Title.str(), "Chromosome " + std::to_string(r.numberBeforeSorting));
    EXPECT_NEAR(r.meanWidth, 2 * kHalfwidth, 2.5) << i;
    EXPECT_GT(r.centromere, 0) << i;
    // The chromosome's axis strip sits at its place in the grid, and is bright along its length.
    const SInt32 x0 = ((i - 1) % 16) * 25 + 25, y0 = ((i - 1) / 16) * 130 + 20;
    const Rect s = r.image->RoiRect;
    SInt32 bright = 0;
    for (SInt32 y = 0; y < s.bottom - s.top; ++y)
      bright += UInt8(k->PixelBase[(y0 + y) * k->RowBytes + x0 + (s.right - s.left) / 2]) > 100 ? 1 : 0;
    EXPECT_NEAR(bright, truth[size_t(i - 1)], 0.1 * truth[size_t(i - 1)]) << i;
  }
  if (other.size() != kBars.size()) GTEST_SKIP() << "no second program";
}

// A bright axis-parallel bar, 9 pixels wide, from (x1, y1) to (x2, y2) inclusive.
bool onBar(SInt32 x, SInt32 y, SInt32 x1, SInt32 y1, SInt32 x2, SInt32 y2) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

TEST_F(Karyotype, TheSeventeenthChromosomeStartsTheSecondRow) {
  // 17 upright bars, 40 to 72 pixels long, two rows of nine cells 40 x 130;
  // once as pixels and once calibrated, whose particle sizes come in units.
  for (const double scale : {0.0, 2.5}) {
    PicInfo* src = cellstest::Newimage(360, 260, "seventeen", [](SInt32 x, SInt32 y) -> UInt8 {
      const SInt32 i = (y / 130) * 9 + x / 40;
      if (i >= 17) return 0;
      const SInt32 len = 40 + 2 * i, cx = (x / 40) * 40 + 20, top = (y / 130) * 130 + (130 - len) / 2;
      return onBar(x, y, cx - 4, top, cx + 4, top + len - 1) ? 200 : 0;
    });
    if (scale > 0) {
      src->SpatiallyCalibrated = true;
      src->XScale = src->YScale = scale;
      src->XYUnit = "um";
    }
    Play();
    cellstest::Choose(135, 6, true);
    Play();
    ASSERT_EQ(Chromosomecount, 17) << scale;
    EXPECT_EQ(Karyomeanwidth, 9) << "the width in pixels " << scale;
    PicInfo* k = titled("Karyotype");
    ASSERT_TRUE(k);
    const Chromosomerec& last = Chromosomes[17];
    EXPECT_NEAR(last.length, 40, 2.8) << "the shortest is ranked last " << scale;
    const Rect s = last.image->RoiRect;
    SInt32 bright = 0, elsewhere = 0;
    for (SInt32 y = 0; y < s.bottom - s.top; ++y) {
      bright += UInt8(k->PixelBase[(150 + y) * k->RowBytes + 25 + (s.right - s.left) / 2]) > 100 ? 1 : 0;
      elsewhere += UInt8(k->PixelBase[(150 + y) * k->RowBytes + 50 + (s.right - s.left) / 2]) > 100 ? 1 : 0;
    }
    EXPECT_NEAR(bright, 40, 4) << "rank 17 at x 25, y 150 " << scale;
    EXPECT_EQ(elsewhere, 0) << "nothing beside it";
    UnsavedResults = false;
    for (SInt16 n = Npics; n >= 1; --n) {
      PicInfo* p = Getinfoforwin(Picwindow[n]);
      p->Changes = false;
      Getridofwindow(p);
    }
    Play();
  }
}

TEST_F(Karyotype, RunsThatCannotCompleteSayWhyAndLeaveNoKaryotype) {
  const struct {
    const char* what;
    SInt16 w, h;
    UInt8 (*f)(SInt32, SInt32);
    const char* message;
    bool chromosomeLeft;
  } cases[] = {
      {"257 objects", 408, 448,
       [](SInt32 x, SInt32 y) -> UInt8 {
         const SInt32 i = (y / 28) * 17 + x / 24;
         return i < 257 && onBar(x % 24, y % 28, 2, 12, 21, 16) ? 200 : 0;
       },
       "Number of objects found (257) exceeds maximum number of chromosomes (256).", false},
      {"an axis profile over 512 samples", 620, 100,
       [](SInt32 x, SInt32 y) -> UInt8 { return onBar(x, y, 40, 46, 579, 54) ? 200 : 0; },
       "Display of karyotype failed to complete.", true},
  };
  for (const auto& c : cases) {
    PicInfo* src = cellstest::Newimage(c.w, c.h, c.what, c.f);
    Play();
    drive::Script("menu Analyze > Specialist > Display Karyotype...\n");
    dialogdrive::ClickItem(1);
    dialogdrive::ClickAlertItem(1);
    Play();
    EXPECT_EQ(GetParamText(0).str(), c.message) << c.what;
    EXPECT_FALSE(titled("Karyotype")) << c.what;
    EXPECT_FALSE(titled("Sub Bkgrnd") || titled("End Points")) << c.what;
    EXPECT_EQ(titled("Chromosome 1") != nullptr, c.chromosomeLeft) << c.what;
    EXPECT_EQ(Info, src) << c.what;
    for (SInt16 n = Npics; n >= 1; --n) Getridofwindow(Getinfoforwin(Picwindow[n]));
    Play();
  }
}

TEST_F(Karyotype, OptionSkipsTheDialogAndABlankImageHasNoWidth) {
  cellstest::Newimage(256, 200, "blank", [](SInt32, SInt32) -> UInt8 { return 0; });
  KaryoPerRow = 6;
  Play();
  dialogdrive::ClickAlertItem(1);
  cellstest::Choose(135, 6, true);
  Play();
  EXPECT_EQ(GetParamText(0).str(), "Objects appear to be too thin to give reliable results.");
  EXPECT_FALSE(titled("Karyotype"));
  EXPECT_FALSE(titled("Sub Bkgrnd"));
  EXPECT_EQ(KaryoPerRow, 6);
}

TEST_F(Karyotype, TheDialogsSettingsComeBackAfterARestart) {
  cellstest::Newimage(256, 200, "blank", [](SInt32, SInt32) -> UInt8 { return 0; });
  Play();
  // Cancel puts every setting back and builds nothing.
  drive::Script("menu Analyze > Specialist > Display Karyotype...\n");
  dialogdrive::ClickItem(7);
  dialogdrive::TypeInItem(16, "3");
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_TRUE(KaryoStraighten);
  EXPECT_EQ(KaryoPerRow, 6);
  drive::Script("menu Analyze > Specialist > Display Karyotype...\n");
  dialogdrive::ClickItem(7);
  dialogdrive::ClickItem(8);
  dialogdrive::ClickItem(15);  // disabled: homologues are never paired
  dialogdrive::ClickItem(11);  // disabled
  dialogdrive::TypeInItem(16, "12");
  dialogdrive::TypeInItem(19, "1500");  // limited to 999
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);  // the blank image's message
  Play();
  auto check = [] {
    EXPECT_FALSE(KaryoStraighten);
    EXPECT_FALSE(KaryoLabel);
    EXPECT_FALSE(KaryoPairHomolog);
    EXPECT_TRUE(KaryoOrderByLength);
    EXPECT_TRUE(KaryoRegSpacing);
    EXPECT_EQ(KaryoPerRow, 12);
    EXPECT_EQ(KaryoScale, 999);
  };
  check();
  Savesettings();
  Stopprogram();
  Setdefaultsettings();
  Startprogram();
  check();
}

TEST(Karyotypesteps, TheEndMapMarksTheEndsOfABar) {
  // A horizontal bar 9 pixels wide from x = 20 to 60 on a 80 x 40 image.
  const SInt32 W = 80, H = 40, R = 12;
  std::vector<UInt8> src(size_t(W * H), 0), dst(size_t(W * H), 7);
  for (SInt32 y = 16; y <= 24; ++y)
    for (SInt32 x = 20; x <= 60; ++x) src[size_t(y * W + x)] = 200;
  Makeendmap(src.data(), W, W, H, R, dst.data(), W);
  auto at = [&](SInt32 x, SInt32 y) { return SInt32(dst[size_t(y * W + x)]); };
  EXPECT_EQ(at(5, 5), 7) << "the border band keeps its values";
  EXPECT_EQ(at(30, 13), 0) << "background";
  // At a tip only the three ring points toward the bar are bright: 10 ln(200 * 201^3).
  EXPECT_NEAR(at(21, 20), std::lround(10 * (std::log(200.0) + 3 * std::log(201.0))), 1);
  // In the middle the bright points ahead and behind cancel: 10 ln 200.
  EXPECT_NEAR(at(40, 20), std::lround(10 * std::log(200.0)), 1);
  EXPECT_GT(at(21, 20), 128);
  EXPECT_LT(at(40, 20), 128);
}

TEST(Karyotypesteps, SegmentMeansSplitTheValuesIntoEighths) {
  std::vector<SInt16> v(1, 0);
  for (SInt16 i = 1; i <= 16; ++i) v.push_back(i);
  const auto m = Segmentmeans(v);
  for (SInt32 s = 0; s < 8; ++s) EXPECT_EQ(m[size_t(s)], SInt16(std::lround(2 * s + 1.5 + 0.0001))) << s;
  EXPECT_EQ(Segmentmeans(std::vector<SInt16>(1, 0))[0], 0) << "no values";
  std::vector<SInt16> three = {0, 10, 20, 30};
  const auto t = Segmentmeans(three);
  EXPECT_EQ(t[0] + t[1] + t[2] + t[3] + t[4] + t[5] + t[6] + t[7], 10 + 20 + 30) << "each value in one segment";
}

}  // namespace

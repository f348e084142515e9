// SPM > Calculations' Find Domains, Wave Packet and Event Montage, chosen
// through the menu from the program's start-up state: the domains of rows
// on generated lattices whose domains are known, the wave packet point by
// point, and the montages' cells, grid and files for their seeds.
#include "spm/researchtools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/testing/images.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "plots/plotwindow.h"
#include "shell/specialmenus.h"
#include "spm/testing/analysisfixture.h"

namespace {

namespace fs = std::filesystem;
using analysistest::alertText;
using analysistest::choose;

class ResearchtoolsTest : public analysistest::Analysisfixture {};

// ---------------------------------------------------------------- wave packet

TEST_F(ResearchtoolsTest, TheWavePacketHoldsTheSumOfItsThirtyWavesAndIsPlotted) {
  choose(Spmcalch, Menu::SpmCalc::WavePacket);
  ASSERT_GT(User5.size(), 250u);
  // The thirty waves as the packet is defined: amplitudes a triangle over
  // the waves, wavenumbers spread evenly about 100.
  double a[30], k[30];
  for (int w = 0; w < 30; ++w) {
    a[w] = std::lround(100.0 - std::fabs(200.0 * w - 3000.0) / 30.0);
    k[w] = 2.0 * M_PI * 10000.0 / (100.0 + (40.0 * w - 600.0) / 30.0);
  }
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[15], 100);
  EXPECT_EQ(a[29], 7);
  EXPECT_EQ(User5[0], 0);
  for (int x = 1; x <= 250; ++x) {
    long want = 0;
    for (int w = 0; w < 30; ++w) want += std::lround(a[w] * std::cos((x - 125) * k[w] / 1000.0));
    ASSERT_EQ(User5[size_t(x)], single(want)) << "x = " << x;
  }
  // Every wave is in phase at the middle, and the packet is even about it.
  double amplitudes = 0;
  for (double v : a) amplitudes += v;
  EXPECT_EQ(User5[125], single(amplitudes));
  for (int t = 1; t <= 124; ++t) EXPECT_EQ(User5[size_t(125 - t)], User5[size_t(125 + t)]) << t;
  // The plot shows the array's 250 points under its title.
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(Plotcount, 250);
  for (int i = 0; i < 250; ++i) ASSERT_EQ(Plotdata[size_t(i)], User5[size_t(i)]) << i;
  EXPECT_EQ(Getwindowtitle(Plotwindow).str(), "WARP");
}

// ---------------------------------------------------------------- event montage

constexpr int kSlice = 512;
constexpr int kMark = 10;  // a mark reaches 10 pixels from the slice's centre

// A stack of blank slices, each with a square mark of its own value at its
// centre.
PicInfo* markedstack(const char* title, int slices, int firstvalue) {
  PicInfo* p = picmaking::Image(title, kSlice, kSlice, [](SInt32, SInt32) { return 0; });
  EXPECT_TRUE(Makestackfromwindow());
  for (int s = 2; s <= slices; ++s) EXPECT_TRUE(Addslice(true));
  for (int s = 1; s <= slices; ++s) {
    UInt8* px = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s]);
    for (int y = kSlice / 2 - kMark; y <= kSlice / 2 + kMark; ++y)
      for (int x = kSlice / 2 - kMark; x <= kSlice / 2 + kMark; ++x) px[y * p->RowBytes + x] = UInt8(firstvalue + s);
  }
  return p;
}

struct Mark {
  int value = 0, cx = 0, cy = 0, w = 0, h = 0;
};

// The mark found near the place of cell (c, r): its value, centre and size.
Mark markofcell(const PicInfo* p, int c, int r) {
  const int nx = (c - 1) * kMontageCell + kSlice / 2, ny = (r - 1) * kMontageCell + kSlice / 2;
  const int reach = 32 + kMark + 2;
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  Mark m;
  for (int y = ny - reach; y <= ny + reach; ++y)
    for (int x = nx - reach; x <= nx + reach; ++x) {
      const int v = picmaking::Pixel(p, x, y);
      if (v == 0 || v == kMontageGridColour) continue;
      if (m.value && v != m.value) return Mark{-1};
      m.value = v;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  if (!m.value) return m;
  m.cx = (x0 + x1) / 2, m.cy = (y0 + y1) / 2, m.w = x1 - x0 + 1, m.h = y1 - y0 + 1;
  return m;
}

TEST_F(ResearchtoolsTest, TheMontagesPlaceTheSignalCellsOnTheGridByTheirSeedsAndAreSaved) {
  const fs::path dir = fs::temp_directory_path() / ("montages-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  PicInfo* background = markedstack("no events", 3, 100);
  PicInfo* signal = markedstack("events", 5, 200);
  (void)signal;
  Info = background;  // the signal stack is found by its five slices, not by being in front
  drive::Script("file " + (dir / "Higgs montage 1").string() + "\n");
  choose(Spmcalch, Menu::SpmCalc::EventMontage);
  ASSERT_EQ(Npics, 2 + kMontageCount);
  std::vector<bool> used(4, false);
  for (int n = 1; n <= kMontageCount; ++n) {
    SCOPED_TRACE("montage " + std::to_string(n));
    const std::string title = "Higgs montage " + std::to_string(n);
    PicInfo* p = findImage(title);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->ImageWidth, kMontageWidth);
    ASSERT_EQ(p->ImageHeight, kMontageHeight);
    // Saved where the first was asked for, as TIFF files under their titles.
    std::ifstream file(dir / title, std::ios::binary);
    char head[2] = {};
    file.read(head, 2);
    EXPECT_TRUE(head[0] == 'I' && head[1] == 'I') << "no TIFF file " << title;
    // The grid: 11 columns and 8 rows of lines 160 apart, 176 in from each edge.
    for (int i = 0; i <= 10; ++i) {
      const int x = kMontageMargin + kMontageCell * i;
      for (int y = kMontageMargin; y <= kMontageHeight - kMontageMargin; ++y)
        ASSERT_EQ(picmaking::Pixel(p, x, y), kMontageGridColour) << x << ", " << y;
      EXPECT_EQ(picmaking::Pixel(p, x, kMontageMargin - 1), 0);
      EXPECT_EQ(picmaking::Pixel(p, x, kMontageHeight - kMontageMargin + 1), 0);
    }
    for (int j = 0; j <= 7; ++j) {
      const int y = kMontageMargin + kMontageCell * j;
      for (int x = kMontageMargin; x <= kMontageWidth - kMontageMargin; ++x)
        ASSERT_EQ(picmaking::Pixel(p, x, y), kMontageGridColour) << x << ", " << y;
      EXPECT_EQ(picmaking::Pixel(p, kMontageMargin - 1, y), 0);
      EXPECT_EQ(picmaking::Pixel(p, kMontageWidth - kMontageMargin + 1, y), 0);
    }
    // The cells by the generator seeded with the montage's number + 6: each
    // cell's offset, and the background slice of the cells without a signal.
    SetQDGlobalsRandomSeed(n + 6);
    int signals = 0, moved = 0;
    for (int c = 1; c <= 10; ++c)
      for (int r = 1; r <= 7; ++r) {
        const int dx = Random() % 33, dy = Random() % 33;
        int want = 0;
        for (int s = 0; s < 5; ++s)
          if (kSignalCells[s][0] == c && kSignalCells[s][1] == r) want = 200 + s + 1;
        if (!want) want = 100 + std::abs(int(Random())) % 3 + 1;
        const Mark m = markofcell(p, c, r);
        ASSERT_EQ(m.value, want) << "cell " << c << ", " << r;
        EXPECT_EQ(m.cx, (c - 1) * kMontageCell + dx + kSlice / 2) << "cell " << c << ", " << r;
        EXPECT_EQ(m.cy, (r - 1) * kMontageCell + dy + kSlice / 2) << "cell " << c << ", " << r;
        EXPECT_EQ(m.w, 2 * kMark + 1);
        EXPECT_EQ(m.h, 2 * kMark + 1);
        signals += want > 200;
        moved += dx != 0 || dy != 0;
        if (want < 200) used[size_t(want - 100)] = true;
      }
    EXPECT_EQ(signals, 5);
    EXPECT_GT(moved, 60);
  }
  EXPECT_TRUE(used[1] && used[2] && used[3]) << "every background slice is drawn somewhere";
  fs::remove_all(dir);
}

TEST_F(ResearchtoolsTest, TheMontageNeedsTwoStacksOneOfFiveSlices) {
  const std::string two = "Must have two stacks open \xD0 NoHiggs and Higgs events.";
  const std::string five = "Higgs event stack must have 5 slices.";
  struct Case {
    std::vector<int> slices;  // one entry an image: 1 a plain image, more a stack
    std::string message;
  };
  const Case cases[] = {{{}, two}, {{5}, two}, {{5, 1}, two}, {{5, 3, 4}, two}, {{3, 4}, five}, {{6, 2}, five}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slices.size());
    Closeallimagesquietly();
    for (int s : c.slices) {
      if (s == 1) picmaking::Image("plain", 64, 64, [](SInt32, SInt32) { return 0; });
      else markedstack("stack", s, 100);
    }
    dialogdrive::ClickAlertItem(1);
    choose(Spmcalch, Menu::SpmCalc::EventMontage);
    EXPECT_EQ(alertText(), c.message);
    EXPECT_EQ(Npics, SInt32(c.slices.size())) << "no montage was made";
  }
}

// ---------------------------------------------------------------- domains

// Rows of period p along direction theta (degrees), as a topograph shows
// them: a cosine about grey 128.
double rows(double x, double y, double theta, double p) {
  const double t = theta * M_PI / 180.0;
  return 128 + 70 * std::cos(2 * M_PI * (x * std::cos(t) + y * std::sin(t)) / p);
}

struct Scene {
  const char* name;
  int n;                                        // the image's side
  double theta;                                 // the clicked rows' direction; the others' is 90 degrees on
  std::function<bool(double, double)> inside;   // the domain of the clicked rows
  std::function<double(double, double)> edge;   // distance from the domain's edge
};

constexpr double kPeriod = 8;

// A person clicks spectrum pixel (x, y) of the transform's window once it is there.
void clickspectrumwhenshown(int x, int y) {
  RegisterScriptVerb("clickspectrum", [x, y](const ScriptVerbCall&) -> std::string {
    if (Info == NoInfo || !Info->isFFT || !Info->Wptr) {
      drive::Script("clickspectrum\n");
      return "";
    }
    const Point at = Globalpoint(Info, x, y);
    drive::Click(at.h, at.v);
    return "";
  });
  drive::Script("clickspectrum\n");
}

TEST_F(ResearchtoolsTest, FindDomainsMarksTheDomainOfTheClickedRowsWhateverItsShapePlaceAndTurn) {
  auto halfplane = [](double cx) {
    return std::pair<std::function<bool(double, double)>, std::function<double(double, double)>>{
        [cx](double x, double) { return x < cx; }, [cx](double x, double) { return std::fabs(x - cx); }};
  };
  auto disc = [](double cx, double cy, double r) {
    return std::pair<std::function<bool(double, double)>, std::function<double(double, double)>>{
        [=](double x, double y) { return std::hypot(x - cx, y - cy) < r; },
        [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r); }};
  };
  auto band = [](double cy, double half) {
    return std::pair<std::function<bool(double, double)>, std::function<double(double, double)>>{
        [=](double, double y) { return std::fabs(y - cy) < half; },
        [=](double, double y) { return std::fabs(std::fabs(y - cy) - half); }};
  };
  struct Shape {
    const char* name;
    int n;
    double theta;
    std::pair<std::function<bool(double, double)>, std::function<double(double, double)>> region;
  };
  const Shape shapes[] = {
      {"left half, rows across", 256, 0, halfplane(128)},
      {"left half mirrored: right half", 256, 180, {[](double x, double) { return x >= 128; },
                                                     [](double x, double) { return std::fabs(x - 128); }}},
      {"left half turned: top half", 256, 90, {[](double, double y) { return y < 128; },
                                               [](double, double y) { return std::fabs(y - 128); }}},
      {"left half shifted by 40", 256, 0, halfplane(168)},
      {"left half framed larger", 512, 0, halfplane(256)},
      {"disc", 256, 0, disc(128, 128, 64)},
      {"disc shifted", 256, 0, disc(100, 150, 60)},
      {"disc, rows at 45 degrees", 256, 45, disc(128, 128, 64)},
      {"disc framed larger", 512, 0, disc(256, 256, 64)},
      {"band", 256, 90, band(128, 48)},
      {"band, rows at 30 degrees", 256, 30, band(128, 48)},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    Closeallimagesquietly();
    const auto& inside = s.region.first;
    const double other = s.theta + 90;
    PicInfo* p = picmaking::Image("rows.tif", SInt16(s.n), SInt16(s.n), [&](SInt32 x, SInt32 y) {
      return SInt32(std::lround(inside(x, y) ? rows(x, y, s.theta, kPeriod) : rows(x, y, other, kPeriod)));
    });
    // The clicked spot: the rows' frequency from the spectrum's centre.
    const double t = s.theta * M_PI / 180.0, f = s.n / kPeriod;
    clickspectrumwhenshown(int(std::lround(s.n / 2 + f * std::cos(t))), int(std::lround(s.n / 2 + f * std::sin(t))));
    choose(Spmcalch, Menu::SpmCalc::FindDomains);
    UnregisterScriptVerb("clickspectrum");
    PicInfo* d = findImage("Domains of rows");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Info, d);
    EXPECT_EQ(Npics, 2) << "the spectrum's window is closed";
    ASSERT_EQ(d->ImageWidth, s.n);
    ASSERT_EQ(d->ImageHeight, s.n);
    EXPECT_NE(logLine("Find Domains"), "");
    // Away from the domain's edge and from the image's: black inside, white outside.
    const double margin = 24;
    SInt64 in = 0, inblack = 0, out = 0, outblack = 0;
    for (int y = int(margin); y < s.n - margin; ++y)
      for (int x = int(margin); x < s.n - margin; ++x) {
        if (s.region.second(x, y) < margin) continue;
        const bool black = picmaking::Pixel(d, x, y) == 255;
        if (inside(x, y)) {
          ++in;
          inblack += black;
        } else {
          ++out;
          outblack += black;
        }
      }
    ASSERT_GT(in, 1000);
    ASSERT_GT(out, 1000);
    EXPECT_GT(double(inblack) / double(in), 0.98) << inblack << " of " << in;
    EXPECT_LT(double(outblack) / double(out), 0.02) << outblack << " of " << out;
    (void)p;
  }
}

}  // namespace

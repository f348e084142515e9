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
#include "process/fft.h"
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

// Rows of a period (8 pixels unless said) along direction theta (degrees),
// as a topograph shows them: a cosine about grey 128.
double rows(double x, double y, double theta, double period = 8) {
  const double t = theta * M_PI / 180.0;
  return 128 + 70 * std::cos(2 * M_PI * (x * std::cos(t) + y * std::sin(t)) / period);
}

// A scene in its own coordinates (u, v) about its centre: the domain of the
// rows at 0 degrees (the others run at 90 degrees) and the distance of a
// point from the domain's edge.
struct Shape {
  const char* name;
  std::function<bool(double, double)> inside;
  std::function<double(double, double)> edge;
};

const Shape kShapes[] = {
    {"half plane", [](double u, double) { return u < 0; }, [](double u, double) { return std::fabs(u); }},
    {"disc", [](double u, double v) { return std::hypot(u, v) < 80; },
     [](double u, double v) { return std::fabs(std::hypot(u, v) - 80); }},
    {"band", [](double, double v) { return std::fabs(v) < 44; },
     [](double, double v) { return std::fabs(std::fabs(v) - 44); }},
    {"square", [](double u, double v) { return std::max(std::fabs(u), std::fabs(v)) < 64; },
     [](double u, double v) {
       const double a = std::fabs(u) - 64, b = std::fabs(v) - 64;
       return a < 0 && b < 0 ? std::min(-a, -b) : std::hypot(std::max(a, 0.0), std::max(b, 0.0));
     }},
    {"two discs", [](double u, double v) { return std::hypot(std::fabs(u) - 64, v) < 44; },
     [](double u, double v) { return std::fabs(std::hypot(std::fabs(u) - 64, v) - 44); }},
    {"quadrants", [](double u, double v) { return u * v > 0; },
     [](double u, double v) { return std::min(std::fabs(u), std::fabs(v)); }},
};

// The same scene in another frame: turned by turn degrees about its centre,
// mirrored left to right first, its centre moved by (dx, dy) from the
// image's, in an image of w x h; its rows of `period` pixels, those outside
// the domain turned by `apart` degrees from those inside.
struct Framing {
  const char* name;
  int w, h;
  double turn;
  bool mirror;
  int dx, dy;
  double period = 8, apart = 90;
};

const Framing kIdentity{"as drawn", 256, 256, 0, false, 0, 0};
const Framing kFramings[] = {
    {"turned 90", 256, 256, 90, false, 0, 0},   {"turned 45", 256, 256, 45, false, 0, 0},
    {"mirrored", 256, 256, 0, true, 0, 0},      {"shifted", 256, 256, 0, false, 23, -17},
    {"framed twice as large", 512, 512, 0, false, 0, 0}, {"640 x 480", 640, 480, 0, false, 0, 0},
    {"1024 x 768", 1024, 768, 30, false, 0, 0},
};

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

class DomainsTest : public analysistest::Analysisfixture {
 protected:
  // Finds the domains of the scene's clicked rows and holds the result
  // against the scene's truth, away from the domain's edge.
  void finddomains(const Shape& shape, const Framing& f) {
    SCOPED_TRACE(std::string(shape.name) + ", " + f.name);
    Closeallimagesquietly();
    const double t = f.turn * M_PI / 180.0, cx = f.w / 2.0 + f.dx, cy = f.h / 2.0 + f.dy;
    // Image point to scene point: back by the shift and the turn, then the mirror.
    auto scene = [&](double x, double y, double& u, double& v) {
      const double a = x - cx, b = y - cy;
      u = a * std::cos(t) + b * std::sin(t);
      v = -a * std::sin(t) + b * std::cos(t);
      if (f.mirror) u = -u;
    };
    // The rows' directions as drawn in the image.
    const double clicked = f.mirror ? 180 - f.turn : f.turn, other = clicked + f.apart;
    picmaking::Image("rows.tif", SInt16(f.w), SInt16(f.h), [&](SInt32 x, SInt32 y) {
      double u, v;
      scene(x, y, u, v);
      return SInt32(std::lround(shape.inside(u, v) ? rows(x, y, clicked, f.period) : rows(x, y, other, f.period)));
    });
    PicInfo* src = Info;
    // The transform takes the largest centred power-of-two square.
    int n = 1;
    while (n <= std::min(f.w, f.h) / 2) n *= 2;
    const int left = (f.w - n) / 2, top = (f.h - n) / 2;
    const double c = clicked * M_PI / 180.0, fr = n / f.period;
    const int sx = int(std::lround(n / 2 + fr * std::cos(c))), sy = int(std::lround(n / 2 + fr * std::sin(c)));
    clickspectrumwhenshown(sx, sy);
    choose(Spmcalch, Menu::SpmCalc::FindDomains);
    UnregisterScriptVerb("clickspectrum");
    PicInfo* d = findImage("Domains of rows");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Info, d);
    EXPECT_EQ(Npics, 2) << "the spectrum's window is closed";
    ASSERT_EQ(d->ImageWidth, n);
    ASSERT_EQ(d->ImageHeight, n);
    EXPECT_EQ(src->RoiRect.left, left);
    EXPECT_EQ(src->RoiRect.top, top);
    EXPECT_NE(logLine("Find Domains"), "");
    // The square mapped, and the discs' radius in proportion to it.
    const std::string square = std::to_string(n) + " x " + std::to_string(n);
    const std::string whole = std::to_string(f.w) + " x " + std::to_string(f.h);
    EXPECT_NE(logLine("Mapped: " + square + " at " + std::to_string(left) + ", " + std::to_string(top) + " of " + whole),
              "")
        << logLine("Mapped: ");
    const int radius = std::min(int(std::lround(25.0 * n / 256)), int(std::hypot(sx - n / 2, sy - n / 2) / 2));
    EXPECT_NE(logLine("Discs of radius " + std::to_string(radius) + " about the spot"), "") << logLine("Discs of");
    // Away from the domain's edge and from the square's: black inside, white outside.
    const double margin = 12 + n / 32.0;
    SInt64 in = 0, inblack = 0, out = 0, outblack = 0;
    for (int y = int(margin); y < n - margin; ++y)
      for (int x = int(margin); x < n - margin; ++x) {
        double u, v;
        scene(left + x, top + y, u, v);
        if (shape.edge(u, v) < margin) continue;
        const bool black = picmaking::Pixel(d, x, y) == 255;
        if (shape.inside(u, v)) {
          ++in;
          inblack += black;
        } else {
          ++out;
          outblack += black;
        }
      }
    ASSERT_GT(in, std::min(300, n * n / 40));
    ASSERT_GT(out, std::min(300, n * n / 40));
    EXPECT_GT(double(inblack) / double(in), 0.98) << inblack << " of " << in;
    EXPECT_LT(double(outblack) / double(out), 0.02) << outblack << " of " << out;
  }
};

TEST_F(DomainsTest, FindDomainsMarksTheDomainOfTheClickedRowsOfEveryShape) {
  for (const Shape& s : kShapes) finddomains(s, kIdentity);
}

TEST_F(DomainsTest, ATransformInFrontIsRefusedAndKept) {
  picmaking::Image("rows.tif", 256, 256, [](SInt32 x, SInt32 y) { return SInt32(std::lround(rows(x, y, 0))); });
  Dofft(0);
  PicInfo* f = Info;
  ASSERT_TRUE(f->isFFT && f->RealData);
  const std::vector<single> before(f->RealData, f->RealData + 256 * 256);
  dialogdrive::ClickAlertItem(1);
  choose(Spmcalch, Menu::SpmCalc::FindDomains);
  EXPECT_EQ(alertText(), "Find Domains works on an image, not on its Fourier transform.");
  EXPECT_EQ(Npics, 2);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), f->RealData)) << "the transform is kept as it was";
}

TEST_F(DomainsTest, ImagesOfEverySizeAndRowsOfEveryPeriodGiveTheirDomains) {
  // The transform's square from 64 to 512 pixels, in images wider, taller
  // or square; rows of periods from 5 to 16 pixels, the others at a right
  // angle or 60 degrees from them.
  const Framing kSizes[] = {
      {"320 x 200", 320, 200, 0, false, 0, 0},          {"200 x 320", 200, 320, 30, false, 0, 0},
      {"128 x 128", 128, 128, 0, false, 0, 0},          {"300 x 130, period 6", 300, 130, 90, false, 0, 0, 6},
      {"100 x 100, period 5", 100, 100, 0, false, 0, 0, 5},
      {"320 x 200, 60 apart", 320, 200, 0, false, 0, 0, 8, 60},
      {"256 x 256, period 6, 60 apart", 256, 256, 20, false, 0, 0, 6, 60},
      {"256 x 256, period 6 turned 20", 256, 256, 20, false, 0, 0, 6},
      {"256 x 256, period 7 turned 33", 256, 256, 33, false, 0, 0, 7},
      {"256 x 256, period 12", 256, 256, 0, false, 0, 0, 12},
      {"512 x 512, period 16", 512, 512, 45, false, 0, 0, 16},
      {"640 x 480, period 12, 60 apart", 640, 480, 0, false, 0, 0, 12, 60},
  };
  for (const Framing& f : kSizes)
    for (const Shape* s : {&kShapes[0], &kShapes[5]}) {
      // The quadrants leave too few pixels away from their edges in a square of 64.
      if (s == &kShapes[5] && std::min(f.w, f.h) < 128) continue;
      finddomains(*s, f);
    }
}

TEST_F(DomainsTest, TheSameSceneTurnedMirroredShiftedOrFramedLargerGivesTheSameDomains) {
  for (const Shape* s : {&kShapes[0], &kShapes[3], &kShapes[4]})
    for (const Framing& f : kFramings) finddomains(*s, f);
}

}  // namespace

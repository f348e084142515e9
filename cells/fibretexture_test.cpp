// Fibre texture on generated oriented gratings of known angle and period:
// the autocorrelation tiles against a second program's FFT autocorrelation,
// the orientation maps against the angle, a stack of two frames and the
// saved logs read back; the statistics on known cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cells/cellrun.h"
#include "cells/fibretexture.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "measure/results.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

UInt32 hash2(SInt32 a, SInt32 b) {
  UInt32 h = UInt32(a) * 73856093u ^ UInt32(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// Fibres along the direction angle (degrees, counter-clockwise with y up) on
// lines `period` pixels apart, broken into dashes at random places.
UInt8 grating(SInt32 x, SInt32 y, double angle, double period) {
  const double a = angle * kPi / 180, yu = -double(y);
  const double v = x * std::cos(a) + yu * std::sin(a);   // along the fibres
  const double u = -x * std::sin(a) + yu * std::cos(a);  // across them
  const SInt32 j = SInt32(std::floor(u / period + 0.5));
  const double d = u - j * period;
  const double shifted = v + double(hash2(j, 7) % 97);
  const SInt32 cell = SInt32(std::floor(shifted / 20));
  const double inCell = shifted - cell * 20;
  const bool dash = hash2(j, cell) % 2 != 0 && inCell < 10;
  const double g = dash ? std::exp(-d * d / (2 * 1.2 * 1.2)) : 0;
  return UInt8(std::lround(20 + 200 * g));
}

PicInfo* titled(const std::string& t) {
  for (SInt16 k = 1; k <= Npics; ++k)
    if (PicInfo* p = Getinfoforwin(Picwindow[k]); p->Title.str() == t) return p;
  return nullptr;
}

std::string fileText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string runPython(const fs::path& dir, const std::string& script, const std::string& args) {
  const fs::path py = dir / "second.py";
  std::ofstream(py) << script;
  FILE* out = popen(("/usr/bin/python3 " + py.string() + " " + args + " 2>/dev/null").c_str(), "r");
  if (!out) return "";
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, out)) text += buf;
  return pclose(out) == 0 ? text : "";
}

void writePgm(const fs::path& p, const PicInfo* im) {
  std::ofstream f(p, std::ios::binary);
  f << "P5 " << im->ImageWidth << " " << im->ImageHeight << " 255\n";
  for (SInt32 y = 0; y < im->ImageHeight; ++y)
    f.write(reinterpret_cast<const char*>(im->PixelBase) + y * im->RowBytes, im->ImageWidth);
}

class Fibretexture : public ::testing::Test {
 protected:
  void SetUp() override {
    cellstest::Startwithcellsmenu();
    UnsavedResults = false;
  }
  void TearDown() override {
    drive::Headless().clear();
    Stopprogram();
  }
  PicInfo* image(const fs::path& dir, const char* title, double angle, SInt16 w = 256, SInt16 h = 256) {
    PicInfo* p = cellstest::Newimage(w, h, title, [&](SInt32 x, SInt32 y) { return grating(x, y, angle, 8); });
    FSSpecFromPath((dir / title).string(), &p->SourceFile);
    return p;
  }
};

TEST(Fibrestats, ThresholdOrientationAndFit) {
  SInt32 h[256] = {};
  h[0] = 96;
  EXPECT_EQ(Thresh95(h, 100), 128) << "the zero count alone reaches 95 %";
  h[0] = 50;
  h[10] = 40;
  h[200] = 10;
  EXPECT_EQ(Thresh95(h, 100), 199) << "below 95 % up to 199";
  // The same histogram of an image past 32 bits of pixels: the same level.
  h[0] = 1'550'000'000;
  h[10] = 1'240'000'000;
  h[200] = 310'000'000;
  EXPECT_EQ(Thresh95(h, 3'100'000'000LL), 199);

  SInt32 counts[180] = {};
  double mean = 0, sd = 0;
  SInt32 n = 0, mode = 0;
  // 10 and 170 around a mode of 5: 170 becomes -10 and the mean is 0.
  counts[5] = 40;
  Orientationstats({{10, 0.9, true}, {170, 0.9, true}, {30, 0.2, true}, {60, 0.9, false}}, counts, mean, sd, n, mode);
  EXPECT_EQ(mode, 5);
  EXPECT_EQ(n, 2) << "low eccentricity and invalid peaks are left out";
  EXPECT_NEAR(mean, 0, 1e-9);
  EXPECT_NEAR(sd, 10, 1e-9);
  // An empty histogram has no mode: every orientation is moved up by 180.
  SInt32 none[180] = {};
  Orientationstats({{20, 0.9, true}}, none, mean, sd, n, mode);
  EXPECT_EQ(mode, 999);
  EXPECT_NEAR(mean, 200, 1e-9);
  Orientationstats({}, none, mean, sd, n, mode);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(mean, 0) << "no peak: no division";

  Ftameasured.fill(false);
  EXPECT_EQ(Fitkfactor(), 0) << "no measured size: no k";
  // Deviations made by the convex model with k = 2 are fitted back to 1/2.
  for (SInt32 e = 5; e <= 8; ++e) {
    const double b = 0.2 * (e - 4), t = std::min(b, 1.358) / 1.4, k = 2;
    Ftaresults[size_t(e)][5] = b;
    Ftaresults[size_t(e)][1] = 50 * t * k / (k + 1 - t);
    Ftameasured[size_t(e)] = true;
  }
  EXPECT_NEAR(Fitkfactor(), 0.5, 0.02);
  // Figures no k of the range fits: the fit runs to the end of its range,
  // which is no result (1/k would read 256).
  for (SInt32 e = 5; e <= 8; ++e) {
    Ftaresults[size_t(e)][5] = 1.0;
    Ftaresults[size_t(e)][1] = 0.0;
  }
  EXPECT_EQ(Fitkfactor(), 0) << "no k: the log says none";
}

TEST_F(Fibretexture, AGratingGivesItsAngleAndTheAutocorrelationOfItsRegions) {
  const fs::path dir = cellstest::Folder("fta1");
  cellstest::Collectlog();
  image(dir, "grating.tif", 30);
  Play();
  drive::Script("menu Brisca > Fibre Texture Analysis\n");
  Play();
  UnsavedResults = false;
  EXPECT_FALSE(DoingBRISCA);
  // s = 32: the stack of 15 x 15 regions and its montage stay open.
  PicInfo* ac = titled("grating-R32-stack-225.tiff");
  ASSERT_TRUE(ac);
  ASSERT_TRUE(ac->StackInfo);
  EXPECT_EQ(ac->StackInfo->nSlices, 225);
  EXPECT_EQ(ac->StackInfo->SliceRecs[17].Title.str(), "R32-2-2");
  PicInfo* om = titled("grating-R32-omap.tiff");
  ASSERT_TRUE(om);
  EXPECT_EQ(om->ImageWidth, 17);
  EXPECT_TRUE(titled("grating-R64-C32-mont.tiff"));
  EXPECT_TRUE(titled("grating-R32-amap-x16.tiff"));
  PicInfo* crop = titled("grating-R32-amap-crop.tiff");
  ASSERT_TRUE(crop);
  EXPECT_EQ(crop->ImageWidth, 256);
  // The sizes of many regions give the fibres' angle within a degree; the
  // few regions of the larger sizes scatter more.
  for (SInt32 e = 5; e <= 7; ++e) {
    ASSERT_TRUE(Ftameasured[size_t(e)]) << e;
    EXPECT_NEAR(Ftaresults[size_t(e)][0], 30, e <= 6 ? 1.0 : 5.0) << "the fibres' angle at size " << (1 << e);
    EXPECT_GT(Ftaresults[size_t(e)][4], 1.5) << "the peak is elongated";
  }
  bool roiBig = false, aborted = false, kline = false;
  for (const std::string& l : cellstest::Loglines()) {
    roiBig |= l.find("** ROI > image **") != std::string::npos;
    aborted |= l.find("FTA aborted") != std::string::npos;
    kline |= l.find("grating\tk = \t") != std::string::npos;
  }
  EXPECT_TRUE(roiBig) << "512 does not fit";
  EXPECT_FALSE(aborted) << "an image smaller than the largest size is no stop";
  EXPECT_TRUE(kline);
  EXPECT_TRUE(fs::exists(dir / "FTA-grating.txt"));

  // A second program's FFT autocorrelation of region (2, 3) has its maxima
  // where ours has them: the centre and the neighbouring fibre lines.
  Info = ac;
  Resettosliceblind((3 - 1) * 15 + 2);
  writePgm(dir / "ours.pgm", ac);
  writePgm(dir / "src.pgm", titled("grating.tif"));
  const std::string py =
      "import sys, numpy as np\n"
      "def pgm(n):\n"
      "    d = open(n, 'rb').read().split(b'\\n', 1)\n"
      "    w, h = map(int, d[0].split()[1:3])\n"
      "    return np.frombuffer(d[1], np.uint8).reshape(h, w).astype(float)\n"
      "src, ours = pgm(sys.argv[1]), pgm(sys.argv[2])\n"
      "r = src[32:64, 16:48]\n"
      "f = np.fft.fft2(r)\n"
      "ac = np.fft.fftshift(np.real(np.fft.ifft2(f * np.conj(f))))\n"
      "ac = (ac - ac.min()) / (ac.max() - ac.min()) * 255\n"
      "o = ours if ours[16, 16] > ours.mean() else 255 - ours\n"
      "def peaks(a):\n"
      "    c = np.unravel_index(np.argmax(a), a.shape)\n"
      "    yy, xx = np.indices(a.shape)\n"
      "    far = np.where(np.hypot(yy - c[0], xx - c[1]) >= 4, a, -1)\n"
      "    return c, np.unravel_index(np.argmax(far), a.shape)\n"
      "(c1, s1), (c2, s2) = peaks(ac), peaks(o)\n"
      "print(abs(c1[0] - c2[0]) + abs(c1[1] - c2[1]), abs(s1[0] - s2[0]) + abs(s1[1] - s2[1]))\n"
      "print(np.corrcoef(ac.ravel(), o.ravel())[0, 1])\n";
  const std::string out = runPython(dir, py, (dir / "src.pgm").string() + " " + (dir / "ours.pgm").string());
  if (out.empty()) GTEST_SKIP() << "numpy and scipy are not available";
  std::istringstream in(out);
  SInt32 centre = 99, side = 99;
  double corr = 0;
  in >> centre >> side >> corr;
  EXPECT_EQ(centre, 0) << "the zero-lag maximum";
  EXPECT_LE(side, 1) << "the strongest maximum away from the centre, within a pixel";
  EXPECT_GT(corr, 0.99);
}

// Every frame of a stack smaller than the largest size is analysed, and the
// logs are text a second program reads.
TEST_F(Fibretexture, EveryFrameOfASmallStackIsAnalysed) {
  const fs::path dir = cellstest::Folder("fta2");
  cellstest::Collectlog();
  PicInfo* p = image(dir, "frames.tif", 120, 160, 160);
  ASSERT_TRUE(Makestackfromwindow());
  ASSERT_TRUE(Addslice(false));
  for (SInt32 y = 0; y < 160; ++y)
    for (SInt32 x = 0; x < 160; ++x) reinterpret_cast<UInt8*>(p->PixelBase)[y * p->RowBytes + x] = grating(x, y, 60, 8);
  Resettosliceblind(1);
  Play();
  drive::Script("menu Brisca > Fibre Texture Analysis\n");
  Play();
  UnsavedResults = false;
  SInt32 kLines = 0, tooBig = 0;
  std::vector<double> ks;
  for (const std::string& l : cellstest::Loglines()) {
    if (l.find("frames\tk = \t") != std::string::npos) ++kLines;
    if (l.find("** ROI > image **") != std::string::npos) ++tooBig;
    EXPECT_EQ(l.find("FTA aborted"), std::string::npos);
  }
  EXPECT_EQ(kLines, 2) << "both frames";
  EXPECT_EQ(tooBig, 2);
  EXPECT_EQ(Ftaresults[5][0] > 45 && Ftaresults[5][0] < 75, true) << "the second frame's angle, 60: " << Ftaresults[5][0];
  EXPECT_EQ(Npics, 1) << "a stack's result windows are closed";
  const fs::path log = dir / "FTA-frames.txt";
  ASSERT_TRUE(fs::exists(log));
  const std::string text = fileText(log);
  EXPECT_NE(text.find("FTA complete"), std::string::npos);
  const std::string py =
      "import sys, csv\n"
      "rows = [r for r in csv.reader(open(sys.argv[1], encoding='mac_roman'), delimiter='\\t')]\n"
      "print(sum(1 for r in rows if len(r) == 3 and r[1].strip() == 'k ='), rows[-1][0].split()[-2:])\n";
  const std::string out = runPython(dir, py, log.string());
  if (out.empty()) GTEST_SKIP() << "python is not available";
  EXPECT_EQ(out, "2 ['FTA', 'complete']\n");
}

}  // namespace

namespace {

// Rings about the middle of an image of 512 pixels: the small regions see
// arcs of every direction, the one region of 512 rings of none. With Option
// a size whose diagnostics say no orientation was found has no figures in
// the results table either, 512 among them.
TEST_F(Fibretexture, ASizeWithoutOrientationHasNoFiguresInTheTable) {
  const fs::path dir = cellstest::Folder("fta3");
  cellstest::Collectlog();
  PicInfo* p = cellstest::Newimage(512, 512, "rings.tif", [](SInt32 x, SInt32 y) {
    return UInt8(std::lround(128 + 90 * std::cos(std::hypot(x - 255.5, y - 255.5) / 6.0)));
  });
  FSSpecFromPath((dir / "rings.tif").string(), &p->SourceFile);
  Play();
  drive::Script("menu option Brisca > Fibre Texture Analysis\n");
  Play();
  UnsavedResults = false;
  const std::vector<std::string> lines = cellstest::Loglines();
  // The size of each diagnostics block (the "Calculating AC" progress is not
  // logged: the block's region count gives it) and whether it found none.
  std::vector<SInt32> unoriented;
  SInt32 size = 16;
  bool table = false;
  for (const std::string& l : lines) {
    if (l.find("FTA results for") != std::string::npos) table = true;
    if (table) continue;
    if (l.find("# ROI in image") != std::string::npos) size *= 2;
    if (l.find("No orientation found") != std::string::npos) unoriented.push_back(size);
  }
  ASSERT_TRUE(table);
  ASSERT_FALSE(unoriented.empty());
  EXPECT_NE(std::find(unoriented.begin(), unoriented.end(), 512), unoriented.end());
  for (SInt32 s : unoriented) {
    char head[16];
    std::snprintf(head, sizeof head, "%3d\t", int(s));
    bool said = false;
    for (const std::string& l : lines)
      if (l.find(head) != std::string::npos) {
        EXPECT_NE(l.find("no orientation found"), std::string::npos) << l;
        said = true;
      }
    EXPECT_TRUE(said) << s;
  }
}

}  // namespace

// The lymphocyte flow analysis as a user runs it: a generated video as a
// stack, the Brisca menu's item, the session log's direction line and
// arrest-time table and the log file on the desktop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <string>
#include <unistd.h>

#include "base/textservices.h"
#include "cells/testing/cellstest.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stacks.h"
#include "microcirculation/lfa.h"
#include "microcirculation/testing/lfavideos.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace {

const std::vector<Lfacell> kCells = {{340, 60, 4, 10, 30}, {330, 340, 4, 20, 12}, {345, 88, 3, 0, 0}};
constexpr SInt32 kFrames = 60;

PicInfo* stackOf(const Lfavideo& v) {
  EXPECT_TRUE(Newpicwindow("lymph", SInt16(v.width), SInt16(v.height)));
  EXPECT_TRUE(Makestackfromwindow());
  PicInfo* p = Info;
  for (SInt32 f = 1; f <= v.frames; ++f) {
    if (f > 1) { EXPECT_TRUE(Addslice(false)); }
    Resettosliceblind(f);
    for (SInt32 y = 0; y < v.height; ++y)
      std::memcpy(p->PixelBase + ptrdiff_t(y) * p->RowBytes, &v.pixels[size_t(f - 1)][size_t(y) * size_t(v.width)],
                  size_t(v.width));
  }
  Resettoslice(1);
  Play();
  return p;
}

// The peer: circle centres cv2 finds in frame f.
std::vector<std::pair<double, double>> cvCircles(const Lfavideo& v, SInt32 f) {
  std::vector<std::pair<double, double>> out;
  char dir[] = "/tmp/lfacvXXXXXX";
  if (!mkdtemp(dir)) return out;
  const std::string raw = std::string(dir) + "/f.u8", py = std::string(dir) + "/h.py";
  std::ofstream(raw, std::ios::binary)
      .write(reinterpret_cast<const char*>(v.pixels[size_t(f - 1)].data()), std::streamsize(v.pixels[0].size()));
  std::ofstream(py) << "import numpy as np, cv2, sys\n"
                       "a = np.fromfile(sys.argv[1], np.uint8).reshape(" << v.height << ", " << v.width << ")\n"
                       "c = cv2.HoughCircles(cv2.GaussianBlur(a, (5, 5), 1), cv2.HOUGH_GRADIENT, dp=1, minDist=15,"
                       " param1=80, param2=15, minRadius=6, maxRadius=10)\n"
                       "for x, y, r in ([] if c is None else c[0]): print(x, y)\n";
  FILE* p = popen(("/usr/bin/python3 " + py + " " + raw + " 2>/dev/null").c_str(), "r");
  if (p) {
    double x, y;
    while (fscanf(p, "%lf %lf", &x, &y) == 2) out.emplace_back(x, y);
    pclose(p);
  }
  std::filesystem::remove_all(dir);
  return out;
}

// The generated cell that tracked cell k is, by its position in frame 1; -1 when none.
int generatedCell(SInt32 k) {
  const Cellposition p = Lfatracks.position(1, k);
  for (size_t i = 0; i < kCells.size(); ++i)
    if (std::abs(p.col - kCells[i].x0) <= 2 && std::abs(p.row - kCells[i].y) <= 2) return int(i);
  return -1;
}

class LymphocyteFlow : public ::testing::Test {
 protected:
  void SetUp() override { cellstest::Startwithcellsmenu(); }
  void TearDown() override {
    drive::Headless().clear();
    Stopprogram();
  }
};

TEST_F(LymphocyteFlow, MenuRunTracksCellsAndTablesTheirArrests) {
  cellstest::Collectlog();
  const Lfavideo video = Makelfavideo(kFrames, kCells);
  PicInfo* stack = stackOf(video);
  drive::Script("menu Brisca > Lymphocyte Flow Analysis\n");
  Play();
  const std::vector<std::string> log = cellstest::Loglines();
  std::string all;
  for (const auto& l : log) all += l + "\n";
  EXPECT_NE(all.find("Lymphocyte Flow v4"), std::string::npos) << all;
  EXPECT_NE(all.find("Num frames =  60 =  2s"), std::string::npos) << all;
  EXPECT_NE(all.find("Flow = R \xD0> L"), std::string::npos) << all;
  EXPECT_EQ(Flowdirection, 1);

  // Each generated cell is tracked, where cv2 finds its circle, and rests
  // exactly as long as it was made to.
  const bool havecv = std::system("/usr/bin/python3 -c 'import cv2' >/dev/null 2>&1") == 0;
  std::vector<bool> found(kCells.size(), false);
  for (SInt32 k = 1; k <= Lfatracks.numcells(); ++k) {
    const int g = generatedCell(k);
    if (g < 0) continue;
    found[size_t(g)] = true;
    SInt32 run = 0, longest = 0;
    for (SInt32 f = 2; f <= kFrames; ++f) {
      const SInt16 v = Lfatracks.velocity(f, k);
      run = (v >= -2 && v <= 2) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    EXPECT_EQ(longest, kCells[size_t(g)].stopframes) << g;
    if (havecv)
      for (SInt32 f : {1, 25, 50}) {
        const Cellposition p = Lfatracks.position(f, k);
        if (p.col <= 0) continue;
        bool near = false;
        for (const auto& [x, y] : cvCircles(video, f)) near = near || (std::hypot(x - p.col, y - p.row) <= 2.0);
        EXPECT_TRUE(near) << "cell " << g << " frame " << f << " at " << p.col << "," << p.row;
      }
  }
  for (size_t g = 0; g < kCells.size(); ++g) EXPECT_TRUE(found[g]) << g;

  // The table: at a cut-off of 12 frames both resting cells count (bins 1
  // and 2), at 13 only the one of 30 frames, at 31 neither.
  const auto row = [&](SInt32 m) {
    char lead[16];
    std::snprintf(lead, sizeof lead, "%4.2fs ", m / 25.0);
    // Continuation lines lose their "+" and are indented.
    for (const auto& l : log)
      if (const size_t at = l.find(lead); at != std::string::npos) return l.substr(at);
    return std::string();
  };
  ASSERT_FALSE(row(12).empty()) << all;
  EXPECT_EQ(row(12).substr(10, 8), "   1   1");
  EXPECT_EQ(row(13).substr(10, 8), "   0   1");
  EXPECT_EQ(row(31).substr(10, 8), "   -   0");
  EXPECT_NE(all.find("End of Log"), std::string::npos);

  // The log file on the desktop holds the same table.
  bool file = false;
  for (const auto& e : std::filesystem::directory_iterator(FSSpecToPath(DesktopFSpec)))
    if (e.path().filename().string().rfind("LFA-", 0) == 0) {
      std::ifstream in(e.path());
      std::stringstream s;
      s << in.rdbuf();
      file = s.str().find("Cutoff") != std::string::npos;
    }
  EXPECT_TRUE(file);
  // The video now shows the found cells black on its dimmed frames.
  EXPECT_EQ(Info, stack);
}

// A video whose flow has no direction (cells that stand still, no streak
// of a moving thing): the user is told, and nothing is measured: no frame is
// changed, no velocity or arrest table is logged and no log file is made.
TEST_F(LymphocyteFlow, AFlowWithoutADirectionIsReportedAndNotMeasured) {
  cellstest::Collectlog();
  Lfavideo v;
  v.frames = kFrames;
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> noise(-2, 2);
  for (SInt32 f = 1; f <= v.frames; ++f) {
    std::vector<UInt8> px(size_t(v.width) * size_t(v.height));
    for (auto& p : px) p = UInt8(120 + noise(rng));
    for (SInt32 y = 190; y <= 210; ++y)
      for (SInt32 x = 190; x <= 210; ++x) {
        const double r = std::hypot(x - 200.0, y - 200.0);
        if (r >= 7 && r <= 9) px[size_t(y) * size_t(v.width) + size_t(x)] = 235;
      }
    v.pixels.push_back(std::move(px));
  }
  PicInfo* stack = stackOf(v);
  const auto lfafiles = [] {
    SInt32 n = 0;
    for (const auto& e : std::filesystem::directory_iterator(FSSpecToPath(DesktopFSpec)))
      n += e.path().filename().string().rfind("LFA-", 0) == 0;
    return n;
  };
  const SInt32 before = lfafiles();
  drive::Script("menu Brisca > Lymphocyte Flow Analysis\nalert click 1\n");
  Play();
  EXPECT_EQ(GetParamText(0).str().rfind("Direction of flow not clear.", 0), 0u) << GetParamText(0).str();
  std::string all;
  for (const auto& l : cellstest::Loglines()) all += l + "\n";
  EXPECT_NE(all.find("Flow Direction Unknown"), std::string::npos) << all;
  EXPECT_EQ(all.find("Cutoff"), std::string::npos) << all;
  EXPECT_EQ(lfafiles(), before);
  SInt32 changed = 0;
  for (SInt32 f = 1; f <= v.frames; ++f) {
    Info = stack;
    Resettosliceblind(f);
    for (SInt32 y = 0; y < v.height; ++y)
      changed += std::memcmp(stack->PixelBase + ptrdiff_t(y) * stack->RowBytes, &v.pixels[size_t(f - 1)][size_t(y) * size_t(v.width)],
                             size_t(v.width)) != 0;
  }
  EXPECT_EQ(changed, 0) << "rows of the video changed";
}

TEST_F(LymphocyteFlow, ShortVideosAreRefused) {
  cellstest::Collectlog();
  stackOf(Makelfavideo(24, kCells));
  drive::Script("menu Brisca > Lymphocyte Flow Analysis\nalert click 1\n");
  Play();
  std::string all;
  for (const auto& l : cellstest::Loglines()) all += l + "\n";
  EXPECT_NE(all.find("Num frames =  24"), std::string::npos) << all;
  EXPECT_EQ(all.find("Cutoff"), std::string::npos);
}

}  // namespace

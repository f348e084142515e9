// The microfibril tracing: its steps on known positions, and a traced
// generated chain of beads from the Brisca menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/drawing.h"
#include "measure/outlines.h"
#include "display/picinfo.h"
#include "display/testing/images.h"
#include "fileio/testing/tiffgen.h"
#include "morphology/microfibril.h"
#include "morphology/mfarun.h"
#include "morphology/morphshared.h"
#include "morphology/testing/morphimages.h"
#include "morphology/testing/stopkeys.h"
#include "cells/cellrun.h"
#include "platform/frontend/testing/driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "platform/frontend/script.h"
#include "shell/shell.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "cells/testing/cellstest.h"
#include "display/records.h"
#include "generated/menuitems.h"

namespace fs = std::filesystem;

namespace {

struct Trace {
  Mfatrace t;
  std::vector<std::string> rows;
  Trace() {
    t.Reset();
    t.Clearused();
    t.row = [this](const Str255& s) { rows.push_back(s.str()); };
  }
};

TEST(Mfatrace, SpacingsAnglesAndFibrils) {
  Trace tr;
  tr.t.Add(0, 0, 0);
  tr.t.Add(100, 0, 0);
  tr.t.Add(200, 0, 0);
  EXPECT_FLOAT_EQ(tr.t.rec[1].p, 0);
  EXPECT_FLOAT_EQ(tr.t.rec[2].p, 100);
  EXPECT_FLOAT_EQ(tr.t.rec[2].a, 180) << "straight on";
  EXPECT_FLOAT_EQ(tr.t.rec[3].p, 100);
  EXPECT_FLOAT_EQ(tr.t.rec[3].a, 0) << "the last bead keeps 0";
  ASSERT_EQ(tr.rows.size(), 2u) << "a bead's row is written when the next one comes";
  EXPECT_EQ(tr.rows[0], "+\t    0\t    0\t     \t   0.0\t    0");
  // A step of exactly 200 nm stays; 200.1 starts a fibril with a "+" after the row.
  tr.t.Add(400, 0, 0);
  EXPECT_EQ(tr.t.M, 4);
  tr.t.Add(600.1, 0, 0);
  EXPECT_EQ(tr.t.M, 1);
  EXPECT_EQ(tr.rows.back(), "+");
  for (SInt32 k = 1; k <= 4; ++k) EXPECT_EQ(tr.t.rec[size_t(k)].n, 4) << k;
  tr.t.End();
  EXPECT_EQ(tr.t.rec[5].n, 1);
  // Turning left by 90 degrees.
  Trace turn;
  turn.t.Add(0, 0, 0);
  turn.t.Add(100, 0, 0);
  turn.t.Add(100, 100, 0);
  EXPECT_NEAR(std::fabs(turn.t.rec[2].a - 180), 90, 1e-4);
}

TEST(Mfatrace, BeadsPickedWithinTwentyNanometresAndUndone) {
  Trace tr;
  tr.t.B = 2;
  tr.t.bx[1] = 0;
  tr.t.by[1] = 0;
  tr.t.bx[2] = 50;
  tr.t.by[2] = 0;
  EXPECT_EQ(tr.t.Clickedbead(20, 0), 1);
  EXPECT_EQ(tr.t.Clickedbead(20.1, 0), 0);
  tr.t.Add(0, 0, 1);
  EXPECT_TRUE(tr.t.used[1]);
  EXPECT_EQ(tr.t.rec[1].next, 2) << "the nearest free bead is suggested";
  EXPECT_EQ(tr.t.Clickedbead(0, 0), 0) << "a used bead is not picked again";
  EXPECT_FALSE(tr.t.Undo()) << "nothing to take back at a fibril's first bead";
  tr.t.Add(50, 0, 2);
  EXPECT_EQ(tr.t.rec[2].next, 0) << "no free bead left";
  EXPECT_TRUE(tr.t.Undo());
  EXPECT_FALSE(tr.t.used[2]);
  EXPECT_EQ(tr.t.N, 1);
  EXPECT_EQ(tr.t.rec[1].next, 2);
}

TEST(Mfatrace, AFullTraceTakesNoMoreBeads) {
  Trace tr;
  for (SInt32 k = 0; k < kMfamaxrecords; ++k) ASSERT_TRUE(tr.t.Add(k * 10.0, 0, 0));
  EXPECT_FALSE(tr.t.Add(0, 0, 0));
  EXPECT_EQ(tr.t.N, kMfamaxrecords);
  // A bead index past the detected beads marks nothing.
  Trace odd;
  odd.t.B = 1;
  odd.t.Add(0, 0, 7);
  EXPECT_FALSE(odd.t.used[1]);
}

// A height image of one chain of beads `spacing` pixels apart along a row, a
// salt crystal in a corner, a tilt along the rows; 5 nm a pixel.
constexpr SInt32 kH = morphimages::kChainH, kBeads = morphimages::kChainBeads;
constexpr double kNmPerPixel = morphimages::kChainNmPerPixel;

// The rows of five numbers of a saved log (x, y, n, p, a).
std::vector<std::vector<double>> summaryRows(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  std::vector<std::vector<double>> out;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::vector<double> v;
    std::string word;
    bool numbers = true;
    while (ss >> word) {
      char* end = nullptr;
      const double d = std::strtod(word.c_str(), &end);
      if (!end || *end) numbers = false;
      v.push_back(d);
    }
    if (numbers && v.size() == 5) out.push_back(v);
  }
  return out;
}

void writeChain(const fs::path& image, double spacing) { morphimages::Chain(image, spacing); }

// The rows of the summary of a scene traced from the menu (one image, the
// program started with the menu on the bar): a click on its first bead,
// with a stray key after it when asked (a key that must add no bead), Space
// for each suggestion after it (steps in all), then Return. unit receives
// the image's unit of length, where the folder the image and its summary
// lie in.
std::vector<std::vector<double>> tracescene(const std::string& name, const morphimages::Fibrilscene& scene, SInt32 steps,
                                            bool strayKey = false, std::string* unit = nullptr, fs::path* where = nullptr) {
  const fs::path dir = cellstest::Folder("mfascene");
  if (where) *where = dir;
  const fs::path image = dir / (name + ".tif");
  morphimages::Fibrils(image, scene);
  bool done = false;
  RegisterScriptVerb("clickfirst", [&](const ScriptVerbCall&) -> std::string {
    if (!Mfa.row || done) return "";
    done = true;
    if (!Info || !Info->Wptr) return "no image";
    if (unit) *unit = Info->XYUnit.str();
    const Point pt = Globalpoint(Info, SInt16(std::lround(scene.beads[0].first)), SInt16(std::lround(scene.beads[0].second)));
    drive::Click(pt.h, pt.v);
    if (strayKey) drive::Key(0x07, 'x');
    for (SInt32 k = 0; k < steps; ++k) drive::Key(0x31, ' ');
    drive::Key(0x24, '\r');
    return "";
  });
  std::string script = "file " + image.string() + "\n";
  for (int k = 0; k < 20; ++k) script += "clickfirst\n";
  drive::Script(script);
  cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::MicrofibrilAnalysis, false, true);
  UnregisterScriptVerb("clickfirst");
  drive::Headless().clear();
  EXPECT_TRUE(done);
  EXPECT_FALSE(Doingmfa);
  return summaryRows(dir / ("MFA-" + name + ".tif.txt"));
}

class MicrofibrilSession : public ::testing::TestWithParam<double> {};

TEST_P(MicrofibrilSession, AGeneratedChainIsTracedAtItsSpacing) {
  const double spacing = GetParam();
  cellstest::Startwithcellsmenu();
  morphimages::Fibrilscene chain;
  for (SInt32 k = 0; k < kBeads; ++k) chain.beads.push_back({30 + k * spacing, 64});
  // The first bead is clicked where the window shows it; a stray key adds
  // no bead, Space then takes each suggested bead along the chain, and
  // Return ends the image.
  std::string unit;
  fs::path dir;
  const auto rows = tracescene("chain", chain, kBeads - 1, true, &unit, &dir);
  ASSERT_EQ(rows.size(), size_t(kBeads)) << "unit " << unit;
  const double want = spacing * kNmPerPixel;
  for (size_t k = 0; k < rows.size(); ++k) {
    // Positions to within a pixel (where a pixel's centre lies), spacings to 2 %.
    EXPECT_NEAR(rows[k][0], (30 + k * spacing) * kNmPerPixel, kNmPerPixel) << k;
    const double y = InvertYCoordinates ? kH - 1 - 64 : 64;
    EXPECT_NEAR(rows[k][1], y * kNmPerPixel, kNmPerPixel) << k;
    EXPECT_EQ(rows[k][2], kBeads);
    if (k > 0) { EXPECT_NEAR(rows[k][3], want, kNmPerPixel) << k; }
    if (k > 0 && k + 1 < rows.size()) { EXPECT_NEAR(rows[k][4], 180, 3) << k; }
  }
  // A bead's centroid is a thresholded particle's: each spacing within a
  // pixel, their mean (the chain's period) within 2 %.
  EXPECT_NEAR((rows.back()[0] - rows.front()[0]) / (kBeads - 1), want, 0.02 * want);
  // numpy reads the same file: the rows of five numbers and their mean spacing.
  const fs::path py = dir / "read.py", out = dir / "read.txt";
  std::ofstream(py) << "import numpy as np\n"
                       "rows=[]\n"
                       "for l in open('" << (dir / "MFA-chain.tif.txt").string() << "',encoding='utf-8'):\n"
                       "  w=l.split()\n"
                       "  try: rows.append([float(v) for v in w]) if len(w)==5 else None\n"
                       "  except ValueError: pass\n"
                       "a=np.array(rows)\n"
                       "open('" << out.string() << "','w').write('%d %f' % (len(a), np.diff(a[:,0]).mean()))\n";
  if (std::system(("/usr/bin/python3 " + py.string() + " 2>/dev/null").c_str()) == 0) {
    std::ifstream in(out);
    double n = 0, mean = 0;
    in >> n >> mean;
    EXPECT_EQ(n, kBeads);
    EXPECT_NEAR(mean, want, 0.02 * want);
  }
  EXPECT_EQ(Npics, 1) << "the single image stays open";
  Stopprogram();
}

INSTANTIATE_TEST_SUITE_P(Spacings, MicrofibrilSession, ::testing::Values(14.0, 10.0));

// Two fibrils of six beads 60 nm apart, 210 nm from one another, along one
// image row of a ground tilted both ways with a little noise, and the same
// scene turned by 90 and 45 degrees, mirrored, and framed twice as large,
// with and without a salt crystal: every bead is traced where it lies, each
// fibril holds its six beads 60 nm apart, and the gap starts the second.
// Before, the rows' line fit was pulled up by the beads along the row, the
// ground beside them fell into a trench whose sharpened rims were taken for
// beads, and the trace went from the first bead to points on the ground.
TEST(MicrofibrilViews, FibrilsAlongARowOnATiltedGroundAreTracedInEveryView) {
  std::vector<std::pair<double, double>> base;
  for (int k = 0, x = 40; k < 12; ++k, x += k == 6 ? 42 : 12) base.push_back({double(x), 128});
  struct View {
    std::string name;
    double degrees;
    bool mirror;
    SInt32 w, h;
    double dx, dy;
  };
  const std::vector<View> views = {{"row", 0, false, 256, 256, 0, 0},      {"turned90", 90, false, 256, 256, 0, 0},
                                   {"turned45", 45, false, 256, 256, 0, 0}, {"mirrored", 0, true, 256, 256, 0, 0},
                                   {"framed", 0, false, 512, 512, 133.4, 97.6}};
  for (const bool crystal : {false, true})
    for (const View& v : views) {
      const std::string name = v.name + (crystal ? "-salt" : "");
      SCOPED_TRACE(name);
      morphimages::Fibrilscene s;
      s.w = v.w, s.h = v.h, s.tiltx = 0.3, s.tilty = 0.2, s.noise = 4, s.crystal = crystal;
      s.crystalx = v.w - 50, s.crystaly = 10;
      const double a = v.degrees * M_PI / 180;
      for (auto [x, y] : base) {
        if (v.mirror) x = 255 - x;
        const double u = x - 127.5, w = y - 127.5;
        s.beads.push_back({127.5 + u * std::cos(a) - w * std::sin(a) + v.dx, 127.5 + u * std::sin(a) + w * std::cos(a) + v.dy});
      }
      cellstest::Startwithcellsmenu();
      const auto rows = tracescene(name, s, 11);
      Stopprogram();
      ASSERT_EQ(rows.size(), base.size());
      for (size_t k = 0; k < rows.size(); ++k) {
        const double tx = s.beads[k].first * kNmPerPixel;
        const double ty = (InvertYCoordinates ? s.h - 1 - s.beads[k].second : s.beads[k].second) * kNmPerPixel;
        EXPECT_NEAR(rows[k][0], tx, kNmPerPixel) << k;
        EXPECT_NEAR(rows[k][1], ty, kNmPerPixel) << k;
        EXPECT_EQ(rows[k][2], 6) << k << ": two fibrils of six";
        if (k % 6 == 0) {
          EXPECT_EQ(rows[k][3], 0) << k << ": the first bead of a fibril";
        } else {
          EXPECT_NEAR(rows[k][3], 60, 0.02 * 60 + kNmPerPixel) << k;
        }
      }
    }
}

// Command-period once the first image of a folder run is traced and closed:
// its file is written, the second image is never opened.
TEST(MicrofibrilBatch, CommandPeriodStopsBetweenImages) {
  cellstest::Startwithcellsmenu();
  const fs::path dir = cellstest::Folder("mfastop");
  writeChain(dir / "a.tif", 14);
  writeChain(dir / "b.tif", 14);
  int traced = 0;
  bool fired = false;
  // The first image: a click on its first bead and three suggested beads;
  // then Command-period held down while Return ends the image.
  const std::string poll = stopkeys::Poll([&] {
    if (!Mfa.row || !Info || !Info->Wptr) return true;
    if (traced == 0) {
      ++traced;
      const Point pt = Globalpoint(Info, 30, 64);  // the first bead
      drive::Click(pt.h, pt.v);
      for (SInt32 k = 1; k < 4; ++k) drive::Key(0x31, ' ');
      return true;
    }
    if (Mfa.N < 4) return true;
    stopkeys::Hold();
    RawInput enter;
    enter.kind = RawInput::KeyDown;
    enter.keyCode = 0x24;
    enter.charCode = '\r';
    enter.modifiers = cmdKey;
    DeliverRawInput(enter);
    fired = true;
    return false;
  });
  drive::Script("file " + dir.string() + "\n" + poll);
  cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::MicrofibrilAnalysis);
  stopkeys::Done();
  drive::Headless().clear();
  EXPECT_TRUE(fired);
  EXPECT_EQ(traced, 1);
  EXPECT_TRUE(Abortanalysis);
  EXPECT_FALSE(Doingmfa || Doingmfabatch || DoingBRISCA);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(summaryRows(dir / "MFA-a.tif.txt").size(), 4u);
  EXPECT_FALSE(fs::exists(dir / "MFA-b.tif.txt")) << "the second image is not started";
  Stopprogram();
}

}  // namespace

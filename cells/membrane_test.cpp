// The membrane analysis: its text plots, and runs on generated rods from the
// Brisca menu (one image, then a folder with a damaged file), every results
// file read back by a second program that also measures the GFP along the
// known membranes itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "cells/bacteriarun.h"
#include "cells/membrane.h"
#include "cells/testing/cellstest.h"
#include "cells/testing/rods.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "display/closing.h"
#include "shell/settings.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace fs = std::filesystem;

namespace {

const std::string kEn = "\xD0";
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

TEST(Membraneplots, AxesAndErrorBarsFollowTheFolderMaximum) {
  Str255 labels, axis;
  Membraneplotaxes(190, labels, axis);
  EXPECT_FLOAT_EQ(Membranerecord().plotstep, 4.0f);
  std::string l = "+    0 ", a = "+    +";
  for (int j = 1; j <= 10; ++j) {
    const std::string v = std::to_string(20 * j);
    l += "  " + std::string(3 - v.size(), ' ') + v;
    a += repeat(kEn, 4) + "+";
  }
  EXPECT_EQ(labels.str(), l);
  EXPECT_EQ(axis.str(), a);
  EXPECT_EQ(Makeerrorbarline(1, 100, 20).str(),
            "+  1 |" + std::string(19, ' ') + "|" + repeat(kEn, 4) + "x" + repeat(kEn, 4) + "|");
  // A bar reaching below 0 adds no spaces; an SD of 0 collapses onto the mean.
  EXPECT_EQ(Makeerrorbarline(12, 2, 10).str(), "+ 12 ||" + repeat(kEn, 2) + "x" + kEn + "|");
  EXPECT_EQ(Makeerrorbarline(3, 8, 0).str(), "+  3 | |x|");

  // Maximum 15: one division of 50 characters, its label and dashes cut to 20.
  Membraneplotaxes(15, labels, axis);
  EXPECT_FLOAT_EQ(Membranerecord().plotstep, 0.4f);
  EXPECT_EQ(labels.str(), "+    0 " + std::string(20, ' ') + " 20");
  EXPECT_EQ(axis.str(), "+    +" + repeat(kEn, 20) + "+");
}

bool havePython() { return std::system("/usr/bin/python3 -c 'import numpy, skimage' 2>/dev/null") == 0; }

std::string runPython(const std::string& script, const std::vector<std::string>& args) {
  const fs::path file = fs::path(std::getenv("HOME")) / "check_membranes.py";
  std::ofstream(file) << script;
  std::string cmd = "/usr/bin/python3 " + file.string();
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Reads back a run's results folder: every per-image file's table against
// the rods it was made from (their count, and the GFP the second program
// measures along each known membrane), and the folder summaries against the
// per-image files (rows, weighted mean, ascending order).
const char* kCheck = R"PY(
import sys, os, re, json, numpy as np
from skimage import io, measure, draw
folder, images, scale = sys.argv[1], json.loads(sys.argv[2]), float(sys.argv[3])
def lines(path):
    with open(path, encoding='utf-8') as f:  # text files are written as UTF-8
        return [l.rstrip('\r\n') for l in f.read().replace('\r', '\n').split('\n')]
def table(ls):
    rows = []
    for l in ls:
        p = [x.strip() for x in l.split('\t')]
        if len(p) >= 5 and p[1].isdigit() and p[-1].endswith('%') or (len(p) >= 7 and p[1].isdigit()):
            rows.append(p[1:])
    return rows
r = max(2, min(20, int(np.floor(scale / 3 + 0.5))))
out = {}
for name, rods in images.items():
    path = os.path.join(folder, 'BMA-' + os.path.splitext(name)[0] + '.txt')
    ls = lines(path)
    assert any(l.startswith('BacMembrane v1') or 'BacMembrane v1' in l for l in ls), path
    last = [l for l in ls if l.strip()][-1]
    assert 'Log Ended' in last, last
    rows = table(ls)
    assert len(rows) == len(rods), (path, rows)
    means = np.array([float(x[1]) for x in rows])
    sds = np.array([float(x[2]) for x in rows])
    gm = [l for l in ls if 'GFP = ' in l][0]
    head = re.search(r'GFP =\s*([\d.]+) \xb1\s*([\d.]+)\s*(\d+)%', gm)
    assert abs(float(head.group(1)) - means.mean()) < 0.6, (gm, means)
    assert abs(float(head.group(2)) - sds.mean()) < 0.6, (gm, sds)
    # The second opinion: the known membranes of the source, drawn at twice
    # the size as the analysis works, averaged over the same squares.
    rgb = io.imread(os.path.join(sys.argv[4], name))
    g = np.kron(rgb[..., 1].astype(float), np.ones((2, 2)))
    mine = []
    for rod in rods:
        a = np.deg2rad(rod['angle']); ux, uy = np.cos(a), -np.sin(a)
        half = (rod['length'] - rod['width']) / 2; R = rod['width'] / 2
        mask = np.zeros((g.shape[0] + 2, g.shape[1] + 2), bool)
        yy, xx = np.mgrid[0:g.shape[0], 0:g.shape[1]]
        X, Y = xx / 2.0, yy / 2.0
        dx, dy = X - rod['cx'], Y - rod['cy']
        t = np.clip(dx * ux + dy * uy, -half, half)
        d = np.hypot(dx - t * ux, dy - t * uy)
        ring = np.abs(d - R) < 0.5
        pts = np.argwhere(ring)
        vals = []
        for (py, px) in pts[::3]:
            sq = g[max(0, py - r):py + r + 1, max(0, px - r):px + r + 1]
            vals.append(sq.mean())
        mine.append(np.mean(vals))
    # The table lists the bacteria in the particle analysis's order (by row):
    # compare as sorted lists.
    out[name] = {'theirs': sorted(means.tolist()), 'mine': sorted(mine)}
    for t_, m_ in zip(sorted(means), sorted(mine)):
        assert abs(t_ - m_) < 0.05 * m_ + 1.5, (name, sorted(means), sorted(mine))
# Summaries: one row per listed image, the count-weighted mean, and the sorted file ascending.
summaries = [f for f in os.listdir(folder) if f.endswith('-GFP.txt')]
sorted_ = [f for f in os.listdir(folder) if f.endswith('-GFP-Q.txt')]
assert len(summaries) == 1 and len(sorted_) == 1, os.listdir(folder)
for f in summaries + sorted_:
    ls = lines(os.path.join(folder, f))
    rows = [x for x in table(ls) if len(x) >= 6]
    assert len(rows) == int(sys.argv[5]), (f, rows)
    valid = [x for x in rows if x[2] != '-']
    counts = np.array([int(x[1]) for x in valid]); means = np.array([float(x[2]) for x in valid])
    gm = [l for l in ls if 'Mean GFP = ' in l][0]
    head = re.search(r'Mean GFP =\s*([\d.]+)', gm)
    assert abs(float(head.group(1)) - (counts * means).sum() / counts.sum()) < 0.6, (gm, rows)
    nb = [l for l in ls if 'Num Bacteria' in l][0]
    assert int(nb.split('=')[1]) == counts.sum(), nb
    if f.endswith('-Q.txt'):
        assert list(means) == sorted(means), means
print('OK', json.dumps(out))
)PY";

class Membranesession : public cellstest::Cellstest {};

std::vector<rods::Rod> rodsOf(int k) {
  const double g = 60 + 30 * k;
  return {{70, 70, 70, 24, 20, g}, {180, 80, 64, 22, -35, g + 40}, {80, 180, 60, 22, 90, g + 70},
          {180, 185, 72, 24, 5, g + 20}};
}

std::string json(const std::vector<std::pair<std::string, std::vector<rods::Rod>>>& images) {
  std::ostringstream o;
  o << "{";
  for (size_t i = 0; i < images.size(); ++i) {
    o << (i ? "," : "") << "\"" << images[i].first << "\":[";
    for (size_t j = 0; j < images[i].second.size(); ++j) {
      const rods::Rod& r = images[i].second[j];
      o << (j ? "," : "") << "{\"cx\":" << r.cx << ",\"cy\":" << r.cy << ",\"length\":" << r.length
        << ",\"width\":" << r.width << ",\"angle\":" << r.angle << "}";
    }
    o << "]";
  }
  o << "}";
  return o.str();
}

fs::path savedFolder() { return fs::path(FSSpecToPath(CellsSaveFolder)); }

TEST_F(Membranesession, OneImageAndAFolderFromTheMenuWriteFilesASecondProgramReadsBack) {
  if (!havePython()) GTEST_SKIP() << "no numpy or scikit-image";
  const fs::path top = cellstest::Folder("Rods day1");
  std::vector<std::pair<std::string, std::vector<rods::Rod>>> images;
  for (int k = 0; k < 2; ++k) {
    rods::Image im;
    im.rods = rodsOf(k);
    im.seed = unsigned(k + 3);
    const std::string name = "rods" + std::to_string(k + 1) + ".tif";
    rods::Writetiff(top / name, im);
    images.push_back({name, im.rods});
  }
  { std::ofstream(top / "rods0.tif", std::ios::binary) << "II*"; }

  // The scale through Option with the item, on an image the user opened.
  drive::Script("open \"" + (top / "rods1.tif").string() + "\"\n" +
                "menu option Brisca > Bacterial Membrane Analysis...\n"
                "dialog type 7 20\n"
                "dialog click 1\n");
  Play();
  ASSERT_FLOAT_EQ(BMCpixPerMicron, 20.0f);
  while (Npics > 0) Getridofwindow(Info);

  // One image, with Shift.
  drive::Script("menu shift Brisca > Bacterial Membrane Analysis...\nfile \"" + (top / "rods1.tif").string() + "\"\n");
  Play();
  const fs::path single = savedFolder();
  ASSERT_TRUE(fs::is_directory(single)) << single;
  EXPECT_EQ(single.parent_path(), top.parent_path());
  EXPECT_EQ(single.filename().string().rfind("Rods-", 0), 0u);
  EXPECT_FALSE(DoingBMA || DoingBRISCA);
  EXPECT_GE(Npics, 3) << "the result windows of a one-image run stay open";
  std::string out = runPython(kCheck, {single.string(), json({images[0]}), "20", top.string(), "1"});
  EXPECT_EQ(out.rfind("OK", 0), 0u) << out;
  fs::remove_all(single);
  while (Npics > 0) Getridofwindow(Info);

  // The folder: the damaged file is reported and skipped, and listed without values.
  // The damaged file is the first the run opens: no alert stops the run.
  drive::Script("menu Brisca > Bacterial Membrane Analysis...\nfile \"" + top.string() + "\"\n");
  Play();
  const fs::path batch = savedFolder();
  ASSERT_TRUE(fs::is_directory(batch)) << batch;
  out = runPython(kCheck, {batch.string(), json(images), "20", top.string(), "3"});
  EXPECT_EQ(out.rfind("OK", 0), 0u) << out;
  EXPECT_EQ(Npics, 0) << "a batch closes its windows after each image";
  EXPECT_FALSE(DoingBMA || Doingbmabatch || DoingBRISCA || SuppressLog);
}

// The failures a user meets on one image: a stored scale the analysis
// refuses (5 pixels per micrometre) and an image with no GFP channel. Each
// says why; neither writes a results file or a folder summary.
TEST_F(Membranesession, ARefusedScaleAndAnImageWithoutGfpAreReportedAndWriteNothing) {
  const fs::path top = cellstest::Folder("Refused");
  rods::Image im;
  im.rods = rodsOf(0);
  rods::Writetiff(top / "colour.tif", im);
  cellstest::Writetiff(top / "grey.tif", 256, 256, [](SInt32 x, SInt32 y) {
    const double dx = x - 128, dy = (y - 128) * 2.0;
    return UInt8(std::abs(std::hypot(dx, dy) - 40) < 3 ? 40 : 230);
  });
  struct Case {
    const char* scale;
    const char* file;
    std::string message;
  };
  for (const Case& c : {Case{"5", "colour.tif", "Image scale not calibrated.\r\rAnalysis aborted."},
                        Case{"20", "grey.tif", "Cannot locate image corresponding to grey.tif"}}) {
    drive::Script("open \"" + (top / c.file).string() + "\"\nmenu option Brisca > Bacterial Membrane Analysis...\n"
                  "dialog type 7 " + c.scale + "\ndialog click 1\n");
    Play();
    while (Npics > 0) Getridofwindow(Info);
    // The steps before the alert look at the event queue: the user answers
    // the alert once it is there, so the answer waits behind idle ticks.
    std::string idle;
    for (int k = 0; k < 400; ++k) idle += "wait 1\n";
    drive::Script("menu shift Brisca > Bacterial Membrane Analysis...\nfile \"" + (top / c.file).string() + "\"\n" + idle +
                  "alert click 1\n");
    Play();
    EXPECT_EQ(GetParamText(0).str(), c.message) << c.file;
    const fs::path saved = savedFolder();
    ASSERT_TRUE(fs::is_directory(saved)) << saved;
    EXPECT_TRUE(fs::is_empty(saved)) << c.file << ": no results file, no summary";
    EXPECT_FALSE(DoingBMA || DoingBRISCA || SuppressLog);
    fs::remove_all(saved);
    while (Npics > 0) Getridofwindow(Info);
  }
  // A file that does not open ends the run: no results folder, nothing analysed.
  { std::ofstream(top / "broken.tif", std::ios::binary) << "II*"; }
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(top.parent_path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  drive::Script("menu shift Brisca > Bacterial Membrane Analysis...\nfile \"" + (top / "broken.tif").string() +
                "\"\nalert click 1\n");
  Play();
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(listing(), before) << "no results folder for a file that did not open";
  EXPECT_FALSE(DoingBMA || DoingBRISCA || SuppressLog);
}

// The GFP the generator put along each rod's membrane, averaged as the
// analysis averages it: over a square about each membrane point whose side
// is 2r + 1 pixels of a copy at twice the size (r from the scale), so
// (2r + 1) / 2 pixels of the image, the pixels it cuts weighed by the part
// of them inside it.
std::vector<double> Truegfp(const rods::Image& im, double scale) {
  const std::vector<UInt8> rgb = rods::Rgb(im);
  const SInt32 r = std::clamp(SInt32(std::floor(scale / 3.0 + 0.5)), 2, 20);
  const double half = (2.0 * r + 1.0) / 4.0;
  const auto cover = [half](SInt32 c, double centre) {
    return std::max(0.0, std::min(c + 0.5, centre + half) - std::max(c - 0.5, centre - half));
  };
  std::vector<double> out;
  for (const rods::Rod& rod : im.rods) {
    const double a = rod.angle * M_PI / 180.0, ux = std::cos(a), uy = -std::sin(a);
    const double l = std::max(0.0, (rod.length - rod.width) / 2.0), R = rod.width / 2.0;
    const double step = std::max(1.0, scale / 10.0);
    double sum = 0;
    int count = 0;
    // The membrane: two straight sides and two half circles.
    std::vector<std::pair<double, double>> pts;
    for (double t = -l; t <= l; t += step) {
      pts.push_back({rod.cx + t * ux - R * uy, rod.cy + t * uy + R * ux});
      pts.push_back({rod.cx + t * ux + R * uy, rod.cy + t * uy - R * ux});
    }
    for (double q = 0; q < M_PI; q += step / R)
      for (int e : {-1, 1}) {
        const double ca = std::cos(q), sa = std::sin(q);
        // Half circle about the end, facing away from the centre.
        const double ex = rod.cx + e * l * ux, ey = rod.cy + e * l * uy;
        const double nx = e * ux * sa + (-uy) * ca, ny = e * uy * sa + ux * ca;
        pts.push_back({ex + R * nx, ey + R * ny});
      }
    for (auto [px, py] : pts) {
      // The analysis centres its squares on whole pixels.
      const double cx = std::round(px), cy = std::round(py);
      double s = 0, n = 0;
      for (SInt32 y = SInt32(std::floor(cy - half)); y <= SInt32(std::ceil(cy + half)); ++y)
        for (SInt32 x = SInt32(std::floor(cx - half)); x <= SInt32(std::ceil(cx + half)); ++x) {
          if (x < 0 || y < 0 || x >= im.width || y >= im.height) continue;
          const double wgt = cover(x, cx) * cover(y, cy);
          s += wgt * rgb[(size_t(y) * size_t(im.width) + size_t(x)) * 3 + 1];
          n += wgt;
        }
      if (n > 0) sum += s / n, ++count;
    }
    out.push_back(count ? sum / count : 0);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Every image size and scale finds every rod and reads its GFP, wherever
// the rods lie: portrait and landscape, sizes whose double is no power-of-two
// square, either side of 1,024 pixels (analysed in a copy at twice the size
// below, at the image's own size from there), and scales from 8 to 40
// pixels a micrometre where the outline steps resolve these rods (16 to 40
// pixels a micrometre in the image they work on). The same
// rods, in micrometres, read the same GFP at every size: a square of the
// same micrometres about each membrane point.
TEST_F(Membranesession, EverySizeAndLayoutFindsEveryRodAndItsGfp) {
  const fs::path top = cellstest::Folder("Sizes");
  // The rods in micrometres: 3 to 3.6 long, 1.1 and 1.2 wide.
  const std::vector<rods::Rod> micrometres = {
      {0, 0, 3.5, 1.2, 20, 60}, {0, 0, 3.2, 1.1, -35, 100}, {0, 0, 3.0, 1.1, 90, 130}, {0, 0, 3.6, 1.2, 5, 80}};
  // Layouts: spread over the whole image, or packed in one corner (the
  // rods 4.5 micrometres apart), the top left or the bottom right.
  enum Layout { kSpread, kTopleft, kBottomright };
  struct Case {
    SInt32 w, h;
    double scale;
    Layout layout;
  };
  const Case cases[] = {{333, 517, 20, kSpread},       {517, 333, 20, kBottomright}, {512, 512, 20, kSpread},
                        {640, 480, 20, kTopleft},      {1023, 767, 20, kSpread},     {1024, 768, 20, kSpread},
                        {1200, 1600, 20, kBottomright}, {640, 480, 8, kSpread},      {400, 300, 10, kSpread},
                        {800, 600, 10, kBottomright},  {1024, 768, 40, kTopleft},    {1600, 1200, 40, kSpread}};
  double scale = 0;
  int k = 0;
  std::vector<double> ratios;  // read over truth, the same rods at every size
  for (const Case& c : cases) {
    const std::string name = "rods" + std::to_string(c.w) + "x" + std::to_string(c.h) + "-" +
                             std::to_string(int(c.scale)) + "-" + std::to_string(k) + ".tif";
    SCOPED_TRACE(name);
    if (c.scale != scale) {
      // The scale dialog asks of an open image.
      cellstest::Newimage(64, 64, "scale", [](SInt32, SInt32) -> UInt8 { return 100; });
      drive::Script("menu option Brisca > Bacterial Membrane Analysis...\ndialog type 7 " + std::to_string(int(c.scale)) +
                    "\ndialog click 1\n");
      Play();
      ASSERT_FLOAT_EQ(BMCpixPerMicron, single(c.scale));
      while (Npics > 0) Getridofwindow(Info);
      scale = c.scale;
    }
    const double fw = c.w / c.scale, fh = c.h / c.scale;
    std::vector<rods::Rod> placed =
        c.layout == kSpread ? rods::Spreadover(micrometres, fw, fh) : rods::Spreadover(micrometres, 9, 9);
    // The corner's rods are kept a micrometre from the edges, outside the
    // border the outline steps draw.
    const double dx = c.layout == kBottomright ? fw - 9.5 : 0.5, dy = c.layout == kBottomright ? fh - 9.5 : 0.5;
    if (c.layout != kSpread)
      for (rods::Rod& r : placed) r.cx += dx, r.cy += dy;
    rods::Image base;
    base.width = c.w;
    base.height = c.h;
    base.seed = unsigned(11 + k);
    const rods::Image im = rods::Atscale(base, placed, c.scale);
    ++k;
    rods::Writetiff(top / name, im);
    drive::Script("menu shift Brisca > Bacterial Membrane Analysis...\nfile \"" + (top / name).string() + "\"\n");
    Play();
    const Bmcslot& slot = Bmcmetrics(1);
    EXPECT_EQ(slot[0].count, SInt16(im.rods.size()));
    std::vector<double> mine;
    for (SInt16 i = 1; i <= slot[0].count; ++i) mine.push_back(slot[size_t(i)].mean);
    std::sort(mine.begin(), mine.end());
    const std::vector<double> truth = Truegfp(im, c.scale);
    for (size_t i = 0; i < truth.size() && mine.size() == truth.size(); ++i) {
      EXPECT_NEAR(mine[i], truth[i], 0.08 * truth[i] + 2) << "bacterium " << i;
      ratios.push_back(mine[i] / truth[i]);
    }
    fs::remove_all(savedFolder());
    while (Npics > 0) Getridofwindow(Info);
  }
  ASSERT_FALSE(ratios.empty());
  const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
  EXPECT_LT(*hi - *lo, 0.16) << "the same rods read alike at every size and scale";
}

// An image at least 1,024 pixels wide is analysed in a copy of the same
// size: the source keeps its title and its membrane channel as they were.
TEST_F(Membranesession, AWideImageIsAnalysedInACopyAndTheSourceKeepsItsPixels) {
  const fs::path top = cellstest::Folder("Wide");
  rods::Image im;
  im.width = 1024;
  im.height = 256;
  im.rods = rodsOf(1);
  rods::Writetiff(top / "wide.tif", im);
  drive::Script("open \"" + (top / "wide.tif").string() + "\"\nmenu option Brisca > Bacterial Membrane Analysis...\n"
                "dialog type 7 20\ndialog click 1\n");
  Play();
  while (Npics > 0) Getridofwindow(Info);
  drive::Script("menu shift Brisca > Bacterial Membrane Analysis...\nfile \"" + (top / "wide.tif").string() + "\"\n");
  Play();
  PicInfo* source = nullptr;
  for (SInt16 k = 1; k <= Npics; ++k)
    if (Getinfoforwin(Picwindow[k])->Title.str() == "wide.tif") source = Getinfoforwin(Picwindow[k]);
  ASSERT_NE(source, nullptr) << "the source keeps its title";
  ASSERT_NE(source->StackInfo, nullptr);
  const UInt8* red = reinterpret_cast<const UInt8*>(*source->StackInfo->PicBaseH[1]);
  const std::vector<UInt8> rgb = rods::Rgb(im);
  SInt32 changed = 0;
  for (SInt32 y = 0; y < im.height; ++y)
    for (SInt32 x = 0; x < im.width; ++x)
      changed += red[SInt64(y) * source->RowBytes + x] != UInt8(255 - rgb[(size_t(y) * size_t(im.width) + size_t(x)) * 3]);
  EXPECT_EQ(changed, 0) << "channel 1 is not inverted in place";
  EXPECT_FALSE(source->Changes);
  while (Npics > 0) Getridofwindow(Info);
}

}  // namespace

namespace {

// The text of the results folder's file named name ("" when there is none).
std::string savedText(const std::string& name) {
  std::ifstream in(fs::path(FSSpecToPath(CellsSaveFolder)) / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Membranefaint : public cellstest::Cellstest {
 protected:
  static void setscale(double scale) {
    cellstest::Newimage(64, 64, "scale", [](SInt32, SInt32) -> UInt8 { return 100; });
    drive::Script("menu option Brisca > Bacterial Membrane Analysis...\ndialog type 7 " + std::to_string(int(scale)) +
                  "\ndialog click 1\n");
    Play();
    while (Npics > 0) Getridofwindow(Info);
  }
  static void runone(const fs::path& file) {
    drive::Script("menu shift Brisca > Bacterial Membrane Analysis...\nfile \"" + file.string() + "\"\n");
    Play();
  }
};

// Faint, noisy membranes (40 grey above the ground, noise of 16 peak to
// peak, at 15 pixels a micrometre): every rod is found with its GFP and no
// loop of the noise is taken for one, as the rods are laid out, turned,
// mirrored, packed in a corner or framed larger; the noise alone gives no
// bacterium, and its results say the image is too faint to analyse.
TEST_F(Membranefaint, FaintNoisyMembranesGiveTheirRodsAndNothingOfTheNoise) {
  const fs::path top = cellstest::Folder("Faint");
  setscale(15);
  const std::vector<rods::Rod> micrometres = {
      {0, 0, 3.0, 1.1, -40, 100}, {0, 0, 3.2, 1.1, -3, 100}, {0, 0, 3.4, 1.1, 34, 100}, {0, 0, 3.6, 1.1, 71, 100}};
  struct Case {
    const char* name;
    SInt32 w, h;
    double turn;  // degrees added to every rod
    bool mirror, corner, norods;
  };
  const Case cases[] = {{"spread", 911, 613, 0, false, false, false},   {"turned", 613, 911, 90, false, false, false},
                        {"mirrored", 911, 613, 0, true, false, false},  {"corner", 911, 613, 0, false, true, false},
                        {"larger", 1000, 1000, 0, false, false, false}, {"small", 640, 480, 45, false, false, false},
                        {"noise", 911, 613, 0, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double fw = c.w / 15.0, fh = c.h / 15.0;
    std::vector<rods::Rod> placed = c.corner ? rods::Spreadover(micrometres, 9, 9) : rods::Spreadover(micrometres, fw, fh);
    for (rods::Rod& r : placed) {
      if (c.corner) r.cx += 0.6, r.cy += 0.6;
      r.angle += c.turn;
      if (c.mirror) r.cx = fw - r.cx, r.angle = -r.angle;
    }
    if (c.norods) placed.clear();
    rods::Image base;
    base.width = c.w;
    base.height = c.h;
    base.seed = 21;
    base.membrane = 40;
    base.noise = 16;
    const rods::Image im = rods::Atscale(base, placed, 15);
    const std::string file = std::string("faint-") + c.name + ".tif";
    rods::Writetiff(top / file, im);
    runone(top / file);
    const Bmcslot& slot = Bmcmetrics(1);
    ASSERT_EQ(slot[0].count, SInt16(placed.size()));
    std::vector<double> mine;
    for (SInt16 i = 1; i <= slot[0].count; ++i) mine.push_back(slot[size_t(i)].mean);
    std::sort(mine.begin(), mine.end());
    const std::vector<double> truth = Truegfp(im, 15);
    double sum = 0;
    for (size_t i = 0; i < truth.size(); ++i) {
      EXPECT_NEAR(mine[i], truth[i], 0.08 * truth[i] + 2) << "bacterium " << i;
      sum += truth[i];
    }
    const std::string text = savedText("BMA-faint-" + std::string(c.name) + ".txt");
    if (c.norods) {
      EXPECT_NE(text.find("the image is too faint to analyse"), std::string::npos) << text;
      EXPECT_NE(savedText("BMA-Faint-GFP.txt").find("too faint"), std::string::npos);
    } else {
      EXPECT_NEAR(slot[0].mean, sum / truth.size(), 0.08 * sum / truth.size());
      EXPECT_EQ(text.find("too faint"), std::string::npos) << text;
    }
    fs::remove_all(savedFolder());
    while (Npics > 0) Getridofwindow(Info);
  }
}

// Where the image the outline steps work on holds less than 16 or more
// than 40 pixels a micrometre, the image's results file and the folder
// summary say so; inside that range they say nothing of it.
TEST_F(Membranefaint, AScaleTheOutlinesCannotResolveIsSaidInTheResults) {
  const fs::path top = cellstest::Folder("Scales");
  const struct {
    SInt32 w, h;
    double scale;
    const char* worked;  // nullptr: inside the range
  } cases[] = {{1100, 800, 10, "10.0"}, {500, 400, 30, "60.0"}, {640, 480, 10, nullptr}, {1200, 900, 30, nullptr}};
  for (const auto& c : cases) {
    const std::string name = "scale" + std::to_string(c.w) + "-" + std::to_string(int(c.scale));
    SCOPED_TRACE(name);
    setscale(c.scale);
    rods::Image base;
    base.width = c.w;
    base.height = c.h;
    const rods::Image im =
        rods::Atscale(base, rods::Spreadover({{0, 0, 3.2, 1.1, 20, 100}, {0, 0, 3.0, 1.1, -50, 120}}, c.w / c.scale, c.h / c.scale), c.scale);
    rods::Writetiff(top / (name + ".tif"), im);
    runone(top / (name + ".tif"));
    const std::string text = savedText("BMA-" + name + ".txt"), summary = savedText("BMA-Scales-GFP.txt");
    if (c.worked) {
      EXPECT_NE(text.find("The image is worked on at " + std::string(c.worked) + " pixels per \u00b5m, outside the 16 to 40"),
                std::string::npos)
          << text;
      EXPECT_NE(summary.find(name + ".tif\tscale " + c.worked + " px/\u00b5m outside 16-40"), std::string::npos) << summary;
    } else {
      EXPECT_EQ(Bmcmetrics(1)[0].count, 2);
      EXPECT_EQ(text.find("worked on at"), std::string::npos) << text;
      EXPECT_EQ(summary.find("outside 16-40"), std::string::npos) << summary;
    }
    fs::remove_all(savedFolder());
    while (Npics > 0) Getridofwindow(Info);
  }
}

// Over 128 bacteria in one image: the table holds the first 128, and the
// image's results file says how many were found.
TEST_F(Membranefaint, MoreBacteriaThanTheTableHoldsIsSaidInTheResults) {
  const fs::path top = cellstest::Folder("Crowd");
  setscale(20);
  std::vector<rods::Rod> many;
  for (int k = 0; k < 150; ++k) many.push_back({0, 0, 3.0 + 0.2 * (k % 4), 1.1, -40.0 + 37 * k, 100});
  rods::Image base;
  base.width = 1600;
  base.height = 1200;
  const rods::Image im = rods::Atscale(base, rods::Spreadover(many, 80, 60), 20);
  rods::Writetiff(top / "crowd.tif", im);
  runone(top / "crowd.tif");
  EXPECT_EQ(Bmcmetrics(1)[0].count, 128);
  const std::string text = savedText("BMA-crowd.txt");
  EXPECT_NE(text.find("150 bacteria found: only the first 128 are measured."), std::string::npos) << text.substr(0, 900);
  EXPECT_NE(savedText("BMA-Crowd-GFP.txt").find("crowd.tif\t150 found, 128 measured"), std::string::npos);
}

}  // namespace

namespace {

class Membranecounts : public Membranefaint {};

// The same rods, 2 to 3.6 µm long and 0.9 to 1.2 µm wide, sparse and packed,
// in a frame below 1,024 pixels (analysed in a copy at twice the size) and
// framed larger and shifted in one above it (analysed at its own size),
// turned and mirrored: every rod is one bacterium in every frame. Their
// outlines have half as many pixels in the larger frame: a short rod's fell
// below the fewest pixels a bacterium's outline may have, and there it was
// not counted (150 rods of 2.4 x 1 µm on 1,600 pixels gave 123).
TEST_F(Membranecounts, TheSameRodsCountAlikeInEveryFrame) {
  const fs::path top = cellstest::Folder("Counts");
  constexpr double kScale = 20;
  setscale(kScale);
  const double lengths[] = {2.0, 2.4, 3.0, 3.6}, widths[] = {0.9, 1.0, 1.2};
  struct Frame {
    const char* name;
    SInt32 w, h;
    double left, top;  // where the 40 x 30 µm scene lies, µm
    bool transpose, mirror;
  };
  const Frame frames[] = {{"small", 800, 600, 0, 0, false, false},
                          {"larger", 1600, 1200, 23, 17, false, false},
                          {"turned", 600, 800, 0, 0, true, false},
                          {"largerturnedmirrored", 1200, 1600, 9, 31, true, true}};
  for (const SInt32 n : {12, 48}) {
    std::vector<rods::Rod> scene;
    for (SInt32 k = 0; k < n; ++k) scene.push_back({0, 0, lengths[k % 4], widths[k % 3], -40.0 + 37 * k, 100});
    scene = rods::Spreadover(scene, 40, 30);
    for (const Frame& f : frames) {
      const std::string name = "rods" + std::to_string(n) + f.name;
      SCOPED_TRACE(name);
      std::vector<rods::Rod> placed = scene;
      for (rods::Rod& r : placed) {
        if (f.transpose) std::swap(r.cx, r.cy), r.angle = -90 - r.angle;
        const double sw = f.transpose ? 30 : 40;
        if (f.mirror) r.cx = sw - r.cx, r.angle = -r.angle;
        r.cx += f.left, r.cy += f.top;
      }
      rods::Image base;
      base.width = f.w;
      base.height = f.h;
      base.seed = unsigned(n);
      const rods::Image im = rods::Atscale(base, placed, kScale);
      rods::Writetiff(top / (name + ".tif"), im);
      drive::Script("menu shift Brisca > Bacterial Membrane Analysis...\nfile \"" + (top / (name + ".tif")).string() + "\"\n");
      Play();
      EXPECT_EQ(Bmcmetrics(1)[0].count, SInt16(n));
      fs::remove_all(savedFolder());
      while (Npics > 0) Getridofwindow(Info);
    }
  }
  // The trial that found 123 of 150: all are found, the first 128 measured.
  std::vector<rods::Rod> many;
  for (SInt32 k = 0; k < 150; ++k) many.push_back({0, 0, 2.4, 1.0, -40.0 + 37 * k, 100});
  rods::Image base;
  base.width = 1600;
  base.height = 1200;
  rods::Writetiff(top / "short.tif", rods::Atscale(base, rods::Spreadover(many, 80, 60), kScale));
  drive::Script("menu shift Brisca > Bacterial Membrane Analysis...\nfile \"" + (top / "short.tif").string() + "\"\n");
  Play();
  EXPECT_EQ(Bmcmetrics(1)[0].count, 128);
  EXPECT_NE(savedText("BMA-short.txt").find("150 bacteria found: only the first 128 are measured."), std::string::npos);
}

}  // namespace

namespace {

// Six rods, 3 to 3.6 µm long and 1.1 to 1.2 µm wide, spread over frames
// from 640 x 480 to 2100 x 1500 at 16 to 18 pixels a micrometre: tall and
// wide, the same frame turned on its side and mirrored, sides either side
// of 1,024 pixels and of 2,048 in the image worked on. Every rod is one
// bacterium of its GFP in every frame, and no outline is left out. A frame
// below 1,024 pixels wide but taller was worked on at twice the size, and
// where that copy's height passed 2,048 pixels the low-pass kept a lower
// band of frequencies: the outlines ran about the halo half a micrometre
// outside each membrane, were left out as off the stain, and the image was
// called too faint (0 to 2 of 6 on 700 x 1030 to 1000 x 1100); frames above
// 2,048 pixels lost them at their own size too.
TEST_F(Membranecounts, SixRodsAreFoundOnEveryFrameTallOrWide) {
  const fs::path top = cellstest::Folder("Frames");
  const std::vector<rods::Rod> six = {{0, 0, 3.0, 1.1, 20, 100}, {0, 0, 3.2, 1.1, -35, 120}, {0, 0, 3.4, 1.2, 90, 90},
                                      {0, 0, 3.6, 1.1, 5, 110},  {0, 0, 3.0, 1.2, 60, 100},  {0, 0, 3.3, 1.1, -70, 130}};
  struct Frame {
    SInt32 w, h;
    double scale;
    bool turned, mirrored;  // the scene of the frame's turn (h x w) turned on its side, or mirrored
  };
  const Frame frames[] = {{640, 480, 17, false, false},   {800, 1024, 17, false, false},  {700, 1023, 17, false, false},
                          {700, 1030, 17, false, false},  {1030, 700, 17, true, false},   {700, 1100, 16, false, false},
                          {700, 1100, 18, false, true},   {600, 1300, 17, false, false},  {1300, 600, 17, true, true},
                          {1000, 1100, 17, false, false}, {1023, 1023, 18, false, false}, {1024, 1023, 16, false, false},
                          {1920, 1440, 17, false, false}, {1100, 2100, 18, false, false}, {2100, 1500, 17, false, false}};
  double scale = 0;
  std::vector<double> ratios;
  for (const Frame& f : frames) {
    const std::string name = "six" + std::to_string(f.w) + "x" + std::to_string(f.h) + "-" + std::to_string(int(f.scale)) +
                             (f.turned ? "t" : "") + (f.mirrored ? "m" : "");
    SCOPED_TRACE(name);
    if (f.scale != scale) setscale(scale = f.scale);
    // The scene laid out on the frame's turn, then turned onto this frame.
    const double sw = (f.turned ? f.h : f.w) / f.scale, sh = (f.turned ? f.w : f.h) / f.scale;
    std::vector<rods::Rod> placed = rods::Spreadover(six, sw, sh);
    for (rods::Rod& r : placed) {
      if (f.turned) std::swap(r.cx, r.cy), r.angle = -90 - r.angle;
      if (f.mirrored) r.cx = f.w / f.scale - r.cx, r.angle = 180 - r.angle;
    }
    rods::Image base;
    base.width = f.w;
    base.height = f.h;
    base.seed = unsigned(f.w + f.h);
    const rods::Image im = rods::Atscale(base, placed, f.scale);
    rods::Writetiff(top / (name + ".tif"), im);
    runone(top / (name + ".tif"));
    const Bmcslot& slot = Bmcmetrics(1);
    EXPECT_EQ(slot[0].count, 6);
    std::vector<double> mine;
    for (SInt16 i = 1; i <= slot[0].count; ++i) mine.push_back(slot[size_t(i)].mean);
    std::sort(mine.begin(), mine.end());
    const std::vector<double> truth = Truegfp(im, f.scale);
    for (size_t i = 0; i < truth.size() && mine.size() == truth.size(); ++i) {
      EXPECT_NEAR(mine[i], truth[i], 0.08 * truth[i] + 2) << "bacterium " << i;
      ratios.push_back(mine[i] / truth[i]);
    }
    const std::string text = savedText("BMA-" + name + ".txt");
    EXPECT_EQ(text.find("left out"), std::string::npos) << text;
    EXPECT_EQ(text.find("No bacteria"), std::string::npos) << text;
    fs::remove_all(savedFolder());
    while (Npics > 0) Getridofwindow(Info);
  }
  ASSERT_FALSE(ratios.empty());
  const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
  EXPECT_LT(*hi - *lo, 0.16) << "the same rods read alike on every frame";
}

// Strong membranes (200 above a noise of 4) at a scale the outline steps
// cannot resolve (6 pixels a micrometre, on a frame 1,024 pixels across
// and turned): the loops they close lie off the stain and are left out, and
// the image's results file and its folder row say the outlines missed the
// membranes, not that the image is too faint (faint ones are in the test
// above).
TEST_F(Membranefaint, OutlinesThatMissStrongMembranesAreNotCalledFaint) {
  const fs::path top = cellstest::Folder("Missed");
  setscale(6);
  const std::vector<rods::Rod> six = {{0, 0, 3.0, 1.1, 20, 100}, {0, 0, 3.2, 1.1, -35, 120}, {0, 0, 3.4, 1.2, 90, 90},
                                      {0, 0, 3.6, 1.1, 5, 110},  {0, 0, 3.0, 1.2, 60, 100},  {0, 0, 3.3, 1.1, -70, 130}};
  for (const auto& [w, h] : {std::pair<SInt32, SInt32>{1024, 768}, {768, 1024}}) {
    const std::string name = "missed" + std::to_string(w) + "x" + std::to_string(h);
    SCOPED_TRACE(name);
    rods::Image base;
    base.width = w;
    base.height = h;
    rods::Writetiff(top / (name + ".tif"), rods::Atscale(base, rods::Spreadover(six, w / 6.0, h / 6.0), 6));
    runone(top / (name + ".tif"));
    // None is found at this scale: the case of the reason.
    ASSERT_EQ(Bmcmetrics(1)[0].count, 0);
    const std::string text = savedText("BMA-" + name + ".txt");
    EXPECT_NE(text.find("outlines left out"), std::string::npos) << text;
    // The stain's peak as a 3 x 3 square averages it over the thin membrane:
    // well out of the noise, within the 200 the generator drew.
    const std::string said = "No bacteria: the membrane stain stands up to ";
    const size_t at = text.find(said);
    ASSERT_NE(at, std::string::npos) << text;
    const double rise = std::atof(text.c_str() + at + said.size());
    EXPECT_GT(rise, 100);
    EXPECT_LE(rise, 202);
    EXPECT_NE(text.find("the outline steps missed the membranes."), std::string::npos) << text;
    EXPECT_EQ(text.find("too faint"), std::string::npos) << text;
    EXPECT_NE(savedText("BMA-Missed-GFP.txt").find(name + ".tif\tscale 6.0 px/\u00b5m outside 16-40; membranes missed"),
              std::string::npos);
    fs::remove_all(savedFolder());
    while (Npics > 0) Getridofwindow(Info);
  }
}

}  // namespace

// The micro-compartment analysis from the Brisca menu on generated
// fluorescence images of rods (membrane in red, spots of known position in
// green, blur and noise): one image and a folder of them, every result file
// read back by a second program, lengths and widths against scikit-image.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "cells/bacteriarun.h"
#include "cells/microcomp.h"
#include "cells/testing/cellstest.h"
#include "cells/testing/rods.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stacks.h"
#include "fileio/testing/tiffgen.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "display/closing.h"
#include "shell/settings.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace fs = std::filesystem;

namespace {

constexpr double kScale = 20;  // pixels per micrometre of the generated images
constexpr SInt32 kSize = 256;

using rods::Rod;
using rods::Spot;

// A rod of the given length and width in micrometres, centred at (cx, cy) pixels.
Rod rodOf(double cx, double cy, double angle, double length, double width, std::vector<Spot> spots,
          double scale = kScale) {
  return Rod{cx, cy, length * scale, width * scale, angle, 0, std::move(spots)};
}

// The rods of image k: lengths 2.6 to 4 micrometres, width 0.6, spread over the field.
std::vector<Rod> rodsFor(int k) {
  return {
      rodOf(60, 60, 20.0 + 7 * k, 3.0, 0.6, {{0.25, 0.0}, {0.75, 0.2}}),
      rodOf(180, 70, -35.0, 3.6 - 0.2 * k, 0.6, {{0.5, 0.0}}),
      rodOf(70, 185, 80.0, 2.8, 0.6, {{0.2, -0.2}, {0.8, 0.0}}),
      rodOf(185, 185, 135.0 - 10 * k, 4.0, 0.6, {{0.35, 0.0}, {0.65, 0.0}}),
  };
}

// The membrane a sharp blurred ring round each rod in red, its inside a
// little brighter, the compartments blurred dots in green.
rods::Image bmcImage(const std::vector<Rod>& rods, SInt32 w, SInt32 h, unsigned seed = 1) {
  rods::Image im;
  im.width = w;
  im.height = h;
  im.rods = rods;
  im.sigma = 2;
  im.noise = 6;
  im.seed = seed;
  im.membrane = 70;
  im.inside = 10;
  return im;
}

void writeRods(const fs::path& path, int k) { rods::Writetiff(path, bmcImage(rodsFor(k), kSize, kSize, unsigned(k + 1))); }

// Runs python3 on a script with arguments and gives its standard output.
std::string python(const std::string& script, const std::vector<std::string>& args) {
  const fs::path file = fs::temp_directory_path() / ("bmcread-" + std::to_string(getpid()) + ".py");
  std::ofstream(file) << script;
  std::string cmd = "/usr/bin/python3 '" + file.string() + "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  fs::remove(file);
  return out;
}

bool havePython() {
  return python("import numpy, skimage, csv\nprint('ok')\n", {}).find("ok") != std::string::npos;
}

// Reads every result file of a results folder with csv and numpy and
// checks it against the known rods: prints "OK" and the figures, or what failed.
const char* const kReadResults = R"PY(import csv, glob, io, math, os, sys
import numpy as np
from skimage import io as skio, measure, morphology
folder, folderName, truthFile, nImages = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
def lines(path):
    raw = open(path, 'rb').read().decode('utf-8')
    # Continuation lines are indented; table rows begin with their tab.
    return [l.rstrip(' ').lstrip(' ') for l in raw.replace('\r\n', '\n').replace('\r', '\n').split('\n')]
def table(path, first):
    # The tab-separated rows after the line that begins with `first`.
    ls = lines(path)
    start = next(i for i, l in enumerate(ls) if l.startswith(first))
    rows = []
    for r in csv.reader(io.StringIO('\n'.join(ls[start + 1:])), delimiter='\t'):
        if len(r) > 1 and r[0] == '':
            try:
                rows.append([float(v) for v in r[1:]])
            except ValueError:
                pass
    return np.array(rows)
def head(path, key):
    for l in lines(path):
        if l.startswith(key):
            return l.split('=')[1]
    raise SystemExit('no ' + key + ' in ' + path)
errors = []
truth = [l.split() for l in open(truthFile)]
lengths = [float(t[1]) for t in truth if t[0] == 'rod']
widths = [float(t[2]) for t in truth if t[0] == 'rod']
# Each spot's place on its rod's body as the outline steps draw it (10
# pixels of the outline image longer and wider, 40 pixels per micrometre).
wid = 10 / 40
spots = [((float(t[1]) * float(t[3]) + wid / 2) / (float(t[3]) + wid), float(t[2]) * float(t[4]) / (float(t[4]) + wid))
         for t in truth if t[0] == 'spot']
F = 'BMC-' + folderName
# The image results files: counts, histogram, mean width and length.
images = sorted(p for p in glob.glob(os.path.join(folder, 'BMC-*.txt')) if not os.path.basename(p).startswith(F + '-'))
if len(images) != nImages: errors.append('image files %d' % len(images))
for p in images:
    ls = lines(p)
    n = int(head(p, 'Num Bacterial Cells'))
    if n != 4: errors.append('%s: %d bacteria' % (p, n))
    w = float(head(p, 'Mean width').split('\u00b1')[0])
    L = float(head(p, 'Mean length').split('\u00b1')[0])
    # The bacteria's own widths, the outline steps' growth taken back; the
    # lengths of the bodies as drawn, about 0.1 micrometre a side longer.
    if abs(w - np.mean(widths)) > 0.1: errors.append('mean width %.2f' % w)
    if abs(L - (np.mean(lengths) + 0.2)) > 0.3: errors.append('mean length %.2f' % L)
    if not any(l.startswith('All |') for l in ls): errors.append('no picture of all bacteria')
    if not any('Log Ended' in l for l in ls[-4:]): errors.append('no end line')
# The folder files.
xy = table(os.path.join(folder, F + '-CompXY.txt'), '\tCell#')
if xy.size == 0: errors.append('no positions')
else:
    lon, tran = xy[:, 1], xy[:, 2]
    # The ends are not told apart: each found position is matched with the nearer of p and 1 - p.
    for p, q in zip(lon, tran):
        best = min(min(abs(p - a), abs(1 - p - a)) + abs(abs(q) - abs(b)) for a, b in spots)
        if best > 0.12: errors.append('position %.3f %.3f is far from every spot' % (p, q))
    if len(lon) < 0.8 * len(spots): errors.append('%d positions for %d spots' % (len(lon), len(spots)))
num = table(os.path.join(folder, F + '-CompNum.txt'), '\t Imag')
if num.size == 0 or num.shape[1] != 3: errors.append('CompNum table')
elif num[:, 2].sum() < 0.8 * len(spots): errors.append('CompNum total %d' % num[:, 2].sum())
cell = table(os.path.join(folder, F + '-CompCell.txt'), 'Compartments Per Cell')
if cell.shape != (26, 2) or cell[:, 1].sum() != 4 * nImages: errors.append('CompCell %s' % (cell.shape,))
for kind, first, rows in (('Long', 'Longitudinal', 21), ('Tran', 'Transverse', 21)):
    d = table(os.path.join(folder, F + '-' + kind + 'Dist.txt'), first)
    if d.shape != (rows, 2): errors.append(kind + ' shape %s' % (d.shape,))
    elif not np.allclose(d[:, 1], d[::-1, 1]): errors.append(kind + ' not symmetric')
nb = int(head(os.path.join(folder, F + '-CompXY.txt'), 'Num Images'))
if nb != nImages: errors.append('Num Images %d' % nb)
for name in (F + '-CompMap.tiff', F + '-CompMapAx.tiff'):
    im = skio.imread(os.path.join(folder, name))
    if name.endswith('CompMap.tiff'):
        a = np.asarray(im)
        if a.ndim == 3: a = a[..., 0]
        if a.shape != (400, 800): errors.append('map shape %s' % (a.shape,))
        elif abs(int(a[0, 0]) - int(a[399, 799])) > 1: errors.append('map not symmetric')
        elif a.min() == a.max(): errors.append('map is flat')
# The overlay maps: membrane and GFP channels with the outlines, the outlines and marks alone in blue.
overlays = glob.glob(os.path.join(folder, 'Overlay-*.tiff'))
if len(overlays) != nImages: errors.append('overlays %d' % len(overlays))
for name in overlays:
    a = np.asarray(skio.imread(name))
    if a.ndim != 3 or a.shape[2] < 3: errors.append('overlay shape %s' % (a.shape,)); continue
    if a[..., 0].std() < 5 or a[..., 1].std() < 5: errors.append('overlay channels flat')
    if len(np.unique(a[..., 2])) != 2: errors.append('overlay blue not two-valued')
print('OK' if not errors else '\n'.join(errors))
)PY";

// Lengths and widths of the bodies by scikit-image: regionprops' largest
// Feret diameter of each labelled body (tip to tip of a straight rod), the
// skeleton's length along its pixels with the two half widths it stops short
// of the tips, and the half width from the distance transform along the skeleton.
const char* const kSecondOpinion = R"PY(import sys
import numpy as np
from scipy import ndimage as ndi
from scipy.sparse import csr_matrix
from scipy.sparse.csgraph import dijkstra
from skimage import io, measure, morphology
scale = float(sys.argv[2])
mask = io.imread(sys.argv[1]) > 127
for r in measure.regionprops(measure.label(mask)):
    if r.area < 999: continue
    sub = np.pad(r.image, 1)
    skel = morphology.skeletonize(sub)
    d = ndi.distance_transform_edt(sub)
    radius = np.median(d[skel])
    # The skeleton's length: the shortest path along its pixels between its
    # two farthest points (diagonal steps the square root of 2 long).
    ys, xs = np.nonzero(skel)
    index = {(y, x): i for i, (y, x) in enumerate(zip(ys, xs))}
    rows, cols, w = [], [], []
    for (y, x), i in index.items():
        for dy, dx, c in ((0, 1, 1.0), (1, 0, 1.0), (1, 1, 2 ** 0.5), (1, -1, 2 ** 0.5)):
            j = index.get((y + dy, x + dx))
            if j is not None:
                rows.append(i); cols.append(j); w.append(c)
    g = csr_matrix((w, (rows, cols)), shape=(len(index), len(index)))
    d0 = dijkstra(g, directed=False, indices=0)
    far = int(np.argmax(np.where(np.isinf(d0), -1, d0)))
    d1 = dijkstra(g, directed=False, indices=far)
    length = float(np.max(np.where(np.isinf(d1), -1, d1)))
    print('%.3f %.3f %.3f %.3f %.3f' % (r.centroid[1], r.centroid[0], r.feret_diameter_max / scale, 2 * radius / scale,
                                        (length + 2 * radius) / scale))
)PY";

class Microcomp : public cellstest::Cellstest {
 protected:
  // Option with item 10: Set Scale of the images, typed into its dialog.
  static void setScale(const char* typed) {
    cellstest::Newimage(64, 64, "scale", [](SInt32, SInt32) -> UInt8 { return 100; });
    Play();
    drive::Script(std::string("menu option Brisca > Bacterial MicroCompartments...\ndialog type 7 ") + typed +
                  "\ndialog click 1\n");
    Play();
    Getridofwindow(Info);
  }
  static void writeTruth(const fs::path& path, int images) {
    std::ofstream t(path);
    for (int k = 0; k < images; ++k)
      for (const Rod& r : rodsFor(k)) {
        t << "rod " << r.length / kScale << " " << r.width / kScale << "\n";
        for (const Spot& s : r.spots)
          t << "spot " << s.lon << " " << s.tran << " " << r.length / kScale << " " << r.width / kScale << "\n";
      }
  }
};

bool isResultsFolder(const fs::directory_entry& e, const std::string& stem) {
  return e.is_directory() && e.path().filename().string().rfind(stem + "-", 0) == 0;
}
// The results folder a run made beside its load folder (earlier ones are removed first).
fs::path resultsFolderBeside(const fs::path& load, const std::string& stem) {
  for (const auto& e : fs::directory_iterator(load.parent_path()))
    if (isResultsFolder(e, stem)) return e.path();
  return {};
}
void removeResultsFolders(const fs::path& load, const std::string& stem) {
  std::vector<fs::path> old;
  for (const auto& e : fs::directory_iterator(load.parent_path()))
    if (isResultsFolder(e, stem)) old.push_back(e.path());
  for (const auto& p : old) fs::remove_all(p);
}

TEST_F(Microcomp, OneImageFromTheMenuIsMeasuredAndEveryResultFileReadsBack) {
  setScale("20");
  ASSERT_FLOAT_EQ(BMCpixPerMicron, 20.0f);
  const fs::path top = cellstest::Folder("Rods single");
  fs::create_directories(top);
  writeRods(top / "rods 1.tif", 0);
  removeResultsFolders(top, "Rods");
  cellstest::Collectlog();
  drive::Script("file " + (top / "rods 1.tif").string() + "\nmenu shift Brisca > Bacterial MicroCompartments...\n");
  Play();
  EXPECT_FALSE(DoingBMC || DoingBRISCA || SuppressLog);
  const std::vector<std::string> log = cellstest::Loglines();
  // The bacteria table: four rods, their lengths and widths as generated.
  std::vector<std::pair<double, double>> found;
  bool table = false;
  for (const std::string& l : log) {
    if (l.find("Bac Length Width Comp CoMu") != std::string::npos) table = true;
    int b, in, est;
    double len, wid;
    if (table && std::sscanf(l.c_str(), "%d %lf %lf %d %d", &b, &len, &wid, &in, &est) == 5) {
      EXPECT_EQ(l.find("CL invalid"), std::string::npos) << l;
      found.emplace_back(len, wid);
    } else if (table && found.size() > 0) {
      break;
    }
  }
  ASSERT_EQ(found.size(), 4u) << "every rod is a bacterium";
  std::vector<double> want;
  for (const Rod& r : rodsFor(0)) want.push_back(r.length / kScale);
  std::sort(want.begin(), want.end());
  std::sort(found.begin(), found.end());
  // The rods' own widths (the growth of the outline steps' smoothing is
  // taken back); the lengths of the bodies as drawn, about 0.1 micrometre a
  // side longer.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(found[i].first, want[i] + 0.2, 0.2) << i;
    EXPECT_NEAR(found[i].second, 0.6, 0.1) << i;
  }
  // The body image the lengths were measured on, for the second opinion.
  PicInfo* outline = nullptr;
  for (SInt16 k = 1; k <= Npics; ++k) {
    PicInfo* p = Getinfoforwin(Picwindow[k]);
    if (p->Title.str() == "Bacteria Membrane Outlines" && !p->StackInfo) outline = p;
  }
  ASSERT_NE(outline, nullptr);
  EXPECT_DOUBLE_EQ(outline->XScale, 40) << "the outlines are a copy at twice the size";
  const fs::path out = resultsFolderBeside(top, "Rods");
  ASSERT_FALSE(out.empty());
  EXPECT_TRUE(fs::exists(out / "BMC-rods 1.txt"));
  EXPECT_TRUE(fs::exists(out / "Overlay-rods 1.tiff"));
  EXPECT_TRUE(fs::exists(top / "rods 1.tif")) << "the source is not touched";
  if (!havePython()) GTEST_SKIP() << "python3 with numpy and scikit-image is not there";
  writeTruth(out.parent_path() / "truth.txt", 1);
  EXPECT_EQ(python(kReadResults, {out.string(), "Rods single", (out.parent_path() / "truth.txt").string(), "1"}),
            "OK\n");
  // The second opinion on lengths and widths, on the same bodies.
  const fs::path pgm = out.parent_path() / "outline.pgm";
  {
    std::ofstream f(pgm, std::ios::binary);
    f << "P5 " << outline->ImageWidth << " " << outline->ImageHeight << " 255\n";
    for (SInt32 y = 0; y < outline->ImageHeight; ++y) f.write(outline->PixelBase + y * outline->RowBytes, outline->ImageWidth);
  }
  std::istringstream so(python(kSecondOpinion, {pgm.string(), "40"}));
  std::vector<std::pair<double, double>> sk;
  double cx, cy, feret, width, skel;
  std::vector<double> skels;
  while (so >> cx >> cy >> feret >> width >> skel) {
    sk.emplace_back(feret, width);
    skels.push_back(skel);
  }
  ASSERT_EQ(sk.size(), 4u) << so.str();
  std::sort(sk.begin(), sk.end());
  std::sort(skels.begin(), skels.end());
  // The bodies as drawn are the outline steps' growth wider than the widths
  // given. The skeleton reaches a little into the caps: a looser check.
  const double grown = kMcOutlinegrowth / 40;
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(found[i].first, skels[i], 0.3) << "length of rod " << i << " against its skeleton";
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(found[i].first, sk[i].first, 0.15) << "length of rod " << i << " against its Feret diameter";
    EXPECT_NEAR(found[i].second + grown, sk[i].second, 0.1) << "width of rod " << i << " against its medial axis";
  }
}

// The rods of a layout on a w x h image: lengths 2.6 to 3.35 and widths
// 1.0 to 1.1 micrometres, each with a compartment on its axis at 0.3 and one
// a quarter of its width to the side at 0.7.
enum class Layout { spread, near, edge };
std::vector<Rod> layoutRods(Layout layout, SInt32 w, SInt32 h, int k, double scale) {
  std::vector<Rod> out;
  auto add = [&](double cx, double cy, double angle) {
    const int n = int(out.size());
    out.push_back(
        rodOf(cx, cy, angle, 2.6 + 0.15 * ((n + k) % 6), 1.0 + 0.05 * (n % 3), {{0.3, 0.0}, {0.7, 0.25}}, scale));
  };
  // The outline image's scale: the copy at twice the size where neither
  // side reaches 1,024 pixels.
  const double outline = Bacteriaworkzoom(w, h) * scale;
  // Between neighbours' membranes: 20 pixels of the outline image, half a
  // micrometre on the copy at twice the size; an image 1,024 pixels wide is
  // analysed at its own size, where the outline steps join rods closer than
  // about a micrometre.
  const double gap = std::max(20.0 / outline, 0.5) * scale;
  // Between a membrane and the image's edge: 24 pixels of the outline image,
  // 0.6 micrometre on the copy at twice the size. At its own size (1,024
  // pixels wide) a membrane 12 pixels from the bottom edge meets its own
  // mirror image in the padded low-pass and its body is cut short.
  const double margin = std::max(24.0 / outline, 0.6) * scale;
  switch (layout) {
    case Layout::spread: {
      // A grid of cells of about 6 micrometres.
      const SInt32 cols = std::max<SInt32>(2, SInt32(w / (6 * scale))), rows = std::max<SInt32>(2, SInt32(h / (6 * scale)));
      for (SInt32 j = 0; j < rows && out.size() < 8; ++j)
        for (SInt32 i = 0; i < cols && out.size() < 8; ++i)
          add((i + 0.5) * w / cols, (j + 0.5) * h / rows, -60.0 + 37 * double(out.size()) + 11 * k);
      break;
    }
    case Layout::near: {
      // Pairs side by side and end to end, half a micrometre apart.
      const SInt32 groups = w >= 400 && h >= 300 ? 2 : 1;
      auto lengthOf = [&](int n) { return (2.6 + 0.15 * ((n + k) % 6)) * scale; };
      for (SInt32 g = 0; g < groups; ++g) {
        const double x = w * (g + 0.5) / groups;
        // Side by side, the second one across the first's axis, steeply.
        const double a = 25.0 + 40 * g + 7 * (k % 5), ux = std::cos(a * M_PI / 180), uy = -std::sin(a * M_PI / 180);
        const double cy = h * 0.27, across = 1.05 * scale + gap;
        add(x - 0.5 * across * -uy, cy - 0.5 * across * ux, a);
        add(x + 0.5 * across * -uy, cy + 0.5 * across * ux, a);
        // End to end along a gentle slope across the lower part.
        const double b = -15.0 + 30 * g + 7 * (k % 5), vx = std::cos(b * M_PI / 180), vy = -std::sin(b * M_PI / 180);
        const int n = int(out.size());
        const double along = 0.5 * (lengthOf(n) + lengthOf(n + 1)) + gap, cy2 = h * 0.72;
        add(x - 0.5 * along * vx, cy2 - 0.5 * along * vy, b);
        add(x + 0.5 * along * vx, cy2 + 0.5 * along * vy, b);
      }
      break;
    }
    case Layout::edge: {
      // Lying along each edge and pointing into each corner, their membranes
      // 0.6 micrometre from the edge.
      const double L = 3.0 * scale, half = 0.55 * scale;
      add(w / 2.0, margin + half, 0);
      add(w / 2.0, h - margin - half, 180);
      add(margin + half, h / 2.0, 90);
      add(w - margin - half, h / 2.0, -90);
      if (w >= 400 && h >= 300) {
        // Along the diagonal, the tip as near to both edges.
        const double c = margin + half + (L / 2 - half) * std::sqrt(0.5);
        add(c, c, -45);
        add(w - c, h - c, 135);
      }
      break;
    }
  }
  return out;
}

// Every size and scale of the table in its layouts: rods spread over the
// field, rods side by side and end to end (half a micrometre apart on the
// copy at twice the size), rods 0.6 micrometre from the image's edge (twice
// these where the image is analysed at its own size, from 1,024 pixels
// across, or at a scale of 10). A frame below 1,024 pixels wide but taller
// is analysed at its own size, as the same frame turned on its side. Every rod is a bacterium of its generated
// width within 0.1 micrometre at every size and scale (the growth of the
// outline steps is taken back) and of its length on the body as they draw
// it (about 9 pixels of the outline image longer) within 0.15 (0.25 at
// the image's own size); every
// compartment is listed at its place on that body within 0.1 along and
// across. The generated bodies themselves are measured again by scikit-image.
TEST_F(Microcomp, EverySizeAndLayoutMeasuresEveryRodAndPlacesEveryCompartment) {
  const fs::path top = cellstest::Folder("Sizes and layouts");
  fs::create_directories(top);
  struct Case {
    SInt32 w, h;
    double scale;
    std::vector<Layout> layouts;
  };
  const std::vector<Layout> all = {Layout::spread, Layout::near, Layout::edge};
  const Case cases[] = {{256, 256, 20, {Layout::spread}},
                        {333, 517, 20, all},
                        {512, 512, 20, {Layout::edge}},
                        {640, 480, 20, {Layout::near}},
                        {700, 1030, 20, {Layout::spread}},
                        {1024, 768, 20, all},
                        {1600, 1200, 20, {Layout::spread}},
                        {517, 333, 10, {Layout::spread, Layout::near}},
                        {800, 600, 10, {Layout::edge}},
                        {1200, 1600, 40, {Layout::spread}}};
  const char* const lnames[] = {"spread", "near", "edge"};
  constexpr double kTolerance = 0.1;  // micrometres, widths
  constexpr double kPlace = 0.1;      // relative, along and across
  std::string bodies;                 // the body images for the second opinion, with their rods
  int k = 0;
  double current = 0;
  for (const Case& sz : cases)
    for (const Layout layout : sz.layouts) {
      const double scale = sz.scale;
      if (scale != current) setScale(std::to_string(int(scale)).c_str());
      current = scale;
      const std::string name = std::to_string(sz.w) + "x" + std::to_string(sz.h) + "-" + std::to_string(int(scale)) +
                               "-" + lnames[int(layout)];
      SCOPED_TRACE(name);
      const std::vector<Rod> rods = layoutRods(layout, sz.w, sz.h, k, scale);
      const rods::Image im = bmcImage(rods, sz.w, sz.h, unsigned(100 + k));
      ++k;
      rods::Writetiff(top / (name + ".tif"), im);
      removeResultsFolders(top, "Sizes");
      cellstest::Collectlog();
      drive::Script("file " + (top / (name + ".tif")).string() + "\nmenu shift Brisca > Bacterial MicroCompartments...\n");
      Play();
      ASSERT_TRUE(Mcrun.outline);
      const double s = Mcrun.outline->XScale, f = s / scale, grown = kMcOutlinegrowth / s;
      EXPECT_DOUBLE_EQ(s, Bacteriaworkzoom(sz.w, sz.h) * scale);
      ASSERT_EQ(Mcrun.bacteria, SInt16(rods.size()));
      // Each rod's bacterium: the one whose centre line's middle lies nearest its centre.
      std::vector<bool> taken(rods.size() + 1, false);
      for (const Rod& rod : rods) {
        SInt16 best = 0;
        double nearest = 1e9;
        for (SInt16 b = 1; b <= Mcrun.bacteria; ++b) {
          const Mcbacterium& q = Mcrun.bact[size_t(b)];
          if (q.clpoints < 1) continue;
          const Mcpoint mid = q.cl[size_t((q.clpoints + 1) / 2)];
          const double d = std::hypot(mid.x / f - rod.cx, mid.y / f - rod.cy);
          if (d < nearest) nearest = d, best = b;
        }
        ASSERT_LT(nearest, 0.5 * scale) << "no bacterium at the rod at " << rod.cx << ", " << rod.cy;
        EXPECT_FALSE(taken[size_t(best)]);
        taken[size_t(best)] = true;
        const Mcbacterium& q = Mcrun.bact[size_t(best)];
        ASSERT_TRUE(q.valid) << "the rod at " << rod.cx << ", " << rod.cy;
        // The ends are found in 1/40 steps of an end segment of the outline
        // image: on an image analysed at its own size, at half the pixels of
        // the copy, a length is known to about 0.25 micrometre.
        EXPECT_NEAR(q.length, rod.length / scale + 9.0 / s, s < 2 * scale ? 0.25 : 0.15)
            << "length of the rod at " << rod.cx << ", " << rod.cy;
        EXPECT_NEAR(q.width, rod.width / scale, kTolerance) << "width of the rod at " << rod.cx << ", " << rod.cy;
        // Its compartments, each at one of its spots (the ends are not told apart, nor the sides).
        EXPECT_EQ(q.inside, SInt16(rod.spots.size())) << "the rod at " << rod.cx << ", " << rod.cy;
        for (SInt16 c = 1; c <= q.inside; ++c) {
          const Mccompartment& m = q.comp[size_t(c)];
          ASSERT_TRUE(m.placed);
          double off = 1e9;
          // Along and across the body as drawn.
          const double L = rod.length / scale, W = rod.width / scale;
          for (const Spot& sp : rod.spots) {
            const double lon = (sp.lon * L + 4.5 / s) / (L + 9.0 / s), tran = sp.tran * W / (W + grown);
            off = std::min(off, std::max(std::min(std::abs(m.lon - lon), std::abs(1 - m.lon - lon)),
                                         std::abs(std::abs(m.tran) - std::abs(tran))));
          }
          EXPECT_LT(off, kPlace) << "compartment at " << m.lon << ", " << m.tran << " of the rod at " << rod.cx << ", " << rod.cy;
        }
      }
      // The folder's table lists every compartment once, each of them placed.
      ASSERT_EQ(Mcrun.output.size(), 1u);
      size_t spots = 0;
      for (const Rod& rod : rods) spots += rod.spots.size();
      EXPECT_EQ(Mcrun.output[0].records.size(), spots);
      for (const Mccompartment& m : Mcrun.output[0].records) EXPECT_TRUE(m.placed);
      // The bodies as generated, for the second opinion.
      const std::vector<UInt8> mask = rods::Bodies(im);
      const fs::path pgm = top / (name + "-bodies.pgm");
      std::ofstream(pgm, std::ios::binary) << "P5 " << sz.w << " " << sz.h << " 255\n"
                                           << std::string(mask.begin(), mask.end());
      bodies += pgm.string() + "|";
      for (const Rod& rod : rods) bodies += " " + std::to_string(rod.length) + ":" + std::to_string(rod.width);
      bodies += "\n";
      while (Npics > 0) Getridofwindow(Getinfoforwin(Picwindow[Npics]));
    }
  if (!havePython()) GTEST_SKIP() << "python3 with numpy and scikit-image is not there";
  // Each generated body, labelled by scikit-image, is as long (its largest
  // Feret diameter) and as wide (twice its largest inscribed radius) as the
  // rod it was drawn for, within 2 pixels (0.1 micrometre).
  std::ofstream(top / "bodies.txt") << bodies;
  EXPECT_EQ(python(R"PY(import sys
import numpy as np
from scipy import ndimage as ndi
from skimage import io, measure
bad = []
for line in open(sys.argv[1]):
    path, rods = line.rstrip('\n').split('|')
    rods = rods.split()
    want = sorted(tuple(map(float, r.split(':'))) for r in rods)
    regions = measure.regionprops(measure.label(io.imread(path) > 127))
    got = sorted((r.feret_diameter_max, 2 * ndi.distance_transform_edt(np.pad(r.image, 1)).max()) for r in regions)
    if len(got) != len(want): bad.append('%s: %d bodies for %d rods' % (path, len(got), len(want))); continue
    for (gl, gw), (wl, ww) in zip(got, want):
        if abs(gl - wl) > 2 or abs(gw - ww) > 2: bad.append('%s: %.1f x %.1f for %.1f x %.1f' % (path, gl, gw, wl, ww))
print('OK' if not bad else '\n'.join(bad))
)PY",
                   {(top / "bodies.txt").string()}),
            "OK\n");
}

TEST_F(Microcomp, AFolderOfImagesGivesItsSummariesAndDensityMap) {
  setScale("20");
  const fs::path top = cellstest::Folder("Rods day 3");
  fs::create_directories(top);
  for (int k = 0; k < 3; ++k) writeRods(top / ("rods " + std::to_string(k + 1) + ".tif"), k);
  removeResultsFolders(top, "Rods");
  cellstest::Collectlog();
  drive::Script("file " + top.string() + "\nmenu Brisca > Bacterial MicroCompartments...\n");
  Play();
  EXPECT_FALSE(DoingBMC || Doingbmcbatch || DoingBRISCA);
  const fs::path out = resultsFolderBeside(top, "Rods");
  ASSERT_FALSE(out.empty());
  for (const char* s : {"-CompXY.txt", "-CompNum.txt", "-CompCell.txt", "-LongDist.txt", "-TranDist.txt",
                        "-CompMap.tiff", "-CompMapAx.tiff"})
    EXPECT_TRUE(fs::exists(out / (std::string("BMC-Rods day 3") + s))) << s;
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(fs::exists(out / ("BMC-rods " + std::to_string(k) + ".txt"))) << k;
  EXPECT_EQ(Npics, 0) << "a batch closes its windows";
  EXPECT_EQ(Mcrun.imagescounted, 3);
  if (!havePython()) GTEST_SKIP() << "python3 with numpy and scikit-image is not there";
  writeTruth(out.parent_path() / "truth.txt", 3);
  EXPECT_EQ(python(kReadResults, {out.string(), "Rods day 3", (out.parent_path() / "truth.txt").string(), "3"}),
            "OK\n");
}

// A run writes each of its files as soon as it is made: it pauses for
// nothing but its beeps (6 ticks each), not before its saves. The clock
// runs on through a pause (the headless one at once), so what it moved on
// beyond the real time is the time paused.
TEST_F(Microcomp, ARunDoesNotPauseBeforeItsSaves) {
  setScale("20");
  const fs::path top = cellstest::Folder("Rods pause");
  fs::create_directories(top);
  writeRods(top / "rods.tif", 0);
  removeResultsFolders(top, "Rods");
  const auto start = std::chrono::steady_clock::now();
  const UInt32 ticks = TickCount();
  drive::Script("file " + (top / "rods.tif").string() + "\nmenu shift Brisca > Bacterial MicroCompartments...\n");
  Play();
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 60;
  const fs::path out = resultsFolderBeside(top, "Rods");
  ASSERT_FALSE(out.empty());
  EXPECT_TRUE(fs::exists(out / "Overlay-rods.tiff"));
  EXPECT_LT(double(TickCount() - ticks) - real, 13) << "ticks paused";
}

}  // namespace

namespace {

// An image without colour channels has no GFP channel to find compartments
// in: the message names its file and nothing of it (or of an earlier image)
// enters the results.
TEST_F(Microcomp, AGreyImageIsReportedAndContributesNothing) {
  setScale("20");
  const fs::path top = cellstest::Folder("Grey rods");
  fs::create_directories(top);
  cellstest::Writetiff(top / "grey.tif", 128, 128, [](SInt32 x, SInt32 y) -> UInt8 { return UInt8(40 + (x * y) % 9); });
  removeResultsFolders(top, "Grey");
  drive::Script("file " + (top / "grey.tif").string() + "\nmenu shift Brisca > Bacterial MicroCompartments...\nalert click 1\n");
  Play();
  EXPECT_EQ(GetParamText(0).str(), "Cannot locate image corresponding to grey.tif");
  EXPECT_EQ(Mcrun.imagescounted, 0);
  EXPECT_EQ(Mcrun.bacteria, 0);
  const fs::path out = resultsFolderBeside(top, "Grey");
  ASSERT_FALSE(out.empty());
  EXPECT_TRUE(fs::is_empty(out)) << "no results file and no folder summary";
}

// An image wider than 1,023 pixels is analysed on copies of its own size:
// its channels keep their pixels and its window its title.
TEST_F(Microcomp, AWideImageIsAnalysedOnCopies) {
  setScale("20");
  const fs::path top = cellstest::Folder("Wide rods");
  fs::create_directories(top);
  tiffgen::Plain p;
  p.width = 1024;
  p.height = 64;
  p.samples = 3;
  p.photometric = 2;
  for (SInt32 i = 0; i < p.width * p.height * 3; ++i) p.pixels.push_back(UInt8(30 + (i * 7) % 50));
  const std::vector<UInt8> bytes = tiffgen::Make(p);
  std::ofstream(top / "wide.tif", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  removeResultsFolders(top, "Wide");
  drive::Script("file " + (top / "wide.tif").string() + "\nmenu shift Brisca > Bacterial MicroCompartments...\n");
  Play();
  drive::Script("open \"" + (top / "wide.tif").string() + "\"\n");
  Play();
  std::vector<PicInfo*> sources;
  for (SInt16 k = 1; k <= Npics; ++k) {
    PicInfo* q = Getinfoforwin(Picwindow[k]);
    if (q->Title.str() == "wide.tif") sources.push_back(q);
  }
  ASSERT_EQ(sources.size(), 2u) << "the analysed image keeps its title";
  for (SInt32 channel : {1, 2}) {
    std::vector<std::vector<UInt8>> px;
    for (PicInfo* q : sources) {
      Info = q;
      Resettocolourblind(channel);
      px.emplace_back(reinterpret_cast<UInt8*>(Info->PixelBase), reinterpret_cast<UInt8*>(Info->PixelBase) + Info->RowBytes * Info->ImageHeight);
    }
    EXPECT_EQ(px[0], px[1]) << "channel " << channel << " is as the file holds it";
  }
}

}  // namespace

namespace {

// Over 128 bacteria in one image: the first 128 are measured, and the
// image's results file says how many were found.
TEST_F(Microcomp, MoreBacteriaThanTheTableHoldsIsSaidInTheResults) {
  setScale("20");
  const fs::path top = cellstest::Folder("Crowded rods");
  fs::create_directories(top);
  std::vector<Rod> many;
  for (int k = 0; k < 150; ++k) many.push_back({0, 0, 2.6 + 0.15 * (k % 5), 1.0, -60.0 + 37 * k, 0, {{0.3, 0.0}, {0.7, 0.25}}});
  rods::Image im = bmcImage(rods::Spreadover(many, 80, 60), 1600, 1200);
  im = rods::Atscale(im, im.rods, 20, 2.0 / 20);
  rods::Writetiff(top / "crowd.tif", im);
  removeResultsFolders(top, "Crowded");
  drive::Script("file " + (top / "crowd.tif").string() + "\nmenu shift Brisca > Bacterial MicroCompartments...\n");
  Play();
  ASSERT_GT(Mcrun.found, 128);
  EXPECT_EQ(Mcrun.bacteria, 128);
  const fs::path out = resultsFolderBeside(top, "Crowded");
  std::ifstream in(out / "BMC-crowd.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(std::to_string(Mcrun.found) + " bacteria found: only the first 128 are measured"), std::string::npos)
      << text.substr(0, 600);
}

}  // namespace

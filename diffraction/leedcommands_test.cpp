// The LEED menu driven as a person drives it, from start-up: a folder of
// generated frames with known spot curves opened as a stack, its energies
// given, the lattice clicked at two energies, the curves extracted, plotted
// and written; the written files read back by a second program.
#include <gtest/gtest.h>

#include "base/messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/dialogs.h"
#include "diffraction/leedcommands.h"
#include "diffraction/leedfiles.h"
#include "diffraction/spotfinder.h"
#include "diffraction/testing/leedframes.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/slicepixels.h"
#include "plots/plotwindow.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/events/events.h"
#include "platform/frontend/script.h"
#include "platform/quickdraw/pixel32.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "shell/prefs.h"
#include "shell/dispatch.h"
#include "shell/menuitemstate.h"
#include "shell/settings.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace fs = std::filesystem;

namespace {

std::string alertText() { return GetParamText(0).str(); }

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The files of a folder whose names begin with prefix.
std::vector<fs::path> named(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> r;
  if (!fs::exists(dir)) return r;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) r.push_back(e.path());
  std::sort(r.begin(), r.end());
  return r;
}

// Runs python3 on a script and gives its standard output.
std::string python(const std::string& script, const std::string& arg) {
  const fs::path file = fs::temp_directory_path() / ("leedread-" + std::to_string(getpid()) + ".py");
  std::ofstream(file) << script;
  const std::string cmd = "python3 '" + file.string() + "' '" + arg + "' 2>&1";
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

// The spot tables of a data file as the csv module reads them: for every
// "Bulk spot h k" (B) or "Surface spot h k" (S) block one line per row:
// "B|S h k E iSpot Xpos Ypos iSpot2 OK".
const char* const kReadData = R"(import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding='mac_roman', newline=''), delimiter='\t'))
spot = None
table = False
for r in rows:
    if not r:
        continue
    if r[0].startswith('Bulk spot') or r[0].startswith('Surface spot'):
        f = r[0].split()
        spot = (f[0][0], f[-2], f[-1])
        table = False
        continue
    if r[0].strip() == 'E':
        table = True
        continue
    if r[0].startswith('\u2014'):
        continue
    if r[0].startswith('End'):
        spot = None
        table = False
        continue
    if spot and table and len(r) == 13:
        print(spot[0], spot[1], spot[2], r[0].strip(), r[1].strip(), r[4].strip() or '-', r[5].strip() or '-', r[11].strip() or '-', repr(r[12]))
)";

class Leedcommands : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    fs::create_directories(fs::path(data) / "orvane");
    std::ofstream(fs::path(data) / "orvane" / kLeedMarker).flush();
    root = fs::temp_directory_path() / ("orvane-leed-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "frames" / "more");
    fs::create_directories(root / "data");
    Startprogram();
    Setdefaultsettings();
    LEEDfolderSpec = FSSpec{};
    Leedfilenum = 0;
    logs = FSSpecToPath(SLogFSpec);
    for (const fs::path& f : named(logs, "LEED I-V")) fs::remove(f);
  }
  void TearDown() override {
    drive::Headless().clear();
    for (SInt16 i = 1; i <= Npics; ++i) Getinfoptr(i)->Changes = false;
    if (SessionLogInfo) SessionLogInfo->Changed = false;
    Leedivinfo = nullptr;
    // The spot finder's state is the run's: later tests start without it.
    Searchr = 0;
    Meanspotradius = Leedspotextent = 0;
    Leedscreenr = Leedscreenr2 = 0;
    Leedscreencentre = Leedpoint{};
    std::fill(&Smoothmatrix[0][0], &Smoothmatrix[0][0] + sizeof Smoothmatrix / sizeof(SInt16), SInt16(0));
    for (SInt16& e : Calibenergy) e = 0;
    Setdefaultsettings();
    Savesettings();
    Stopprogram();
    fs::remove_all(root);
  }

  // Known curves: spot (h, k) peaks at 80 + 60 sin((E - 60)/4 + h + 2k).
  static Leedpattern pattern() {
    Leedpattern lp;
    lp.cx = 100, lp.cy = 100, lp.a = 30, lp.e0 = 75, lp.sigma = 2, lp.background = 10, lp.screen = 80;
    lp.maxorder = 2;
    lp.peak = [](int h, int k, double e) { return 80 + 60 * std::sin((e - 60) / 4 + h + 2 * k); };
    return lp;
  }
  // The global screen point of image pixel (x, y) of p (shown at 1:1).
  static Point screenof(const PicInfo* p, double x, double y) {
    Rect r;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
    return Point{SInt16(r.top + std::lround(y) - p->SrcRect.top), SInt16(r.left + std::lround(x) - p->SrcRect.left)};
  }
  // Four clicks on +A, +B, -A and -B of energy e.
  static void clicklattice(const PicInfo* p, const Leedpattern& lp, double e) {
    for (auto [h, k] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}}) {
      const Point s = screenof(p, lp.spotx(h, k, e), lp.spoty(h, k, e));
      drive::Click(s.h, s.v);
    }
  }
  // Queues the menu choice; the answers to its dialogs follow, then Play.
  static void choose(const std::string& path) { ASSERT_TRUE(ChooseMenuItem(path)) << path; }
  // LEED > Identify Spots... (half orders too) calibrated at energies low and
  // high by the lattice's clicks, and OK.
  static void identifyspots(const PicInfo* p, const Leedpattern& lp, int low, int high) {
    choose("LEED > Identify Spots...");
    if (!IntegerOrderOnly) dialogdrive::ClickItem(15);
    dialogdrive::TypeInItem(8, std::to_string(low).c_str());
    dialogdrive::TypeInItem(12, std::to_string(high).c_str());
    dialogdrive::ClickItem(10);
    clicklattice(p, lp, low);
    dialogdrive::ClickItem(14);
    clicklattice(p, lp, high);
    dialogdrive::ClickItem(1);
    Play();
  }
  // LEED > Set Energy and Average... with the first and last energies typed, and OK.
  static void setenergies(const char* first, const char* last) {
    choose("LEED > Set Energy and Average...");
    dialogdrive::TypeInItem(8, first);
    dialogdrive::TypeInItem(9, last);
    dialogdrive::ClickItem(1);
    Play();
  }
  // Test Spot Finder clicked two pixels right of and one above the spot
  // (1, 0) at energy e, then at end: the log's line (a continuation line,
  // indented) gives the offset from the click to the spot found, within a
  // pixel of two left and one down, and the spot's net sum.
  static void tryspotfinder(const PicInfo* p, const Leedpattern& lp, double e, Point end) {
    choose("LEED > Test Spot Finder");
    const Point s = screenof(p, lp.spotx(1, 0, e) + 2, lp.spoty(1, 0, e) - 1);
    drive::Click(s.h, s.v);
    drive::Click(end.h, end.v);
    Play();
    int dx = 0, dy = 0;
    long raw = 0, back = 0, net = 0;
    const std::string l = Logstr.str();
    ASSERT_EQ(std::sscanf(l.c_str(), " dX=%d dY=%d R=%ld B=%ld S=%ld", &dx, &dy, &raw, &back, &net), 5) << l;
    EXPECT_NEAR(dx, -2, 1);
    EXPECT_NEAR(dy, 1, 1);
    EXPECT_EQ(net, raw - back);
    const double expected = 2 * M_PI * lp.sigma * lp.sigma * lp.peak(1, 0, e);
    EXPECT_NEAR(double(net), expected, 0.1 * expected + 30);
  }
  // Frames larger than the screen: a window shows part of them.
  static Leedpattern largepattern() {
    Leedpattern lp = pattern();
    lp.cx = 700, lp.cy = 600, lp.screen = 500, lp.a = 150;
    return lp;
  }
  // The spot finder's lines in the session log.
  static std::vector<std::string> spotlines() {
    const std::string log(*(**SessionLogInfo->hTE).hText, size_t((**SessionLogInfo->hTE).teLength));
    std::vector<std::string> v;
    std::stringstream in(log);
    for (std::string l; std::getline(in, l, '\r');)
      if (l.find("dX=") != std::string::npos) v.push_back(l);
    return v;
  }
  // A spot finder line of a click at image point c: the spot (h, k) of
  // energy e found within a pixel and a half, and its known net sum.
  static void checkspotline(const std::string& l, const Leedpattern& lp, int h, int k, double e, Point c) {
    int dx = 0, dy = 0;
    long raw = 0, back = 0, net = 0;
    ASSERT_EQ(std::sscanf(l.c_str(), " dX=%d dY=%d R=%ld B=%ld S=%ld", &dx, &dy, &raw, &back, &net), 5) << l;
    EXPECT_NEAR(c.h + dx, lp.spotx(h, k, e), 1.5) << l;
    EXPECT_NEAR(c.v + dy, lp.spoty(h, k, e), 1.5) << l;
    const double expected = 2 * M_PI * lp.sigma * lp.sigma * lp.peak(h, k, e);
    EXPECT_NEAR(double(net), expected, 0.1 * expected + 30) << l;
  }
  PicInfo* openframes(int count) {
    EXPECT_TRUE(Saveleedframes((root / "frames").string(), 200, 200, pattern(), 60, 1, count));
    AnswerNextFileDialog((root / "frames").string());
    choose("LEED > Open LEED Images...");
    Play();
    return Info;
  }

  fs::path root;
  std::string logs;
};

TEST_F(Leedcommands, AFolderOfFramesIsCalibratedExtractedPlottedAndWritten) {
  // A file in a sub-folder is not one of the frames.
  ASSERT_TRUE(Saveleedframes((root / "frames" / "more").string(), 200, 200, pattern(), 60, 1, 1));
  PicInfo* p = openframes(30);
  ASSERT_TRUE(p && p->StackInfo);
  EXPECT_EQ(p->StackInfo->nSlices, 30);
  EXPECT_EQ(p->ImageClass, kLeedStackKind);
  EXPECT_FALSE(p->SpatiallyCalibrated);

  setenergies("60", "89");
  ASSERT_TRUE(p->LEEDIVstack);
  EXPECT_EQ(p->EnergyStep, 1);
  EXPECT_EQ(p->StackInfo->SliceRecs[6].Title.str(), "frame 01.tif  65eV");

  const Leedpattern lp = pattern();
  choose("LEED > Identify Spots...");
  dialogdrive::ClickItem(15);  // integer orders only
  dialogdrive::TypeInItem(8, "65");
  dialogdrive::TypeInItem(12, "85");
  dialogdrive::ClickItem(10);
  clicklattice(p, lp, 65);
  dialogdrive::ClickItem(14);
  clicklattice(p, lp, 85);
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_EQ(Calibenergy[2], 65);
  ASSERT_EQ(Calibenergy[3], 85);
  EXPECT_NEAR(Plvat(2, 0).x, 100, 0.6);
  EXPECT_NEAR(Plvat(2, 1).x, lp.spotx(1, 0, 65), 1.0);
  EXPECT_NEAR(double(Leedscreenr), 80, 3) << "the lit screen's radius";
  ASSERT_EQ(named(logs, "LEED I-V calib").size(), 1u);

  choose("LEED > Extract I-V Curves...");
  dialogdrive::TypeInItem(13, "60");
  dialogdrive::TypeInItem(15, "89");
  dialogdrive::ClickItem(1);
  AnswerNextFileDialog((root / "data").string());
  Play();

  // The files: calibration, parameter log and summary with the session
  // logs; the data and the tracked stack in the chosen folder.
  EXPECT_EQ(named(logs, "LEED I-V exlog").size(), 1u);
  EXPECT_EQ(named(logs, "LEED I-V sumlog").size(), 1u);
  const std::vector<fs::path> data = named(root / "data", "LEED I-V data");
  ASSERT_EQ(data.size(), 1u);
  EXPECT_TRUE(fs::exists(root / "data" / "frame 01-Track.tif"));
  const std::string text = slurp(data[0]);
  EXPECT_EQ(text.find('\n'), std::string::npos) << "carriage returns only";
  EXPECT_NE(text.find(std::string(32, '\xD1') + "\r"), std::string::npos) << "rules of em dashes";
  EXPECT_NE(text.find("FileName: frame 01.tif\r"), std::string::npos);
  EXPECT_NE(text.find("End of file\r\r"), std::string::npos);
  // Integer orders only: no reconstruction and no surface spots, in the
  // data and in the calibration file alike.
  for (const std::string& t : {text, slurp(named(logs, "LEED I-V calib")[0])}) {
    EXPECT_NE(t.find("Surface Recon   a' =  1 a +  0 b\rPLV Matrix      b' =  0 a +  1 b\r\r"
                     "No surface reconstruction: integer orders only\r"),
              std::string::npos);
    EXPECT_EQ(t.find("\rSpot 1"), std::string::npos);
  }

  // Read back: every principal spot found where it lies, with the known
  // curve (the Gaussian's sum 2 pi sigma^2 A) within the pixel rounding.
  const std::string rows = python(kReadData, data[0].string());
  std::istringstream in(rows);
  std::map<std::pair<int, int>, int> found;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    char kind;
    int h, k, e;
    double smoothed, x, y, intensity;
    if (!(f >> kind >> h >> k >> e >> smoothed >> x >> y >> intensity) || kind != 'B') {
      ADD_FAILURE() << line;
      continue;
    }
    const double expected = 2 * M_PI * lp.sigma * lp.sigma * lp.peak(h, k, e);
    EXPECT_NEAR(intensity, expected, 0.06 * expected + 20) << h << " " << k << " at " << e;
    EXPECT_NEAR(x, lp.spotx(h, k, e), 1.0) << h << " " << k << " at " << e;
    EXPECT_NEAR(y, lp.spoty(h, k, e), 1.0) << h << " " << k << " at " << e;
    ++found[{h, k}];
  }
  EXPECT_EQ(found.size(), 8u) << rows;
  for (const auto& [spot, n] : found) EXPECT_EQ(n, 30) << spot.first << " " << spot.second;

  const std::string summary = slurp(named(logs, "LEED I-V sumlog")[0]);
  EXPECT_NE(summary.find("Num bulk IV  =    8     0      9\r"), std::string::npos);
  // The curves as a stack of eight plots, one a principal spot.
  ASSERT_NE(Info, p);
  ASSERT_TRUE(Info->StackInfo);
  EXPECT_EQ(Info->StackInfo->nSlices, 8);
  EXPECT_EQ(Info->StackInfo->SliceRecs[1].Title.str(), "Bulk (-1,-1)");
}

// Spots of the second order near the edge of the lit screen: the 15-pixel
// disk of the outer ones reaches into the black beyond it at the lower
// energies. Their background comes from the lit screen alone, and the rows
// whose disk leaves it are marked; the disks inside are measured as before.
TEST_F(Leedcommands, DisksReachingPastTheScreenTakeTheirBackgroundFromItAndAreMarked) {
  PicInfo* p = openframes(30);
  ASSERT_TRUE(p && p->StackInfo);
  setenergies("60", "89");
  const Leedpattern lp = pattern();
  choose("LEED > Identify Spots...");
  dialogdrive::ClickItem(15);  // integer orders only
  dialogdrive::TypeInItem(8, "65");
  dialogdrive::TypeInItem(12, "85");
  dialogdrive::ClickItem(10);
  clicklattice(p, lp, 65);
  dialogdrive::ClickItem(14);
  clicklattice(p, lp, 85);
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_EQ(Calibenergy[3], 85);
  ASSERT_NEAR(double(Leedscreenr), lp.screen, 3);
  choose("LEED > Extract I-V Curves...");
  dialogdrive::TypeInItem(9, "2");
  dialogdrive::TypeInItem(13, "60");
  dialogdrive::TypeInItem(15, "89");
  dialogdrive::ClickItem(1);
  AnswerNextFileDialog((root / "data").string());
  Play();
  ASSERT_TRUE(SpotRadiusFixed);
  const double disk = SpotRadiusFixSize;
  const std::vector<fs::path> data = named(root / "data", "LEED I-V data");
  ASSERT_EQ(data.size(), 1u);
  std::istringstream in(python(kReadData, data[0].string()));
  int inside = 0, crossing = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string kind, h, k, e, smoothed, x, y, intensity, mark;
    ASSERT_TRUE(f >> kind >> h >> k >> e >> smoothed >> x >> y >> intensity) << line;
    std::getline(f, mark);
    const int hh = std::stoi(h), kk = std::stoi(k), ee = std::stoi(e);
    const double d = std::hypot(lp.spotx(hh, kk, ee) - lp.cx, lp.spoty(hh, kk, ee) - lp.cy);
    const double expected = 2 * M_PI * lp.sigma * lp.sigma * lp.peak(hh, kk, ee);
    const std::string at = h + " " + k + " at " + e;
    if (d + disk < lp.screen - 3) {
      ++inside;
      EXPECT_EQ(mark, " ' '") << at;
      EXPECT_NEAR(std::stod(intensity), expected, 0.06 * expected + 20) << at;
    } else if (d + disk > lp.screen + 2 && d < lp.screen - 4 * lp.sigma - 2) {
      // The spot itself is lit; its disk is not all on the screen.
      ++crossing;
      EXPECT_EQ(mark, " '*'") << at;
      ASSERT_NE(intensity, "-") << at;
      EXPECT_NEAR(std::stod(intensity), expected, 0.08 * expected + 20) << at;
    }
  }
  EXPECT_GT(inside, 8 * 30);
  EXPECT_GT(crossing, 30);
}

// A generated scene: frames first, first + step, ... of a w x h frame,
// the pattern's centre (cx, cy), the lit screen's centre (sx, sy) and
// radius (0: no screen edge, the whole frame lit).
struct Scene {
  const char* name;
  int step, frames, w, h;
  double cx, cy, sx, sy, screen;
};

// One row of a data file's spot table, as Python's csv module reads it.
struct Ivrow {
  char kind;
  int h, k, e;
  double smoothed;
  std::string x, y, intensity, mark;
};

std::vector<Ivrow> ivrows(const fs::path& data) {
  std::vector<Ivrow> rows;
  std::istringstream in(python(kReadData, data.string()));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    Ivrow r;
    if (!(f >> r.kind >> r.h >> r.k >> r.e >> r.smoothed >> r.x >> r.y >> r.intensity)) {
      ADD_FAILURE() << line;
      continue;
    }
    std::getline(f, r.mark);
    rows.push_back(r);
  }
  return rows;
}

class Leedscenes : public Leedcommands {
 protected:
  // How often the session log says a phrase.
  static int logged(const std::string& phrase) {
    if (!SessionLogInfo || !SessionLogInfo->hTE || !(**SessionLogInfo->hTE).hText) return 0;
    const std::string t(*(**SessionLogInfo->hTE).hText, size_t((**SessionLogInfo->hTE).teLength));
    int n = 0;
    for (size_t at = t.find(phrase); at != std::string::npos; at = t.find(phrase, at + 1)) ++n;
    return n;
  }
  static Leedpattern scenepattern(const Scene& s) {
    Leedpattern lp = pattern();
    lp.cx = s.cx, lp.cy = s.cy, lp.sdx = s.sx - s.cx, lp.sdy = s.sy - s.cy, lp.screen = s.screen;
    return lp;
  }
  // The scene's frames opened from a folder, given their energies, clicked
  // at two energies and extracted to the second order through the menu;
  // the rows of its data file. Each scene's files go to a folder of their own.
  std::vector<Ivrow> extract(const Scene& s, int index) {
    const Leedpattern lp = scenepattern(s);
    const fs::path frames = root / ("scene" + std::to_string(index));
    fs::create_directories(frames);
    EXPECT_TRUE(Saveleedframes(frames.string(), s.w, s.h, lp, 60, s.step, s.frames));
    AnswerNextFileDialog(frames.string());
    choose("LEED > Open LEED Images...");
    Play();
    PicInfo* p = Info;
    if (!p || !p->StackInfo || p->StackInfo->nSlices != s.frames) {
      ADD_FAILURE() << s.name << ": not opened";
      return {};
    }
    const int last = 60 + (s.frames - 1) * s.step;
    setenergies("60", std::to_string(last).c_str());
    EXPECT_EQ(p->EnergyStep, s.step) << s.name;
    const int low = 60 + 2 * s.step, high = 60 + (s.frames - 3) * s.step;
    identifyspots(p, lp, low, high);
    EXPECT_EQ(Calibenergy[2], low) << s.name;
    EXPECT_EQ(Calibenergy[3], high) << s.name;
    choose("LEED > Extract I-V Curves...");
    dialogdrive::TypeInItem(9, "2");
    dialogdrive::TypeInItem(13, "60");
    dialogdrive::TypeInItem(15, std::to_string(last).c_str());
    dialogdrive::ClickItem(1);
    if (index == 0) AnswerNextFileDialog((root / "data").string());
    Play();
    const std::vector<fs::path> data = named(root / "data", "LEED I-V data");
    if (data.size() != 1) {
      ADD_FAILURE() << s.name << ": " << data.size() << " data files";
      return {};
    }
    const fs::path kept = frames / "data";
    fs::rename(data[0], kept);
    return ivrows(kept);
  }
};

// Stacks stepped by 1, 2 and 3 eV; patterns centred on the screen and off
// it (a tilted sample); screens inside the frame, reaching within a few
// pixels of its sides, larger than it, and no screen edge at all. Every
// frame gets a row at its own energy; a spot whose disk lies on the lit
// screen reads its true intensity and is marked found, one whose disk is
// cut by the screen's edge or the frame's side is marked, none is filled
// in from its neighbours.
TEST_F(Leedscenes, EveryFrameIsMeasuredAtItsOwnEnergyOnTheLitScreenItHas) {
  const Scene scenes[] = {
      {"1 eV, centred", 1, 30, 200, 200, 100, 100, 100, 100, 80},
      {"2 eV, centred", 2, 15, 200, 200, 100, 100, 100, 100, 80},
      {"3 eV, centred", 3, 10, 200, 200, 100, 100, 100, 100, 80},
      {"1 eV, pattern 18 px right of the screen's centre", 1, 30, 200, 200, 118, 100, 100, 100, 80},
      {"2 eV, pattern 13 px up and left of it", 2, 15, 200, 200, 87, 87, 100, 100, 80},
      {"3 eV, tilted in a wider frame", 3, 10, 260, 220, 140, 104, 122, 100, 80},
      {"1 eV, no screen edge", 1, 30, 200, 200, 100, 100, 100, 100, 0},
      {"2 eV, screen edge 8 px from the sides", 2, 15, 200, 200, 100, 100, 100, 100, 92},
      {"3 eV, screen larger than the frame", 3, 10, 200, 200, 96, 104, 100, 100, 122},
  };
  choose("Options > Session Log");
  Play();
  ASSERT_TRUE(SessionLogInfo);
  const std::string notfound = "The edge of the LEED screen was not found";
  int index = 0;
  for (const Scene& s : scenes) {
    const Leedpattern lp = scenepattern(s);
    const int said = logged(notfound);
    const std::vector<Ivrow> rows = extract(s, index++);
    // The lit screen as measured.
    if (s.screen > 0 && s.screen < std::hypot(s.w, s.h) / 2 - 3) {
      EXPECT_TRUE(Leedscreenfound) << s.name;
      EXPECT_NEAR(Leedscreencentre.x, s.sx, 1.5) << s.name;
      EXPECT_NEAR(Leedscreencentre.y, s.sy, 1.5) << s.name;
      EXPECT_NEAR(double(Leedscreenr), s.screen, 2) << s.name;
      EXPECT_EQ(logged(notfound), said) << s.name;
    } else {
      EXPECT_FALSE(Leedscreenfound) << s.name;
      EXPECT_EQ(logged(notfound), said + 1) << s.name;
    }
    const double disk = SpotRadiusFixSize;
    std::map<std::pair<int, int>, std::vector<int>> energies;
    std::map<std::pair<int, int>, std::vector<std::pair<double, double>>> curves;
    int inside = 0;
    for (const Ivrow& r : rows) {
      ASSERT_EQ(r.kind, 'B') << s.name;
      energies[{r.h, r.k}].push_back(r.e);
      const std::string at = std::string(s.name) + ": " + std::to_string(r.h) + " " + std::to_string(r.k) + " at " +
                             std::to_string(r.e);
      EXPECT_NE(r.mark, " '<'") << at;
      const double x = lp.spotx(r.h, r.k, r.e), y = lp.spoty(r.h, r.k, r.e);
      double edge = std::min({x, y, s.w - 1 - x, s.h - 1 - y});
      if (s.screen > 0) edge = std::min(edge, s.screen - std::hypot(x - s.sx, y - s.sy));
      const double want = 2 * M_PI * lp.sigma * lp.sigma * lp.peak(r.h, r.k, r.e);
      if (edge > disk + 3) {
        ++inside;
        EXPECT_EQ(r.mark, " ' '") << at;
        ASSERT_NE(r.intensity, "-") << at;
        EXPECT_NEAR(std::stod(r.intensity), want, 0.06 * want + 20) << at;
        EXPECT_NEAR(std::stod(r.x), x, 1.0) << at;
        EXPECT_NEAR(std::stod(r.y), y, 1.0) << at;
        curves[{r.h, r.k}].push_back({want, std::stod(r.intensity)});
      } else if (edge < disk - 2) {
        // Cut by the edge, or beyond it.
        EXPECT_EQ(r.mark, " '*'") << at;
        if (edge > 4 * lp.sigma + 2 && r.intensity != "-") {
          EXPECT_NEAR(std::stod(r.intensity), want, 0.08 * want + 20) << at;
        }
      }
    }
    EXPECT_GT(inside, 8 * s.frames) << s.name;
    std::vector<int> framee;
    for (int i = 0; i < s.frames; ++i) framee.push_back(60 + i * s.step);
    for (const auto& [spot, es] : energies) EXPECT_EQ(es, framee) << s.name << ": " << spot.first << " " << spot.second;
    // Each curve follows its truth.
    for (const auto& [spot, c] : curves) {
      if (c.size() < 5) continue;
      double mt = 0, mm = 0;
      for (auto [t, m] : c) mt += t, mm += m;
      mt /= double(c.size()), mm /= double(c.size());
      double stt = 0, smm = 0, stm = 0;
      for (auto [t, m] : c) stt += (t - mt) * (t - mt), smm += (m - mm) * (m - mm), stm += (t - mt) * (m - mm);
      EXPECT_GT(stm / std::sqrt(stt * smm), 0.99) << s.name << ": " << spot.first << " " << spot.second;
    }
  }
}

// The plots of the principal spots after a 2-eV extraction of frames from
// 60 to 88 eV: each slice of the plot stack shows its own spot's curve over
// the energies measured, the topmost dark pixel of each column inside the
// plot's frame, from its left side at 60 eV to its right side at 88 eV,
// rising and falling with the spot's known intensity at that column's
// energy; the plots' x axis starts at 60 eV.
TEST_F(Leedscenes, EachSliceOfThePlotStackHoldsItsSpotsCurve) {
  const Scene s{"2 eV, centred", 2, 15, 200, 200, 100, 100, 100, 100, 80};
  const Leedpattern lp = scenepattern(s);
  ASSERT_FALSE(extract(s, 0).empty());
  PicInfo* plots = Info;
  ASSERT_TRUE(plots && plots->StackInfo);
  ASSERT_EQ(plots->StackInfo->nSlices, 8);
  // The frame inside the plot's margins.
  const Rect f{Plottm, Plotlm, SInt16(plots->ImageHeight - Plotbm), SInt16(plots->ImageWidth - Plotrm)};
  ASSERT_GT(f.right - f.left, 40);
  EXPECT_DOUBLE_EQ(plots->PlotXOffset, 60);
  for (int slice = 1; slice <= 8; ++slice) {
    int h = 0, k = 0;
    ASSERT_EQ(std::sscanf(plots->StackInfo->SliceRecs[slice].Title.str().c_str(), "Bulk (%d,%d)", &h, &k), 2);
    std::vector<double> truth, row;
    for (int x = f.left + 2; x < f.right - 2; ++x) {
      const double e = 60 + double(x - f.left) / double(f.right - f.left - 1) * 28;
      for (int y = f.top + 3; y < f.bottom - 3; ++y)
        if (Slicerow(plots, slice, y)[x] > 128) {
          truth.push_back(lp.peak(h, k, e));
          row.push_back(-y);
          break;
        }
    }
    ASSERT_GT(truth.size(), 20u) << "no curve in slice " << slice;
    double mt = 0, mr = 0;
    for (size_t i = 0; i < truth.size(); ++i) mt += truth[i], mr += row[i];
    mt /= double(truth.size()), mr /= double(truth.size());
    double stt = 0, srr = 0, str = 0;
    for (size_t i = 0; i < truth.size(); ++i)
      stt += (truth[i] - mt) * (truth[i] - mt), srr += (row[i] - mr) * (row[i] - mr), str += (truth[i] - mt) * (row[i] - mr);
    EXPECT_GT(str / std::sqrt(stt * srr), 0.9) << "slice " << slice << ", spot " << h << " " << k;
  }
}

// Stacks whose frames lie 0.5, 1, 1.5, 2 and 5 eV apart, each recorded
// with rising and with falling energies, opened from a folder, given the
// energies of their first and last frames, clicked and extracted through
// the menu. Every row of the data file sits at the own energy of the frame
// it measured and reads that frame's spots where they lie, with their true
// intensities: every frame of a stack stepped by 1 eV or more, and of one
// stepped by 0.5 eV the frame at each whole eV, the files and the session
// log saying how many frames were left out. The file gives the true step.
TEST_F(Leedscenes, EachRowHoldsItsFramesOwnEnergyWhateverTheStep) {
  struct Stack {
    double step;
    int frames;
    bool falling;
    const char* estep;  // as the calibration block writes it
  } stacks[] = {{0.5, 41, false, "0.5"}, {0.5, 41, true, "-0.5"}, {1, 21, false, "  1"}, {1, 21, true, " -1"},
                {1.5, 21, false, "1.5"}, {1.5, 21, true, "-1.5"}, {2, 11, false, "  2"}, {2, 11, true, " -2"},
                {5, 11, false, "  5"},   {5, 11, true, " -5"}};
  choose("Options > Session Log");
  Play();
  ASSERT_TRUE(SessionLogInfo);
  const Leedpattern lp = pattern();
  int index = 0;
  for (const Stack& s : stacks) {
    const double low = 60, high = 60 + (s.frames - 1) * s.step;
    SCOPED_TRACE(testing::Message() << s.step << " eV, " << (s.falling ? "falling" : "rising"));
    const fs::path frames = root / ("stack" + std::to_string(index));
    fs::create_directories(frames);
    ASSERT_TRUE(Saveleedframes(frames.string(), 200, 200, lp, s.falling ? high : low, s.falling ? -s.step : s.step,
                               s.frames));
    AnswerNextFileDialog(frames.string());
    choose("LEED > Open LEED Images...");
    Play();
    PicInfo* p = Info;
    ASSERT_TRUE(p && p->StackInfo && p->StackInfo->nSlices == s.frames);
    const std::string lo = std::to_string(int(low)), hi = std::to_string(int(high));
    setenergies(s.falling ? hi.c_str() : lo.c_str(), s.falling ? lo.c_str() : hi.c_str());
    ASSERT_TRUE(p->LEEDIVstack);
    // Clicked at the third frame from either end.
    const int e1 = int(low + 2 * s.step), e2 = int(high - 2 * s.step);
    identifyspots(p, lp, e1, e2);
    ASSERT_EQ(Calibenergy[2], e1);
    ASSERT_EQ(Calibenergy[3], e2);
    const size_t logged = (**SessionLogInfo->hTE).teLength;
    choose("LEED > Extract I-V Curves...");
    dialogdrive::TypeInItem(9, "1");
    dialogdrive::TypeInItem(13, lo.c_str());
    dialogdrive::TypeInItem(15, hi.c_str());
    dialogdrive::ClickItem(1);
    if (index == 0) AnswerNextFileDialog((root / "data").string());
    Play();
    const std::vector<fs::path> data = named(root / "data", "LEED I-V data");
    ASSERT_EQ(data.size(), 1u);
    const fs::path kept = frames / "data";
    fs::rename(data[0], kept);
    ++index;

    // The energies of the frames measured, rising.
    std::vector<double> want;
    for (int i = 0; i < s.frames; ++i) {
      const double e = low + i * s.step;
      if (s.step >= 1 || e == std::round(e)) want.push_back(e);
    }
    const int leftout = s.frames - int(want.size());
    const std::string text = slurp(kept);
    EXPECT_NE(text.find("Emin  =  60 eV"), std::string::npos);
    EXPECT_NE(text.find("Emax  = " + std::string(3 - hi.size(), ' ') + hi + " eV"), std::string::npos);
    EXPECT_NE(text.find(std::string("Estep = ") + s.estep + " eV"), std::string::npos);
    const std::string said = "Frames 0.5 eV apart: 21 of the 41 frames measured, the one nearest each whole eV\r";
    const std::string log(*(**SessionLogInfo->hTE).hText + logged, (**SessionLogInfo->hTE).teLength - logged);
    if (leftout > 0) {
      EXPECT_NE(text.find(said), std::string::npos);
      EXPECT_NE(log.find("Frames 0.5 eV apart: 21 of 41 measured,"), std::string::npos) << log;
    } else {
      EXPECT_EQ(text.find("eV apart"), std::string::npos);
      EXPECT_EQ(log.find("eV apart"), std::string::npos) << log;
    }
    std::map<std::pair<int, int>, std::vector<double>> energies;
    std::istringstream in(python(kReadData, kept.string()));
    for (std::string line; std::getline(in, line);) {
      std::istringstream f(line);
      char kind;
      int h, k;
      std::string e, smoothed, x, y, intensity, mark;
      ASSERT_TRUE(f >> kind >> h >> k >> e >> smoothed >> x >> y >> intensity) << line;
      std::getline(f, mark);
      const double energy = std::stod(e);
      energies[{h, k}].push_back(energy);
      const std::string at = std::to_string(h) + " " + std::to_string(k) + " at " + e;
      EXPECT_EQ(mark, " ' '") << at;
      ASSERT_NE(intensity, "-") << at;
      EXPECT_NEAR(std::stod(x), lp.spotx(h, k, energy), 1.0) << at;
      EXPECT_NEAR(std::stod(y), lp.spoty(h, k, energy), 1.0) << at;
      const double truth = 2 * M_PI * lp.sigma * lp.sigma * lp.peak(h, k, energy);
      EXPECT_NEAR(std::stod(intensity), truth, 0.06 * truth + 20) << at;
    }
    EXPECT_EQ(energies.size(), 8u);
    for (const auto& [spot, es] : energies) EXPECT_EQ(es, want) << spot.first << " " << spot.second;
  }
}

// The LEED menu's items as the menu update leaves them for the image in
// front: Set Energy and Average, Identify Spots, Extract I-V Curves.
std::vector<bool> leeditems() {
  Updateallmenus();
  std::vector<bool> on;
  for (SInt16 item : {Menu::Leed::SetEnergyAndAverage, Menu::Leed::IdentifySpots, Menu::Leed::ExtractIVCurves})
    on.push_back(IsMenuItemEnabled(Menuhandleof(Menu::Leed::IdentifySpots), item));
  return on;
}

// Stacks of frames rising and falling in steps of 1, 1.5, 0.5 and 2 eV,
// opened from a folder or stacked from frames made in the program, given
// their energies through the menu and saved with File > Save As, then
// calibrated and extracted, closed without saving the circles drawn and
// opened again with File > Open: the reopened stack's LEED items are
// enabled as before, its frames keep their energies and labels, and the
// same clicks and extraction give rows at the same energies with the same
// intensities. A stack from a folder saved before its energies were given
// opens again without them, its energies to be given as before.
TEST_F(Leedscenes, ASavedStackOpensAgainWithItsEnergies) {
  struct Stack {
    double step;
    int frames;
    bool falling, folder;
  } stacks[] = {{1, 21, false, true}, {1.5, 21, true, true}, {0.5, 41, false, false}, {2, 11, true, false}};
  const Leedpattern lp = pattern();
  // Another LEED stack stands in front as each file is opened: the file's
  // energies are its own, not those of the image in front.
  PicInfo* other = Makeleedstack("Ag111", 64, 64, lp, 100, 10, 21);
  ASSERT_TRUE(other);
  setenergies("100", "300");
  ASSERT_TRUE(other->LEEDIVstack);
  auto open = [&](const std::string& file) {
    SelectWindow(other->Wptr);
    Play();
    AnswerNextFileDialog(file);
    choose("File > Open...");
    Play();
  };
  int index = 0;
  for (const Stack& s : stacks) {
    const double low = 60, high = 60 + (s.frames - 1) * s.step;
    SCOPED_TRACE(testing::Message() << s.step << " eV, " << (s.falling ? "falling" : "rising") << ", "
                                    << (s.folder ? "from a folder" : "stacked in the program"));
    const fs::path frames = root / ("stack" + std::to_string(index));
    fs::create_directories(frames);
    const double first = s.falling ? high : low, step = s.falling ? -s.step : s.step;
    PicInfo* p = nullptr;
    if (s.folder) {
      ASSERT_TRUE(Saveleedframes(frames.string(), 200, 200, lp, first, step, s.frames));
      AnswerNextFileDialog(frames.string());
      choose("LEED > Open LEED Images...");
      Play();
      p = Info;
    } else {
      p = Makeleedstack("Cu100", 200, 200, lp, first, step, s.frames);
    }
    ASSERT_TRUE(p && p->StackInfo && p->StackInfo->nSlices == s.frames);
    const std::string bare = (frames / "bare.tif").string();
    std::vector<bool> unset;
    if (s.folder) {
      unset = leeditems();
      drive::Script("menu File > Save As...\nfile " + bare + "\n");
      Play();
      ASSERT_TRUE(fs::exists(bare));
    }
    const std::string lo = std::to_string(int(low)), hi = std::to_string(int(high));
    setenergies(s.falling ? hi.c_str() : lo.c_str(), s.falling ? lo.c_str() : hi.c_str());
    ASSERT_TRUE(p->LEEDIVstack);
    const std::string saved = (frames / "saved.tif").string();
    drive::Script("menu File > Save As...\nfile " + saved + "\n");
    Play();
    ASSERT_TRUE(fs::exists(saved));
    std::vector<double> energies;
    std::vector<std::string> labels;
    Leedivinfo = p;  // whose frames' energies are read
    for (SInt16 f = 1; f <= s.frames; ++f) {
      energies.push_back(Leedframeenergy(f));
      labels.push_back(p->StackInfo->SliceRecs[f].Title.str());
    }

    // Clicked at the third frame from either end, extracted over them all.
    const int e1 = int(low + 2 * s.step), e2 = int(high - 2 * s.step);
    auto extract = [&](PicInfo* stack, const std::string& name) {
      identifyspots(stack, lp, e1, e2);
      EXPECT_EQ(Calibenergy[2], e1);
      EXPECT_EQ(Calibenergy[3], e2);
      choose("LEED > Extract I-V Curves...");
      dialogdrive::TypeInItem(9, "1");
      dialogdrive::TypeInItem(13, lo.c_str());
      dialogdrive::TypeInItem(15, hi.c_str());
      dialogdrive::ClickItem(1);
      if (LEEDfolderSpec.name.empty()) AnswerNextFileDialog((root / "data").string());
      Play();
      std::vector<std::string> rows;
      const std::vector<fs::path> data = named(root / "data", "LEED I-V data");
      if (data.size() != 1) {
        ADD_FAILURE() << data.size() << " data files";
        return rows;
      }
      fs::rename(data[0], frames / name);
      // Each row's spot, energy and intensity.
      std::istringstream in(python(kReadData, (frames / name).string()));
      for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::string kind, h, k, e, smoothed, x, y, intensity;
        f >> kind >> h >> k >> e >> smoothed >> x >> y >> intensity;
        rows.push_back(kind + " " + h + " " + k + " at " + e + ": " + intensity);
      }
      return rows;
    };
    const std::vector<std::string> before = extract(p, "before");
    ASSERT_FALSE(before.empty());
    Info = p;
    SelectWindow(p->Wptr);
    const std::vector<bool> items = leeditems();
    EXPECT_EQ(items, (std::vector<bool>{false, true, true}));
    // Closed without keeping the tracking circles.
    drive::Key(kVK_ANSI_W, 'w', cmdKey);
    if (p->Changes) dialogdrive::ClickItem(3);  // Don't Save
    Play();
    ASSERT_FALSE(Infoexists(p));

    open(saved);
    PicInfo* q = Info;
    ASSERT_TRUE(q && q->StackInfo);
    ASSERT_EQ(q->StackInfo->nSlices, s.frames);
    EXPECT_TRUE(q->LEEDIVstack);
    EXPECT_EQ(leeditems(), items);
    Leedivinfo = q;
    for (SInt16 f = 1; f <= s.frames; ++f) {
      EXPECT_DOUBLE_EQ(Leedframeenergy(f), energies[size_t(f - 1)]) << "frame " << f;
      EXPECT_EQ(q->StackInfo->SliceRecs[f].Title.str(), labels[size_t(f - 1)]) << "frame " << f;
    }
    EXPECT_EQ(extract(q, "after"), before);

    if (s.folder) {
      open(bare);
      ASSERT_TRUE(Info && Info->StackInfo && Info->StackInfo->nSlices == s.frames);
      EXPECT_FALSE(Info->LEEDIVstack);
      EXPECT_EQ(leeditems(), unset);
      EXPECT_EQ(unset, (std::vector<bool>{true, false, false}));
    }
    ++index;
  }
}

// A saved stack whose file holds first and last energies the energy
// command could not have given (a damaged file) opens as a stack without
// energies, to be given again, and the session log and the Info window say
// why; the intact file opens with its energies.
TEST_F(Leedcommands, ASavedStackWhoseEnergiesAreDamagedOpensWithoutThem) {
  choose("Options > Session Log");
  Play();
  ASSERT_TRUE(SessionLogInfo);
  PicInfo* p = Makeleedstack("Cu100", 32, 32, pattern(), 60, 1, 12);
  ASSERT_TRUE(p);
  setenergies("60", "71");
  const fs::path saved = root / "Cu100.tif";
  drive::Script("menu File > Save As...\nfile " + saved.string() + "\n");
  Play();
  std::string bytes = slurp(saved);
  // The program's header, whose fields 507 and 509 hold the energies.
  const size_t header = 256;
  ASSERT_EQ(bytes.substr(header, 8), "RIVUZARE");
  const bool big = UInt8(bytes[header + 507]) == 0 && UInt8(bytes[header + 508]) == 60;
  ASSERT_TRUE(big || (UInt8(bytes[header + 507]) == 60 && UInt8(bytes[header + 508]) == 0));
  auto put = [&](std::string& b, size_t at, SInt16 v) {
    const UInt16 u = UInt16(v);
    b[at] = char(big ? u >> 8 : u & 0xFF);
    b[at + 1] = char(big ? u & 0xFF : u >> 8);
  };
  struct Case {
    SInt16 first, last;
    bool taken = false;
  } cases[] = {{5, 71}, {60, 2000}, {-60, 71}, {0, 71}, {60, 1001}, {10, 1000, true}, {71, 60, true}};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " to " << c.last << " eV");
    std::string b = bytes;
    put(b, header + 507, c.first);
    put(b, header + 509, c.last);
    const fs::path file = root / ("damaged" + std::to_string(index++) + ".tif");
    std::ofstream(file, std::ios::binary) << b;
    const size_t logged = (**SessionLogInfo->hTE).teLength;
    AnswerNextFileDialog(file.string());
    choose("File > Open...");
    Play();
    PicInfo* q = Info;
    ASSERT_TRUE(q && q != p && q->StackInfo && q->StackInfo->nSlices == 12);
    const std::string log(*(**SessionLogInfo->hTE).hText + logged, (**SessionLogInfo->hTE).teLength - logged);
    // Three lines following the load's, each indented.
    const std::string indent(10, ' ');
    const std::string said = indent + "LEED energies of " + file.filename().string() + "\r" + indent + "  " +
                             std::to_string(c.first) + " and " + std::to_string(c.last) +
                             " eV, outside 10 to 1000 eV:\r" + indent + "  the stack opens without energies";
    EXPECT_EQ(q->LEEDIVstack, c.taken);
    if (c.taken) {
      Leedivinfo = q;
      EXPECT_DOUBLE_EQ(Leedframeenergy(1), c.first);
      EXPECT_DOUBLE_EQ(Leedframeenergy(12), c.last);
      EXPECT_EQ(log.find("LEED energies"), std::string::npos) << log;
      EXPECT_EQ(leeditems()[0], false);
    } else {
      EXPECT_NE(log.find(said), std::string::npos) << log;
      EXPECT_EQ(leeditems(), (std::vector<bool>{true, false, false}));
      setenergies("60", "71");
      EXPECT_TRUE(q->LEEDIVstack);
    }
  }
}

// The lattice clicked at two energies of stacks from 60 to 89 eV, rising
// and falling, with patterns centred on a pixel and between pixels, the
// low set first or the high one: energies so close that the spots'
// distances from the centre differ by a pixel or so (72 and 78 eV to 75
// and 75 eV on a lattice of 30 pixels at 75 eV), whose scaling would divide
// by almost nothing, cannot scale the pattern over the stack. The set
// clicked second is refused with a message naming why, the extraction
// stays disabled, and a set kept before is kept. Energies far enough apart scale it: every spot to the
// second order is predicted where it lies at every energy of the stack,
// within its own whole pixel and a pixel for each lattice step from the
// centre (the clicked spots are found within a pixel).
TEST_F(Leedcommands, CalibrationEnergiesTooCloseToScaleThePatternAreRefused) {
  struct Pair {
    int low, high;
    bool refused;
  } pairs[] = {{72, 78, true},  {73, 77, true},  {74, 76, true}, {75, 75, true},
               {65, 85, false}, {62, 88, false}, {60, 89, false}};
  struct Scene {
    double cx, cy;
    bool falling;
  } scenes[] = {{100, 100, false}, {99.8, 100.4, false}, {100.5, 100.5, false}, {100.3, 99.6, true}};
  for (const Scene& sc : scenes) {
    const double cx = sc.cx, cy = sc.cy;
    Leedpattern lp = pattern();
    lp.cx = cx, lp.cy = cy;
    PicInfo* p = sc.falling ? Makeleedstack("Cu100", 200, 200, lp, 89, -1, 30) : Makeleedstack("Cu100", 200, 200, lp, 60, 1, 30);
    ASSERT_TRUE(p);
    if (sc.falling) setenergies("89", "60");
    else setenergies("60", "89");
    for (const Pair& c : pairs)
      for (bool highfirst : {false, true}) {
        SCOPED_TRACE(testing::Message() << "centre " << cx << "," << cy << (sc.falling ? " falling" : "") << ", "
                                        << c.low << " and " << c.high << " eV, " << (highfirst ? "high" : "low")
                                        << " set first");
        choose("LEED > Identify Spots...");
        if (!IntegerOrderOnly) dialogdrive::ClickItem(15);
        dialogdrive::TypeInItem(8, std::to_string(c.low).c_str());
        dialogdrive::TypeInItem(12, std::to_string(c.high).c_str());
        const int first = highfirst ? c.high : c.low, second = highfirst ? c.low : c.high;
        dialogdrive::ClickItem(highfirst ? 14 : 10);
        clicklattice(p, lp, first);
        dialogdrive::ClickItem(highfirst ? 10 : 14);
        clicklattice(p, lp, second);
        if (c.refused) dialogdrive::ClickAlertItem(1);
        const SInt32 alerts = Alertsshown;
        dialogdrive::ClickItem(1);
        Play();
        Info = p;
        if (c.refused) {
          EXPECT_EQ(Alertsshown, alerts + 1);
          const std::string said = alertText();
          EXPECT_EQ(said.find("Spot A lies "), 0u) << said;
          EXPECT_NE(said.find(" eV: too near each other to scale the pattern from 60 to 89 eV, the stack's energies. "
                              "The spots clicked at " + std::to_string(second) +
                              " eV are not kept: click them at energies farther apart."),
                    std::string::npos)
              << said;
          EXPECT_EQ(Calibenergy[highfirst ? 3 : 2], first);
          EXPECT_EQ(Calibenergy[highfirst ? 2 : 3], 0);
          EXPECT_FALSE(leeditems()[2]) << "no extraction without the scaling";
          continue;
        }
        EXPECT_EQ(Alertsshown, alerts);
        ASSERT_EQ(Calibenergy[2], c.low);
        ASSERT_EQ(Calibenergy[3], c.high);
        EXPECT_TRUE(leeditems()[2]);
        for (int e = 60; e <= 89; ++e)
          for (int h = -2; h <= 2; ++h)
            for (int k = -2; k <= 2; ++k) {
              const double x = lp.spotx(h, k, e), y = lp.spoty(h, k, e);
              if (std::hypot(x - cx, y - cy) > lp.screen) continue;
              const Point q = Lvtonearestpixel(h, k, e);
              EXPECT_LE(std::hypot(q.h - x, q.v - y), 0.75 + std::abs(h) + std::abs(k)) << h << " " << k
                                                                                               << " at " << e;
            }
      }
    // A sound calibration, then the high set clicked again too near the low
    // one: the sound high set stays.
    choose("LEED > Identify Spots...");
    dialogdrive::TypeInItem(8, "65");
    dialogdrive::TypeInItem(12, "85");
    dialogdrive::ClickItem(10);
    clicklattice(p, lp, 65);
    dialogdrive::ClickItem(14);
    clicklattice(p, lp, 85);
    dialogdrive::TypeInItem(12, "66");
    dialogdrive::ClickItem(14);
    clicklattice(p, lp, 66);
    dialogdrive::ClickAlertItem(1);
    dialogdrive::ClickItem(1);
    Play();
    EXPECT_EQ(Calibenergy[2], 65);
    EXPECT_EQ(Calibenergy[3], 85);
    EXPECT_NEAR(Plvat(3, 1).x, lp.spotx(1, 0, 85), 1.0);
    Info = p;
    EXPECT_TRUE(leeditems()[2]);
  }
}

// Frames 0.5 eV apart, whose spots' intensities change fast with energy:
// an extraction started with the frame of 77.5 eV shown measures for 78 eV
// the frame of 78 eV, not the one shown, whose energy also rounds to 78.
TEST_F(Leedscenes, TheFrameShownIsNotTakenForTheWholeEVsFrame) {
  Leedpattern lp = pattern();
  lp.peak = [](int h, int k, double e) { return 80 + 60 * std::sin(1.3 * e + h + 2 * k); };
  PicInfo* p = Makeleedstack("Cu100", 200, 200, lp, 60, 0.5, 41);
  ASSERT_TRUE(p);
  setenergies("60", "80");
  identifyspots(p, lp, 63, 77);
  ASSERT_EQ(Calibenergy[3], 77);
  choose("Stacks > Next Slice");
  Play();
  ASSERT_EQ(p->StackInfo->CurrentSlice, 36) << "77.5 eV";
  choose("LEED > Extract I-V Curves...");
  dialogdrive::TypeInItem(9, "1");
  dialogdrive::TypeInItem(13, "78");
  dialogdrive::TypeInItem(15, "80");
  dialogdrive::ClickItem(1);
  AnswerNextFileDialog((root / "data").string());
  Play();
  const std::vector<fs::path> data = named(root / "data", "LEED I-V data");
  ASSERT_EQ(data.size(), 1u);
  int rows = 0;
  for (const Ivrow& r : ivrows(data[0])) {
    ++rows;
    const double truth = 2 * M_PI * lp.sigma * lp.sigma * lp.peak(r.h, r.k, r.e);
    ASSERT_NE(r.intensity, "-");
    EXPECT_NEAR(std::stod(r.intensity), truth, 0.06 * truth + 20) << r.h << " " << r.k << " at " << r.e;
  }
  EXPECT_EQ(rows, 8 * 3);
}

// Patterns whose spots lie from 14 to 36 pixels apart over the energies
// extracted, measured with the default disk of 15 pixels: a row whose disk
// or its ring takes in light of a neighbouring spot is marked as not found
// (and a spot read faint for it is written with its rows, not as one of
// zero intensity); every row left unmarked reads its spot's true intensity;
// spots far enough apart are not marked. At 13 pixels the spot +A clicked
// at 88 eV, 12 pixels from its neighbours, is found two pixels out, as far
// from the centre as at 62 eV: the calibration, which could not scale the
// pattern, is refused.
TEST_F(Leedscenes, SpotsNearANeighbourAreMarked) {
  const double spacings[] = {13, 16, 19, 22, 25, 28, 32};  // pixels at 75 eV
  int index = 0;
  for (double a : spacings) {
    SCOPED_TRACE(testing::Message() << "spots " << a << " px apart at 75 eV");
    Leedpattern lp = pattern();
    lp.a = a;
    const fs::path frames = root / ("spacing" + std::to_string(index));
    fs::create_directories(frames);
    ASSERT_TRUE(Saveleedframes(frames.string(), 200, 200, lp, 60, 1, 31));
    AnswerNextFileDialog(frames.string());
    choose("LEED > Open LEED Images...");
    Play();
    PicInfo* p = Info;
    ASSERT_TRUE(p && p->StackInfo && p->StackInfo->nSlices == 31);
    setenergies("60", "90");
    choose("LEED > Identify Spots...");
    if (!IntegerOrderOnly) dialogdrive::ClickItem(15);
    dialogdrive::TypeInItem(8, "62");
    dialogdrive::TypeInItem(12, "88");
    dialogdrive::ClickItem(10);
    clicklattice(p, lp, 62);
    dialogdrive::ClickItem(14);
    clicklattice(p, lp, 88);
    const bool refused = a < 14;
    if (refused) dialogdrive::ClickAlertItem(1);
    dialogdrive::ClickItem(1);
    Play();
    if (refused) {
      EXPECT_NE(alertText().find("at 62 eV and 14.0 at 88 eV: too near each other"), std::string::npos) << alertText();
      EXPECT_EQ(Calibenergy[3], 0);
      ++index;
      continue;
    }
    ASSERT_EQ(Calibenergy[3], 88);
    choose("LEED > Extract I-V Curves...");
    dialogdrive::TypeInItem(9, "1");
    dialogdrive::TypeInItem(13, "60");
    dialogdrive::TypeInItem(15, "90");
    dialogdrive::ClickItem(1);
    if (LEEDfolderSpec.name.empty()) AnswerNextFileDialog((root / "data").string());
    Play();
    const std::vector<fs::path> data = named(root / "data", "LEED I-V data");
    ASSERT_EQ(data.size(), 1u);
    const fs::path kept = frames / "data";
    fs::rename(data[0], kept);
    ++index;
    int marked = 0, rows = 0;
    for (const Ivrow& r : ivrows(kept)) {
      ++rows;
      const std::string at = std::to_string(r.h) + " " + std::to_string(r.k) + " at " + std::to_string(r.e);
      if (r.mark == " '*'") {
        ++marked;
        continue;
      }
      const double truth = 2 * M_PI * lp.sigma * lp.sigma * lp.peak(r.h, r.k, r.e);
      ASSERT_NE(r.intensity, "-") << at;
      EXPECT_NEAR(std::stod(r.intensity), truth, 0.06 * truth + 20) << at << ", marked" << r.mark;
    }
    EXPECT_EQ(rows, 8 * 31);
    // Nearer than 22 pixels at every energy (19 px at 75 eV is 21.2 at
    // 60 eV), or farther at every one (25 px is 22.8 at 90 eV).
    if (a <= 19) {
      EXPECT_EQ(marked, rows);
    }
    if (a >= 25) {
      EXPECT_EQ(marked, 0);
    }
  }
}

// The same stack extracted again, over a range that starts and ends
// between two frames: the frames are measured on their own pixels (not on
// the circles the first extraction drew into them), at their own energies.
TEST_F(Leedscenes, ASecondExtractionMeasuresTheFramesAsTheFirstDid) {
  const Scene s{"2 eV, centred", 2, 15, 200, 200, 100, 100, 100, 100, 80};
  const std::vector<Ivrow> first = extract(s, 0);
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(Leedivinfo);
  Info = Leedivinfo;
  SelectWindow(Leedivinfo->Wptr);
  choose("LEED > Extract I-V Curves...");
  dialogdrive::TypeInItem(13, "61");
  dialogdrive::TypeInItem(15, "87");
  dialogdrive::ClickItem(1);
  Play();
  const std::vector<fs::path> data = named(root / "data", "LEED I-V data");
  ASSERT_EQ(data.size(), 1u);
  const std::vector<Ivrow> second = ivrows(data[0]);
  std::map<std::tuple<int, int, int>, std::string> before;
  for (const Ivrow& r : first) before[{r.h, r.k, r.e}] = r.intensity + r.mark;
  std::map<std::pair<int, int>, int> rows;
  for (const Ivrow& r : second) {
    const std::string at = std::to_string(r.h) + " " + std::to_string(r.k) + " at " + std::to_string(r.e);
    EXPECT_TRUE(r.e >= 62 && r.e <= 86 && r.e % 2 == 0) << at;
    EXPECT_EQ(r.intensity + r.mark, before[std::make_tuple(r.h, r.k, r.e)]) << at;
    ++rows[{r.h, r.k}];
  }
  EXPECT_EQ(rows.size(), 24u);
  for (const auto& [spot, n] : rows) EXPECT_EQ(n, 13) << spot.first << " " << spot.second;
}

TEST_F(Leedcommands, AFolderOfNineFramesIsNotEnough) {
  ASSERT_TRUE(Saveleedframes((root / "frames").string(), 32, 32, pattern(), 60, 1, 9));
  ASSERT_TRUE(Saveleedframes((root / "frames" / "more").string(), 32, 32, pattern(), 60, 1, 3));
  const SInt16 before = Npics;
  AnswerNextFileDialog((root / "frames").string());
  choose("LEED > Open LEED Images...");
  dialogdrive::ClickAlertItem(1);
  Play();
  EXPECT_EQ(alertText(), "Not enough images (9) to extract meaningful I-V curves.");
  EXPECT_EQ(Npics, before);
}

// A folder whose eleventh frame has another size: the stack ends before
// it, and the message names the frames left out and why; the open counts
// the images stacked.
TEST_F(Leedcommands, AFrameOfAnotherSizeEndsTheStackWithAWord) {
  ASSERT_TRUE(Saveleedframes((root / "frames").string(), 200, 200, pattern(), 60, 1, 15));
  ASSERT_TRUE(Saveleedframes((root / "frames" / "more").string(), 220, 200, pattern(), 60, 1, 11));
  fs::copy_file(root / "frames" / "more" / "frame 11.tif", root / "frames" / "frame 11.tif",
                fs::copy_options::overwrite_existing);
  choose("Options > Session Log");
  Play();
  AnswerNextFileDialog((root / "frames").string());
  choose("LEED > Open LEED Images...");
  dialogdrive::ClickAlertItem(1);
  Play();
  EXPECT_EQ(alertText(), "Only 10 of the 15 frames were stacked; left out: \"frame 11.tif\" to \"frame 15.tif\" (5): "
                         "\"frame 11.tif\" is 220 x 200 pixels, the frames before it 200 x 200, so the stack ends "
                         "before it.");
  PicInfo* p = Leedivinfo ? Leedivinfo : Info;
  for (SInt16 i = 1; i <= Npics; ++i)
    if (Getinfoptr(i)->StackInfo) p = Getinfoptr(i);
  ASSERT_TRUE(p->StackInfo);
  EXPECT_EQ(p->StackInfo->nSlices, 10);
  EXPECT_EQ(p->ImageClass, kLeedStackKind);
  const std::string log(*(**SessionLogInfo->hTE).hText, size_t((**SessionLogInfo->hTE).teLength));
  EXPECT_NE(log.find("Open/stack 10 images"), std::string::npos) << log;
}

TEST_F(Leedcommands, EnergiesNeedBothInRangeAndCancelKeepsTheStack) {
  PicInfo* p = Makeleedstack("Cu100", 32, 32, pattern(), 40, 1, 12);
  ASSERT_TRUE(p);
  {
    // The labels of the two energies name their frames, as drawn: the
    // second ("Frame 12") reaches further right than the first ("Frame 1").
    dialogdrive::Peek peek({4, 7});
    std::vector<int> ends;
    RegisterScriptVerb("ink", [&ends](const ScriptVerbCall&) -> std::string {
      DialogPtr d = GetDialogFromWindow(FrontWindow());
      if (!d) return "no dialog";
      Rect c;
      GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &c);
      const PixMap& screen = **QDScreenPixMap();
      for (SInt16 item : {4, 7}) {
        SInt16 type;
        Handle h;
        Rect r;
        GetDialogItem(d, item, &type, &h, &r);
        int end = -1;
        for (int v = c.top + r.top; v < c.top + r.bottom; ++v)
          for (int x = c.left + r.left; x < c.left + r.right; ++x) {
            const UInt32 px = LoadPixel32(screen.baseAddr + SInt32(v - screen.bounds.top) * screen.rowBytes +
                                          (x - screen.bounds.left) * 4) & 0xFFFFFF;
            if ((px & 0xFF) < 128) end = std::max(end, x - c.left - r.left);
          }
        ends.push_back(end);
      }
      return "";
    });
    drive::Script("menu LEED > Set Energy and Average...\npeek\nink\ndialog click 2\n");
    Play();
    UnregisterScriptVerb("ink");
    ASSERT_EQ(peek.seen.size(), 1u);
    EXPECT_EQ(peek.seen[0].texts, (std::vector<std::string>{"Frame 1", "Frame 12"}));
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_GT(ends[0], 0);
    EXPECT_GT(ends[1], ends[0]) << "the second label drawn with its number";
  }
  choose("LEED > Set Energy and Average...");
  dialogdrive::TypeInItem(9, "1200");
  dialogdrive::ClickItem(1);  // out of range: OK does nothing
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_FALSE(p->LEEDIVstack);
  EXPECT_EQ(p->EndEnergy, 0);
  setenergies("40", "150");
  EXPECT_TRUE(p->LEEDIVstack);
  EXPECT_EQ(p->EnergyStep, 10);
  EXPECT_EQ(p->StackInfo->SliceRecs[1].Title.str(), "Cu100  40eV");
  EXPECT_EQ(p->StackInfo->SliceRecs[12].Title.str(), "Cu100 150eV");
}

// In the calibration dialog the arrow keys step the focused energy from
// frame to frame, by the frames' own step and whichever way the frames run:
// frames 1.5 eV apart, recorded from 90 down to 60 eV, are shown one after
// the other at 60, 61.5, 63 and 64.5 eV (to the nearest eV 60, 62, 63, 65).
TEST_F(Leedcommands, TheArrowKeysStepThroughTheFrames) {
  PicInfo* p = Makeleedstack("Cu100", 64, 64, pattern(), 90, -1.5, 21);
  ASSERT_TRUE(p);
  setenergies("90", "60");
  ASSERT_TRUE(p->LEEDIVstack);
  std::vector<std::pair<SInt16, SInt32>> seen;  // the energy and the frame shown
  RegisterScriptVerb("shown", [&](const ScriptVerbCall&) {
    seen.push_back({Requiredenergy, p->StackInfo->CurrentSlice});
    return std::string();
  });
  choose("LEED > Identify Spots...");
  dialogdrive::TypeInItem(8, "60");
  drive::Script("shown\n");
  for (int i = 0; i < 3; ++i) {
    drive::Key(kVK_RightArrow, 29);
    drive::Script("shown\n");
  }
  drive::Key(kVK_LeftArrow, 28);
  drive::Script("shown\n");
  dialogdrive::ClickItem(1);
  Play();
  UnregisterScriptVerb("shown");
  EXPECT_EQ(seen, (std::vector<std::pair<SInt16, SInt32>>{{60, 21}, {62, 20}, {63, 19}, {65, 18}, {63, 19}}));
  EXPECT_EQ(LowE, 63);
}

// Each setting of the calibration and extraction dialogs, given there, is
// found again after a restart from the saved preferences; Cancel keeps
// what was there.
TEST_F(Leedcommands, DialogSettingsSurviveARestart) {
  PicInfo* p = Makeleedstack("Cu100", 32, 32, pattern(), 40, 1, 12);
  ASSERT_TRUE(p);
  setenergies("40", "51");
  ASSERT_TRUE(p->LEEDIVstack);

  choose("LEED > Identify Spots...");
  dialogdrive::TypeInItem(8, "45");
  dialogdrive::TypeInItem(12, "50");
  dialogdrive::TypeInItem(27, "41");
  for (SInt16 item : {22, 23, 24, 25}) dialogdrive::TypeInItem(item, item == 22 || item == 25 ? "2" : "0");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_EQ(Detm, 4);
  ASSERT_EQ(named(logs, "LEED I-V calib").size(), 1u);
  const std::string calib = slurp(named(logs, "LEED I-V calib")[0]);
  EXPECT_NE(calib.find("Surface Recon   a' =  2 a +  0 b\r"), std::string::npos);
  EXPECT_NE(calib.find("Emin  =  40 eV    SurfE =  41 eV\r"), std::string::npos);

  choose("LEED > Identify Spots...");
  dialogdrive::TypeInItem(8, "48");
  dialogdrive::ClickItem(15);
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_EQ(LowE, 45) << "Cancel gives the energies back";
  EXPECT_FALSE(IntegerOrderOnly);

  // The extraction menu item waits for a calibration of both sets; this
  // test gives the sets without clicking them (the screen stays unmeasured,
  // so every spot is cleared and the run is short).
  Calibenergy[1] = 41, Calibenergy[2] = 45, Calibenergy[3] = 50;
  choose("LEED > Extract I-V Curves...");
  dialogdrive::TypeInItem(9, "3");
  dialogdrive::TypeInItem(11, "2.5");
  dialogdrive::TypeInItem(34, "9");
  for (SInt16 item : {7, 33, 25, 28, 18}) dialogdrive::ClickItem(item);
  dialogdrive::TypeInItem(22, "400");
  dialogdrive::TypeInItem(23, "250");
  dialogdrive::TypeInItem(13, "41");
  dialogdrive::TypeInItem(15, "49");
  dialogdrive::ClickItem(1);
  CancelNextFileDialog();
  Play();
  EXPECT_TRUE(named(root / "data", "LEED").empty()) << "no folder chosen, no data";
  const std::vector<fs::path> exlog = named(logs, "LEED I-V exlog");
  ASSERT_EQ(exlog.size(), 1u);
  const std::string x = slurp(exlog[0]);
  EXPECT_NE(x.find("Extract all visible spots = true\r"), std::string::npos);
  EXPECT_NE(x.find("Spot data saved in separate files\r"), std::string::npos);
  EXPECT_NE(x.find("Num bulk spots  =   81\rNum surf spots  = 1089\rTotal num spots = 1170\r"), std::string::npos);

  Savesettings();
  Stopprogram();
  Setdefaultsettings();
  Startprogram();
  EXPECT_EQ(LowE, 45);
  EXPECT_EQ(HighE, 50);
  EXPECT_EQ(SurfE, 41);
  EXPECT_EQ(std::vector<SInt16>(Reconmatrix, Reconmatrix + 4), (std::vector<SInt16>{2, 0, 0, 2}));
  EXPECT_FALSE(IntegerOrderOnly);
  EXPECT_TRUE(ExtractAllVisible);
  EXPECT_EQ(MaxIntegerOrder, 3);
  EXPECT_DOUBLE_EQ(MaxFracOrder, 2.5);
  EXPECT_FALSE(SpotRadiusFixed);
  EXPECT_EQ(SpotRadiusFixSize, 9);
  EXPECT_TRUE(SpotsInSepFiles);
  EXPECT_TRUE(OutputIVonly);
  EXPECT_TRUE(DisplayIVcurves);
  EXPECT_TRUE(DisplayAllSpots);
  EXPECT_EQ(PlotLEEDwidth, 400);
  EXPECT_EQ(PlotLEEDheight, 250);
  EXPECT_EQ(LEEDIVmin, 41);
  EXPECT_EQ(LEEDIVmax, 49);
}

// A spot radius beyond the spot finder's disk or an order beyond the bulk
// range is refused by name (it was clamped without a word); the dialog
// stays open and nothing is extracted.
TEST_F(Leedcommands, ExtractionRefusesRadiiAndOrdersOutOfRange) {
  PicInfo* p = Makeleedstack("Cu100", 32, 32, pattern(), 40, 1, 12);
  ASSERT_TRUE(p);
  setenergies("40", "51");
  Calibenergy[1] = 41, Calibenergy[2] = 45, Calibenergy[3] = 50;
  SpotRadiusFixed = true;
  ExtractAllVisible = false;
  const SInt16 radius = SpotRadiusFixSize, order = MaxIntegerOrder;
  struct Case {
    SInt16 item;
    const char* typed;
  } cases[] = {{34, "0"}, {34, "500"}, {34, "24"}, {9, "99"}, {9, "-1"}};
  for (const Case& c : cases) {
    choose("LEED > Extract I-V Curves...");
    dialogdrive::TypeInItem(c.item, c.typed);
    dialogdrive::ClickItem(1);
    dialogdrive::ClickAlertItem(1);
    dialogdrive::ClickItem(2);
    const SInt32 alerts = Alertsshown;
    Play();
    EXPECT_EQ(Alertsshown, alerts + 1) << c.typed;
    EXPECT_TRUE(named(logs, "LEED I-V exlog").empty()) << c.typed << ": nothing extracted";
    EXPECT_EQ(SpotRadiusFixSize, radius) << c.typed;
    EXPECT_EQ(MaxIntegerOrder, order) << c.typed;
  }
}

// The table rows of a one-spot data file: "E iSpot Xpos Ypos iSpot2".
const char* const kReadOneSpot = R"(import csv, sys
for r in csv.reader(open(sys.argv[1], encoding='mac_roman', newline=''), delimiter='\t'):
    if len(r) == 13 and r[0].strip().isdigit():
        print(r[0].strip(), r[1].strip(), r[4].strip() or '-', r[5].strip() or '-', r[11].strip() or '-')
)";

TEST_F(Leedcommands, OneSpotIsClickedTwiceAndFollowedThroughTheEnergies) {
  const Leedpattern lp = pattern();
  PicInfo* p = Makeleedstack("Cu100", 200, 200, lp, 60, 1, 30);
  ASSERT_TRUE(p);
  setenergies("60", "89");
  ASSERT_TRUE(p->LEEDIVstack);

  ASSERT_TRUE(ChooseMenuItem("LEED > Extract I-V Curves...", optionKey));  // shown as Extract One I-V Curve...
  auto clickspot = [&](double e) {
    const Point s = screenof(p, lp.spotx(1, 0, e), lp.spoty(1, 0, e));
    drive::Click(s.h, s.v);
  };
  dialogdrive::TypeInItem(8, "65");
  dialogdrive::ClickItem(10);
  clickspot(65);
  dialogdrive::TypeInItem(12, "85");
  dialogdrive::ClickItem(14);
  clickspot(85);
  dialogdrive::TypeInItem(17, "60");
  dialogdrive::TypeInItem(19, "89");
  dialogdrive::TypeInItem(38, "Cu (1,0)/a");
  dialogdrive::ClickItem(1);
  // At the first energy the spot is nudged one pixel right; every energy
  // is accepted by a click.
  drive::Key(kVK_RightArrow, 29);
  for (int e = 60; e <= 89; ++e) drive::Click(5, 5);
  AnswerNextFileDialog((root / "data").string());
  Play();

  const fs::path data = root / "data" / "Cu (1,0)-a";
  ASSERT_TRUE(fs::exists(data)) << "named after the spot, in the chosen folder";
  EXPECT_TRUE(fs::exists(fs::path(logs) / "Cu (1,0)-a")) << "the parameter log too";
  const std::string text = slurp(data);
  EXPECT_EQ(text.find("Bulk spot"), std::string::npos) << "no title for the one spot";
  std::istringstream in(python(kReadOneSpot, data.string()));
  int rows = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    int e;
    double smoothed, x, y, intensity;
    ASSERT_TRUE(f >> e >> smoothed >> x >> y >> intensity) << line;
    const double expected = 2 * M_PI * lp.sigma * lp.sigma * lp.peak(1, 0, e);
    EXPECT_NEAR(x, lp.spotx(1, 0, e) + (e == 60 ? 1 : 0), 1.0) << e;
    EXPECT_NEAR(y, lp.spoty(1, 0, e), 1.0) << e;
    if (e != 60) { EXPECT_NEAR(intensity, expected, 0.08 * expected + 30) << e; }
    ++rows;
  }
  EXPECT_EQ(rows, 30);
  EXPECT_EQ(Info->Title.str(), "Cu (1,0)/a") << "the curve's plot";
  EXPECT_FALSE(Doingextractoneiv);
}

// A 2 x 2 reconstruction: half-order spots between the substrate's. The
// surface set is clicked at a third energy and indexed; the extraction
// measures the fractional spots and marks the surface spots that lie on
// substrate spots.
TEST_F(Leedcommands, AReconstructionIsIndexedAndItsFractionalSpotsExtracted) {
  Leedpattern lp = pattern();
  lp.a = 40, lp.sub = 2, lp.maxorder = 1;
  // Half-order spots (odd indices) with curves of their own.
  lp.peak = [](int h, int k, double e) {
    return (h % 2 || k % 2) ? 70 + 40 * std::cos((e - 60) / 5 + h) : 80 + 60 * std::sin((e - 60) / 4 + h + k);
  };
  PicInfo* p = Makeleedstack("Si111", 200, 200, lp, 60, 1, 30);
  ASSERT_TRUE(p);
  setenergies("60", "89");

  auto clickat = [&](int h, int k, double e) {
    const Point s = screenof(p, lp.spotx(h, k, e), lp.spoty(h, k, e));
    drive::Click(s.h, s.v);
  };
  choose("LEED > Identify Spots...");
  for (SInt16 item : {22, 23, 24, 25}) dialogdrive::TypeInItem(item, item == 22 || item == 25 ? "2" : "0");
  dialogdrive::TypeInItem(8, "65");
  dialogdrive::TypeInItem(12, "85");
  dialogdrive::TypeInItem(27, "61");
  dialogdrive::ClickItem(10);
  for (auto [h, k] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{-2, 0}, std::pair{0, -2}}) clickat(h, k, 65);
  dialogdrive::ClickItem(14);
  for (auto [h, k] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{-2, 0}, std::pair{0, -2}}) clickat(h, k, 85);
  dialogdrive::ClickItem(29);
  for (auto [h, k] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}}) clickat(h, k, 61);
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_EQ(Detm, 4);
  ASSERT_EQ(Calibenergy[1], 61);
  EXPECT_EQ(std::vector<SInt32>(Fracosurf, Fracosurf + 4),
            (std::vector<SInt32>{Packindex(1, 0), Packindex(0, 1), Packindex(-1, 0), Packindex(0, -1)}));
  EXPECT_EQ(Fracobulk[0], Packindex(2, 0));
  // The surface set gives the substrate's lattice at the surface energy.
  EXPECT_NEAR(Plvat(1, 1).x, lp.spotx(2, 0, 61), 1.0);
  EXPECT_NEAR(Plvat(1, 0).y, lp.cy, 1.0);

  choose("LEED > Extract I-V Curves...");
  dialogdrive::TypeInItem(34, "5");  // a disk that stays clear of the neighbours
  dialogdrive::ClickItem(1);
  AnswerNextFileDialog((root / "data").string());
  Play();
  EXPECT_EQ(Extrsurf, 2);
  const std::vector<fs::path> data = named(root / "data", "LEED I-V data");
  ASSERT_EQ(data.size(), 1u);
  // Every spot the frames show, of the substrate and the surface, faint
  // or bright, is found at every energy where it lies, with its intensity:
  // none is marked or filled in from its neighbours.
  std::istringstream in(python(kReadData, data[0].string()));
  std::map<char, int> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    char kind;
    int h, k, e;
    std::string smoothed, x, y, intensity, mark;
    ASSERT_TRUE(f >> kind >> h >> k >> e >> smoothed >> x >> y >> intensity) << line;
    std::getline(f, mark);
    // The pattern's own index: half-orders of the substrate's lattice.
    const int gh = kind == 'B' ? 2 * h : h, gk = kind == 'B' ? 2 * k : k;
    const std::string at = std::string(1, kind) + " " + std::to_string(h) + " " + std::to_string(k) + " at " +
                           std::to_string(e);
    EXPECT_EQ(mark, " ' '") << at;
    ASSERT_NE(intensity, "-") << at;
    // A disk of radius 5 holds 96 % of the spot; its ring still carries
    // the spot's tail, some 4 % of the peak a pixel.
    const double A = lp.peak(gh, gk, e);
    const double expected = 2 * M_PI * lp.sigma * lp.sigma * A * (1 - std::exp(-25 / 8.0)) - 81 * A * std::exp(-25 / 8.0);
    // Spots are found to the whole pixel; the small disk loses more of a
    // spot found a pixel off.
    EXPECT_NEAR(std::stod(intensity), expected, 0.12 * expected + 30) << at;
    EXPECT_NEAR(std::stod(x), lp.spotx(gh, gk, e), 1.0) << at;
    EXPECT_NEAR(std::stod(y), lp.spoty(gh, gk, e), 1.0) << at;
    ++rows[kind];
  }
  // The eight substrate spots and the sixteen half-order spots to the
  // second surface order, at each of the 30 energies.
  EXPECT_EQ(rows['B'], 8 * 30);
  EXPECT_EQ(rows['S'], 16 * 30);
  const std::string summary = slurp(named(logs, "LEED I-V sumlog")[0]);
  EXPECT_NE(summary.find("\r   2   0    B\r"), std::string::npos) << "on the substrate spot (1, 0)";
  EXPECT_NE(summary.find("\r   1   0\r"), std::string::npos) << "a half-order spot with its curve";

  // The default disk of 15 pixels takes in the light of the spots half a
  // lattice away (20 pixels at 75 eV), the half-order spots' and the
  // substrate's alike: every row where they lie nearer than 22 pixels (its
  // radius, a pixel and the 6 pixels the spots' light spreads over) is
  // marked.
  SelectWindow(p->Wptr);
  Play();
  ASSERT_EQ(Info, p);
  choose("LEED > Extract I-V Curves...");
  dialogdrive::TypeInItem(34, "15");
  dialogdrive::ClickItem(1);
  Play();
  std::vector<fs::path> both = named(root / "data", "LEED I-V data");
  ASSERT_EQ(both.size(), 2u);
  both.erase(std::find(both.begin(), both.end(), data[0]));
  std::istringstream again(python(kReadData, both[0].string()));
  int near = 0;
  while (std::getline(again, line)) {
    std::istringstream f(line);
    char kind;
    int h, k, e;
    ASSERT_TRUE(f >> kind >> h >> k >> e) << line;
    if (20 * std::sqrt(75.0 / e) > 21.5) continue;
    ++near;
    EXPECT_NE(line.substr(line.size() - 3), "' '") << line;
  }
  EXPECT_GT(near, 24 * 20) << "the spots 1 and 2 half-orders out, and the principal substrate spots";
}

// The spot finder tried on clicks: each click's spot logged, a click
// outside the image ends the test.
TEST_F(Leedcommands, TheSpotFinderIsTriedOnClicks) {
  const Leedpattern lp = pattern();
  choose("Options > Session Log");
  Play();
  ASSERT_TRUE(SessionLogInfo);
  PicInfo* p = Makeleedstack("Cu100", 200, 200, lp, 75, 1, 2);
  ASSERT_TRUE(p);
  tryspotfinder(p, lp, 75, screenof(p, 250, 100));  // then a click beside the image
}

// While the spot finder waits for its clicks no menu title stays lit: the
// menu it was chosen from is done with.
TEST_F(Leedcommands, NoMenuTitleStaysLitWhileTheSpotFinderWaitsForClicks) {
  const Leedpattern lp = pattern();
  PicInfo* p = Makeleedstack("Cu100", 200, 200, lp, 75, 1, 2);
  ASSERT_TRUE(p);
  std::vector<SInt16> lit;
  RegisterScriptVerb("lit", [&](const ScriptVerbCall&) {
    lit.push_back(LitMenuTitle());
    return std::string();
  });
  choose("LEED > Test Spot Finder");
  drive::Script("lit\n");
  const Point s = screenof(p, lp.spotx(1, 0, 75), lp.spoty(1, 0, 75));
  drive::Click(s.h, s.v);
  drive::Script("lit\n");
  const Point beside = screenof(p, 250, 100);
  drive::Click(beside.h, beside.v);
  Play();
  UnregisterScriptVerb("lit");
  EXPECT_EQ(lit, (std::vector<SInt16>{0, 0}));
}

// The spot finder tried on a stack of large frames just opened from a
// folder, behind which another frame's window stands, before the stack's
// window was ever clicked: the click's spot is measured where it was made.
TEST_F(Leedcommands, TheSpotFinderMeasuresWhereClickedOnAStackJustOpened) {
  choose("Options > Session Log");
  Play();
  // A frame looked at first, in a window of its own.
  ASSERT_TRUE(Saveleedframes((root / "frames" / "more").string(), 200, 200, pattern(), 70, 1, 1));
  AnswerNextFileDialog((root / "frames" / "more" / "frame 01.tif").string());
  choose("File > Open...");
  Play();
  // Frames larger than the screen: the window shows a part of them.
  const Leedpattern lp = largepattern();
  ASSERT_TRUE(Saveleedframes((root / "frames").string(), 1400, 1200, lp, 60, 1, 12));
  AnswerNextFileDialog((root / "frames").string());
  choose("LEED > Open LEED Images...");
  Play();
  PicInfo* p = Info;
  ASSERT_TRUE(p && p->StackInfo);
  tryspotfinder(p, lp, 60, screenof(p, -20, 100));  // then a click left of the image
}

// The spot finder's clicks on a stack of frames larger than the screen,
// opened with File > Open as a stack, read through whatever view its window
// has: at 1:1, scrolled, zoomed in and out. A click on a spot logs the same
// line in every view, with the spot's known sum; a click anywhere not on the
// image as the window shows it (beside, below or above the window, or on a
// floating window over the image) ends the test without a line.
TEST_F(Leedcommands, TheSpotFinderReadsClicksThroughTheWindowsView) {
  choose("Options > Session Log");
  Play();
  const Leedpattern lp = largepattern();
  ASSERT_TRUE(Saveleedframes((root / "frames").string(), 1400, 1200, lp, 60, 1, 12));
  // Spots (1, 0) and (1, 1) at 60 eV, clicked two pixels off on even pixels,
  // which a view at half size reaches too.
  const std::pair<int, int> spots[] = {{1, 0}, {1, 1}};
  std::vector<Point> clicks;  // image points
  for (auto [h, k] : spots)
    clicks.push_back(Point{SInt16(std::lround(lp.spoty(h, k, 60)) - 2), SInt16(std::lround(lp.spotx(h, k, 60)) + 2)});
  for (Point c : clicks) ASSERT_TRUE(c.h % 2 == 0 && c.v % 2 == 0);

  auto content = [](const PicInfo* p) {
    Rect r;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
    return r;
  };
  // The global point showing image point c in p's window as it is now.
  auto shown = [&](const PicInfo* p, Point c) {
    const Rect r = content(p);
    const double m = p->Magnification;
    return Point{SInt16(r.top + std::lround((c.v - p->SrcRect.top) * m)),
                 SInt16(r.left + std::lround((c.h - p->SrcRect.left) * m))};
  };
  enum View { Whole, Scrolled, ZoomedIn, ZoomedOut };
  std::vector<std::string> reference;  // the lines of the first run
  for (View view : {Whole, Scrolled, ZoomedIn, ZoomedOut}) {
    SCOPED_TRACE(testing::Message() << "view " << int(view));
    AnswerNextFileDialog((root / "frames").string(), 0, 2);  // Open as stack
    choose("File > Open...");
    Play();
    PicInfo* p = Info;
    ASSERT_TRUE(p && p->StackInfo && p->Wptr);
    ASSERT_LT(content(p).right - content(p).left, 1400) << "the window shows part of the frame";
    const Point first = shown(p, clicks[0]);
    switch (view) {
      case Whole: break;
      case Scrolled:
        drive::Script("tool 2\n");
        drive::Drag(first.h, first.v, SInt16(first.h - 300), SInt16(first.v - 250));
        break;
      case ZoomedIn:
        drive::Script("tool 0\n");
        drive::Click(first.h, first.v);
        break;
      case ZoomedOut:
        drive::Script("tool 0\n");
        drive::Click(first.h, first.v, optionKey);
        break;
    }
    drive::Script("tool 1\n");
    Play();
    switch (view) {
      case Whole: ASSERT_EQ(p->Magnification, 1.0); ASSERT_EQ(p->SrcRect.left, 0); break;
      case Scrolled: ASSERT_EQ(p->Magnification, 1.0); ASSERT_GT(p->SrcRect.left, 200); ASSERT_GT(p->SrcRect.top, 200); break;
      case ZoomedIn: ASSERT_EQ(p->Magnification, 2.0); ASSERT_GT(p->SrcRect.left, 0); break;
      case ZoomedOut: ASSERT_EQ(p->Magnification, 0.5); break;
    }
    const Rect r = content(p);
    for (Point c : clicks) {
      const Point g = shown(p, c);
      ASSERT_TRUE(g.h > r.left && g.h < r.right && g.v > r.top && g.v < r.bottom) << "the spot is in view";
    }
    // Where no click is on the image; the floating Info window is moved
    // over the image first, and back after.
    struct Off {
      const char* where;
      Point at;
    };
    const std::vector<Off> offs = {{"right of the window", Point{SInt16(r.top + 100), SInt16(r.right + 8)}},
                                   {"below the window", Point{SInt16(r.bottom + 8), SInt16(r.left + 100)}},
                                   {"on the title bar", Point{SInt16(r.top - 8), SInt16(r.left + 150)}},
                                   {"left of the window", Point{SInt16(r.top + 400), SInt16(r.left - 5)}},
                                   {"on the Info window", Point{}}};
    for (const Off& off : offs) {
      SCOPED_TRACE(off.where);
      Point at = off.at;
      Rect info, infoframe;
      GetWindowBounds(Infowindow, kWindowContentRgn, &info);
      GetWindowBounds(Infowindow, kWindowStructureRgn, &infoframe);
      const Point grip{SInt16(infoframe.top + (info.top - infoframe.top) / 2), SInt16(info.left + 40)};
      const SInt16 dh = SInt16(r.left + 30 - info.left), dv = SInt16(r.bottom - 200 - info.top);
      const bool moved = off.at.h == 0;
      if (moved) {
        drive::Drag(grip.h, grip.v, SInt16(grip.h + dh), SInt16(grip.v + dv));
        Play();
        GetWindowBounds(Infowindow, kWindowContentRgn, &info);
        at = Point{SInt16(info.top + 100), SInt16(info.left + 100)};
        ASSERT_TRUE(PtInRect(at, &r)) << "the Info window lies over the image";
      }
      const size_t before = spotlines().size();
      choose("LEED > Test Spot Finder");
      for (Point c : clicks) {
        const Point g = shown(p, c);
        drive::Click(g.h, g.v);
      }
      drive::Click(at.h, at.v);
      EXPECT_NO_THROW(Play()) << "the click ends the test";
      drive::Headless().clear();
      const std::vector<std::string> lines = spotlines();
      ASSERT_EQ(lines.size(), before + clicks.size());
      const std::vector<std::string> mine(lines.end() - clicks.size(), lines.end());
      if (reference.empty()) {
        reference = mine;
        for (size_t i = 0; i < clicks.size(); ++i)
          checkspotline(mine[i], lp, spots[i].first, spots[i].second, 60, clicks[i]);
      }
      EXPECT_EQ(mine, reference);
      if (moved) {
        drive::Drag(SInt16(grip.h + dh), SInt16(grip.v + dv), grip.h, grip.v);
        Play();
      }
    }
    drive::Key(kVK_ANSI_W, 'w', cmdKey);  // File > Close
    Play();
  }
}

// A folder whose last frame has another size, opened with File > Open as a
// stack: that frame stays open in a window of its own, on the screen, in
// front and current. The spot finder then measures that frame where it is
// clicked; a click on the part of the stack shown beside it is no click on
// the current image and ends the test without a line. Once the stack is
// clicked to the front, its own spots are measured.
TEST_F(Leedcommands, TheSpotFinderRightAfterAFolderIsOpenedAsAStack) {
  choose("Options > Session Log");
  Play();
  const Leedpattern lp = largepattern();
  ASSERT_TRUE(Saveleedframes((root / "frames").string(), 1400, 1200, lp, 60, 1, 12));
  Leedpattern odd = lp;
  odd.cx = 300, odd.cy = 250, odd.screen = 240, odd.a = 100;
  odd.peak = [](int h, int k, double e) { return 150 - 10 * h - 20 * k + 0 * e; };
  ASSERT_TRUE(Saveleedframes((root / "frames" / "more").string(), 600, 500, odd, 90, 1, 1));
  fs::rename(root / "frames" / "more" / "frame 01.tif", root / "frames" / "frame 13.tif");
  AnswerNextFileDialog((root / "frames").string(), 0, 2);
  choose("File > Open...");
  Play();
  PicInfo* p = nullptr;
  for (SInt16 i = 1; i <= Npics; ++i)
    if (Getinfoptr(i)->StackInfo) p = Getinfoptr(i);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->StackInfo->nSlices, 12);
  PicInfo* q = Info;
  ASSERT_NE(q, p);
  ASSERT_EQ(q->ImageWidth, 600);
  ASSERT_EQ(FrontNonFloatingWindow(), q->Wptr) << "the frame of another size stands in front";
  Rect framed, r, screen;
  GetWindowBounds(q->Wptr, kWindowStructureRgn, &framed);
  GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
  screen = (**GetMainDevice()).gdRect;
  ASSERT_TRUE(framed.left >= screen.left && framed.right <= screen.right && framed.top >= screen.top &&
              framed.bottom <= screen.bottom)
      << "on the screen: " << framed.left << ", " << framed.top;

  // On the frame in front: its spot (1, 0), then a click on the stack
  // beside it, at the stack's spot (1, 0), which ends the test.
  const Point oc{SInt16(std::lround(odd.spoty(1, 0, 90)) - 1), SInt16(std::lround(odd.spotx(1, 0, 90)) + 2)};
  const Point os = screenof(q, oc.h, oc.v);
  const Point beside = screenof(p, lp.spotx(1, 0, 60), lp.spoty(1, 0, 60));
  ASSERT_FALSE(PtInRect(beside, &framed));
  ASSERT_TRUE(PtInRect(beside, &r));
  const size_t before = spotlines().size();
  choose("LEED > Test Spot Finder");
  drive::Click(os.h, os.v);
  drive::Click(beside.h, beside.v);
  EXPECT_NO_THROW(Play()) << "the click on the stack ends the test";
  ASSERT_EQ(spotlines().size(), before + 1);
  checkspotline(spotlines().back(), odd, 1, 0, 90, oc);

  // The stack clicked to the front by its title bar; its spot (-1, 1) lies
  // where the other window stood.
  drive::Click(SInt16(beside.h), SInt16(r.top - 8));
  Play();
  ASSERT_EQ(Info, p);
  const Point sc{SInt16(std::lround(lp.spoty(-1, 1, 60)) - 1), SInt16(std::lround(lp.spotx(-1, 1, 60)) + 2)};
  const Point s = screenof(p, sc.h, sc.v);
  ASSERT_TRUE(PtInRect(s, &framed));
  choose("LEED > Test Spot Finder");
  drive::Click(s.h, s.v);
  drive::Click(SInt16(r.right + 8), SInt16(r.top + 100));
  EXPECT_NO_THROW(Play());
  ASSERT_EQ(spotlines().size(), before + 2);
  checkspotline(spotlines().back(), lp, -1, 1, 60, sc);
}

// The session log opened over a stack stands in front of it while the
// stack stays the current image. The spot finder brings the stack to the
// front drawn whole, the part the log covered too (every image value in one
// colour on the screen while the test waits), and measures a spot there.
TEST_F(Leedcommands, TheSpotFinderShowsTheStackWholeWhereAnotherWindowStood) {
  const Leedpattern lp = largepattern();
  ASSERT_TRUE(Saveleedframes((root / "frames").string(), 1400, 1200, lp, 60, 1, 12));
  AnswerNextFileDialog((root / "frames").string(), 0, 2);
  choose("File > Open...");
  Play();
  PicInfo* p = Info;
  ASSERT_TRUE(p && p->StackInfo);
  choose("Options > Session Log");
  Play();
  ASSERT_TRUE(SessionLogInfo);
  ASSERT_EQ(Info, p);
  ASSERT_NE(FrontNonFloatingWindow(), p->Wptr) << "the log stands in front";
  Rect covered, r;
  GetWindowBounds(FrontNonFloatingWindow(), kWindowStructureRgn, &covered);
  GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
  // A spot of the stack under the log.
  int h = 0, k = 0;
  bool under = false;
  for (int i = -3; i <= 3 && !under; ++i)
    for (int j = -3; j <= 3 && !under; ++j) {
      const Point s = screenof(p, lp.spotx(i, j, 60), lp.spoty(i, j, 60));
      if (std::hypot(i, j) < 2.5 && PtInRect(s, &covered) && PtInRect(s, &r)) h = i, k = j, under = true;
    }
  ASSERT_TRUE(under);

  std::map<int, std::set<UInt32>> colours;
  RegisterScriptVerb("look", [&](const ScriptVerbCall&) -> std::string {
    PixMap& pm = **QDScreenPixMap();
    for (SInt32 y = r.top; y < r.bottom; ++y)
      for (SInt32 x = r.left; x < r.right; ++x) {
        const int v = UInt8(p->PixelBase[(y - r.top + p->SrcRect.top) * p->RowBytes + (x - r.left + p->SrcRect.left)]);
        colours[v].insert(reinterpret_cast<UInt32*>(pm.baseAddr + size_t(y) * pm.rowBytes)[x]);
      }
    return "";
  });
  const Point c{SInt16(std::lround(lp.spoty(h, k, 60)) - 1), SInt16(std::lround(lp.spotx(h, k, 60)) + 2)};
  const Point s = screenof(p, c.h, c.v);
  choose("LEED > Test Spot Finder");
  drive::Script("look\n");
  drive::Click(s.h, s.v);
  drive::Click(SInt16(r.right + 8), SInt16(r.top + 100));
  EXPECT_NO_THROW(Play());
  UnregisterScriptVerb("look");
  ASSERT_FALSE(colours.empty());
  for (const auto& [v, seen] : colours) EXPECT_EQ(seen.size(), 1u) << "value " << v << " drawn in several colours";
  ASSERT_EQ(spotlines().size(), 1u);
  checkspotline(spotlines().back(), lp, h, k, 60, c);
}

}  // namespace


// The microneedle analysis: the scale-bar and threshold rules on known
// profiles and histograms, and a marked area of a generated image from the
// Brisca menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cells/testing/cellstest.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/testing/images.h"
#include "fileio/testing/tiffgen.h"
#include "generated/menuitems.h"
#include "morphology/microneedle.h"
#include "morphology/mfarun.h"
#include "cells/cellrun.h"
#include "morphology/testing/morphimages.h"
#include "morphology/testing/stopkeys.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "shell/testing/start.h"
#include "text/logcontext.h"

namespace fs = std::filesystem;

namespace {

TEST(Mnarules, BarLengthsAndThresholds) {
  // Values 1 .. b-10 are searched: a bar from 20 to 120 measures 100.
  std::vector<single> prof(200, 0);
  for (int k = 20; k <= 120; ++k) prof[size_t(k)] = 255;
  EXPECT_EQ(Mnabarlength(prof, 200), 100);
  prof[195] = 255;  // past b - 10: not seen
  EXPECT_EQ(Mnabarlength(prof, 200), 100);
  EXPECT_EQ(Mnabarlength(std::vector<single>(200, 0), 200), -200) << "no bar: 0 - b";
  EXPECT_EQ(Mnabarlength(std::vector<single>(5, 255), 200), 3) << "a short profile is read to its end only";
  for (const auto& [L, counts] : std::vector<std::pair<SInt32, bool>>{{25, false}, {26, true}, {124, true}, {125, false}})
    EXPECT_EQ(Mnabarcounts(L), counts) << L;

  SInt32 h[256] = {};
  EXPECT_EQ(Mnastandardthreshold(h), -1);
  EXPECT_EQ(Mnabreachthreshold(h), -1) << "no first peak: no threshold, and no read of bin -1";
  for (int k = 0; k < 256; ++k) h[k] = 3000 + 40 * std::abs(k - 150);
  EXPECT_EQ(Mnastandardthreshold(h), 150);
  // Breach: peaks at 40 and 200 on a floor whose valley is at 120.
  for (int k = 0; k < 256; ++k)
    h[k] = 2500 + 30 * std::abs(k - 120) + SInt32(4000 * std::exp(-(k - 40) * (k - 40) / 50.0)) +
           SInt32(4000 * std::exp(-(k - 200) * (k - 200) / 50.0));
  EXPECT_EQ(Mnabreachthreshold(h), 120 + (200 - 120) / 3 - 10);
}

// A bright disk of radius 40 on a dark field, and (when bar) a black bar of
// barLength pixels in the lower right corner; the disk's greys spread over
// `spread` levels.
constexpr SInt32 kW = morphimages::kNeedleW, kH = morphimages::kNeedleH, kR = morphimages::kNeedleR;
void writeImage(const fs::path& path, SInt32 barLength, SInt32 spread = 7) { morphimages::Needle(path, barLength, spread); }

// The log's first row (the first line with a tab after the dashes under
// "Area in sq.µm").
std::string loggedRow(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().rfind("MNA-", 0) != 0) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::string line;
    bool header = false;
    while (std::getline(in, line)) {
      if (line.find("\t-------------") != std::string::npos) {
        header = true;
        continue;
      }
      if (header && line.find('\t') != std::string::npos && line.find("Microneedle") == std::string::npos) return line;
    }
  }
  return "";
}

// The area of the log's row (the number after its first tab).
double loggedArea(const fs::path& folder) {
  const std::string line = loggedRow(folder);
  const size_t tab = line.find('\t');
  if (tab == std::string::npos) return -2;
  const std::string cell = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
  char* end = nullptr;
  const double v = std::strtod(cell.c_str(), &end);
  return end != cell.c_str() ? v : -1;
}

// Clicks at image (v, h) = (130, 60) and (130, 80) of the active image, left
// of the disk: the cut misses it and the disk is the nearest particle.
void clickLeftOfDisk() {
  for (SInt16 h : {60, 80}) {
    const Point pt = Globalpoint(Info, h, 130);
    drive::Click(pt.h, pt.v);
  }
}

// The text of the run's saved log in folder.
std::string mnaLog(const fs::path& folder) {
  std::string text;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("MNA-", 0) == 0) {
      std::ifstream in(e.path(), std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
  return text;
}

class MicroneedleSession : public ::testing::TestWithParam<SInt32> {};

TEST_P(MicroneedleSession, TwoClicksMarkTheDiskAndItsAreaIsLogged) {
  const SInt32 bar = GetParam();
  cellstest::Startwithcellsmenu();
  const fs::path dir = cellstest::Folder("mna");
  writeImage(dir / "needle.tif", bar);
  bool clicked = false;
  std::string info;
  // Clicks left of the disk: the cut misses it and the disk is the nearest particle.
  RegisterScriptVerb("clicks", [&](const ScriptVerbCall&) -> std::string {
    if (clicked || !Doingmna || !Info || !Info->Wptr || Info->Title.str() != "needle") return "";
    clicked = true;
    clickLeftOfDisk();
    return "";
  });
  std::string script = "file " + (dir / "needle.tif").string() + "\n";
  for (int k = 0; k < 20; ++k) script += "clicks\n";
  drive::Script(script);
  cellstest::Collectlog();
  cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::MicroneedleAnalysis, false, true);
  UnregisterScriptVerb("clicks");
  drive::Headless().clear();
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(Doingmna);
  // P = bar - 1 pixels are 100 µm; no bar: 1 pixel = 1 µm, and the log says so.
  const double g = bar > 0 ? (bar - 1) / 100.0 : 1.0;
  const double want = M_PI * kR * kR / (g * g);
  EXPECT_NEAR(loggedArea(dir), want, 0.03 * want);
  bool said = false;
  for (const std::string& l : cellstest::Loglines()) said |= l.find("No scale bar found") != std::string::npos;
  EXPECT_EQ(said, bar == 0);
  Stopprogram();
}

INSTANTIATE_TEST_SUITE_P(Bars, MicroneedleSession, ::testing::Values(81, 0));

// A batch of two folders: the saved log keeps both folders' headers and rows.
TEST(MicroneedleBatch, TheLogKeepsEveryFolder) {
  cellstest::Startwithcellsmenu();
  const fs::path parent = cellstest::Folder("mnabatch");
  const fs::path top = parent / "run";
  fs::create_directories(top / "second");
  writeImage(top / "needle.tif", 81);
  writeImage(top / "second" / "needle.tif", 81);
  const PicInfo* last = nullptr;
  int images = 0;
  RegisterScriptVerb("clicks", [&](const ScriptVerbCall&) -> std::string {
    if (!Doingmna || !Info || !Info->Wptr || Info->Title.str() != "needle" || Info == last) return "";
    last = Info;
    ++images;
    clickLeftOfDisk();
    return "";
  });
  std::string script = "file " + top.string() + "\n";
  for (int k = 0; k < 40; ++k) script += "clicks\n";
  drive::Script(script);
  cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::MicroneedleAnalysis);
  UnregisterScriptVerb("clicks");
  drive::Headless().clear();
  EXPECT_EQ(images, 2);
  const std::string text = mnaLog(parent);
  size_t headers = 0;
  for (size_t at = text.find("Microneedle Analysis v3"); at != std::string::npos; at = text.find("Microneedle Analysis v3", at + 1))
    ++headers;
  EXPECT_EQ(headers, 2u) << text;
  EXPECT_EQ(Npics, 0) << "a batch closes its images";
  Stopprogram();
}

// The two clicks left of the disk, once the run shows the marked density
// slice of the image it waits on.
void registerClicks(const PicInfo*& last, int& images) {
  RegisterScriptVerb("clicks", [&](const ScriptVerbCall&) -> std::string {
    if (!Doingmna || !DensitySlicing || !Info || !Info->Wptr || Info == last) return "";
    last = Info;
    ++images;
    clickLeftOfDisk();
    return "";
  });
}

// Option with item 9 picks the breach variant: the source's green slice is
// the analysed image and the threshold sits between the disk's peak and the
// field's. The disk's two grey levels make the peaks the breach rule needs.
TEST(MicroneedleBreach, OptionMeasuresTheDiskOnTheSourceImage) {
  cellstest::Startwithcellsmenu();
  const fs::path dir = cellstest::Folder("mnabreach");
  writeImage(dir / "needle.tif", 81, 2);
  const PicInfo* last = nullptr;
  int images = 0;
  registerClicks(last, images);
  std::string script = "file " + (dir / "needle.tif").string() + "\n";
  for (int k = 0; k < 20; ++k) script += "clicks\n";
  drive::Script(script);
  cellstest::Collectlog();
  cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::MicroneedleAnalysis, true, true);
  UnregisterScriptVerb("clicks");
  drive::Headless().clear();
  EXPECT_EQ(images, 1);
  EXPECT_TRUE(Mnabreach);
  const double g = 80 / 100.0;
  const double want = M_PI * kR * kR / (g * g);
  std::string files;
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string() + " ";
  EXPECT_NEAR(loggedArea(dir), want, 0.03 * want) << files;
  // The row names the image it was measured on: the source itself.
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Info->Title.str(), "needle.tif") << "the source stays, no working copy";
  EXPECT_NE(loggedRow(dir).find("needle.tif"), std::string::npos) << "the row names its image: " << loggedRow(dir);
  EXPECT_EQ(Npics, 1);
  Stopprogram();
}

// Needles with holes (a ring, two holes off the middle) and without, turned
// by 90 and 45 degrees, mirrored and framed twice as large, on both
// variants: the area logged is the needle's outline, the holes in it
// included, within 2 % (a ring read 16,633 for 21,792 square micrometres).
TEST(MicroneedleViews, TheAreaHoldsTheNeedlesHolesInEveryView) {
  struct Shape {
    const char* name;
    std::vector<morphimages::Needlehole> holes;
  };
  const std::vector<Shape> shapes = {{"disk", {}}, {"ring", {{0, 0, 22}}}, {"twoholes", {{-15, 8, 9}, {14, -12, 12}}}};
  struct View {
    const char* name;
    double degrees;
    bool mirror, framed;
  };
  const std::vector<View> views = {{"", 0, false, false}, {"-turned90", 90, false, false}, {"-turned45", 45, false, false},
                                   {"-mirrored", 0, true, false}, {"-framed", 0, false, true}};
  for (const bool breach : {false, true})
    for (const Shape& sh : shapes)
      for (const View& v : views) {
        const std::string name = std::string(sh.name) + v.name + (breach ? "-breach" : "");
        SCOPED_TRACE(name);
        morphimages::Needlescene sc;
        sc.holes = sh.holes;
        sc.degrees = v.degrees;
        sc.mirror = v.mirror;
        if (v.framed) sc.w = 800, sc.h = 600, sc.cx = 413.4, sc.cy = 287.7;
        cellstest::Startwithcellsmenu();
        const fs::path dir = cellstest::Folder("mnaviews");
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        morphimages::Needle(dir / "needle.tif", sc);
        bool clicked = false;
        RegisterScriptVerb("clicks", [&](const ScriptVerbCall&) -> std::string {
          if (clicked || !Doingmna || !DensitySlicing || !Info || !Info->Wptr) return "";
          clicked = true;
          // Two clicks left of the needle: the cut misses it.
          for (const double h : {sc.cx - sc.r - 50, sc.cx - sc.r - 30}) {
            const Point pt = Globalpoint(Info, SInt16(std::lround(h)), SInt16(std::lround(sc.cy)));
            drive::Click(pt.h, pt.v);
          }
          return "";
        });
        std::string script = "file " + (dir / "needle.tif").string() + "\n";
        for (int k = 0; k < 20; ++k) script += "clicks\n";
        drive::Script(script);
        cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::MicroneedleAnalysis, breach, true);
        UnregisterScriptVerb("clicks");
        drive::Headless().clear();
        EXPECT_TRUE(clicked);
        const double g = (sc.barLength - 1) / 100.0;
        const double want = double(morphimages::Needlepixels(sc)) / (g * g);
        EXPECT_NEAR(loggedArea(dir), want, 0.02 * want) << loggedRow(dir);
        Stopprogram();
      }
}

// Command-period after the first image of a batch: no further image is
// opened, and the log file is still saved with the first image's row.
TEST(MicroneedleBatch, CommandPeriodStopsBetweenImages) {
  cellstest::Startwithcellsmenu();
  const fs::path parent = cellstest::Folder("mnastop");
  const fs::path top = parent / "run";
  fs::create_directories(top / "second");
  for (const char* n : {"a.tif", "b.tif"}) writeImage(top / n, 81);
  writeImage(top / "second" / "c.tif", 81);
  const PicInfo* last = nullptr;
  int images = 0;
  bool fired = false;
  // The analysed image of each file is titled from its name: two clicks on
  // it; at the run's next look for input after them, Command-period, held.
  const std::string poll = stopkeys::Poll([&] {
    if (images == 1) {
      stopkeys::Hold();
      fired = true;
      return false;
    }
    const std::string t = Info && Info != NoInfo ? Info->Title.str() : "";
    if (Doingmna && Info && Info->Wptr && Info != last && (t == "a" || t == "b" || t == "c")) {
      last = Info;
      ++images;
      clickLeftOfDisk();
    }
    return true;
  });
  drive::Script("file " + top.string() + "\n" + poll);
  cellstest::Collectlog();
  cellstest::Choose(Menu::Brisca::kId, Menu::Brisca::MicroneedleAnalysis);
  stopkeys::Done();
  drive::Headless().clear();
  EXPECT_TRUE(fired);
  EXPECT_EQ(images, 1);
  EXPECT_FALSE(Doingmna);
  EXPECT_EQ(Npics, 0);
  const std::string text = mnaLog(parent);
  EXPECT_NE(text.find("Microneedle Analysis v3"), std::string::npos) << "the log is saved";
  // The image in hand is finished whole: its disk measures as without a stop.
  const double want = M_PI * kR * kR / (0.8 * 0.8);
  EXPECT_NEAR(loggedArea(parent), want, 0.03 * want) << text;
  EXPECT_TRUE(Abortanalysis);
  Stopprogram();
}

}  // namespace

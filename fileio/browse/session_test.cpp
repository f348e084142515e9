// A whole run from an event script, as a user makes it: a folder of images
// browsed, two thumbnails chosen and opened together as a stack, the SPM
// options set to Omicron and a folder of numbered scans browsed, the next
// file of a folder opened from the keyboard, and a selection cut out of
// every image of that folder into one stack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "fileio/browserecords.h"
#include "fileio/testing/tiffgen.h"
#include "importers/testing/omicronspmgen.h"
#include "platform/events/events.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "shell/shell.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"
#include "display/testing/images.h"

namespace fs = std::filesystem;

namespace {

void save(const fs::path& p, const std::vector<UInt8>& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The global point of an image pixel of the active window.
Point global(SInt16 x, SInt16 y) { return Globalpoint(Info, x, y); }

TEST(BrowseSession, BrowseOpenTwoBrowseScansStepAndImportAnROIStack) {
  const fs::path dir = fs::temp_directory_path() / ("orvane-browse-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Images");
  fs::create_directories(dir / "Scans");
  for (int i = 1; i <= 5; ++i) {
    tiffgen::Plain p;
    p.width = 160;
    p.height = 120;
    for (SInt32 y = 0; y < p.height; ++y)
      for (SInt32 x = 0; x < p.width; ++x) p.pixels.push_back(UInt8(x * i + y));
    save(dir / "Images" / ("img" + std::to_string(i) + ".tif"), tiffgen::Make(p));
  }
  for (int n : {1, 2, 4}) {
    omspmgen::Scan s;
    s.width = 64;
    s.height = 48;
    s.scanx = 6400;
    s.scany = 4800;
    save(dir / "Scans" / ("tp" + std::to_string(n)), omspmgen::Param(s));
    save(dir / "Scans" / ("ta" + std::to_string(n)), omspmgen::Data(s));
  }

  // What the run saw, taken while it runs.
  std::vector<std::string> seen;
  RegisterScriptVerb("note", [&](const ScriptVerbCall& c) -> std::string {
    std::string s = c.args.empty() ? "" : c.args[0];
    s.append(" ").append(Info->Title.view()).append(" ");
    s.append(std::to_string(Info->StackInfo ? Info->StackInfo->nSlices : 0)).append(" ");
    s.append(std::to_string(Numbrrecords));
    if (Info->ROIstack) s += " roi " + std::to_string(Info->ImageWidth) + "x" + std::to_string(Info->ImageHeight);
    seen.push_back(s);
    return "";
  });
  // Clicks thumbnail N (from 1) of the browse window in front, with Option.
  RegisterScriptVerb("mark", [&](const ScriptVerbCall& c) -> std::string {
    const size_t n = size_t(std::stoi(c.args.at(0)));
    if (n < 1 || n > size_t(Numbrrecords)) return "no such thumbnail";
    const Rect r = Browseorvh[n - 1].R;
    const Point p = global(SInt16((r.left + r.right) / 2), SInt16((r.top + r.bottom) / 2));
    drive::Click(p.h, p.v, optionKey);
    return "";
  });
  // Drags a rectangle from (x1, y1) to (x2, y2) of the image in front.
  RegisterScriptVerb("select", [&](const ScriptVerbCall& c) -> std::string {
    const Point a = global(SInt16(std::stoi(c.args.at(0))), SInt16(std::stoi(c.args.at(1))));
    const Point b = global(SInt16(std::stoi(c.args.at(2))), SInt16(std::stoi(c.args.at(3))));
    drive::Drag(a.h, a.v, b.h, b.v);
    return "";
  });
  Usetestprefs();
  drive::Reset(1280, 1024);
  const std::string d = dir.string();
  drive::Script("file " + d + "/Images\n"
                "menu File > Browse...\n"
                "dialog click 3\n"
                "dialog click 1\n"
                "note browsed\n"
                "menu Edit > Select None\n"
                "mark 2\n"
                "mark 4\n"
                "click 50 600\n"
                "menu shift File > Browse...\n"
                "note two\n"
                // The instrument of the SPM options: Omicron.
                "menu SPM > SPM Options...\n"
                "move 643 527\n"
                "down\n"
                "move 554 796\n"
                "up\n"
                "dialog click 1\n"
                "file " + d + "/Scans\n"
                "menu SPM > Files > Browse Omicron Files...\n"
                "dialog click 3\n"
                "dialog type 4 1\n"
                "dialog type 5 6\n"
                "dialog click 1\n"
                "note scans\n"
                "open " + d + "/Images/img1.tif\n"
                "key right cmd\n"
                "note stepped\n"
                "tool 1\n"
                "select 10 20 70 60\n"
                "menu option File > Import...\n"
                "note roi\n"
                "quit\n"
                "dialog click 3\n"
                "dialog click 3\n"
                "dialog click 3\n");
  const int rc = Runapplication();
  UnregisterScriptVerb("note");
  UnregisterScriptVerb("mark");
  UnregisterScriptVerb("select");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"browsed Browse in \"Images\" 1 5", "two img2.tif 2 5",
                                             "scans Browse in \"Scans\" 0 3", "stepped img2.tif 0 3",
                                             "roi img1.tif 5 3 roi 60x40"}));
  fs::remove_all(dir);
}

}  // namespace

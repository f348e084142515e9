// A session as a user has it: one file of each of these scanning-probe
// formats opened with File > Open, a rectangle dragged on each image and
// measured, the results shown; from the program's normal start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "display/picinfo.h"
#include "display/selections.h"
#include "importers/testing/agilentgen.h"
#include "importers/testing/molecgen.h"
#include "importers/testing/nanonisgen.h"
#include "importers/testing/nanoscope2gen.h"
#include "importers/testing/nanoscopegen.h"
#include "importers/testing/nanosurfgen.h"
#include "importers/testing/nanotecgen.h"
#include "measure/results.h"
#include "plots/plotwindow.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

void save(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(SpmSession, OneFileOfEachFormatOpensAndIsMeasured) {
  drive::Reset(1280, 1024);
  Usetestprefs();
  std::vector<std::string> files;
  auto add = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    files.push_back(home() + name);
    save(files.back(), bytes);
  };
  nanonisgen::File nanonis;
  nanonis.width = nanonis.height = 128;
  nanonis.wave = 300;
  add("session.sxm", nanonisgen::Make(nanonis));
  nanosurfgen::File nanosurf;
  nanosurf.width = nanosurf.height = 96;
  add("session.nid", nanosurfgen::Make(nanosurf));
  nanotecgen::File nanotec;
  nanotec.width = nanotec.height = 100;
  nanotec.step = 1;
  add("session.top", nanotecgen::Make(nanotec));
  agilentgen::File agilent;
  agilent.width = 200;
  agilent.height = 160;
  add("session.mi", agilentgen::Make(agilent));
  molecgen::File molec;
  molec.width = molec.height = 180;
  add("session.stp", molecgen::Make(molec));
  nanoscope2gen::File ns2;
  ns2.n = 200;
  add("session.nsp", nanoscope2gen::Make(ns2));
  add("session.demo", nanoscope2gen::Demo(128, 1));

  // "imgdrag L T R B": a drag in the front image, in its pixels.
  RegisterScriptVerb("imgdrag", [](const ScriptVerbCall& c) -> std::string {
    if (c.args.size() != 4 || Info == NoInfo || !Info->Wptr) return "expected: imgdrag L T R B";
    Rect r;
    GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
    drive::Drag(SInt16(r.left + std::stoi(c.args[0])), SInt16(r.top + std::stoi(c.args[1])),
                SInt16(r.left + std::stoi(c.args[2])), SInt16(r.top + std::stoi(c.args[3])), 8);
    return "";
  });
  std::vector<std::string> titles;
  RegisterScriptVerb("note", [&titles](const ScriptVerbCall&) -> std::string {
    titles.push_back(Info == NoInfo ? "" : Info->Title.str() + " " + Info->ZUnit.str());
    return "";
  });
  std::string script;
  for (const std::string& f : files)
    script += "menu File > Open...\nfile " + f + "\nnote\nimgdrag 10 10 60 50\nmenu Analyze > Measure\n";
  script += "menu Analyze > Show Results\nscreenshot " + home() + "spm-session.png\nquit\nalert click 1\n";  // quit without saving the results
  Mcount = 0;
  drive::Script(script);
  RunApplication(0, nullptr);
  for (const char* v : {"imgdrag", "note"}) UnregisterScriptVerb(v);

  ASSERT_EQ(titles.size(), files.size());
  EXPECT_EQ(Mcount, SInt32(files.size())) << "every image was measured";
  for (SInt32 i = 1; i <= Mcount; ++i) EXPECT_GT(Marea[i], 0) << i;
  for (const std::string& t : titles) EXPECT_NE(t, "") << "each open made an image";
  Mcount = 0;
}

// A NanoScope scan of 500 by 250 nm in 100 by 100 samples, its pixels
// half as high as wide: a rectangle dragged on it is measured by both
// pixel sizes, a line down it and a line across it by theirs, and a
// profile down it steps by the pixels' height.
TEST(SpmSession, PixelsThatAreNotSquareAreMeasuredAndProfiledByBothSizes) {
  drive::Reset(1280, 1024);
  Usetestprefs();
  nsgen::File f;
  f.width = f.height = 100;
  f.scanSize = 500;
  f.scanSizeY = 250;
  const std::string file = home() + "aspect.001";
  save(file, nsgen::Make(f));
  // "imgdrag X1 Y1 X2 Y2": a drag in the front image, in its pixels (the window shows it magnified).
  RegisterScriptVerb("imgdrag", [](const ScriptVerbCall& c) -> std::string {
    if (c.args.size() != 4 || Info == NoInfo || !Info->Wptr) return "expected: imgdrag X1 Y1 X2 Y2";
    Rect r;
    GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
    const double m = Info->Magnification > 0 ? Info->Magnification : 1;
    auto at = [&](size_t i, SInt16 origin) { return SInt16(origin + std::lround(std::stoi(c.args[i]) * m)); };
    drive::Drag(at(0, r.left), at(1, r.top), at(2, r.left), at(3, r.top), 8);
    return "";
  });
  RegisterScriptVerb("imgclick", [](const ScriptVerbCall& c) -> std::string {
    if (c.args.size() != 2 || Info == NoInfo || !Info->Wptr) return "expected: imgclick X Y";
    Rect r;
    GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
    const double m = Info->Magnification > 0 ? Info->Magnification : 1;
    drive::Click(SInt16(r.left + std::lround(std::stoi(c.args[0]) * m)), SInt16(r.top + std::lround(std::stoi(c.args[1]) * m)));
    return "";
  });
  std::vector<std::pair<double, SInt32>> profiles;  // each profile's step and points
  double outline = 0;  // the length in nm of the outline a polygon's profile follows
  RegisterScriptVerb("note", [&](const ScriptVerbCall&) -> std::string {
    profiles.push_back({Plotscale, Plotcount});
    outline = 0;
    for (SInt32 k = 1; k < Ncoordinates; ++k)
      outline += std::hypot(5.0 * (Xcoordinates[k] - Xcoordinates[k - 1]), 2.5 * (Ycoordinates[k] - Ycoordinates[k - 1]));
    return "";
  });
  Mcount = 0;
  drive::Script("menu File > Open...\nfile " + file +
                "\nimgdrag 10 10 60 50\nmenu Analyze > Measure\n"
                "tool 9\nimgdrag 20 10 20 90\nmenu Analyze > Measure\n"
                "imgdrag 10 30 90 30\nmenu Analyze > Measure\n"
                "imgdrag 20 10 20 90\nmenu Analyze > Plot Profile\nnote\n"
                // (a click on the image behind the plot only brings it forward)
                "tool 1\nimgdrag 5 5 5 5\nimgdrag 30 10 40 90\nmenu Analyze > Plot Profile\nnote\n"
                "imgdrag 5 5 5 5\nimgdrag 10 30 90 40\nmenu Analyze > Plot Profile\nnote\n"
                "imgdrag 5 5 5 5\ntool 5\nimgclick 10 10\nwait 40\nimgclick 90 10\nwait 40\nimgclick 90 50\nwait 40\n"
                "imgclick 10 10\nmenu Analyze > Plot Profile\nnote\n"
                "screenshot " + home() + "spm-aspect.png\nquit\nalert click 1\n");
  RunApplication(0, nullptr);
  for (const char* v : {"imgdrag", "note"}) UnregisterScriptVerb(v);
  ASSERT_EQ(Mcount, 3);
  EXPECT_NEAR(Marea[1], 50 * 5.0 * 40 * 2.5, 1);  // nm²
  EXPECT_NEAR(Perimlen[2], 80 * 2.5, 1e-3);       // down: the pixels' height
  EXPECT_NEAR(Perimlen[3], 80 * 5.0, 1e-3);       // across: their width
  // Down a line, down a tall rectangle (its rows averaged), across a wide
  // one, and round a triangle's outline, a point every pixel's width.
  ASSERT_EQ(profiles.size(), 4u);
  EXPECT_GT(outline, 400 + 100);
  const std::pair<double, SInt32> want[] = {{2.5, 80}, {2.5, 80}, {5.0, 80}, {5.0, SInt32(std::lround(outline / 5))}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(profiles[i].first, want[i].first, 1e-6) << i;
    EXPECT_NEAR(profiles[i].second, want[i].second, 1) << i;
  }
  Mcount = 0;
}

}  // namespace

// A whole run as a user makes it: an image thresholded from the Options
// menu, its particles analysed with outlines and labels, their distribution
// shown, a profile plotted and its values exported as a text file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "measure/distributions.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "measure/testing/textrows.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "plots/plotwindow.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

// Twelve round blobs on a light ground: 4 x 3, radius 6 to 17.
void drawRelief(PicInfo* p) {
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) {
      double v = 20;
      for (int k = 0; k < 12; ++k) {
        const double cx = 45 + 70 * (k % 4), cy = 40 + 60 * (k / 4), r = 6 + k;
        const double d = std::hypot(x - cx, y - cy);
        v = std::max(v, 230.0 * std::exp(-(d * d) / (2 * r * r / 2.0)));
      }
      p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char(std::lround(std::clamp(v, 0.0, 255.0)));
    }
}

TEST(AnalysisSession, ThresholdAnalyzeDistributeProfileAndExport) {
  Usetestprefs();  // start-up finds a preferences file and asks nothing
  drive::Reset(1280, 1024);
  RegisterScriptVerb("relief", [](const ScriptVerbCall&) -> std::string {
    if (!Newpicwindow("relief", 320, 200)) return "no image";
    drawRelief(Info);
    Generatevalues();
    Updatepicwindow();
    return "";
  });
  // "line X1 Y1 X2 Y2": a straight-line selection, as the line tool leaves it.
  RegisterScriptVerb("line", [](const ScriptVerbCall& c) -> std::string {
    if (c.args.size() != 4) return "expected: line X1 Y1 X2 Y2";
    PicInfo* p = Info;
    p->RoiType = kRoiStraightLine;
    p->LineX1 = std::stod(c.args[0]);
    p->LineY1 = std::stod(c.args[1]);
    p->LineX2 = std::stod(c.args[2]);
    p->LineY2 = std::stod(c.args[3]);
    Makeregion();
    Setupundoroi();  // what the selection tools keep for the moving outline
    p->RoiShowing = true;
    Updatepicwindow();
    return "";
  });
  SInt32 particles = -1;
  RegisterScriptVerb("note", [&](const ScriptVerbCall&) -> std::string {
    particles = Mcount;
    return "";
  });
  // Option held on the Analyze menu's Show Results: Analyze Results.
  RegisterScriptVerb("analyzeresults", [](const ScriptVerbCall&) -> std::string {
    const Rect t = menus::TitleRect(kAnalyzeMenuID);
    const SInt16 ih = menus::ItemHeight();
    const SInt16 h = SInt16(t.left + 30), v = SInt16(t.bottom + 2 + ih * 2 + ih / 2);
    drive::Script("drag " + std::to_string(t.left + 10) + " " + std::to_string((t.top + t.bottom) / 2) + " " +
                  std::to_string(h) + " " + std::to_string(v) + " 10 option\n");
    return "";
  });
  // A click on the named image's window brings it to the front.
  RegisterScriptVerb("clickwindow", [](const ScriptVerbCall& c) -> std::string {
    for (SInt16 i = 1; i <= Npics; ++i) {
      PicInfo* p = Getinfoforwin(Picwindow[i]);
      if (!p || p->Title.view() != c.rest) continue;
      Rect r;
      GetWindowBounds(Picwindow[i], kWindowContentRgn, &r);
      drive::Script("click " + std::to_string(r.left + 5) + " " + std::to_string(r.top + 5) + "\n");
      return "";
    }
    return "no window " + c.rest;
  });
  const std::string out = home() + "analysis-";
  const std::string exported = out + "profile.txt";
  std::remove(exported.c_str());
  drive::Script(
      "relief\n"
      "menu Options > Threshold\n"
      "screenshot " + out + "threshold.png\n"
      "menu Analyze > Analyze Particles...\n"
      "dialog click 8\n"   // label
      "dialog click 9\n"   // outline (drawn in slice and binary modes)
      "dialog click 10\n"  // ignore particles touching the edge
      "dialog click 1\n"
      "note\n"
      "screenshot " + out + "particles.png\n"
      "analyzeresults\n"
      "wait 2\n"
      "screenshot " + out + "distribution.png\n"
      "clickwindow relief\n"
      "line 20 160 300 160\n"
      "key k cmd\n"
      "screenshot " + out + "profile.png\n"
      "menu File > Export...\n"
      "file " + exported + "\n"
      "quit\n");
  dialogdrive::ClickAlertItem(1);  // quit without saving the results
  dialogdrive::ClickItem(3);       // nor the analysed image
  const int rc = RunApplication(0, nullptr);
  for (const char* v : {"relief", "line", "note", "analyzeresults", "clickwindow"}) UnregisterScriptVerb(v);
  EXPECT_EQ(rc, 0);

  // Twelve blobs, none at the edge.
  EXPECT_EQ(particles, 12);
  EXPECT_GT(Areadisthistogram.bins, 1);
  // The export: a header, titles, and one line per profile point.
  const std::string text = Filetext(exported);
  const auto rows = Numberrows(text);
  // One sample a pixel of length: 280 from the line's start.
  ASSERT_EQ(rows.size(), 280u) << text.substr(0, 300);
  EXPECT_DOUBLE_EQ(rows[0].first, 0);
  EXPECT_DOUBLE_EQ(rows[279].first, 279);
  // The line crosses the last row of blobs at y = 160: the analysis left
  // them at the erase level, one below the threshold (x = 245 is beside
  // the label of the blob at 255).
  EXPECT_DOUBLE_EQ(rows[225].second, Graymapthreshold - 1);
  EXPECT_LT(rows[0].second, 30);
  Mcount = 0;
  LabelParticles = OutlineParticles = IgnoreParticlesTouchingEdge = false;
}

}  // namespace

// Force curves and current-voltage spectra as a user meets them: opened as
// plots, a dC/dV curve on its bias ramp, the I-V plot's axis from its first
// bias, the read-out under the cursor, and File > Export of a plot image,
// from the plot itself or, once another plot replaced it, from the values
// kept for the image.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/titles.h"
#include "importers/testing/forcegen.h"
#include "importers/testing/ivgen.h"
#include "measure/readouts.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "plots/linescans.h"
#include "platform/dialogs/dialogs.h"
#include "plots/plotwindow.h"
#include "shell/shell.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

void save(const std::string& name, const std::vector<uint8_t>& b) {
  std::ofstream(home() + name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The lines of a text file, whatever its line ends.
std::vector<std::string> lines(const std::string& path) { return Splitlines(Slurp(path)); }

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  double x;
  while (in >> x) v.push_back(x);
  return v;
}

struct Image {
  SInt16 kind = 0;
  std::string title;
  double offset = 0, ramp = 0;
  std::string xunit;
  bool twoCurves = false;
  std::vector<single> x;
  Str31 xlabel;
};

Image note() {
  Image m;
  const PicInfo* p = Info;
  m.kind = p->ImageClass;
  m.title = p->Title.str();
  m.offset = p->PlotXOffset;
  m.ramp = p->RampSize;
  m.xunit = p->XYUnit.str();
  if (const Linescanrec* r = Findlinescandata()) {
    m.twoCurves = r->Twocurves;
    m.x = r->X;
  }
  return m;
}

TEST(LinescanSession, ForceCurvesRampsSpectraAndTheirExport) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  forcegen::File force;
  save("tip.001", forcegen::Make(force));
  forcegen::File ramp;
  ramp.channel = "dC/dV";
  save("cap.002", forcegen::Make(ramp));
  ivgen::Cur cur;
  cur.points = {{-1.5, -3}, {-1, -2}, {-0.5, -1}, {0, 0}, {0.5, 1}, {1, 2}};
  std::ofstream(home() + "tip.CUR", std::ios::binary) << ivgen::Make(cur);

  // Exports of an earlier run would ask to be replaced.
  std::remove((home() + "iv.txt").c_str());
  std::remove((home() + "force.txt").c_str());
  std::vector<Image> seen;
  RegisterScriptVerb("note", [&](const ScriptVerbCall&) -> std::string {
    seen.push_back(note());
    return "";
  });
  // The cursor over the I-V plot's zero bias (its plot origin).
  RegisterScriptVerb("overorigin", [](const ScriptVerbCall&) -> std::string {
    Rect r;
    GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
    drive::Script("move " + std::to_string(r.left + Info->PlotAxisValues[0]) + " " +
                  std::to_string(r.top + Info->PlotAxisValues[1] - 20) + "\nwait 2\n");
    return "";
  });
  // The force curve's window chosen from the Windows menu.
  RegisterScriptVerb("clickforce", [](const ScriptVerbCall&) -> std::string {
    for (SInt16 i = 1; i <= Npics; ++i)
      if (PicInfo* p = Picwindow[i] ? Getinfoforwin(Picwindow[i]) : nullptr; p && p->Title.view() == "tip.001 Deflection (V)") {
        drive::Script("menu Windows > " + Windowsmenutext(p->Title, p->ImageSize).str() + "\n");
        return "";
      }
    return "no force curve window";
  });
  RegisterScriptVerb("notelabel", [&](const ScriptVerbCall&) -> std::string {
    seen.back().xlabel = Xlabel;
    return "";
  });
  // A double click on the I-V plot opens the spectroscopy options.
  bool options = false;
  RegisterScriptVerb("dblclickiv", [](const ScriptVerbCall&) -> std::string {
    Rect r;
    GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
    drive::Script("wait 60\ndoubleclick " + std::to_string(r.left + 100) + " " + std::to_string(r.top + 60) +
                  "\nnoteoptions\ndialog click 2\nwait 1\n");
    return "";
  });
  RegisterScriptVerb("noteoptions", [&](const ScriptVerbCall&) -> std::string {
    DialogPtr d = GetDialogFromWindow(FrontWindow());
    options = d && GetDialogWindow(d) != Info->Wptr;
    return "";
  });
  drive::Script("open " + home() + "tip.001\n"
                "note\n"
                "open " + home() + "cap.002\n"
                "note\n"
                "screenshot " + home() + "ramp.png\n"
                "open " + home() + "tip.CUR\n"
                "note\n"
                "overorigin\n"
                "notelabel\n"
                "dblclickiv\n"
                "screenshot " + home() + "iv.png\n"
                "file show 6 " + home() + "iv.txt\n"
                "menu File > Export...\n"
                "clickforce\n"
                "screenshot " + home() + "force.png\n"
                "file show 6 " + home() + "force.txt\n"
                "menu File > Export...\n"
                "quit\n");
  for (int i = 0; i < 8; ++i) dialogdrive::ClickItem(3);  // quit without saving
  const int rc = Runapplication();
  for (const char* v : {"note", "overorigin", "clickforce", "notelabel", "dblclickiv", "noteoptions"}) UnregisterScriptVerb(v);
  EXPECT_EQ(rc, 0);

  ASSERT_EQ(seen.size(), 3u);
  const Image& f = seen[0];
  EXPECT_EQ(f.kind, 12);
  EXPECT_EQ(f.title, "tip.001 Deflection (V)");
  EXPECT_TRUE(f.twoCurves) << "approach and retract are kept";
  ASSERT_EQ(f.x.size(), size_t(force.samples));
  EXPECT_EQ(f.x[0], 0.0f) << "a force curve starts at 0";

  const Image& c = seen[1];
  EXPECT_EQ(c.kind, 12);
  EXPECT_DOUBLE_EQ(c.offset, ramp.rampBegin);
  EXPECT_DOUBLE_EQ(c.ramp, ramp.rampEnd - ramp.rampBegin);
  EXPECT_EQ(c.xunit, "V") << "the ramp's unit";
  ASSERT_EQ(c.x.size(), size_t(ramp.samples));
  EXPECT_FLOAT_EQ(c.x[0], -2.0f) << "the ramp plot starts at the ramp's begin";
  EXPECT_NEAR(c.x.back(), 3.0 - 5.0 / ramp.samples, 1e-4) << "and spans the ramp size";

  const Image& iv = seen[2];
  EXPECT_EQ(iv.kind, 11);
  EXPECT_DOUBLE_EQ(iv.offset, -1.5) << "the bias axis starts at the first bias";
  EXPECT_EQ(iv.xlabel.str(), "  V:") << "the I-V read-out under the cursor";
  EXPECT_TRUE(options) << "a double click on an I-V plot opens the spectroscopy options";

  // The I-V plot while the plot shows it: the bias from -1.5 V.
  const std::vector<std::string> ivText = lines(home() + "iv.txt");
  ASSERT_GE(ivText.size(), 8u);
  EXPECT_EQ(ivText[1], "Type: I-V Spectrum");
  std::vector<std::vector<double>> rows;
  for (const std::string& l : ivText)
    if (std::vector<double> n = numbers(l); n.size() == 2) rows.push_back(n);
  ASSERT_EQ(rows.size(), cur.points.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NEAR(rows[i][0], cur.points[i].first, 1e-3) << i;
    EXPECT_NEAR(rows[i][1], cur.points[i].second, 1e-3) << i;
  }

  // The force curve after other plots: from the line-scan ring, both halves
  // and the signal it holds.
  const std::vector<std::string> forceText = lines(home() + "force.txt");
  ASSERT_GE(forceText.size(), 8u);
  EXPECT_EQ(forceText[1], "Type: Force Curve");
  EXPECT_EQ(forceText[2], "Data: FORCE");
  EXPECT_EQ(numbers(forceText[6]).size(), 0u);
  EXPECT_NE(forceText[6].find("nm"), std::string::npos);
  EXPECT_EQ(forceText[6].find("mV"), std::string::npos) << "the values are in volts and say so: " << forceText[6];
  rows.clear();
  for (const std::string& l : forceText)
    if (std::vector<double> n = numbers(l); n.size() == 3) rows.push_back(n);
  ASSERT_EQ(rows.size(), size_t(force.samples));
  // Retract samples (c + 1) * 100 + i and approach samples from N on, in
  // volts, written with the decimals of the last plot shown (the I-V plot).
  const double lsb = 0.0005;
  for (size_t i : {size_t(3), size_t(40)}) {
    EXPECT_NEAR(rows[i][0], i * 3.125, 1e-3) << i;  // 64 points over 20 nm/V x 10 V
    EXPECT_NEAR(rows[i][1], (100 + double(i)) * lsb, 0.006) << i;
    EXPECT_NEAR(rows[i][2], (100 + force.samples + double(i)) * lsb, 0.006) << i;
  }
  EXPECT_LT(rows[40][1], rows[40][2]) << "the second column is the approach half";
}

}  // namespace

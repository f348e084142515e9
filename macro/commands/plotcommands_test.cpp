// The macro procedures of the 3-D plot, the projection, the plug-in hooks
// and the spectroscopy maps, run from the Macros menu as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "importers/testing/omicronspmgen.h"
#include "macro/testing/macrotest.h"
#include "plots/plot3d.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "stacks/projection.h"

namespace {

class Plotmacros : public MacroTest {
 protected:
  // Runs body with an image "img" and a text window "out" in front; the
  // text written and the message the run stopped with.
  std::pair<std::string, std::string> go(const std::string& body, int alerts = 0) {
    closetextwindows();
    // The text window is made last and so is in front for writeln; a body that works on the image
    // must select 'img' first.
    loadtext("macro 'T';\nvar s: string;\nbegin\nsetnewsize(64, 48); makenewwindo('img'); newtextwindo('out');\n" +
             body + "\nend;\n");
    answeralerts(alerts);
    Domenuitem(Macromenuh, 3);
    // The parameter hides the fixture's method of the same name, hence this->. Only the first
    // alert is kept, and the return line cuts it at the first '|'.
    const std::string shown = this->alerts().empty() ? std::string() : this->alerts()[0];
    return {windowtext(), shown.substr(0, shown.find('|'))};
  }
};

// Checks only that each hook takes a name and lets the macro go on: the final writeln shows that
// no call stopped it.
TEST_F(Plotmacros, PluginHooksAcceptEveryName) {
  const auto [out, error] = go("callfilter('Gaussian Blur'); acquire('Camera'); callexport('PDF'); writeln('ok')");
  EXPECT_EQ(error, "");
  EXPECT_EQ(out, "ok\n");
}

TEST_F(Plotmacros, GeometryOptionsAndPlotWithoutDialog) {
  // The title is read into s while the plot is in front, then written after 'out' is selected
  // again.
  const auto [out, error] = go(
      "setplot3dgeo(30, 60, 50, 100, 1, 4); setplot3dopt('uselut noaxes', 40); selectwindow('img'); plot3d;"
      "s := windowtitle; selectwindow('out'); writeln(s)");
  EXPECT_EQ(error, "");
  EXPECT_EQ(out, "img 3d\n");
  EXPECT_EQ(ThetaView, 30);
  EXPECT_EQ(PhiView, 60);
  EXPECT_EQ(ThetaLight, 50);
  EXPECT_EQ(PhiLight, 100);
  // The sixth argument, not the 1 before it.
  EXPECT_EQ(Zscale3d, 4);
  EXPECT_EQ(LUTpc, 40);
  EXPECT_FALSE(Draw3dAxes);
  EXPECT_FALSE(DoShadowCalc);
}

TEST_F(Plotmacros, ProjectionSettingsAndTheirErrors) {
  // The capital in 'Y-axis' also checks that names are matched without regard to case.
  auto r = go("setprojectio('Y-axis'); setprojectio('brightest'); setprojectio('total', 90); "
              "setprojectio('interior', 30); writeln('set')");
  EXPECT_EQ(r.second, "");
  EXPECT_EQ(Axisofrotation, 1);
  EXPECT_EQ(Projectionmethod, 1);
  EXPECT_EQ(Totalangle, 90);
  // 30 is stored as 100 - 30.
  EXPECT_EQ(Depthcueint, 70);
  r = go("setprojectio('sideways', 1)", 1);
  EXPECT_EQ(r.second, "String not recognized: sideways");
  // 'img' is a single image, so project stops at its stack check before any dialog.
  r = go("selectwindow('img'); project", 1);
  EXPECT_EQ(r.second, "Stack required");
}

TEST_F(Plotmacros, StsMapAtABiasAndAStackOfMapsWithoutPrompts) {
  // An Omicron scan of 16 x 8 pixels with a 5-point spectrum (-1 V to 1 V)
  // for each.
  const std::string dir = std::filesystem::path(file("x", "")).parent_path().string();
  auto save = [&](const std::string& name, const std::vector<uint8_t>& b) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  };
  omspmgen::Scan s;
  s.width = 16;
  s.height = 8;
  // The scan size is the step times the pixel count, which keeps the generated parameters
  // consistent with the 16 x 8 grid.
  s.scanx = s.incx * 16;
  s.scany = s.incy * 8;
  s.stspoints = 5;
  save("grid_tp12.dat", omspmgen::Param(s));
  save("grid_ta12.dat", omspmgen::Data(s));
  bingen::Bytes spectra(size_t(16 * 8 * 5 * 2), 0);
  // Each pixel gets the same five values, rising by 100 from 32568 to 32968 with 32768 in the
  // middle. Each takes two bytes, hence the 1280 bytes above.
  for (size_t i = 0; i < 16 * 8 * 5; ++i) bingen::Put16(spectra, i * 2, uint16_t(32768 + 100 * (int(i % 5) - 2)));
  save("grid_ts12.dat", spectra);
  closetextwindows();
  // Only the grid_ta12.dat file is opened by name. Each command leaves its own result in front, so
  // the scan is selected again by its title before the next one.
  loadtext("macro 'T';\nvar s, t, u: string; n: integer;\nbegin\nnewtextwindo('out');\nopen('" + dir +
           "/grid_ta12.dat');\nt := windowtitle;\nmakestsmap(0.5);\ns := windowtitle;\nselectwindow(t);\n"
           "makestsmap(7);\nu := windowtitle;\nselectwindow(t);\nmakestsstack;\nn := nslices;\n"
           "selectwindow('out');\nwriteln(t);\nwriteln(s);\nwriteln(u);\nwriteln(n:1);\nend;\n");
  answeralerts(2);
  Domenuitem(Macromenuh, 3);
  // The message after << is evaluated only when the check fails, so alerts()[0] is not read from
  // an empty list.
  EXPECT_TRUE(alerts().empty()) << "no bias prompt while a macro runs: " << alerts()[0];
  const std::string out = windowtext();
  const std::string title = out.substr(0, out.find('\n'));
  ASSERT_FALSE(title.empty()) << out;
  // The sweep ends at 1 V, so a bias of 7 gives the title V=1.00, and the stack has one slice for
  // each of the 5 spectrum points.
  EXPECT_EQ(out, title + "\n" + title + " V=0.50\n" + title + " V=1.00\n5\n") << "a bias past the sweep is its end";
}

}  // namespace

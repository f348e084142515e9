// The macro procedures of the 3-D plot, the projection and the plug-in
// hooks, run from the Macros menu as a user runs them.
#include <gtest/gtest.h>

#include <string>

#include "display/picinfo.h"
#include "macro/testing/macrotest.h"
#include "plots/plot3d.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/settings.h"
#include "stacks/projection.h"

namespace {

class Plotmacros : public MacroTest {
 protected:
  // Runs body with an image "img" and a text window "out" in front; the
  // text written and the message the run stopped with.
  std::pair<std::string, std::string> go(const std::string& body, int alerts = 0) {
    closetextwindows();
    loadtext("macro 'T';\nvar s: string;\nbegin\nsetnewsize(64, 48); makenewwindo('img'); newtextwindo('out');\n" +
             body + "\nend;\n");
    answeralerts(alerts);
    Domenuitem(Macromenuh, 3);
    const std::string shown = this->alerts().empty() ? std::string() : this->alerts()[0];
    return {windowtext(), shown.substr(0, shown.find('|'))};
  }
};

TEST_F(Plotmacros, PluginHooksAcceptEveryName) {
  const auto [out, error] = go("callfilter('Gaussian Blur'); acquire('Camera'); callexport('PDF'); writeln('ok')");
  EXPECT_EQ(error, "");
  EXPECT_EQ(out, "ok\n");
}

TEST_F(Plotmacros, GeometryOptionsAndPlotWithoutDialog) {
  const auto [out, error] = go(
      "setplot3dgeo(30, 60, 50, 100, 1, 4); setplot3dopt('uselut noaxes', 40); selectwindow('img'); plot3d;"
      "s := windowtitle; selectwindow('out'); writeln(s)");
  EXPECT_EQ(error, "");
  EXPECT_EQ(out, "img 3d\n");
  EXPECT_EQ(ThetaView, 30);
  EXPECT_EQ(PhiView, 60);
  EXPECT_EQ(ThetaLight, 50);
  EXPECT_EQ(PhiLight, 100);
  EXPECT_EQ(Zscale3d, 4);
  EXPECT_EQ(LUTpc, 40);
  EXPECT_FALSE(Draw3dAxes);
  EXPECT_FALSE(DoShadowCalc);
}

TEST_F(Plotmacros, ProjectionSettingsAndTheirErrors) {
  auto r = go("setprojectio('Y-axis'); setprojectio('brightest'); setprojectio('total', 90); "
              "setprojectio('interior', 30); writeln('set')");
  EXPECT_EQ(r.second, "");
  EXPECT_EQ(Axisofrotation, 1);
  EXPECT_EQ(Projectionmethod, 1);
  EXPECT_EQ(Totalangle, 90);
  EXPECT_EQ(Depthcueint, 70);
  r = go("setprojectio('sideways', 1)", 1);
  EXPECT_EQ(r.second, "String not recognized: sideways");
  r = go("selectwindow('img'); project", 1);
  EXPECT_EQ(r.second, "Stack required");
}

}  // namespace

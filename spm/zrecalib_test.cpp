// Recalibrate Z takes a step as it is whatever unit the image shows its
// heights in: the same 0.3 nm step of terraces, shown in nm, pm, Å and µm,
// is measured on a line drawn across it and recalibrated to a known 0.25 nm
// typed in the image's own unit, and every unit gives the same new scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "display/titles.h"
#include "spm/testing/scans.h"
#include "measure/results.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace {

class ZRecalibration : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
};

// A NanoScope scan of two terraces 0.3 nm apart (counts of 0.001 nm), with
// a little noise; turned, the step runs across the rows instead.
void terraces(const std::string& path, bool turned) {
  const int w = turned ? 60 : 120, h = turned ? 120 : 60;
  scans::Nanoscopescan(path, w, h, 0.001, [&](int x, int y) {
    return 0.001 * (((turned ? y : x) < 60 ? 1000 : 1300) + ((x * 7 + y * 3) % 21 - 10));
  });
}

TEST_F(ZRecalibration, AStepIsTakenInEveryUnitOfHeight) {
  const struct {
    const char* item;  // of SPM > Units, XY and Z
    const char* unit;
    double perNm;  // the unit's count in a nm
  } kUnits[] = {{"\u2014> nm", "nm", 1}, {"\u2014> pm", "pm", 1000}, {"\u2014>  \u00C5", "\x81", 10}, {"\u2014> \u00B5m", "\xB5m", 0.001}};
  double ratios[2][4] = {};
  const std::string file = ::testing::TempDir() + "/terraces.001";
  for (int u = 0; u < 4; ++u)
    for (bool turned : {false, true}) {
      const std::string what = std::string(kUnits[u].unit) + (turned ? " turned" : "");
      terraces(file, turned);
      std::string script = "open " + file + "\nmenu SPM > Compensation > No Compensation\n";
      // The image opens in pm; a unit a million times larger is reached through nm.
      if (kUnits[u].perNm < 0.01) script += "menu SPM > Units > \u2014> nm\n";
      script += std::string("menu SPM > Units > ") + kUnits[u].item + "\n";
      drive::Script(script);
      Play();
      PicInfo* p = Info;
      ASSERT_EQ(p->ZUnit.str(), kUnits[u].unit) << what;
      Rect c;
      GetWindowBounds(p->Wptr, kWindowContentRgn, &c);
      // Image points on the screen, at the magnification the window opened with.
      const double m = p->Magnification;
      auto at = [&](int x, int y) {
        return std::to_string(c.left + int(x * m)) + " " + std::to_string(c.top + int(y * m));
      };
      const std::string line = turned ? "drag " + at(30, 10) + " " + at(30, 110) : "drag " + at(10, 30) + " " + at(110, 30);
      char known[64];
      std::snprintf(known, sizeof known, "%.6g", 0.25 * kUnits[u].perNm);
      drive::Script("tool 9\n" + line + "\nmenu SPM > Calculations > Step Height\nmenu Windows > " +
                    Windowsmenutext(p->Title, p->ImageSize).str() + "\n");
      Play();
      ASSERT_GE(Mcount, 1) << what;
      // The step as measured, in nm.
      const double step = User3[size_t(Mcount)] / kUnits[u].perNm;
      EXPECT_NEAR(step, 0.3, 0.02) << what;
      const double before = p->Coefficients[1];
      drive::Script("menu SPM > Calibration > Recalibrate Z...\ndialog type 16 " + std::string(known) +
                    "\ndialog click 1\n");
      ASSERT_NO_THROW(Play()) << what;
      // The new scale makes the step 0.25 nm.
      EXPECT_NEAR(p->Coefficients[1], before * 0.25 / step, 1e-4 * std::fabs(before)) << what;
      ratios[turned][u] = p->Coefficients[1] / before;
      Closeallimagesquietly();
      // The next unit's steps alone: the results are let go.
      drive::Script("menu Analyze > Reset Counter\nalert click 1\n");
      Play();
      ASSERT_EQ(Mcount, 0);
    }
  // The same step in every unit gives the same recalibration.
  for (int t = 0; t < 2; ++t)
    for (int u = 1; u < 4; ++u) EXPECT_NEAR(ratios[t][u], ratios[t][0], 1e-5) << kUnits[u].unit;
}

}  // namespace

// The program itself run by an event script (orvane --headless --script):
// the script in macro/testdata opens a force curve and loads the macro file
// beside it, whose macro calibrates z of a scan, levels it, measures its
// roughness and surface area and reads the curve's values back. Its report must hold
// what the menus find on the same scan and what the reader kept of the curve.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/testing/images.h"
#include "importers/testing/forcegen.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "plots/linescans.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"
#include "spm/roughness.h"

namespace fs = std::filesystem;

namespace {

std::string fixed(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6f", v);
  return b;
}

TEST(ScriptedLevelling, AScriptLoadsTheMacroFileThatLevelsMeasuresReadsBackAndCalibrates) {
  const fs::path data = fs::temp_directory_path() / ("orvane-levelling-" + std::to_string(getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  const fs::path testdata = fs::path(ORVANE_SOURCE_DIR) / "macro/testdata";
  fs::copy_file(testdata / "levelscan.txt", data / "levelscan.txt");
  Fillscript(testdata / "run.txt", data / "run.txt", {{"@DATA@", data.string()}});
  const std::vector<uint8_t> curve = forcegen::Make(forcegen::File{});
  std::ofstream(data / "tip.001", std::ios::binary)
      .write(reinterpret_cast<const char*>(curve.data()), std::streamsize(curve.size()));

  // The program beside this test program, as a user starts it.
  const int rc = Runheadless(data / "run.txt", data / "out.txt");
  ASSERT_NE(rc, -1) << "no program beside the test program";
  EXPECT_EQ(rc, 0) << Slurp(data / "out.txt");
  ASSERT_TRUE(fs::exists(data / "report.txt")) << Slurp(data / "out.txt");
  const std::vector<std::string> report = Splitlines(Slurp(data / "report.txt"));
  ASSERT_EQ(report.size(), 6u) << Slurp(data / "report.txt");

  // The same scan levelled and measured from the menus, and the curve as the reader keeps it.
  Startprogram();
  ASSERT_TRUE(Newpicwindow("scan", 64, 48));
  for (SInt32 j = 0; j < 48; ++j)
    for (SInt32 i = 0; i < 64; ++i) Info->PixelBase[j * Info->RowBytes + i] = char(40 + 2 * i + j + (i * 7 + j * 13) % 17);
  // Two pixels a nanometre, as the macro's setscale gives it.
  Info->XScale = Info->YScale = 2;
  Info->XYUnit = "nm";
  Info->SpatiallyCalibrated = true;
  ASSERT_TRUE(ChooseMenuItem("SPM > Calibration > Set Z Scale…"));
  dialogdrive::TypeInItem(9, "25.4");
  dialogdrive::TypeInItem(10, "0");
  dialogdrive::TypeInItem(11, "nm");
  dialogdrive::ClickItem(1);
  ASSERT_TRUE(ChooseMenuItem("SPM > Calculations > Surface Roughness"));
  Play();
  const double before = Zrms;
  ASSERT_TRUE(ChooseMenuItem("SPM > Compensation > Tilt Plane"));
  ASSERT_TRUE(ChooseMenuItem("SPM > Calculations > Surface Roughness"));
  Play();
  const double after = Zrms;
  const double area = Surfacearea();
  const double zscale = 1 / std::fabs(Info->Coefficients[1]);
  AnswerNextFileDialog((data / "tip.001").string());
  ASSERT_TRUE(ChooseMenuItem("File > Open…"));
  Play();
  const Linescanrec* r = Findlinescandata();
  ASSERT_NE(r, nullptr);
  ASSERT_GE(r->Count, 2);

  EXPECT_LT(after, before / 4) << "levelling took the tilt out";
  EXPECT_EQ(report[0], fixed(before));
  EXPECT_EQ(report[1], fixed(after));
  EXPECT_EQ(report[2], fixed(area));
  EXPECT_EQ(report[3], std::to_string(r->Count) + " " + r->Xunit.str() + " " + r->Yunit.str());
  EXPECT_EQ(report[4], fixed(r->X[1]) + " " + fixed(r->Y[1]) + " " + fixed(r->Y2[1]));
  EXPECT_EQ(report[5], fixed(zscale) + " nm");
  Stopprogram();
  fs::remove_all(data);
}

}  // namespace

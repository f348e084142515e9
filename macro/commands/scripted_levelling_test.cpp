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
#include "shell/testing/start.h"
#include "spm/roughness.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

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
  std::string script = slurp(testdata / "run.txt");
  for (size_t at; (at = script.find("@DATA@")) != std::string::npos;) script.replace(at, 6, data.string());
  std::ofstream(data / "run.txt", std::ios::binary) << script;
  const std::vector<uint8_t> curve = forcegen::Make(forcegen::File{});
  std::ofstream(data / "tip.001", std::ios::binary)
      .write(reinterpret_cast<const char*>(curve.data()), std::streamsize(curve.size()));

  // The program beside this test program, as a user starts it.
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "orvane";
  ASSERT_TRUE(fs::exists(program));
  const std::string command = "'" + program.string() + "' --headless --script '" + (data / "run.txt").string() +
                              "' > '" + (data / "out.txt").string() + "' 2>&1";
  const int rc = std::system(command.c_str());
  EXPECT_EQ(rc, 0) << slurp(data / "out.txt");
  ASSERT_TRUE(fs::exists(data / "report.txt")) << slurp(data / "out.txt");
  const std::vector<std::string> report = lines(slurp(data / "report.txt"));
  ASSERT_EQ(report.size(), 6u) << slurp(data / "report.txt");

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

// The program itself run by an event script (orvane --headless --script):
// the script in polarisation/testdata prepares a prestack from a generated
// raw stack of four grains, runs the azimuth/inclination analysis on it,
// shows the c-axis image with its colour key and pole figure, reads a
// rectangle of the c-axis image out in the pole figure, and makes a
// misorientation image and a grain map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "fileio/testing/tiffgen.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "polarisation/testing/kestrafixture.h"
#include "polarisation/testing/kvpstack.h"
#include "shell/shell.h"
#include "shell/specialmenus.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"

namespace {

namespace fs = std::filesystem;

// A first session: the prestack prepared from the raw stack through Kestra >
// Prepare KVP Stack..., its input sequence set in the dialogs, and the
// preferences recorded, so that the scripted session prepares the same
// stack with OK alone; the path of the prestack it saved.
fs::path preparePrestack(const fs::path& dir) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  // CP, NP, flat field, 19 rotations in 10 degree steps, two tilts.
  Writegrainsraw(dir / "grains.raw.tif", 96, true);
  Queueprepare(dir / "grains.raw.tif", {1, 2, 3, 4, 5, 6}, 19);
  drive::Script("dialog click 1\n"
                "menu File > Record Preferences\n"
                "quit\n");
  for (int k = 0; k < 8; ++k) dialogdrive::ClickItem(3);
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".prestack")
      return e.path();
  return {};
}

TEST(PolarisationRun, AScriptRunsTheAnalysisFromPrestackToGrainMap) {
  const char* data = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data, nullptr) << "run through ctest, which gives the test a home";
  const fs::path marker = fs::path(data) / "orvane" / kKestraMarker;
  fs::create_directories(marker.parent_path());
  std::ofstream(marker).flush();
  const fs::path dir = fs::path(std::getenv("HOME")) / ("polarrun-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "prep");
  ASSERT_FALSE(preparePrestack(dir / "prep").empty()) << "the preparation saved no prestack";

  Fillscript(fs::path(ORVANE_SOURCE_DIR) / "polarisation/testdata/polarrun.txt", dir / "run.txt",
             {{"@DATA@", dir.string()}});
  const int rc = Runheadless(dir / "run.txt", dir / "out.txt");
  ASSERT_NE(rc, -1) << "no program beside the test program";
  fs::remove(marker);
  EXPECT_EQ(rc, 0) << Slurp(dir / "out.txt");
  for (const char* shot : {"1-coi.png", "2-readout.png", "3-misorientation.png", "4-grains.png"})
    EXPECT_TRUE(fs::exists(dir / shot)) << shot;
  // The c-axis image and the grain map were saved where their dialogs said.
  EXPECT_TRUE(fs::exists(dir / "run.COI.tiff"));
  EXPECT_TRUE(fs::exists(dir / "grains.map.tiff"));
  // The run's own folder (beside the raw stack) holds its KVP stack and its
  // log: the fit of every pixel, the c-axis image and its pole figure.
  std::string log;
  bool kvp = false;
  for (const auto& e : fs::recursive_directory_iterator(dir / "prep")) {
    kvp = kvp || e.path().extension() == ".kvpstack";
    if (e.path().extension() == ".log") log += Slurp(e.path());
  }
  EXPECT_TRUE(kvp);
  for (const char* line : {"Create Azi/Inc Stack", "Quadratic fit for 9216 pixels", "Save TIFF stack  'grains.kvpstack'",
                           "Make 24-bit COI  'grains.COI.tiff'", "Save 24-bit RGB  'run.COI.tiff'",
                           "Make pole figure 'grains.pole'"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  // The read-out's red dots: none in the pole figure before the rectangle
  // was drawn, some after (the window's place on the screen is fixed).
  const std::string count = Runpython(
      "import sys, cv2\n"
      "for f in sys.argv[1:]:\n"
      "    im = cv2.imread(f).astype(int)[90:300, 450:665]\n"
      "    print(int(((im[:, :, 2] > 180) & (im[:, :, 1] < 60) & (im[:, :, 0] < 60)).sum()))\n",
      std::string("'").append((dir / "1-coi.png").string()) + "' '" + (dir / "2-readout.png").string() + "'");
  if (count.empty()) GTEST_SKIP() << "no Python with OpenCV to read the screenshots";
  int before = -1, after = -1;
  std::istringstream(count) >> before >> after;
  EXPECT_EQ(before, 0) << count;
  EXPECT_GT(after, 0) << count;
  fs::remove_all(dir);
}

}  // namespace

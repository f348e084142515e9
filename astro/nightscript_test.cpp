// The program itself run by an event script (orvane --headless --script):
// the script in astro/testdata opens NEF and PEF frames at full and half
// size, bins and transposes RGB stacks, lists a folder's EXIF data, loads a
// dark and a flat, co-adds two frames and processes a night's folder of raw
// frames into one saved colour image. The frames are written here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "astro/testing/rawgen.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void save(const fs::path& p, const rawgen::Bytes& b) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A camera frame of 64 rows: sky with a dozen stars near the middle of its
// 3,008 columns, moved by (dx, dy) photosites.
rawgen::Bytes starframe(int dx, int dy, int sky) {
  rawgen::Nef n;
  n.height = 64;
  n.value = [dx, dy, sky](int r, int c) {
    double v = sky + (r * 7 + c * 3) % 40;
    for (int k = 0; k < 12; ++k) {
      const double x = 1440 + 11 * k + (k * 37) % 23 + dx, y = 12 + (k * 29) % 40 + dy;
      const double d2 = (c - x) * (c - x) + (r - y) * (r - y);
      if (d2 < 100) v += (3000 + 500 * (k % 4)) * std::exp(-d2 / 4.5);
    }
    return std::min(16383, int(v));
  };
  return rawgen::Make(n);
}

TEST(NightScript, AScriptRunsANightFromRawFramesToAProcessedImage) {
  const char* data = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data, nullptr) << "run through ctest, which gives the test a home";
  const fs::path marker = fs::path(data) / "orvane" / kAstroMarker;
  fs::create_directories(marker.parent_path());
  std::ofstream(marker).flush();
  // Bin Pixels takes its factor from the preferences alone; the program
  // started below reads the same preferences.
  Startprogram();
  AstroBins = 2;
  Savesettings();
  Stopprogram();

  const fs::path dir = fs::path(std::getenv("HOME")) / ("night-" + std::to_string(getpid()));
  fs::remove_all(dir);
  rawgen::Nef nef;
  nef.height = 64;
  save(dir / "frames" / "DSC_0101.NEF", rawgen::Make(nef));
  nef.value = [](int r, int c) { return (r * 300 + c / 4) % 4000 + 1; };
  save(dir / "frames" / "DSC_0102.NEF", rawgen::Make(nef));
  save(dir / "frames" / "IMGP0001.PEF", rawgen::Make(rawgen::Pef{}));
  nef.value = [](int r, int c) { return 300 + (r + c) % 17; };
  save(dir / "darks" / "DSC_0041.NEF", rawgen::Make(nef));
  nef.value = [](int r, int c) { return 3000 - std::abs(c - 1504) / 4 + (r % 2) * 100; };
  save(dir / "flats" / "DSC_0061.NEF", rawgen::Make(nef));
  save(dir / "stack" / "DSC_0301.NEF", starframe(0, 0, 900));
  save(dir / "stack" / "DSC_0302.NEF", starframe(0, 0, 920));
  save(dir / "night" / "M42" / "DSC_0401.NEF", starframe(-6, 2, 900));
  save(dir / "night" / "M42" / "DSC_0402.NEF", starframe(0, 0, 900));
  save(dir / "night" / "M42" / "DSC_0403.NEF", starframe(8, -4, 900));

  std::string script = slurp(fs::path(ORVANE_SOURCE_DIR) / "astro/testdata/night.txt");
  for (size_t at; (at = script.find("@DATA@")) != std::string::npos;) script.replace(at, 6, dir.string());
  std::ofstream(dir / "run.txt", std::ios::binary) << script;
  // The program beside this test program, as a user starts it.
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "orvane";
  ASSERT_TRUE(fs::exists(program));
  const std::string command = "'" + program.string() + "' --headless --script '" + (dir / "run.txt").string() +
                              "' > '" + (dir / "out.txt").string() + "' 2>&1";
  const int rc = std::system(command.c_str());
  EXPECT_EQ(rc, 0) << slurp(dir / "out.txt");
  for (const char* shot : {"1-full.png", "2-transposed.png", "3-binned.png", "4-half.png", "5-exif.png",
                           "6-calibration.png", "7-coadded.png", "8-processed.png", "9-quit.png"})
    EXPECT_TRUE(fs::exists(dir / shot)) << shot;
  // The dark and the flat were averaged and saved beside their frames.
  for (const char* f : {"darks/0041-0041-Darks.data", "darks/0041-0041-Darks.tiff", "flats/0061-0061-Flats.data",
                        "flats/0061-0061-Flats.tiff"})
    EXPECT_TRUE(fs::exists(dir / f)) << f;
  // One result for the night's folder, beside its frames: the first and last
  // frame numbers, the dark subtracted (D), aligned by cross-correlation (Ac).
  std::vector<fs::path> results;
  for (const auto& e : fs::directory_iterator(dir / "night" / "M42"))
    if (e.path().extension() == ".tiff") results.push_back(e.path());
  ASSERT_EQ(results.size(), 1u);
  const std::string name = results[0].filename().string();
  EXPECT_EQ(name.rfind("0401-03-D", 0), 0u) << name;
  EXPECT_NE(name.find("Ac.tiff"), std::string::npos) << name;
  // It opens again as a colour image of the frames at half size (the
  // options were set so for the half-size open).
  Startprogram();
  AnswerNextFileDialog(results[0].string());
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("File > Open...", error)) << error;
  Play();
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Getinfoforwin(Picwindow[1]);
  ASSERT_TRUE(p && p->StackInfo);
  EXPECT_EQ(p->StackInfo->nSlices, 3);
  EXPECT_EQ(p->ImageWidth, 3008 / 2);
  EXPECT_EQ(p->ImageHeight, 64 / 2);
  Closeallimagesquietly();
  Stopprogram();
  fs::remove(marker);
  // The calibration data files are large: nothing stays behind.
  fs::remove_all(dir);
}

}  // namespace

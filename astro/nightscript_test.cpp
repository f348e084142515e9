// The program itself run by an event script (orvane --headless --script):
// the script in astro/testdata opens NEF and PEF frames at full and half
// size, bins and transposes RGB stacks, lists a folder's EXIF data, loads a
// dark and a flat, co-adds two frames and processes a night's folder of raw
// frames into one saved colour image. A second script opens that image
// again, lists its processing record and extracts a star's spectrum from a
// spectroscope frame. The frames are written here.
#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "astro/testing/rawgen.h"
#include "astro/testing/speccheck.h"
#include "astro/testing/specgen.h"
#include "base/filespecs.h"
#include "display/newwindow.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "platform/files/files.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "display/closing.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"
#include "stacks/stackcommands.h"
#include "state/settings.h"

namespace {

namespace fs = std::filesystem;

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

// The spectroscope frame saved as an RGB stack by the program itself.
bool savespecframe(const specgen::Specframe& f, const fs::path& path) {
  if (!Newpicwindow("frame", SInt16(f.W), SInt16(f.H))) return false;
  PicInfo* single = Info;
  if (!Makergbstack(Str255(path.filename().string()))) return false;
  PicInfo* p = Info;
  Getridofwindow(single);
  Info = p;
  for (int c = 0; c < 3; ++c) {
    const std::vector<UInt8> plane = specgen::makePlane(f, c);
    UInt8* px = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[c + 1]);
    for (SInt32 y = 0; y < f.H; ++y)
      std::memcpy(px + size_t(y) * size_t(p->RowBytes), plane.data() + size_t(y) * size_t(f.W), size_t(f.W));
  }
  fs::create_directories(path.parent_path());
  Saveaswhat = 0;
  FSSpec spec;
  FSSpecFromPath(path.string(), &spec);
  Saveas(spec);
  Closeallimagesquietly();
  return fs::exists(path);
}

// The session logs saved in the data folder, newest last.
std::vector<fs::path> sessionlogs(const fs::path& data) {
  std::vector<fs::path> logs;
  for (const auto& e : fs::recursive_directory_iterator(data))
    if (e.is_regular_file() && e.path().filename().string().rfind("Session Log", 0) == 0) logs.push_back(e.path());
  std::sort(logs.begin(), logs.end(), [](const fs::path& a, const fs::path& b) {
    return fs::last_write_time(a) < fs::last_write_time(b);
  });
  return logs;
}

int runscript(const fs::path& dir, const std::string& name, const std::string& result) {
  Fillscript(fs::path(ORVANE_SOURCE_DIR) / "astro/testdata" / name, dir / "run.txt",
             {{"@RESULT@", result}, {"@DATA@", dir.string()}});
  return Runheadless(dir / "run.txt", dir / "out.txt");
}

TEST(NightScript, AScriptRunsANightFromRawFramesToAProcessedImage) {
  const fs::path marker = astrotest::Placemarker();
  ASSERT_FALSE(marker.empty());
  const fs::path data = marker.parent_path().parent_path();  // the data folder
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

  const int rc = runscript(dir, "night.txt", "");
  EXPECT_EQ(rc, 0) << Slurp(dir / "out.txt");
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

  // The second script: the result's processing record listed in the
  // session log, and a spectrum extracted from a spectroscope frame.
  specgen::Specframe spec;
  ASSERT_TRUE(savespecframe(spec, dir / "spectra" / "IMGP4321.tiff"));
  Stopprogram();
  const size_t logsBefore = sessionlogs(data).size();
  const int rc2 = runscript(dir, "morning.txt", results[0].string());
  EXPECT_EQ(rc2, 0) << Slurp(dir / "out.txt");
  for (const char* shot : {"10-history.png", "11-frame.png", "12-spectrum.png"})
    EXPECT_TRUE(fs::exists(dir / shot)) << shot;
  const std::vector<fs::path> logs = sessionlogs(data);
  ASSERT_EQ(logs.size(), logsBefore + 1) << Slurp(dir / "out.txt");
  const std::string log = Slurp(logs.back());
  const size_t history = log.find("Show Astro History");
  ASSERT_NE(history, std::string::npos) << log;
  // The record under the event, indented: the reference frame with the
  // letters of its processing, the frame size, the
  // summary of the lights, the dark and the flat kept loaded from the
  // first run, then a line for each frame, the reference first.
  std::string want;
  for (const char* line : {"0402-DS50g2", "3008x  64", "", "L  3 x  30s", "D  1 x  30s", "F  1 x  30s", "",
                           "L0402  30s 2024:03:05 21:14:09", "L0401  30s 2024:03:05 21:14:09",
                           "L0403  30s 2024:03:05 21:14:09", "", "D0041  30s 2024:03:05 21:14:09", "",
                           "F0061  30s 2024:03:05 21:14:09", ""})
    want += std::string(10, ' ') + line + "\n";
  EXPECT_NE(log.find(want, history), std::string::npos) << log.substr(history);
  const char* const kSpectrum[] = {"-full-profile.tiff", "-full-profile.txt", "-full-bkgsub.tiff", "-full-bkgsub.txt",
                                   "-spec.tiff",         "-spectick.tiff",    "-spec-profile.tiff", "-spec-profile.txt"};
  for (const char* n : kSpectrum) EXPECT_TRUE(fs::exists(dir / "spectra" / (std::string("4321") + n))) << n;
  if (specgen::havePython()) specgen::checkWithNumpy(dir / "spectra", "4321", spec);
  fs::remove(logs.back());
  fs::remove(marker);
  // The calibration data files are large: nothing stays behind.
  fs::remove_all(dir);
}

}  // namespace

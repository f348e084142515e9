// Load Darks and Load Flats chosen from the Astro menu over generated NEF
// frames: the averaged dark, the smoothed and the grey flat against numpy's
// reading of the same frames, the calibration images and data files they
// leave, the data file loaded again after a restart, and the frames a
// dark load must leave out.
#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/astro.h"
#include "astro/calibfiles.h"
#include "astro/darksflats.h"
#include "astro/procrecord.h"
#include "astro/rawcorrect.h"
#include "astro/rawframe.h"
#include "astro/rawplanes.h"
#include "astro/testing/rawgen.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/testing/images.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "display/closing.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 3008;

class Darksflats : public astrotest::Astrotest {
 protected:
  Darksflats() : Astrotest("calib", true) {}
  void SetUp() override {
    Astrotest::SetUp();
    fs::create_directories(dir / "darks");
    fs::create_directories(dir / "flats");
    logOn();
  }
  void TearDown() override {
    logOff();
    Closeallimagesquietly();
    Freemosaicarrays();
    Astrotest::TearDown();
  }
  static void start() {
    Startprogram();
    logOn();
  }
  static void stop() {
    logOff();
    Closeallimagesquietly();
    Freemosaicarrays();
    Stopprogram();
  }
  static void logOn() {
    if (!SessionLogInfo) Makesessionlog();
    Saveslogtoarray = true;
    Slogindex = 0;
  }
  static void logOff() {
    Saveslogtoarray = false;
    Slogindex = 0;
  }
  // The menu item, then the alerts it shows answered with OK.
  static void choose(const std::string& item, int alerts = 0) {
    std::string error;
    ASSERT_TRUE(ChooseMenuItem(item, error)) << item << ": " << error;
    for (int i = 0; i < alerts; ++i) dialogdrive::ClickAlertItem(1);
    Play();
  }
  static bool logged(const std::string& line) {
    for (SInt16 i = 1; i <= Slogindex; ++i)
      if (Slogarray[size_t(i)].str().find(line) != std::string::npos) return true;
    return false;
  }
  // A NEF frame of kW x h whose photosites are v(r, c), and the same values
  // as 16-bit words for numpy.
  std::string frame(const std::string& name, int h, int expDen, const std::function<int(int, int)>& v) {
    rawgen::Nef n;
    n.height = h;
    n.exposureNum = expDen == 1 ? 30 : 1;
    n.exposureDen = uint32_t(expDen);
    n.value = v;
    const std::string p = (dir / name).string();
    const rawgen::Bytes b = rawgen::Make(n);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    std::vector<int16_t> words;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < kW; ++c) words.push_back(int16_t(v(r, c)));
    std::ofstream(p + ".i16", std::ios::binary)
        .write(reinterpret_cast<const char*>(words.data()), std::streamsize(words.size() * 2));
    return p;
  }
};

// numpy's dark, flat and grey flat of the frames, as 32-bit words.
const char* kSecondOpinion = R"(
import numpy as np, sys
w = 3008
def load(names, h):
    return np.stack([np.fromfile(n, '<i2').reshape(h, w).astype(np.int64) for n in names])
def rnd(x):
    return (np.sign(x) * np.floor(np.abs(x) + 0.5)).astype(np.int64)
kind, h, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
f = load(sys.argv[4:], h)
avg = rnd(f.sum(0) / len(f))
if kind == 'dark':
    avg.astype('<i4').tofile(out)
    sys.exit()
s = avg.copy()
s[2:-2, 2:-2] = avg[2:-2, :-4] + avg[:-4, 2:-2] + avg[2:-2, 4:] + avg[4:, 2:-2]
flat = avg.copy()
flat[2:-2, 2:-2] = rnd(s[2:-2, 2:-2] * 0.25)
flat[4:-4, 4:-4] = rnd((s[4:-4, 2:-6] + s[2:-6, 4:-4] + s[4:-4, 6:-2] + s[6:-2, 4:-4]) * 0.0625)
g = np.zeros_like(flat)
for dr in (-2, -1, 1, 2):
    for dc in (-2, -1, 1, 2):
        g[2:-2, 2:-2] += flat[2 + dr:h - 2 + dr, 2 + dc:w - 2 + dc]
g[0] = g[1] = g[2]; g[-1] = g[-2] = g[-3]
g[:, 0] = g[:, 1] = g[:, 2]; g[:, -1] = g[:, -2] = g[:, -3]
np.concatenate([flat.ravel(), g.ravel()]).astype('<i4').tofile(out)
)";

std::vector<int32_t> secondOpinion(const std::string& kind, int h, const std::vector<std::string>& frames) {
  const std::string script = std::string(std::getenv("HOME")) + "/calib/opinion.py";
  std::ofstream(script) << kSecondOpinion;
  const std::string out = script + "." + kind;
  std::string cmd = "/usr/bin/python3 " + script + " " + kind + " " + std::to_string(h) + " " + out;
  for (const std::string& f : frames) cmd += " " + f + ".i16";
  if (std::system(cmd.c_str()) != 0) return {};
  std::ifstream in(out, std::ios::binary);
  std::vector<int32_t> v;
  int32_t x;
  while (in.read(reinterpret_cast<char*>(&x), 4)) v.push_back(x);
  return v;
}

TEST_F(Darksflats, LoadedFromFramesAgainstNumpyThenFromTheirDataFile) {
  if (std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0) GTEST_SKIP() << "no numpy";
  constexpr int kDarkH = 80, kFlatH = 80;  // one camera: darks of another size would not fit the flats
  // Two darks of odd sums (halves round away from zero) and a hot column.
  const std::vector<std::string> darks = {
      frame("darks/DSC_0041.NEF", kDarkH, 1, [](int r, int c) { return 400 + (r * 7 + c) % 51 + (c == 99 ? 3000 : 0); }),
      frame("darks/DSC_0042.NEF", kDarkH, 1, [](int r, int c) { return 401 + (r * 5 + c * 3) % 37; })};
  AnswerNextFileDialogWith(darks);
  choose("Astro > Load Darks...");
  ASSERT_TRUE(DarkIsLoaded);
  EXPECT_EQ(Numdarksloaded, 2);
  EXPECT_DOUBLE_EQ(Avgdarkexpt, 30);
  EXPECT_EQ(Darkidstr[1].str().substr(0, 5), "0041 ");
  EXPECT_EQ(Darkidstr[2].str().substr(0, 5), "0042 ");
  const std::vector<int32_t> dark = secondOpinion("dark", kDarkH, darks);
  ASSERT_EQ(dark.size(), size_t(kW) * kDarkH);
  ASSERT_EQ(Dark.width, kW);
  for (int r = 0; r < kDarkH; ++r)
    for (int c = 0; c < kW; ++c) ASSERT_EQ(Dark.at(r, c), dark[size_t(r) * kW + c]) << r << " " << c;
  // The calibration image: 255 - dark div s, s = mean div 64 held to 1..10.
  ASSERT_TRUE(Info && Info != NoInfo);
  EXPECT_EQ(Info->Title.str(), "0041-0042-Darks.tiff");
  const SInt32 s = Darkimagescale(SInt32(Darkmean));
  EXPECT_EQ(s, SInt32(Darkmean) / 64);
  EXPECT_EQ(Info->PixelBase[5 * Info->RowBytes + 99], std::clamp(255 - dark[5 * kW + 99] / s, 0, 255));
  EXPECT_TRUE(logged("Load Darks"));
  const fs::path darkData = dir / "darks" / "0041-0042-Darks.data";
  ASSERT_TRUE(fs::exists(dir / "darks" / "0041-0042-Darks.tiff"));
  ASSERT_TRUE(fs::exists(darkData));
  EXPECT_EQ(SInt64(fs::file_size(darkData)), kDarkH * kCalibRowBytes + Astroprocdatasize(Info)) << "the frame's rows";

  // Three flats: a vignetted field with a colour pattern.
  std::vector<std::string> flats;
  for (int k = 0; k < 3; ++k)
    flats.push_back(frame("flats/DSC_010" + std::to_string(k + 1) + ".NEF", kFlatH, 8, [k](int r, int c) {
      const double d = (r - 40) * (r - 40) + (c - 1504) * (c - 1504) * 0.001;
      return int(3000 - d * 0.5 + (r % 2) * 300 + (c % 2) * 150 + (r * 13 + c * 7 + k * 5) % 23);
    }));
  AnswerNextFileDialogWith(flats);
  choose("Astro > Load Flats...");
  ASSERT_TRUE(FlatIsLoaded);
  EXPECT_TRUE(DarkIsLoaded) << "loading flats leaves the darks";
  EXPECT_EQ(Numflatsloaded, 3);
  EXPECT_DOUBLE_EQ(Avgflatexpt, 0.125);
  const std::vector<int32_t> flat = secondOpinion("flat", kFlatH, flats);
  const size_t n = size_t(kW) * kFlatH;
  ASSERT_EQ(flat.size(), 2 * n);
  for (int r = 0; r < kFlatH; ++r)
    for (int c = 0; c < kW; ++c) {
      ASSERT_EQ(Flat.at(r, c), flat[size_t(r) * kW + c]) << r << " " << c;
      ASSERT_EQ(Flat32.at(r, c), flat[n + size_t(r) * kW + c]) << r << " " << c;
    }
  EXPECT_NEAR(Flatvigratio, (1 - double(flat[n + 64 * kW + 64]) / flat[n + 40 * kW + 1504]) * 100, 1e-9);
  EXPECT_GT(Flatvigratio, 0);
  EXPECT_EQ(Info->Title.str(), "0101-0103-Flats.tiff");
  ASSERT_TRUE(fs::exists(dir / "flats" / "0101-0103-Flats.data"));

  // A later night: the dark comes back from its data file alone.
  stop();
  start();
  EXPECT_FALSE(DarkIsLoaded);
  AnswerNextFileDialog(darkData.string());
  choose("Astro > Load Darks...");
  ASSERT_TRUE(DarkIsLoaded);
  EXPECT_EQ(Numdarksloaded, 2);
  EXPECT_DOUBLE_EQ(Avgdarkexpt, 30);
  EXPECT_EQ(Darkidstr[2].str().substr(0, 5), "0042 ");
  for (int r = 0; r < kDarkH; ++r)
    for (int c = 0; c < kW; ++c) ASSERT_EQ(Dark.at(r, c), dark[size_t(r) * kW + c]) << r << " " << c;
  EXPECT_FALSE(logged("Load Darks")) << "a data file writes no log event";
  AnswerNextFileDialog((dir / "flats" / "0101-0103-Flats.data").string());
  choose("Astro > Load Flats...");
  ASSERT_TRUE(FlatIsLoaded);
  for (int r = 0; r < kFlatH; r += 3)
    for (int c = 0; c < kW; c += 5) ASSERT_EQ(Flat32.at(r, c), flat[n + size_t(r) * kW + c]) << r << " " << c;

  // A damaged data file is refused and leaves no dark loaded.
  stop();
  start();
  const fs::path cut = dir / "darks" / "cut-Darks.data";
  fs::copy_file(darkData, cut);
  fs::resize_file(cut, 1000);
  AnswerNextFileDialog(cut.string());
  choose("Astro > Load Darks...", 1);
  EXPECT_FALSE(DarkIsLoaded);
  EXPECT_EQ(GetParamText(0).str(), "Error reading CCD pixel values from data file.");
}

// Frames that cannot go into the sum are left out and not counted: another
// frame size, a file that is no raw frame; with none left nothing is loaded.
TEST_F(Darksflats, FramesThatCannotBeSummedAreLeftOut) {
  const auto v = [](int r, int c) { return 500 + (r + c) % 9; };
  const std::string a = frame("darks/DSC_0001.NEF", 22, 1, v);
  const std::string b = frame("darks/DSC_0002.NEF", 30, 1, [](int, int) { return 9000; });
  const std::string txt = (dir / "darks" / "notes.txt").string();
  std::ofstream(txt) << "not a frame";
  AnswerNextFileDialogWith({a, b, txt});
  choose("Astro > Load Darks...", 3);
  ASSERT_TRUE(DarkIsLoaded);
  EXPECT_EQ(Numdarksloaded, 1) << "the taller frame and the text were left out";
  EXPECT_EQ(Dark.height, 22);
  EXPECT_EQ(Dark.at(3, 4), v(3, 4));
  stop();
  start();

  AnswerNextFileDialogWith({txt});
  choose("Astro > Load Darks...", 2);
  EXPECT_FALSE(DarkIsLoaded);
  EXPECT_EQ(GetParamText(0).str(), "No dark frames were loaded.");
  EXPECT_FALSE(StoreDarkFrame || OpeningAstroDSLR || ORVwindow) << "the open flags are back at rest";
}

}  // namespace

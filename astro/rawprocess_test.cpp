// Process Raw Images from the Astro menu over a folder of generated NEF
// frames: one co-added colour image per folder, titled from its frames,
// saved beside them; a damaged frame is skipped and not counted.
#include <gtest/gtest.h>

#include "base/messages.h"

#include "astro/testing/astrotest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "astro/astro.h"
#include "astro/framealign.h"
#include "astro/rawprocess.h"
#include "astro/testing/rawgen.h"
#include "fileio/import/importparams.h"
#include "importers/testing/fitsgen.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "base/progress.h"
#include "platform/dialogs/dialogs.h"
#include "platform/textedit/textedit.h"
#include "platform/windows/windows.h"
#include "text/textwindows.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/events/events.h"
#include "platform/frontend/script.h"
#include "platform/menus/menus.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "display/slicepixels.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/sessionlog.h"

namespace {

namespace fs = std::filesystem;

class Rawprocess : public astrotest::Astrotest {
 protected:
  Rawprocess() : Astrotest("night") {}
  void save(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  // The options of the run: no darks, flats, alignment or gradient; co-add
  // by `mode` (aligned by cross-correlation with `cc`); saved beside the frames.
  // With `batch` the levels pass reads every frame first.
  static void options(SInt16 mode, bool cc = false, bool batch = false) {
    if (AstroSubDark) dialogdrive::ClickItem(6);
    if (AstroDivFlat) dialogdrive::ClickItem(8);
    if (AstroAlignOnStars) dialogdrive::ClickItem(11);
    if (AstroAlignUsingCC) dialogdrive::ClickItem(12);
    if (Astrogradient) dialogdrive::ClickItem(13);
    if (cc) dialogdrive::ClickItem(12);
    if (AstroBatchLevels != batch) dialogdrive::ClickItem(19);
    if (!AstroCoAdd) dialogdrive::ClickItem(27);
    dialogdrive::ClickItem(SInt16(27 + mode));
    if (!AstroSaveTIFF) dialogdrive::ClickItem(33);
    dialogdrive::ClickItem(34);
    dialogdrive::ClickItem(1);
  }
  static std::vector<UInt8> pixels(PicInfo* p) {
    std::vector<UInt8> v;
    for (SInt32 c = 1; c <= 3; ++c)
      for (SInt32 y = 0; y < p->ImageHeight; ++y) v.insert(v.end(), Slicerow(p, c, y), Slicerow(p, c, y) + p->ImageWidth);
    return v;
  }
};

TEST(Rawprocessrules, SumsSuffixAndFolderPrefix) {
  // Brightness sums of 6 frames: 255 - s, 255 - s / sqrt(6), the rounded mean.
  EXPECT_EQ(Astrosumpixel(600, 6, 1), 0);
  EXPECT_EQ(Astrosumpixel(60, 6, 1), 195);
  EXPECT_EQ(Astrosumpixel(60, 6, 2), 255 - 24);  // 24.49
  EXPECT_EQ(Astrosumpixel(63, 6, 3), 255 - 11);  // (63 + 3) div 6
  EXPECT_EQ(Astrosumpixel(40000 * 255LL, 40000, 3), 0) << "sums past 16 bits";
  EXPECT_EQ(Astrosumpixel(10, 0, 3), 245) << "never a division by no frames";
  EXPECT_EQ(Prefixfoldername("M42 night 2", "1234-56AaC.tiff").str(), "M42 1234-56AaC.tiff");
  EXPECT_EQ(Prefixfoldername("Andromeda", "0001-09AaCG.tiff").str(), "Andromeda 0001-09AaCG.tiff");
  EXPECT_LE(Prefixfoldername("Averyveryverylongfoldername", "0001-0123456789AaCG.tiff").str().size(), 31u);
}

TEST_F(Rawprocess, FoldersOfFramesBecomeAveragedImagesSavedBeside) {
  rawgen::Nef n;
  n.exposureNum = 1;
  n.exposureDen = 2;
  const rawgen::Bytes b = rawgen::Make(n);
  const std::string good(b.begin(), b.end());
  // Two groups: four frames of which one is damaged, and the same frame alone.
  const fs::path group = dir / "M42 night 2", single = dir / "one";
  fs::create_directories(group);
  fs::create_directories(single);
  for (const char* f : {"DSC_0101.NEF", "DSC_0102.NEF", "DSC_0104.NEF"}) save(group / f, good);
  save(group / "DSC_0103.NEF", good.substr(0, good.size() / 3));
  save(single / "DSC_0101.NEF", good);
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Process Raw Images", error)) << error;
  options(3);
  AnswerNextFileDialog(dir.string());
  // The damaged frame is reported once (the reader's alert); the program
  // waits for a person only at an alert or when the run is over.
  int polls = 0, answered = 0;
  RegisterScriptVerb("okdamaged", [&polls, &answered](const ScriptVerbCall&) -> std::string {
    WindowPtr w = FrontWindow();
    if (w && GetWindowKind(w) == dialogKind && (!Progdialog || w != GetDialogWindow(Progdialog))) {
      dialogdrive::ClickAlertItem(1);
      ++answered;
      drive::Script("okdamaged");
      return "";
    }
    if (answered > 0) return "";
    if (++polls > 200000) return "the damaged frame was never reported";
    drive::Script("okdamaged");
    return "";
  });
  drive::Script("okdamaged");
  Play();
  UnregisterScriptVerb("okdamaged");
  EXPECT_EQ(answered, 1) << "one alert for the damaged frame";
  // Each group's result is its reference frame's window (the Zoom window opens on it).
  PicInfo *four = nullptr, *one = nullptr;
  for (SInt16 i = 1; i <= Npics; ++i)
    if (PicInfo* p = Getinfoforwin(Picwindow[i]); p && p->StackInfo && p->StackInfo->nSlices == 3)
      (p->Title.str().rfind("0101-04", 0) == 0 ? four : one) = p;
  ASSERT_TRUE(four && one) << "one image per folder";
  // The group's first and last frame numbers; a single frame's number twice.
  EXPECT_EQ(one->Title.str().rfind("0101-01", 0), 0u) << one->Title.str();
  EXPECT_NE(four->Title.str().find("C.tiff"), std::string::npos) << four->Title.str();
  EXPECT_EQ(Numvetoes, 0);
  // The average of three identical frames is the frame: the damaged one
  // adds nothing and is not in the divisor.
  EXPECT_TRUE(pixels(four) == pixels(one));
  EXPECT_TRUE(fs::exists(group / four->Title.str())) << "saved beside its frames as " << four->Title.str();
  EXPECT_TRUE(fs::exists(single / one->Title.str()));
}

// Cross-correlation alone: each frame is measured against the middle one and
// moved onto it before it is added (scipy makes the known moves).
TEST_F(Rawprocess, CrossCorrelationMovesFramesOntoTheReference) {
  constexpr int w = 3008, h = 256;
  const std::string script = (fs::path(std::getenv("HOME")) / "field.py").string();
  const std::string out = (fs::path(std::getenv("HOME")) / "field.raw").string();
  std::ofstream(script) << R"(
import numpy as np, sys
from scipy import ndimage
rng = np.random.default_rng(5)
# A camera frame is 3,008 photosites wide; the stars lie about its centre,
# where the correlation's square is taken.
yy, xx = np.mgrid[0:256, 0:3008]
f = np.full((256, 3008), 600.0)
for _ in range(40):
    x, y, a, r = rng.uniform(1390, 1620), rng.uniform(30, 226), rng.uniform(1500, 3000), rng.uniform(1.5, 2.5)
    f += a * np.exp(-((xx - x) ** 2 + (yy - y) ** 2) / (2 * r * r))
f = np.clip(np.rint(f), 0, 4095)
# Frames 1 and 3 moved by (dy, dx) = (6, -8) and (-4, 10); frame 2 is the reference.
a = ndimage.shift(f, (6, -8), order=0, mode='constant', cval=600)
c = ndimage.shift(f, (-4, 10), order=0, mode='constant', cval=600)
with open(sys.argv[1], 'wb') as o:
    for im in (a, f, c):
        o.write(im.astype('<u2').tobytes())
)";
  if (std::system(("/usr/bin/python3 " + script + " " + out + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "python3 with numpy and scipy is needed";
  std::vector<UInt16> field(size_t(3 * w * h));
  std::ifstream(out, std::ios::binary).read(reinterpret_cast<char*>(field.data()), std::streamsize(field.size() * 2));
  const fs::path group = dir / "M42", single = dir / "ref";
  fs::create_directories(group);
  fs::create_directories(single);
  for (int k = 0; k < 3; ++k) {
    rawgen::Nef n;
    n.model = "NIKON D200";
    n.kind = rawgen::Nefkind::Packed12;
    n.width = w;
    n.height = h;
    n.value = [&field, k](int r, int c) { return int(field[size_t(k * w * h + r * w + c)]); };
    const rawgen::Bytes b = rawgen::Make(n);
    const std::string bytes(b.begin(), b.end());
    save(group / ("DSC_000" + std::to_string(k + 1) + ".NEF"), bytes);
    if (k == 1) save(single / "DSC_0002.NEF", bytes);
  }
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Process Raw Images", error)) << error;
  options(3, true);
  AnswerNextFileDialog(dir.string());
  Play();
  ASSERT_TRUE(AstroAlignUsingCC && !AstroAlignOnStars);
  EXPECT_EQ(Numvetoes, 0);
  EXPECT_EQ(Framedx[1], -8);
  EXPECT_EQ(Framedy[1], 6);
  EXPECT_EQ(Framedx[3], 10);
  EXPECT_EQ(Framedy[3], -4);
  PicInfo *three = nullptr, *one = nullptr;
  for (SInt16 i = 1; i <= Npics; ++i)
    if (PicInfo* p = Getinfoforwin(Picwindow[i]); p && p->StackInfo && p->StackInfo->nSlices == 3)
      (p->Title.str().rfind("0001-03", 0) == 0 ? three : one) = p;
  ASSERT_TRUE(three && one) << "one image per folder";
  EXPECT_NE(three->Title.str().find("AcC"), std::string::npos) << three->Title.str();
  ASSERT_EQ(three->ImageWidth, one->ImageWidth);
  // Where all three frames hold the field, their aligned average is the
  // reference frame alone; unshifted, the stars would be smeared.
  int worst = 0;
  for (SInt32 c = 1; c <= 3; ++c)
    for (SInt32 y = 20; y < three->ImageHeight - 20; ++y)
      for (SInt32 x = 20; x < three->ImageWidth - 20; ++x)
        worst = std::max(worst, std::abs(int(Slicerow(three, c, y)[x]) - int(Slicerow(one, c, y)[x])));
  EXPECT_LE(worst, 2);
}

// A FITS frame of 16-bit values value(x, row).
std::string fitsframe(int w, int h, const std::function<int(int, int)>& value) {
  fitsgen::Bytes b;
  fitsgen::Header(b, {fitsgen::Card("SIMPLE", "T"), fitsgen::Card("BITPIX", "16"), fitsgen::Card("NAXIS", "2"),
                      fitsgen::Card("NAXIS1", std::to_string(w)), fitsgen::Card("NAXIS2", std::to_string(h))},
                  true);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) {
      const int v = value(x, r);
      b.push_back(uint8_t((v >> 8) & 0xFF));
      b.push_back(uint8_t(v & 0xFF));
    }
  fitsgen::Pad(b, 0);
  return std::string(b.begin(), b.end());
}

// The levels pass: every frame is read once for its levels before any
// group, and then each frame is scaled with the run's levels (camera frames:
// the widest range and lowest sky glow; FITS frames: the widest span of
// levels). A dim frame and the same frame with a bright band then map their
// common rows alike; scaled each by its own levels they do not.
TEST_F(Rawprocess, TheLevelsPassScalesEveryFrameAlike) {
  rawgen::Nef n;
  n.model = "NIKON D200";
  n.kind = rawgen::Nefkind::Packed12;
  n.height = 60;
  n.value = [](int r, int c) { return 300 + (r * 7 + c * 13) % 400 + ((r / 9 + c / 11) % 3) * 600; };
  const rawgen::Bytes dim = rawgen::Make(n);
  const auto sky = n.value;
  n.value = [sky](int r, int c) { return r < 8 ? 4000 : sky(r, c); };
  const rawgen::Bytes bright = rawgen::Make(n);
  const auto fitssky = [](int x, int r) { return 1000 + (r * 7 + x * 13) % 400 + ((r / 9 + x / 11) % 3) * 600; };
  const struct {
    const char *dimName, *brightName;
    std::string dim, bright;
    const char* summary;  // the pass's last line
  } kinds[] = {{"DSC_0201.NEF", "DSC_0301.NEF", std::string(dim.begin(), dim.end()),
                std::string(bright.begin(), bright.end()), "Sky glow = "},
               {"0201.fits", "0301.fits", fitsframe(96, 60, fitssky),
                fitsframe(96, 60, [fitssky](int x, int r) { return r < 8 ? 9000 : fitssky(x, r); }), "MinMax = "}};
  for (const auto& k : kinds) {
    auto run = [&](const fs::path& top, bool batch) -> std::pair<PicInfo*, PicInfo*> {
      fs::create_directories(top / "dim");
      fs::create_directories(top / "bright");
      save(top / "dim" / k.dimName, k.dim);
      save(top / "bright" / k.brightName, k.bright);
      std::string error;
      EXPECT_TRUE(ChooseMenuItem("Astro > Process Raw Images", error)) << error;
      options(3, false, batch);
      AnswerNextFileDialog(top.string());
      Play();
      PicInfo *d = nullptr, *b = nullptr;
      for (SInt16 i = 1; i <= Npics; ++i)
        if (PicInfo* p = Getinfoforwin(Picwindow[i]); p && p->StackInfo && p->StackInfo->nSlices == 3)
          (p->Title.str().rfind("0201", 0) == 0 ? d : b) = p;
      return {d, b};
    };
    // Rows away from the bright band (FITS rows run from the bottom up),
    // where both frames hold the same values.
    auto differences = [](PicInfo* a, PicInfo* b) {
      int count = 0;
      for (SInt32 c = 1; c <= 3; ++c)
        for (SInt32 y = 14; y < a->ImageHeight - 14; ++y)
          for (SInt32 x = 4; x < a->ImageWidth - 4; ++x) count += Slicerow(a, c, y)[x] != Slicerow(b, c, y)[x];
      return count;
    };
    const fs::path top = dir / k.dimName;
    auto [d0, b0] = run(top / "own", false);
    ASSERT_TRUE(d0 && b0) << k.dimName;
    EXPECT_GT(differences(d0, b0), 1000) << k.dimName << ": each frame's own levels";
    Closeallimagesquietly();
    auto [d1, b1] = run(top / "batch", true);
    ASSERT_TRUE(d1 && b1) << k.dimName;
    EXPECT_EQ(differences(d1, b1), 0) << k.dimName << ": the run's levels";
    Closeallimagesquietly();
    // The pass logs each camera frame's sky glow, then the lowest of them;
    // for FITS frames the widest levels.
    ASSERT_TRUE(SessionLogInfo && SessionLogInfo->hTE);
    CharsHandle h = TEGetText(SessionLogInfo->hTE);
    const std::string log(*h, size_t((**SessionLogInfo->hTE).teLength));
    const size_t pass = log.rfind("Check All Histograms");
    ASSERT_NE(pass, std::string::npos) << log;
    const std::string rule = "----------------------";
    const size_t end = log.find(rule, log.find(rule, pass) + rule.size());
    const size_t last = log.find(k.summary, end);
    ASSERT_NE(last, std::string::npos) << log.substr(pass);
    int v[3];
    if (k.summary[0] == 'M') {
      ASSERT_EQ(std::sscanf(log.c_str() + last, "MinMax = %d/%d", &v[0], &v[1]), 2);
      EXPECT_EQ(v[0], Batchminfits);
      EXPECT_EQ(v[1], Batchmaxfits);
      EXPECT_LT(Batchminfits, Batchmaxfits);
      continue;
    }
    ASSERT_EQ(std::sscanf(log.c_str() + last, "Sky glow = %d/%d/%d", &v[0], &v[1], &v[2]), 3);
    int lowest[3] = {999, 999, 999}, frames = 0;
    for (size_t at = log.find("Sky glow = ", pass); at < end; at = log.find("Sky glow = ", at + 1)) {
      int f[3];
      ASSERT_EQ(std::sscanf(log.c_str() + at, "Sky glow = %d/%d/%d", &f[0], &f[1], &f[2]), 3);
      ++frames;
      for (int c = 0; c < 3; ++c) lowest[c] = std::min(lowest[c], f[c]);
    }
    EXPECT_EQ(frames, 2) << "one line a frame";
    for (int c = 0; c < 3; ++c) EXPECT_EQ(v[c], lowest[c]) << c;
  }
}

}  // namespace

namespace {

// A night's folder of camera frames in the cameras' own byte order, with
// darks and flats loaded from their folders first: the processed image is
// saved where the frames are, the batch writes no line for each slice or
// region, and darks chosen again (with Option, as loaded darks are) with
// every file of their folder leave the program's data file out.
TEST_F(Rawprocess, CameraFramesWithDarksAndFlatsAreSavedWhereTheyAre) {
  constexpr int kH = 64;
  auto frame = [&](const fs::path& p, const std::function<int(int, int)>& v) {
    rawgen::Nef n;
    n.height = kH;
    n.value = v;
    fs::create_directories(p.parent_path());
    const rawgen::Bytes b = rawgen::Make(n);
    save(p, std::string(b.begin(), b.end()));
    return p.string();
  };
  const std::vector<std::string> darks = {frame(dir / "darks" / "DSC_0041.NEF", [](int r, int c) { return 300 + (r + c) % 17; }),
                                          frame(dir / "darks" / "DSC_0042.NEF", [](int r, int c) { return 302 + (r * 3 + c) % 13; })};
  const std::vector<std::string> flats = {
      frame(dir / "flats" / "DSC_0061.NEF", [](int r, int c) { return 3000 - std::abs(c - 1504) / 4 + (r % 2) * 100; }),
      frame(dir / "flats" / "DSC_0062.NEF", [](int r, int c) { return 3010 - std::abs(c - 1504) / 4 + (r % 2) * 100; })};
  for (int k = 1; k <= 3; ++k)
    frame(dir / "night" / ("DSC_040" + std::to_string(k) + ".NEF"),
          [k](int r, int c) { return 900 + (r * 7 + c * 3 + k) % 200 + ((r / 8 + c / 16) % 2) * 400; });
  if (!SessionLogInfo) Makesessionlog();
  AnswerNextFileDialogWith(darks);
  choose("Astro > Load Darks...");
  AnswerNextFileDialogWith(flats);
  choose("Astro > Load Flats...");
  ASSERT_TRUE(DarkIsLoaded && FlatIsLoaded);
  Closeallimagesquietly();

  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Process Raw Images", error)) << error;
  if (!AstroSubDark) dialogdrive::ClickItem(6);
  if (!AstroDivFlat) dialogdrive::ClickItem(8);
  if (AstroAlignOnStars) dialogdrive::ClickItem(11);
  if (AstroAlignUsingCC) dialogdrive::ClickItem(12);
  if (Astrogradient) dialogdrive::ClickItem(13);
  if (AstroBatchLevels) dialogdrive::ClickItem(19);
  if (!AstroCoAdd) dialogdrive::ClickItem(27);
  dialogdrive::ClickItem(30);
  if (!AstroSaveTIFF) dialogdrive::ClickItem(33);
  dialogdrive::ClickItem(34);  // where the frames are
  dialogdrive::ClickItem(1);
  AnswerNextFileDialog((dir / "night").string());
  Saveslogtoarray = true;
  Slogindex = 0;
  Play();
  Saveslogtoarray = false;
  for (SInt16 i = 1; i <= Slogindex; ++i) {
    const std::string line = Slogarray[size_t(i)].str();
    EXPECT_TRUE(line.find("Add Slice") == std::string::npos && line.find("Save ROI") == std::string::npos) << line;
  }
  std::vector<std::string> saved;
  for (const auto& e : fs::directory_iterator(dir / "night"))
    if (e.path().extension() == ".tiff") saved.push_back(e.path().filename().string());
  ASSERT_EQ(saved.size(), 1u) << "the processed image beside its frames";
  EXPECT_EQ(saved[0].rfind("0401-03-DF", 0), 0u) << saved[0];
  // Saved again under another name, the image comes back whole from its file.
  ASSERT_NE(Info, NoInfo);
  const SInt32 width = Info->ImageWidth, height = Info->ImageHeight;
  auto pixelsOf = [](const PicInfo* p) {
    std::vector<UInt8> v;
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      v.insert(v.end(), p->PixelBase + ptrdiff_t(y) * p->RowBytes, p->PixelBase + ptrdiff_t(y) * p->RowBytes + p->ImageWidth);
    return v;
  };
  const std::vector<UInt8> processed = pixelsOf(Info);
  AnswerNextFileDialog((dir / "again.tiff").string());
  choose("File > Save As...");
  EXPECT_EQ(Info->Title.str(), "again.tiff");
  drive::Script("key w cmd\n");  // File > Close by its key
  Play();
  AnswerNextFileDialog((dir / "again.tiff").string());
  choose("File > Open...");
  ASSERT_NE(Info, NoInfo);
  EXPECT_EQ(Info->Title.str(), "again.tiff");
  EXPECT_EQ(Info->ImageWidth, width);
  EXPECT_EQ(Info->ImageHeight, height);
  EXPECT_TRUE(pixelsOf(Info) == processed) << "the saved pixels";

  // Every file of the darks' folder chosen: the frames are averaged again,
  // the calibration image and data file made last time are passed over.
  std::vector<std::string> all;
  for (const auto& e : fs::directory_iterator(dir / "darks")) all.push_back(e.path().string());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), 4u);
  AnswerNextFileDialogWith(all);
  Str255 shown;  // the item names the loaded darks until Option is held
  GetMenuItemText(Astromenuh, 3, shown);
  ASSERT_TRUE(ChooseMenuItem("Astro > " + shown.str(), error, optionKey)) << error;
  const SInt32 alerts = Alertsshown;
  dialogdrive::ClickAlertItem(1);  // the data file made again replaces the earlier one
  Play();
  EXPECT_EQ(Alertsshown, alerts + 1) << "the calibration image is passed over without a word";
  EXPECT_EQ(GetParamText(0).str(), "Replace the earlier data file \"0041-0042-Darks.data\"?");
  EXPECT_EQ(Numdarksloaded, 2);
  EXPECT_TRUE(DarkIsLoaded);
}

}  // namespace

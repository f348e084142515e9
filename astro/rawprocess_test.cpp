// Process Raw Images from the Astro menu over a folder of generated NEF
// frames: one co-added colour image per folder, titled from its frames,
// saved beside them; a damaged frame is skipped and not counted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/astro.h"
#include "astro/rawprocess.h"
#include "astro/testing/rawgen.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "base/progress.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/windows.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "polarisation/slicepixels.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

namespace fs = std::filesystem;

class Rawprocess : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr) << "run through ctest, which gives the test a home";
    marker = fs::path(data) / "orvane" / kAstroMarker;
    fs::create_directories(marker.parent_path());
    std::ofstream(marker).flush();
    Startprogram();
    dir = fs::path(std::getenv("HOME")) / "night";
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    Closeallimagesquietly();
    Stopprogram();
    std::error_code ec;
    fs::remove(marker, ec);
    fs::remove_all(dir, ec);
  }
  void save(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  // The options of the run: no darks, flats, alignment or gradient; co-add
  // by `mode`; saved beside the frames.
  static void options(SInt16 mode) {
    if (AstroSubDark) dialogdrive::ClickItem(6);
    if (AstroDivFlat) dialogdrive::ClickItem(8);
    if (AstroAlignOnStars) dialogdrive::ClickItem(11);
    if (AstroAlignUsingCC) dialogdrive::ClickItem(12);
    if (Astrogradient) dialogdrive::ClickItem(13);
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
  fs::path marker, dir;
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
  // The damaged frame's two alerts (the reader's, then the skip) are
  // answered as they show.
  int polls = 0, answered = 0;
  RegisterScriptVerb("okdamaged", [&polls, &answered](const ScriptVerbCall&) -> std::string {
    WindowPtr w = FrontWindow();
    if (w && GetWindowKind(w) == dialogKind && (!Progdialog || w != GetDialogWindow(Progdialog))) {
      dialogdrive::ClickAlertItem(1);
      if (++answered < 2) drive::Script("okdamaged");
      return "";
    }
    if (++polls > 200000) return "the damaged frame was never reported";
    drive::Script("okdamaged");
    return "";
  });
  drive::Script("okdamaged");
  Play();
  UnregisterScriptVerb("okdamaged");
  EXPECT_EQ(answered, 2);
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

}  // namespace

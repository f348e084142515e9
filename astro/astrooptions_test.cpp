#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"

#include "astro/astro.h"
#include "astro/astrooptions.h"
#include "base/dialogs.h"
#include "platform/menus/testing/menu_driver.h"
#include "shell/specialmenus.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/windows/windows.h"
#include "platform/files/files.h"
#include "base/filespecs.h"
#include "platform/frontend/testing/driver.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

class Astrooptions : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Setdefaultsettings();
  }
  void TearDown() override {
    drive::Headless().clear();
    Setdefaultsettings();
    Savesettings();
    Stopprogram();
  }
};

TEST_F(Astrooptions, TheSuffixSpellsTheSettings) {
  Makeastroprocsuffix();
  EXPECT_EQ(AstroProcSuffix.str(), "-DSg2Aa") << "the defaults";
  AstroFixHotPix = AstroDivFlat = AstroGreyFlat = AstroOpenHalfSize = AstroDeTrail = Astrogradient = true;
  AstroSelectFirst = true;
  AstroCoAdd = true;
  AstroCoAddMode = 2;
  AstroGamma = 1;
  Makeastroprocsuffix();
  EXPECT_EQ(AstroProcSuffix.str(), "-DHFgS50LTAamCqG");
  AstroAlignOnStars = false;
  AstroAlignUsingCC = true;
  AstroGamma = 40;  // out of range: nothing
  AstroCoAddMode = 9;
  Makeastroprocsuffix();
  EXPECT_EQ(AstroProcSuffix.str(), "-DHFgS50TAcG") << "de-trail stays, the star picking goes";
}

// Each setting set through its dialog, kept in the preferences and found
// again after a restart.
TEST_F(Astrooptions, SettingsChangedInTheDialogSurviveARestart) {
  // De-trail first: it is enabled only while frames align on stars.
  for (const SInt16 item : {8, 10, 26, 12, 17, 19, 20, 27, 28, 13, 9, 34}) dialogdrive::ClickItem(item);
  dialogdrive::TypeInItem(51, "1");
  dialogdrive::TypeInItem(52, "0.5");
  dialogdrive::ClickItem(1);
  EXPECT_EQ(Astrooptionsdialog(0), 1);
  EXPECT_TRUE(AstroDivFlat && AstroGreyFlat && AstroAlignUsingCC && AstroBatchLevels && AstroOpenHalfSize);
  EXPECT_FALSE(AstroAlignOnStars) << "cross-correlation switches star alignment off";
  EXPECT_TRUE(AstroDeTrail && AstroCoAdd && Astrogradient);
  EXPECT_FALSE(AstroSkyGlow);
  EXPECT_EQ(AstroGamma, 4);
  EXPECT_EQ(AstroCoAddMode, 1);
  EXPECT_DOUBLE_EQ(Astrored, 1.0);
  EXPECT_DOUBLE_EQ(Astroblue, 0.5);
  EXPECT_EQ(AstroProcSuffix.str(), "-DFg50g4TAcCsG");
  EXPECT_FALSE(AstroSaveSpecify);
  Savesettings();
  Stopprogram();
  Setdefaultsettings();
  Startprogram();
  EXPECT_TRUE(AstroDivFlat && AstroGreyFlat && AstroAlignUsingCC && AstroBatchLevels && AstroOpenHalfSize);
  EXPECT_FALSE(AstroAlignOnStars);
  EXPECT_TRUE(AstroDeTrail && AstroCoAdd && Astrogradient);
  EXPECT_FALSE(AstroSkyGlow);
  EXPECT_EQ(AstroGamma, 4);
  EXPECT_EQ(AstroCoAddMode, 1);
  EXPECT_DOUBLE_EQ(Astrored, 1.0);
  EXPECT_DOUBLE_EQ(Astroblue, 0.5);
  EXPECT_EQ(AstroProcSuffix.str(), "-DFg50g4TAcCsG");
  EXPECT_FALSE(AstroSaveSpecify);
}

TEST_F(Astrooptions, CancelGivesBackTheSettingsOfEntry) {
  for (const SInt16 item : {6, 9, 14, 27, 33}) dialogdrive::ClickItem(item);
  dialogdrive::TypeInItem(51, "3");
  dialogdrive::ClickItem(2);
  EXPECT_EQ(Astrooptionsdialog(0), 2);
  EXPECT_TRUE(AstroSubDark && AstroSkyGlow && AstroScale && AstroSaveTIFF);
  EXPECT_FALSE(AstroCoAdd);
  EXPECT_EQ(Astrored, 0.0);
}

// Before a run of raw frames, darks and flats that are not loaded cannot
// be subtracted or divided; from the menu they can be chosen at any time.
TEST_F(Astrooptions, WithoutFramesLoadedARunCannotUseThem) {
  AstroDivFlat = AstroGreyFlat = AstroFixHotPix = true;
  for (const SInt16 item : {6, 7, 8, 10}) dialogdrive::ClickItem(item);  // disabled: no effect
  dialogdrive::ClickItem(34);
  dialogdrive::ClickItem(1);
  EXPECT_EQ(Astrooptionsdialog(1), 1);
  EXPECT_FALSE(AstroSubDark || AstroFixHotPix || AstroDivFlat || AstroGreyFlat);
  dialogdrive::ClickItem(6);
  dialogdrive::ClickItem(8);
  dialogdrive::ClickItem(1);
  EXPECT_EQ(Astrooptionsdialog(0), 1);
  EXPECT_TRUE(AstroSubDark && AstroDivFlat);
}

// Saving into a chosen folder needs a folder: OK waits for one.
TEST_F(Astrooptions, OkWaitsForASaveFolder) {
  dialogdrive::ClickItem(1);  // disabled while no folder is chosen
  dialogdrive::ClickItem(34);
  dialogdrive::ClickItem(1);
  EXPECT_EQ(Astrooptionsdialog(0), 1);
  EXPECT_FALSE(AstroSaveSpecify);
}

}  // namespace

namespace {

// With the Astro menu on the bar (its marker in the data folder), its
// Astro Options… item opens the dialog and leaves the item that closed it.
class Astromenu : public ::testing::Test {
 protected:
  void SetUp() override {
    marker = astrotest::Placemarker();
    ASSERT_FALSE(marker.empty());
    Startprogram();
  }
  void TearDown() override {
    drive::Headless().clear();
    Stopprogram();
    std::error_code ec;
    std::filesystem::remove(marker, ec);
  }
  std::filesystem::path marker;
};

TEST_F(Astromenu, AstroOptionsItemRunsTheDialog) {
  ASSERT_NE(Astromenuh, nullptr);
  const bool before = AstroDivFlat;
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Astro Options…", error)) << error;
  dialogdrive::ClickItem(8);  // the flat-field division, given back by Cancel
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_EQ(Itemhit, 2);
  EXPECT_EQ(AstroDivFlat, before);
}

// From a fresh start the frames are saved into a chosen folder, none is
// chosen yet: OK is dimmed and the folder field says what to do; once a
// folder is chosen the field names it and OK is active.
TEST_F(Astromenu, OkDimmedForWantOfAFolderSaysWhatToChoose) {
  dialogdrive::Peek peek({37});  // the folder field
  const std::vector<dialogdrive::Peek::Seen>& seen = peek.seen;
  const std::filesystem::path dir =
      std::filesystem::path(std::getenv("HOME")) / ("astro-choose-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  drive::Script("menu Astro > Astro Options…\npeek\ndialog click 36\nfile " + dir.string() +
                "\npeek\ndialog click 2\n");
  Play();
  std::filesystem::remove_all(dir);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].texts[0], "<< No Folder Selected: click Folder... to choose where the frames go >>");
  EXPECT_FALSE(seen[0].ok);
  // The folder as Get Info names paths: the system's, from "/".
  EXPECT_TRUE(seen[1].texts[0].starts_with("/") &&
              seen[1].texts[0].ends_with(std::string("/").append(dir.filename().string())))
      << seen[1].texts[0];
  EXPECT_TRUE(seen[1].ok);
}

// The save folder chosen in the dialog, kept by File > Record Preferences,
// names the same folder in a later run, which knows no folder numbers yet.
TEST_F(Astromenu, TheChosenSaveFolderIsFoundAfterARestart) {
  const std::filesystem::path top = std::filesystem::path(std::getenv("HOME")) / ("astro-save-" + std::to_string(getpid()));
  const std::filesystem::path dir = top / "deep" / "frames";
  std::filesystem::create_directories(dir);
  drive::Script("menu Astro > Astro Options…\ndialog click 35\nfile " + dir.string() +
                "\ndialog click 36\ndialog click 1\nmenu File > Record Preferences\n");
  Play();
  const std::string chosen = FSSpecToPath(AstroSaveFolder);
  const bool specify = AstroSaveSpecify;
  Stopprogram();
  ForgetFolderNumbersForTests();
  AstroSaveFolder = FSSpec{};
  AstroSaveSpecify = false;
  Startprogram();
  const std::string found = FSSpecToPath(AstroSaveFolder);
  const bool specifyFound = AstroSaveSpecify;
  Setdefaultsettings();
  drive::Script("menu File > Record Preferences\n");  // the next tests start from the defaults
  Play();
  std::filesystem::remove_all(top);
  EXPECT_TRUE(specify);
  EXPECT_EQ(chosen, dir.string()) << "the folder chosen, not its parent";
  EXPECT_EQ(found, chosen);
  EXPECT_TRUE(specifyFound);
}

}  // namespace

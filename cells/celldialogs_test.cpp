// The options, veto and colour dialogs, driven as a person does, and the
// settings they set found again after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "base/dialogs.h"
#include "base/fspecs.h"
#include "base/filespecs.h"
#include "platform/windows/windows.h"
#include "platform/frontend/script.h"
#include "base/messages.h"
#include "base/testing/shownpaths.h"
#include "cells/cellrun.h"
#include "cells/celldialogs.h"
#include "cells/testing/cellstest.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

class Celldialogs : public cellstest::Cellstest {
 protected:
  Celldialogs() { savesettings = true; }
  void SetUp() override {
    Cellstest::SetUp();
    Cellsingleimage = false;
  }
};

TEST_F(Celldialogs, EveryOptionSetInTheDialogComesBackAfterARestart) {
  const auto load = cellstest::Folder("load"), save = cellstest::Folder("save");
  dialogdrive::TypeInItem(13, "123456");  // clamped to 9999
  dialogdrive::TypeInItem(14, "400");
  dialogdrive::TypeInItem(15, "7");
  dialogdrive::TypeInItem(16, "20");  // thousands
  dialogdrive::TypeInItem(17, "30");
  dialogdrive::TypeInItem(18, "40");
  dialogdrive::TypeInItem(19, "300");  // clamped to 255
  dialogdrive::TypeInItem(20, "90");
  dialogdrive::TypeInItem(21, "80");
  for (const SInt16 item : {25, 26, 27, 43, 46, 50, 52, 54, 55}) dialogdrive::ClickItem(item);
  AnswerNextFileDialog(load.string());
  dialogdrive::ClickItem(31);
  AnswerNextFileDialog(save.string());
  dialogdrive::ClickItem(37);
  dialogdrive::ClickItem(1);
  ASSERT_EQ(Celloptionsdialog(0, 7), 1);
  auto check = [&] {
    EXPECT_EQ(MinSizeCell, 9999);
    EXPECT_EQ(MinSizeNucl, 400);
    EXPECT_EQ(MinSizePtcl, 7);
    EXPECT_EQ(MaxSizeCell, 20000);
    EXPECT_EQ(MaxSizeNucl, 30000);
    EXPECT_EQ(MaxSizePtcl, 40000);
    EXPECT_EQ(DlogThreshCell, 255);
    EXPECT_EQ(DlogThreshNucl, 90);
    EXPECT_EQ(DlogThreshPtcl, 80);
    EXPECT_TRUE(Useradjthrcell && Useradjthrnucl && Useradjthrptcl);
    EXPECT_TRUE(CellsSaveTIFF);
    EXPECT_FALSE(CellsSavePICT) << "TIFF and PICT exclude each other";
    EXPECT_EQ(CellStain, 1);
    EXPECT_FALSE(ExcludeNuclei) << "stain 1 has no nuclei";
    EXPECT_TRUE(CellsGreyscale);
    EXPECT_FALSE(CellsIncEdges);
    EXPECT_FALSE(SoundAttention);
    EXPECT_TRUE(DoBlinkComparator);
    EXPECT_EQ(FSSpecToPath(CellsLoadFolder), load.string());
    EXPECT_EQ(FSSpecToPath(CellsSaveFolder), save.string());
  };
  check();
  Savesettings();
  Stopprogram();
  Setdefaultsettings();
  Startprogram();
  check();
}

TEST_F(Celldialogs, SizesAndSwitchesFollowTheirRules) {
  // A maximum not above its minimum is doubled from it at opening.
  Cellsingleimage = true;  // no load folder needed
  MinSizeCell = 3000;
  MaxSizeCell = 2000;
  CellsSaveFolder = FSSpec{};
  dialogdrive::ClickItem(42);  // PICT off (it was on)
  dialogdrive::ClickItem(42);  // on again
  dialogdrive::ClickItem(43);  // TIFF on turns PICT off
  dialogdrive::TypeInItem(17, "5");
  dialogdrive::ClickItem(2);
  EXPECT_EQ(Celloptionsdialog(1, 5), 2);
  EXPECT_EQ(MaxSizeCell, 6000) << "the doubling is not a change Cancel gives back";
  EXPECT_TRUE(CellsSavePICT) << "Cancel gives back the switches";
  EXPECT_FALSE(CellsSaveTIFF);
  EXPECT_EQ(MaxSizeNucl, 20000);

  // Dialog 8902 takes the nucleus maximum as it is, 8900 in thousands.
  CellsSaveFolder = FSSpec{};
  const auto save = cellstest::Folder("save2");
  FSSpecFromPath(save.string(), &CellsSaveFolder);
  MinSizeNucl = 2;
  dialogdrive::TypeInItem(17, "5");
  dialogdrive::ClickItem(1);
  EXPECT_EQ(Celloptionsdialog(1, 5), 1);
  EXPECT_EQ(MaxSizeNucl, 5);
  dialogdrive::TypeInItem(17, "5");
  dialogdrive::ClickItem(1);
  EXPECT_EQ(Celloptionsdialog(0, 7), 1);
  EXPECT_EQ(MaxSizeNucl, 5000);
}

TEST_F(Celldialogs, AFolderRunNeedsALoadFolderAndASingleImageDoesNot) {
  const auto save = cellstest::Folder("save3");
  FSSpecFromPath(save.string(), &CellsSaveFolder);
  CellsLoadFolder = FSSpec{};
  dialogdrive::ClickItem(1);  // disabled
  dialogdrive::ClickItem(2);
  EXPECT_EQ(Celloptionsdialog(0, 7), 2);
  Cellsingleimage = true;
  dialogdrive::ClickItem(1);
  EXPECT_EQ(Celloptionsdialog(0, 7), 1);
}

TEST_F(Celldialogs, CancelAfterTheColoursKeepsTheColoursChosenThere) {
  const auto save = cellstest::Folder("save4");
  FSSpecFromPath(save.string(), &CellsSaveFolder);
  ColourIndexCells = 10;
  dialogdrive::ClickItem(44);  // colours
  dialogdrive::ClickItem(16);  // the defaults
  dialogdrive::ClickItem(1);
  dialogdrive::ClickItem(11);  // in the options opened anew
  dialogdrive::ClickItem(2);
  EXPECT_EQ(Celloptionsdialog(0, 7), 2);
  EXPECT_EQ(ColourIndexCells, 128);
  EXPECT_TRUE(ExcludeNuclei) << "the change after the reopening is cancelled";
}

TEST_F(Celldialogs, AnUnknownKindIsAnError) {
  dialogdrive::ClickAlertItem(1);  // the message; no dialog follows
  EXPECT_EQ(Celloptionsdialog(2, 1), 2);
}

// The veto rules from the Brisca menu with Option, set, kept and restarted.
TEST_F(Celldialogs, TheVetoRulesFromTheMenuSurviveARestart) {
  for (const SInt16 item : {6, 9}) dialogdrive::ClickItem(item);
  dialogdrive::TypeInItem(15, "7");
  dialogdrive::TypeInItem(21, "150");
  dialogdrive::ClickItem(1);
  cellstest::Choose(kBriscaMenuID, 1, true);
  EXPECT_EQ(Itemhit, 1);
  auto check = [] {
    EXPECT_FALSE(Dozveto);
    EXPECT_FALSE(Donvetoh);
    EXPECT_TRUE(Docveto && Donvetol && Donpveto && Dopveto);
    EXPECT_EQ(Nvetololimit, 7);
    EXPECT_EQ(Npambiguity, 99);
  };
  check();
  Savesettings();
  Stopprogram();
  Setdefaultsettings();
  Startprogram();
  check();
}

// A folder run's options with no folder chosen: OK stays dimmed and each
// folder field says what to choose; once both are chosen OK is active.
TEST_F(Celldialogs, AFolderRunSaysWhichFolderToChooseWhileOkIsDimmed) {
  dialogdrive::Peek peek({34, 40});  // the load and save folder fields
  const std::vector<dialogdrive::Peek::Seen>& seen = peek.seen;
  CellsLoadFolder = CellsSaveFolder = Emptyfspec;
  const fs::path load = cellstest::Folder("Choose load"), save = cellstest::Folder("Choose save");
  drive::Script("menu Brisca > Parasite Counting Analysis...\n"
                "peek\n"
                "dialog click 31\nfile " + load.string() + "\n"
                "peek\n"
                "dialog click 37\nfile " + save.string() + "\n"
                "peek\n"
                "dialog click 2\n");
  Play();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].texts[0], "<< No Folder Selected: Choose the folder of images for OK >>");
  EXPECT_EQ(seen[0].texts[1], "<< No Folder Selected: Choose where the results go for OK >>");
  EXPECT_TRUE(seen[0].fit) << "the hints are shown whole";
  EXPECT_FALSE(seen[0].ok);
  EXPECT_FALSE(seen[1].ok) << "the save folder is still missing";
  EXPECT_EQ(seen[1].texts[1], seen[0].texts[1]);
  EXPECT_TRUE(seen[2].ok);
  // The folders as the system names them, shortened toward 62 characters.
  EXPECT_TRUE(shownpaths::Shows(seen[2].texts[0], load.string(), 62));
  EXPECT_TRUE(shownpaths::Shows(seen[2].texts[1], save.string(), 62));
}

// Each limit of the veto rules stands on its rule's row: Min beside "too
// few nuclei", Max beside "too many nuclei", % beside the ambiguity rule.
TEST_F(Celldialogs, EveryVetoLimitStandsBesideItsRule) {
  DialogPtr d = GetNewDialog(8905, nullptr, nullptr);
  ASSERT_NE(d, nullptr);
  auto box = [&](SInt16 item) {
    SInt16 type;
    Handle h;
    Rect r;
    GetDialogItem(d, item, &type, &h, &r);
    return r;
  };
  for (const auto& [rule, label, field] : {std::tuple{8, 14, 15}, std::tuple{9, 17, 18}, std::tuple{10, 20, 21}}) {
    const Rect r = box(SInt16(rule));
    for (SInt16 item : {SInt16(label), SInt16(field)}) {
      const Rect b = box(item);
      const SInt32 mid = (SInt32(b.top) + b.bottom) / 2;
      EXPECT_TRUE(mid > r.top && mid < r.bottom) << "item " << item << " beside rule " << rule;
    }
  }
  DisposeDialog(d);
}

TEST_F(Celldialogs, WithoutNucleiTheNucleusRulesCannotBeChangedButKeepTheirValues) {
  ExcludeNuclei = false;
  dialogdrive::ClickItem(8);  // disabled
  dialogdrive::ClickItem(6);
  dialogdrive::ClickItem(1);
  EXPECT_EQ(Cellvetodialog(), 1);
  EXPECT_TRUE(Donvetol);
  EXPECT_FALSE(Dozveto);
  dialogdrive::ClickItem(7);
  dialogdrive::ClickItem(2);
  EXPECT_EQ(Cellvetodialog(), 2);
  EXPECT_TRUE(Docveto);
}

}  // namespace

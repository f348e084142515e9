// A session as a user has it, from the Brisca menu through the event
// script: a generated smear counted, then a folder tree of smears, then a
// particulate image analysed, and the blink comparator stepping through the
// smears and their maps, the folders of the run offered by itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cells/cellrun.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "morphology/blink.h"
#include "morphology/folderstats.h"
#include "morphology/mfarun.h"
#include "morphology/parasites.h"
#include "morphology/particulate.h"
#include "morphology/testing/smear.h"
#include "platform/frontend/testing/driver.h"
#include "shell/testing/start.h"

namespace fs = std::filesystem;

TEST(MorphologySession, SmearFolderTreeParticulateImageAndBlinkComparator) {
  cellstest::Startwithcellsmenu();
  const fs::path load = cellstest::Folder("SessionLoad"), save = cellstest::Folder("SessionSave");
  const fs::path one = cellstest::Folder("SessionOne");
  smear::Writergbtiff(one / "single.tif", smear::Make({2, 1, 0, 1}));
  smear::Writergbtiff(load / "s1.tif", smear::Make({1, 2, 1}, 440, 300));
  smear::Writergbtiff(load / "s2.tif", smear::Make({0, 1, 1}, 440, 300));
  drive::Script("menu Brisca > Parasite Counting Analysis...\n"
                "dialog click 31\n"
                "file " + load.string() + "\n"
                "dialog click 37\n"
                "file " + save.string() + "\n"
                "dialog click 43\n"  // TIFF maps instead of PICT
                "dialog click 1\n");
  Play();
  EXPECT_EQ(Folderparamean[0], 3.0) << "4 and 2";
  int maps = 0;
  for (const auto& e : fs::directory_iterator(save)) maps += e.path().extension() == ".tif";
  EXPECT_EQ(maps, 2) << "the maps of the folder, as TIFF";

  drive::Script("menu shift Brisca > Parasite Counting Analysis...\n"
                "dialog click 1\n"
                "file " + (one / "single.tif").string() + "\n");
  Play();
  EXPECT_EQ(Imageresult, 4);

  // With Shift held the menu names the single-image variants.
  drive::Script("menu shift Brisca > PMA For Single Image...\n"
                "dialog click 1\n"
                "file " + (one / "single.tif").string() + "\n");
  Play();
  EXPECT_FALSE(DoingBRISCA);
  ASSERT_NE(Mapinfo, nullptr);
  EXPECT_EQ(Mapinfo->Title.str().rfind("single", 0), 0u) << "the particulate map stays";

  // The comparator offers the run's folders: the smears and their maps,
  // which are named after the smear, a space and the count mark.
  drive::Script("menu Brisca > Blink Comparator\n"
                "dialog click 1\n"
                "key right\n"
                "key tab\n"
                "key escape\n");
  Play();
  EXPECT_FALSE(Doingblinkcomp);
  EXPECT_EQ(Info->Title.str(), "s2.tif") << "stepped to the second pair and toggled back to the smear";
  Stopprogram();
}

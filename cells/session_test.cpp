// A session as a user has it: the Brisca menu on the bar by its marker, the veto
// rules edited from its first item with Option, a curved object straightened
// with two clicks and a mosaic of cells counted, each from its menu.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "cells/straighten.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/settings.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

UInt8 ridge(SInt32 x, SInt32 y) {
  const double d = y - (100 + 40 * std::sin(x / 40.0));
  return x >= 20 && x < 236 ? UInt8(10 + 190 * std::exp(-d * d / 18)) : 10;
}

TEST(CellsSession, MenuOnTheBarVetoRulesStraighteningAndCellCount) {
  // The marker file in the data folder puts the menu on the bar at start-up.
  cellstest::Startwithcellsmenu();
  Setdefaultsettings();
  UnsavedResults = false;
  ASSERT_TRUE(Briscamenuon);

  dialogdrive::ClickItem(10);
  dialogdrive::TypeInItem(18, "33");
  dialogdrive::ClickItem(1);
  cellstest::Choose(kBriscaMenuID, 1, true);
  EXPECT_FALSE(Donpveto);
  EXPECT_EQ(Nvetohilimit, 33);

  PicInfo* src = cellstest::Newimage(256, 200, "wave", ridge);
  Play();
  Rect frame{};
  GetWindowBounds(src->Wptr, kWindowContentRgn, &frame);
  drive::Script("menu Analyze > Specialist > Straighten Curvilinear Object\n");
  drive::Click(SInt16(frame.left + 22), SInt16(frame.top + std::lround(100 + 40 * std::sin(22 / 40.0))));
  drive::Click(SInt16(frame.left + 233), SInt16(frame.top + std::lround(100 + 40 * std::sin(233 / 40.0))));
  Play();
  ASSERT_NE(Info, src);
  EXPECT_EQ(Info->Title.str(), "wave straight");
  EXPECT_TRUE(Straightenok);

  cellstest::Newimage(160, 160, "cornea", cellstest::Mosaic);
  Play();
  drive::Script("menu Brisca > Cornea Cell Count\n");
  Play();
  EXPECT_EQ(Info->Title.str(), "cornea cell sizes");
  EXPECT_GT(Mcount, 30);
  drive::Headless().clear();
  Setdefaultsettings();
  Stopprogram();
}

}  // namespace

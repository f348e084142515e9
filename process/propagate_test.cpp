// Propagate from the Options menu: table, calibrations and selection.
#include <gtest/gtest.h>

#include <string>

#include "platform/frontend/testing/driver.h"
#include "process/testing/processfixture.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

using Propagatecommand = ProcessCommand;

// One image, a, is the source throughout; b is an ordinary target and info one whose title bars it
// from selections only. The selection goes first, then calibrations and table, and the log is read
// last.
TEST_F(Propagatecommand, EveryPropertyToEveryImage) {
  PicInfo* b = image(8, 8, {}, "b.tif");
  PicInfo* info = image(8, 8, {}, "Info About b.tif");
  PicInfo* a = image(8, 8, {}, "a.tif");
  drive::Script("menu Options > Session Log\n");
  Play();
  ASSERT_NE(SessionLogInfo, nullptr);
  // Makes a the current image again after the log window opened, so that it is what gets
  // propagated.
  SelectWindow(a->Wptr);
  Play();
  Updateallmenus();
  EXPECT_FALSE(Commandconnected(kPropagateMenuID, 4)) << "Selection needs a selection";
  // Left 1, top 2, right 5, bottom 6: b must show the same left and bottom below.
  select(1, 2, 5, 6);
  Domenuitem(Propagatemenuh, 4);
  EXPECT_EQ(Info, a);
  EXPECT_TRUE(b->RoiShowing);
  EXPECT_EQ(b->RoiRect.left, 1);
  EXPECT_EQ(b->RoiRect.bottom, 6);
  EXPECT_FALSE(info->RoiShowing);
  a->XScale = a->YScale = 4.0;
  a->XYUnit = "nm";
  a->SpatiallyCalibrated = true;
  Domenuitem(Propagatemenuh, 2);
  EXPECT_EQ(b->XScale, 4.0);
  EXPECT_EQ(b->XYUnit.str(), "nm");
  EXPECT_TRUE(b->SpatiallyCalibrated);
  a->DensityFunction = 0;
  a->Coefficients[0] = 3;
  a->Coefficients[1] = 0.5;
  a->ZUnit = "pA";
  Domenuitem(Propagatemenuh, 3);
  EXPECT_EQ(b->DensityFunction, 0);
  EXPECT_EQ(b->Coefficients[1], 0.5);
  EXPECT_EQ(b->ZUnit.str(), "pA");
  a->LutStart = 40;
  a->LutEnd = 90;
  a->RedLut[7] = 77;
  Domenuitem(Propagatemenuh, 1);
  EXPECT_EQ(b->LutStart, 40);
  // The title that kept the selection away does not keep the table away.
  EXPECT_EQ(info->LutEnd, 90);
  EXPECT_EQ(b->RedLut[7], 77);
  EXPECT_EQ(Info, a);
  // Each propagation wrote its line in the session log.
  CharsHandle h = TEGetText(SessionLogInfo->hTE);
  const std::string log(*h, size_t((**SessionLogInfo->hTE).teLength));
  size_t at = 0;
  for (const char* line : {"Propagate ROI", "Propag XY Calib", "Propag Z Calib", "Propagate LUT"}) {
    // Each search starts at the previous hit, so the lines must also stand in the order the
    // commands ran: 4, 2, 3, 1.
    at = log.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << " in " << log;
  }
}

}  // namespace

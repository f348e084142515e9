// The Measurement Options dialog as a user answers it.
#include "measure/options.h"

#include <gtest/gtest.h>

#include "base/keys.h"
#include "display/clipboard.h"
#include "display/selections.h"
#include "display/undo.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

// Packs the menu into the high 16 bits and the item into the low 16. The command runs the modal
// dialog to its end, so the tests queue their clicks and typing before calling this.
void choose(SInt16 menu, SInt16 item) {
  Updateallmenus();
  Domenucommand((SInt32(menu) << 16) | item);
}

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    // The choice of 40,000 rows in one test would otherwise still be there for the next.
    Newmaxmeasurements = 0;
  }
  void TearDown() override { Stopprogram(); }
};

TEST_F(OptionsTest, OkKeepsTheChoicesAndRangesAreEnforced) {
  const UInt32 before = Measurements;
  const SInt16 width = FieldWidth;
  dialogdrive::ClickItem(5 + 9);  // integrated density
  dialogdrive::ClickItem(25);     // wand auto-measure
  dialogdrive::TypeInItem(31, "19");
  dialogdrive::TypeInItem(33, "4");
  dialogdrive::ClickItem(1);
  // 19 is beyond 18: OK is refused, saying so, until the width is mended.
  dialogdrive::ClickAlertItem(1);
  // The refused OK leaves the dialog open, so the script goes on in the same dialog.
  dialogdrive::TypeInItem(31, "17");
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 7);
  // A click toggles its kind, so the expected set is an exclusive or, whichever way kind 9 stood
  // before.
  EXPECT_EQ(Measurements, before ^ Measurementbit(9));
  EXPECT_TRUE(WandAutoMeasure);
  EXPECT_EQ(FieldWidth, 17);
  WandAutoMeasure = false;
  FieldWidth = width;
}

TEST_F(OptionsTest, CancelPutsEverythingBack) {
  const UInt32 before = Measurements;
  const bool holes = IncludeHoles, headings = ShowHeadings, fixed = Fixedprec;
  // Two kinds, the holes, the headings and the decimals' source: a sample from both the bit set
  // and the separate flags.
  for (SInt16 item : {5, 6, 24, 27, 34}) dialogdrive::ClickItem(item);
  dialogdrive::TypeInItem(31, "12");
  dialogdrive::ClickItem(2);
  choose(kAnalyzeMenuID, 7);
  EXPECT_EQ(Measurements, before);
  EXPECT_EQ(IncludeHoles, holes);
  EXPECT_EQ(ShowHeadings, headings);
  EXPECT_EQ(Fixedprec, fixed);
  EXPECT_NE(FieldWidth, 12);
}

// 40,000 is within the dialog's range of 1 to 100,000, so it is accepted, yet the limit in use
// must not move.
TEST_F(OptionsTest, MoreRowsWaitForTheNextStart) {
  const SInt32 rows = MaxMeasLong;
  dialogdrive::TypeInItem(29, "40000");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);  // the restart message
  choose(kAnalyzeMenuID, 7);
  EXPECT_EQ(MaxMeasLong, rows);
  EXPECT_EQ(Newmaxmeasurements, 40000);
}

TEST_F(OptionsTest, PointsKeepTheCentreUntilItIsSwitchedOff) {
  // Points without their kind is the state the dialog mends on opening, before it shows the boxes.
  Measurements &= ~Measurementbit(3);
  Npoints = 2;
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 7);
  EXPECT_TRUE(Measured(3));  // the points' columns stay
  EXPECT_EQ(Npoints, 2);
  // Item 8 is kind 3. The first visit left it on, so this one click switches it off and OK then
  // drops the points.
  dialogdrive::ClickItem(5 + 3);
  dialogdrive::ClickItem(1);
  choose(kAnalyzeMenuID, 7);
  EXPECT_FALSE(Measured(3));
  EXPECT_EQ(Npoints, 0);
}

}  // namespace

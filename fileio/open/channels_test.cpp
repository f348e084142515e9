#include "fileio/open/channels.h"

#include <gtest/gtest.h>

#include "state/activity.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "fileio/testing/fixture.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

class Channels : public FileioTest {
 protected:
  void TearDown() override {
    MultiImage[0] = MultiImage[1] = MultiImage[2] = 1;
    Browsing = Batch = Stacking = false;
    CustomImageData = "";
    MultiFails = 1;
    FileioTest::TearDown();
  }
};

TEST_F(Channels, ChoiceByNameOrNumber) {
  struct Case {
    SInt16 choice, n;
    const char* name;
    bool open;
  } cases[] = {{8, 1, "Height", true},    {8, 2, "height", true},     {8, 1, "Topography", false},
               {9, 3, "Phase", true},     {3, 1, "Amplitude", true},  {12, 1, "Height", false},
               {12, 2, "Phase", true},    {2, 1, "Height", false},    {10, 1, "Height", false},
               {15, 1, "Height", false},  {1, 4, "anything", true},   {17, 1, "Height", false}};
  for (const Case& c : cases) {
    MultiImage[0] = c.choice;
    EXPECT_EQ(Oktodisplay(c.n, Str255(c.name)), c.open) << c.choice << " " << c.name;
  }
  MultiImage[0] = 16;
  EXPECT_FALSE(Oktodisplay(1, "Error signal"));  // an empty custom text matches nothing
  CustomImageData = "rror";
  EXPECT_TRUE(Oktodisplay(1, "Error signal"));
}

TEST_F(Channels, BrowsingBatchAndStacking) {
  MultiImage[0] = 1;
  MultiImage[1] = 11;
  MultiImage[2] = 0;
  Batch = true;
  EXPECT_FALSE(Oktodisplay(1, "Height"));
  Browsing = true;  // browsing wins over a batch
  EXPECT_TRUE(Oktodisplay(1, "Height"));
  EXPECT_FALSE(Oktodisplay(2, "Height"));
  Browsing = Batch = false;
  Stacking = true;
  EXPECT_TRUE(Oktodisplay(1, "Height"));
  EXPECT_FALSE(Oktodisplay(2, "Phase"));
}

// MultiFails silences only a file whose channels the choice passed over; a
// file that had none to offer is always reported.
TEST_F(Channels, NoImageIsReportedOnlyWhenAsked) {
  FileSpec = Spec("scan.sxm");
  Numimagesloaded = 0;
  Messagestr = "";
  dialogdrive::ClickAlertItem(1);
  Alertifnoimagesloaded();  // no channel at all
  EXPECT_EQ(Messagestr.str(), "No images loaded from file \"scan.sxm\".");
  Messagestr = "";
  MultiImage[0] = 12;
  EXPECT_FALSE(Oktodisplay(1, "Height"));
  Alertifnoimagesloaded();  // passed over by the choice
  EXPECT_EQ(Messagestr.str(), "");
  MultiFails = 0;
  EXPECT_FALSE(Oktodisplay(1, "Height"));
  dialogdrive::ClickAlertItem(1);
  Alertifnoimagesloaded();
  EXPECT_EQ(Messagestr.str(), "No images loaded from file \"scan.sxm\".");
  // A choice made for another file, or before the open began, does not count.
  MultiFails = 1;
  Messagestr = "";
  EXPECT_FALSE(Oktodisplay(1, "Height"));
  Forgetdeclinedchannels();
  dialogdrive::ClickAlertItem(1);
  Alertifnoimagesloaded();
  EXPECT_EQ(Messagestr.str(), "No images loaded from file \"scan.sxm\".");
  EXPECT_FALSE(Oktodisplay(1, "Height"));
  FileSpec = Spec("other.sxm");
  dialogdrive::ClickAlertItem(1);
  Alertifnoimagesloaded();
  EXPECT_EQ(Messagestr.str(), "No images loaded from file \"other.sxm\".");
}

}  // namespace

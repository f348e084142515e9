// Closing changed images: the question, its answers and the keys and macro
// commands that skip it, through File > Close and the close box's routine.
#include "base/closing.h"

#include <gtest/gtest.h>

#include "base/keys.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "macro/macro.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/sessionlog.h"

namespace {

class Closing : public ::testing::Test {
 protected:
  void SetUp() override {
    Startshell();
    Macro = false;
    Macrocommand = 0;
  }
  void TearDown() override {
    drive::Headless().clear();
    Macro = false;
    Macrocommand = 0;
    while (Npics > 0) {
      PicInfo* p = Getinfoforwin(Picwindow[Npics]);
      p->Changes = false;
      Getridofwindow(p);
    }
  }
  static PicInfo* changedImage(const char* name) {
    EXPECT_TRUE(Newpicwindow(name, 40, 30));
    Info->Changes = true;
    return Info;
  }
};

TEST_F(Closing, AnswersToTheSaveQuestion) {
  PicInfo* p = changedImage("edited");
  dialogdrive::ClickItem(2);  // Cancel
  EXPECT_EQ(Closeawindow(p->Wptr), kCloseCancelled);
  EXPECT_EQ(Npics, 1);
  // Save keeps the window while the image is still marked changed.
  dialogdrive::ClickItem(1);
  EXPECT_EQ(Closeawindow(p->Wptr), kCloseCancelled);
  EXPECT_EQ(Npics, 1);
  EXPECT_TRUE(Getinfoforwin(p->Wptr)->Changes);
  dialogdrive::ClickItem(3);  // Don't Save
  EXPECT_EQ(Closeawindow(p->Wptr), kCloseGoOn);
  EXPECT_EQ(Npics, 0);
}

TEST_F(Closing, TheDisposeCommandsCloseWithoutAsking) {
  // No answer is queued: a question here would find none.
  for (SInt16 command : {kMacroDisposeCommand, kMacroDisposeAllCommand}) {
    PicInfo* b = changedImage("b");
    Macro = true;
    Macrocommand = command;
    EXPECT_EQ(Closeawindow(b->Wptr), kCloseGoOn) << command;
  }
  EXPECT_EQ(Npics, 0);
}

TEST_F(Closing, ClosingTheMiddleImageRenumbersTheRest) {
  EXPECT_TRUE(Newpicwindow("one", 20, 20));
  EXPECT_TRUE(Newpicwindow("two", 20, 20));
  PicInfo* two = Info;
  EXPECT_TRUE(Newpicwindow("three", 20, 20));
  PicInfo* three = Info;
  EXPECT_EQ(Closeawindow(two->Wptr), kCloseGoOn);
  EXPECT_EQ(Npics, 2);
  EXPECT_EQ(three->PicNumber, 2);
  EXPECT_EQ(Picwindow[2], three->Wptr);
}

}  // namespace

// Closing changed images: the question, its answers and the keys and macro
// commands that skip it, through File > Close and the close box's routine.
#include "display/closing.h"

#include <gtest/gtest.h>

#include "platform/navigation/navigation.h"

#include "base/keys.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "state/macro.h"
#include "display/drawing.h"
#include "measure/results.h"
#include "display/stackservices.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/sessionlog.h"

namespace {

// Runs the window-closing routine against real windows with its dialogs answered in advance. Each
// test opens windows, queues the answers a dialog will take, calls Closeawindow, then checks the
// returned code against the window count and globals. Macro and Macrocommand are shared program
// state that can suppress the question, so they are reset before and after every test.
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
    // Picwindow counts from 1, so Picwindow[Npics] is the last image. The loop ends only because
    // each removal lowers Npics.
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
  // Answers are queued before the call, since the question is asked and answered inside
  // Closeawindow.
  dialogdrive::ClickItem(2);  // Cancel
  EXPECT_EQ(Closeawindow(p->Wptr), kCloseCancelled);
  EXPECT_EQ(Npics, 1);
  // Save with the chooser cancelled keeps the window: the image is still changed.
  dialogdrive::ClickItem(1);
  nav::QueueFileDialogCancel();
  EXPECT_EQ(Closeawindow(p->Wptr), kCloseCancelled);
  // Zero left over shows that the chooser really opened and took the cancel, so the close did not
  // stop at the question.
  EXPECT_EQ(nav::PendingFileDialogAnswers(), 0u);
  EXPECT_EQ(Npics, 1);
  EXPECT_TRUE(Getinfoforwin(p->Wptr)->Changes);
  dialogdrive::ClickItem(3);  // Don't Save
  EXPECT_EQ(Closeawindow(p->Wptr), kCloseGoOn);
  EXPECT_EQ(Npics, 0);
}

TEST_F(Closing, TheDisposeCommandsCloseWithoutAsking) {
  // No answer is queued: a question here would find none.
  for (SInt16 command : {kMacroDisposeCommand, kMacroDisposeAllCommand}) {
    // Each pass needs a new image, because the one before is closed, and a changed one, because
    // only that would raise the question.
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
  // Image three moves from slot 3 to slot 2; its own number and the window table must agree.
  EXPECT_EQ(three->PicNumber, 2);
  EXPECT_EQ(Picwindow[2], three->Wptr);
}

TEST_F(Closing, OtherWindowsByKindAndTheCaptureWindowsByIdentity) {
  auto make = [](SInt16 kind, SInt16 left, SInt16 top) {
    const Rect b = MakeRect(top, left, SInt16(top + 80), SInt16(left + 120));
    WindowPtr w = NewCWindow(nullptr, &b, Str255("w").pascal(), true, 0, WindowPtr(-1), true, 0);
    SetWindowKind(w, kind);
    return w;
  };
  Resultswindow = make(97, 300, 300);
  EXPECT_EQ(Closeawindow(Resultswindow), kCloseGoOn);
  EXPECT_EQ(Resultswindow, nullptr);
  Histowindow = make(89, 300, 300);
  Closeawindow(Histowindow);
  EXPECT_EQ(Histowindow, nullptr);
  Plotwindow = make(105, 300, 300);
  Closeawindow(Plotwindow);
  EXPECT_EQ(Plotwindow, nullptr);
  // Kind 0 identifies nothing, so the window is matched through its global. Left 210 and top 130
  // differ, so swapped coordinates would show.
  Captureconwin = make(0, 210, 130);
  Closeawindow(Captureconwin);
  EXPECT_EQ(Captureconwin, nullptr);
  EXPECT_EQ(CaptureConLeft, 210);
  EXPECT_EQ(CaptureConTop, 130);
  // Windows of kinds closing does not handle stay.
  WindowPtr lut = make(91, 300, 300);
  Closeawindow(lut);
  EXPECT_EQ(GetWindowKind(lut), 91);
  // TearDown removes only images, so this window is disposed of here.
  DisposeWindow(lut);
}

}  // namespace

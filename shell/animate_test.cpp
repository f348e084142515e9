/*
 * Checks the selection outline on a 64 by 48 image: its pen width, switching it on and off by
 * menu, and its moving ants. The fixture starts the shell and opens the window. The outline tests
 * then work through menu commands, Animateroi and main loop passes, and read the image record,
 * Patindex and Roiupdatetime.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/undo.h"
#include "platform/frontend/testing/driver.h"
#include "shell/animate.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

namespace {

class Outline : public ::testing::Test {
 protected:
  void SetUp() override {
    Startshell();
    Allocatebuffers();
    ASSERT_TRUE(Newpicwindow("outline", 64, 48));
    image = Info;
  }
  void TearDown() override {
    // Finished is raised only for the length of the close; left true, it would look to later tests
    // like a quit under way.
    Finished = true;
    Closeawindow(image->Wptr);
    Finished = false;
  }
  PicInfo* image = nullptr;
};

TEST(OutlinePen, ScaledToFitImagesGetAThickerPen) {
  EXPECT_EQ(Outlinepensize(0.25), 6);
  EXPECT_EQ(Outlinepensize(0.5), 4);
  EXPECT_EQ(Outlinepensize(1.0), 1);
  EXPECT_EQ(Outlinepensize(0.0), 1);
}

TEST_F(Outline, SelectAllTwiceRemovesTheSelection) {
  Domenuitem(Editmenuh, 14);
  ASSERT_TRUE(image->RoiShowing);
  EXPECT_EQ(image->RoiRect.right, 64);
  EXPECT_EQ(image->RoiRect.bottom, 48);
  Domenuitem(Editmenuh, 14);
  EXPECT_FALSE(image->RoiShowing);
}

TEST_F(Outline, AnimationLeavesThePixelsCleanAndStopsWhenSlow) {
  Domenuitem(Editmenuh, 14);
  ASSERT_TRUE(image->RoiShowing);
  std::vector<UInt8> before(image->PixelBase, image->PixelBase + image->ImageSize);
  for (SInt16 phase = 0; phase < 3; ++phase) {
    const SInt16 p0 = Patindex;
    Animateroi();
    // The phase runs from 0 to 7 and wraps, so 7 is followed by 0.
    EXPECT_EQ(Patindex, (p0 + 1) % 8);
    EXPECT_EQ(std::memcmp(before.data(), image->PixelBase, before.size()), 0) << "the outline stayed in the image";
  }

  // An idle pass redraws only while the last redraw took under 30 ticks.
  // The mouse tracking of every pass polls too: enough input for the passes below.
  for (int i = 0; i < 40; ++i) drive::Wait(1);
  // A pass that handles an event need not count as idle, so passes are run until Idlepasses moves.
  auto idlePass = [] {
    const UInt32 n = Idlepasses;
    while (Idlepasses == n) Mainlooppass();
  };
  idlePass();  // the window's activate and update events come first
  // 30 is the first value that stops the redraw, so the phase must stay; 29 still lets it move by
  // one.
  Roiupdatetime = 30;
  const SInt16 p0 = Patindex;
  idlePass();
  EXPECT_EQ(Patindex, p0);
  Roiupdatetime = 29;
  idlePass();
  EXPECT_EQ(Patindex, (p0 + 1) % 8);
  EXPECT_LT(Roiupdatetime, 30);
}

}  // namespace

// The read-outs the mouse gives over the histogram and LUT windows, as the
// idle pass shows them.
#include <gtest/gtest.h>

#include <vector>

#include "base/infowindow.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "measure/readouts.h"
#include "platform/frontend/testing/driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/dispatch.h"
#include "shell/floating.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

class Readouts : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
  static Rect contentOf(WindowPtr w) {
    Rect r;
    GetWindowBounds(w, kWindowContentRgn, &r);
    return r;
  }
  static std::vector<UInt32> infoPixels() {
    const Rect r = contentOf(Infowindow);
    PixMap& pm = **QDScreenPixMap();
    std::vector<UInt32> v;
    for (SInt32 y = r.top; y < r.bottom; ++y)
      for (SInt32 x = r.left; x < r.right; ++x) v.push_back(reinterpret_cast<UInt32*>(pm.baseAddr + size_t(y) * pm.rowBytes)[x]);
    return v;
  }
  // The mouse comes to rest at (h, v) and the idle pass shows what is there.
  static std::vector<UInt32> restAt(SInt16 h, SInt16 v) {
    drive::Move(h, v);
    Play();
    Idlepass();
    return infoPixels();
  }
};

// The magnified histogram (two pixels a level, as start-up has it) reads
// out the level under the mouse, not twice it.
TEST_F(Readouts, TheHistogramReadsTheLevelUnderTheMouse) {
  ASSERT_EQ(HistoMag, 2);
  ASSERT_TRUE(Newpicwindow("levels", 40, 20));
  for (SInt32 k = 0; k < 40 * 20; ++k) Info->PixelBase[k] = char(k < 300 ? 30 : 60);
  Domenuitem(Analyzemenuh, 4);
  ASSERT_NE(Histowindow, nullptr);
  const Rect h = contentOf(Histowindow);
  const std::vector<UInt32> shown = restAt(SInt16(h.left + 2 * 30), SInt16(h.top + 20));
  Showhistogramvalues(30);
  EXPECT_EQ(infoPixels(), shown) << "level 30 and its count";
  Showhistogramvalues(60);
  EXPECT_NE(infoPixels(), shown);
}

// Over the LUT window the Info window shows the level under the mouse and
// its colour.
TEST_F(Readouts, TheLutWindowReadsTheLevelUnderTheMouse) {
  ASSERT_TRUE(Newpicwindow("lut", 40, 20));
  const Rect l = contentOf(Lutwindow);
  const std::vector<UInt32> shown = restAt(SInt16(l.left + 5), SInt16(l.top + 77));
  EXPECT_EQ(Xlabel.view(), "Index:");
  EXPECT_EQ(Ylabel.view(), "  RGB:");
  Showrgbvalues(77);
  EXPECT_EQ(infoPixels(), shown);
  Showrgbvalues(78);
  EXPECT_NE(infoPixels(), shown);
}

}  // namespace

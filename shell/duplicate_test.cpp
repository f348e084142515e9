// File > Duplicate by the front window: images, the histogram and the plots.
#include <gtest/gtest.h>

#include "display/closing.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "platform/menus/menus.h"
#include "plots/plotwindow.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

class Duplicating : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override {
    // The plot and histogram windows outlive the images: closed as a person closes them.
    for (WindowPtr w : {Plotwindow, Histowindow})
      if (w) Closeawindow(w);
    Stopprogram();
  }
  static bool enabled() {
    Updateallmenus();
    return IsMenuItemEnabled(Filemenuh, 13);
  }
  // The copy holds a picture: not all of its pixels are alike.
  static bool drawn(const PicInfo* p) {
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x)
        if (p->PixelBase[y * p->RowBytes + x] != p->PixelBase[0]) return true;
    return false;
  }
  static Rect portOf(WindowPtr w) {
    Rect r;
    GetWindowPortBounds(w, &r);
    return r;
  }
};

TEST_F(Duplicating, TheHistogramAndThePlotsDuplicateAsPicturesAndNothingWithoutAWindow) {
  EXPECT_FALSE(enabled()) << "no window";
  ASSERT_TRUE(Newpicwindow("levels", 60, 40));
  for (SInt32 k = 0; k < 60 * 40; ++k) Info->PixelBase[k] = char(k % 60 * 4);
  PicInfo* image = Info;
  EXPECT_TRUE(enabled());

  Domenuitem(Analyzemenuh, 4);  // the histogram window comes to the front
  ASSERT_NE(Histowindow, nullptr);
  ASSERT_EQ(Currentwindow(), 89);
  EXPECT_TRUE(enabled());
  const SInt16 before = SInt16(Npics);
  Domenuitem(Filemenuh, 13);
  ASSERT_EQ(Npics, before + 1);
  EXPECT_EQ(Info->Title.str(), "Copy of Histogram");
  EXPECT_EQ(Info->ImageWidth, portOf(Histowindow).right - portOf(Histowindow).left);
  EXPECT_EQ(Info->DensityFunction, 10);
  EXPECT_TRUE(drawn(Info));

  // A line across the image and its profile plot.
  SelectWindow(image->Wptr);
  Info = image;
  image->RoiType = 3;
  image->LineX1 = 5;
  image->LineY1 = 20;
  image->LineX2 = 55;
  image->LineY2 = 20;
  image->RoiShowing = true;
  Domenuitem(Analyzemenuh, 5);
  ASSERT_NE(Plotwindow, nullptr);
  ASSERT_EQ(Currentwindow(), 90);
  EXPECT_TRUE(enabled());
  Domenuitem(Filemenuh, 13);
  ASSERT_EQ(Npics, before + 2);
  EXPECT_EQ(Info->Title.str(), "Copy of Profile");
  EXPECT_EQ(Info->ImageWidth, portOf(Plotwindow).right - portOf(Plotwindow).left);
  EXPECT_TRUE(drawn(Info));
}

}  // namespace

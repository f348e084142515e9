// Display Axes from the scanning-probe Image menu: the framed copy, its
// ticks and labels, the look-up-table bar with Option, and the refusal to
// frame a framed copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "base/prompts.h"
#include "display/newwindow.h"
#include "measure/calibration.h"
#include "process/axes.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/specialmenus.h"
#include "text/sessionlog.h"

namespace {

class Axes : public ProcessCommand {
 protected:
  void SetUp() override {
    ProcessCommand::SetUp();
    Domenuitem(Optionsmenuh, 20);  // a session log to write to
    CurrentSize = 12;
  }
  static UInt8 at(const PicInfo* p, SInt32 x, SInt32 y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); }
  // Rows of column x (or columns of row y) from a to b that hold ink.
  static SInt32 inkdown(const PicInfo* p, SInt32 x, SInt32 a, SInt32 b) {
    SInt32 n = 0;
    for (SInt32 y = a; y <= b; ++y) n += at(p, x, y) != 0;
    return n;
  }
  static bool inkin(const PicInfo* p, SInt32 left, SInt32 top, SInt32 right, SInt32 bottom) {
    for (SInt32 y = top; y < bottom; ++y)
      for (SInt32 x = left; x < right; ++x)
        if (at(p, x, y) != 0) return true;
    return false;
  }
  std::vector<UInt8> ramp() {
    std::vector<UInt8> px(256 * 256);
    for (SInt32 y = 0; y < 256; ++y)
      for (SInt32 x = 0; x < 256; ++x) px[size_t(y * 256 + x)] = UInt8(1 + (x + y) % 200);
    return px;
  }
};

TEST_F(Axes, FramedCopyWithTicksAtTheCalibratedSteps) {
  const auto px = ramp();
  PicInfo* src = image(256, 256, px, "terraces.tif");
  Logstr = "";
  Domenuitem(Spmimagesh, 11);
  PicInfo* p = Info;
  ASSERT_NE(p, src);
  EXPECT_EQ(p->Title.str(), "terraces+axes.tif");
  EXPECT_EQ(p->ImageWidth, 382);
  EXPECT_EQ(p->ImageHeight, 342);
  EXPECT_NE(Logstr.str().find("Display Axes"), std::string::npos);
  EXPECT_EQ(Logstr.str().find("LUT"), std::string::npos);
  // The image at (63, 43) inside a frame two pixels wide.
  for (SInt32 y = 2; y < 254; y += 17)
    for (SInt32 x = 2; x < 254; x += 13) ASSERT_EQ(at(p, 63 + x, 43 + y), px[size_t(y * 256 + x)]);
  EXPECT_EQ(at(p, 63, 43), 255);
  EXPECT_EQ(at(p, 64, 100), 255);
  EXPECT_EQ(at(p, 65, 100), px[size_t(57 * 256 + 2)]);
  // X ticks at 0, 50, ... 250: columns 63, 113, ... 313, rows 301 to 306.
  for (SInt32 x = 63; x <= 313; x += 50) EXPECT_EQ(inkdown(p, x, 301, 306), 6) << x;
  EXPECT_EQ(inkdown(p, 88, 301, 306), 0);
  EXPECT_EQ(inkdown(p, 363, 301, 306), 0);  // 300 is past the width
  // Y ticks from row 298 upward, columns 55 to 60.
  for (SInt32 y = 298; y >= 48; y -= 50) EXPECT_TRUE(at(p, 55, y) && at(p, 60, y)) << y;
  EXPECT_FALSE(at(p, 55, 273));
  // Labels below the x ticks and left of the y ticks.
  EXPECT_TRUE(inkin(p, 50, 310, 80, 330));
  EXPECT_TRUE(inkin(p, 20, 290, 50, 305));
  // Nothing right of the image without the bar.
  EXPECT_FALSE(inkin(p, 63 + 256 + 2, 43, 382, 299));

  // The framed copy cannot be framed again.
  std::string text;
  answeralert(1, text);
  const SInt16 before = Npics;
  Domenuitem(Spmimagesh, 11);
  EXPECT_EQ(text, "Axes cannot be added to an image twice.");
  EXPECT_EQ(Npics, before);
}

TEST_F(Axes, OnlyTheStepsThatFitEachAxis) {
  // 100 units wide, 10 high: the step of 20 leaves the y axis only its 0.
  image(100, 10, std::vector<UInt8>(1000, 9));
  Domenuitem(Spmimagesh, 11);
  PicInfo* p = Info;
  const SInt32 t = 63, u = 43;
  SInt32 yticks = 0;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) yticks += at(p, t - 8, y) != 0;
  EXPECT_EQ(yticks, 1);
  SInt32 xticks = 0;
  for (SInt32 x = 0; x < p->ImageWidth; ++x) xticks += at(p, x, u + 10 + 4) != 0;
  EXPECT_EQ(xticks, 6);  // 0, 20, ..., 100
}

TEST_F(Axes, TheBarWithOptionIsLabelledWhereverItsValuesLie) {
  struct Case {
    double c0, c1;  // linear calibration
  };
  const Case cases[] = {{0, 1}, {100000, 10.0 / 253}};
  for (const Case& c : cases) {
    PicInfo* src = image(256, 256, ramp());
    src->DensityFunction = 0;
    src->NCoefficients = 2;
    src->Coefficients[0] = c.c0 - c.c1;  // pixel value 1 at c0
    src->Coefficients[1] = c.c1;
    src->ZUnit = "nm";
    Generatevalues();
    Logstr = "";
    OptionKeyWasDown = true;
    Domenuitem(Spmimagesh, 11);
    PicInfo* p = Info;
    ASSERT_NE(p, src);
    EXPECT_EQ(p->ImageWidth, 430);
    EXPECT_NE(Logstr.str().find("Display Axes + LUT"), std::string::npos);
    const SInt32 bar = 63 + 256 + 20;
    // The frame, then the grey ramp from the table's first index at the top.
    EXPECT_EQ(at(p, bar, 100), 255);
    EXPECT_LT(at(p, bar + 10, 45), at(p, bar + 10, 296));
    // Ticks right of the bar, with their labels.
    SInt32 ticks = 0;
    for (SInt32 y = 43; y < 299; ++y) ticks += at(p, bar + 22, y) != 0;
    EXPECT_GE(ticks, 2) << c.c0;
    EXPECT_TRUE(inkin(p, bar + 32, 43, 430, 299)) << c.c0;
    // The density unit above the bar.
    EXPECT_TRUE(inkin(p, bar, 20, bar + 20, 43));
  }
}

}  // namespace

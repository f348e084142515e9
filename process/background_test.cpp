// Rolling-ball and rolling-disk background subtraction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/testing/dialog_driver.h"
#include "process/background.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

// Item 3 changes its values between radius 15 and 16 in both modes, so both sides of that edge are
// listed. The item 4 row expects 20 and 4 even with faster off.
TEST(Background, ParametersByItemAndMode) {
  struct Row {
    SInt16 item;
    SInt32 radius;
    bool faster;
    SInt32 trim, shrink;
  };
  const Row rows[] = {{1, 50, true, 20, 4}, {1, 50, false, 10, 2}, {2, 50, false, 10, 2}, {3, 16, true, 20, 8},
                      {3, 15, true, 16, 4}, {3, 15, false, 12, 2}, {3, 16, false, 16, 4}, {4, 50, false, 20, 4}};
  for (const Row& r : rows) {
    const Rollingparams p = Rollingparamsfor(r.item, r.radius, r.faster);
    EXPECT_EQ(p.trim, r.trim) << r.item << " " << r.radius;
    EXPECT_EQ(p.shrink, r.shrink) << r.item << " " << r.radius;
  }
}

// A bare image without padding, so the row stride is w. plane() points into px, so the Img must
// outlive the plane and px must not be resized meanwhile.
struct Img {
  SInt32 w, h;
  std::vector<UInt8> px;
  Pixelplane plane() { return Pixelplane{px.data(), w, w, h}; }
  UInt8 at(SInt32 x, SInt32 y) const { return px[size_t(y * w + x)]; }
};

// The ramp rises by 1 per column and 1 per two rows, up to 40 + 63 + 31 = 134. The spot peaks at
// 189, so no value wraps in a byte.
Img rampwithspot() {
  Img m{64, 64, std::vector<UInt8>(64 * 64)};
  for (SInt32 y = 0; y < 64; ++y)
    for (SInt32 x = 0; x < 64; ++x) m.px[size_t(y * 64 + x)] = UInt8(40 + x + y / 2);
  for (SInt32 y = 30; y < 34; ++y)
    for (SInt32 x = 30; x < 34; ++x) m.px[size_t(y * 64 + x)] = UInt8(m.at(x, y) + 100);
  return m;
}

TEST(Background, SpotSurvivesRampGoes) {
  Img m = rampwithspot();
  // Radius 20 without faster means shrink 4. The spot covers pixels 30 to 33 and so straddles
  // cells 7 and 8, each of which also holds ramp pixels for the minimum to find.
  ASSERT_TRUE(Rollingball2d(m.plane(), MakeRect(0, 0, 64, 64), Rollingparamsfor(3, 20, false), false));
  EXPECT_GE(m.at(31, 31), 80) << "the spot keeps most of its height";
  for (SInt32 x : {5, 20, 50}) EXPECT_LE(m.at(x, 50), 12) << x;
  Img flat{40, 40, std::vector<UInt8>(1600, 100)};
  Img kept = flat;
  ASSERT_TRUE(Rollingball2d(flat.plane(), MakeRect(0, 0, 40, 40), Rollingparamsfor(3, 20, false), false));
  EXPECT_EQ(flat.px, std::vector<UInt8>(1600, 0));
  // Expecting 100 at each pixel checks the extrapolated border strips along with the rolled
  // middle.
  ASSERT_TRUE(Rollingball2d(kept.plane(), MakeRect(0, 0, 40, 40), Rollingparamsfor(3, 20, false), true));
  EXPECT_EQ(kept.px, std::vector<UInt8>(1600, 100)) << "the background itself";
  // Two pixels at shrink 8 make 0 cells, so the roll is skipped and the background stays 0.
  Img tiny{2, 1, {7, 9}};
  ASSERT_TRUE(Rollingball2d(tiny.plane(), MakeRect(0, 0, 1, 2), Rollingparamsfor(3, 50, true), false));
  EXPECT_EQ(tiny.px, (std::vector<UInt8>{7, 9})) << "too small to shrink: nothing to take away";
}

TEST(Background, DiskAlongRows) {
  Img m = rampwithspot();
  ASSERT_TRUE(Rollingdisk1d(m.plane(), MakeRect(0, 0, 64, 64), Rollingparamsfor(1, 20, false), true));
  EXPECT_GE(m.at(31, 31), 80);
  EXPECT_LE(m.at(10, 10), 6);
  // A radius below the shrink factor follows the line's minima.
  Img f{32, 2, std::vector<UInt8>(64, 60)};
  // 1 / 2 leaves a disk radius of 0: the grid is the minimum, 60, the end slopes are 0, and 60 -
  // 60 clears the line.
  ASSERT_TRUE(Rollingdisk1d(f.plane(), MakeRect(0, 0, 2, 32), Rollingparamsfor(1, 1, false), true));
  EXPECT_EQ(f.px, std::vector<UInt8>(64, 0));
}

TEST(Background, StopLeavesThePlaneAlone) {
  Img m = rampwithspot();
  const auto before = m.px;
  // The polls at 0, 3, 6 and 10 pass and the one at 20 stops the run, after smoothing and
  // shrinking but before the roll.
  EXPECT_FALSE(Rollingball2d(m.plane(), MakeRect(0, 0, 64, 64), Rollingparamsfor(3, 20, false), false,
                             [](SInt32 pct, const char*) { return pct < 20; }));
  EXPECT_EQ(m.px, before);
}

using Backgroundcommand = ProcessCommand;

TEST_F(Backgroundcommand, BallFromTheMenuOnASelectionThenUndo) {
  std::vector<UInt8> in(64 * 64);
  for (SInt32 y = 0; y < 64; ++y)
    for (SInt32 x = 0; x < 64; ++x) in[size_t(y * 64 + x)] = UInt8(40 + x);
  PicInfo* p = image(64, 64, in);
  // 48 pixels a side still give 6 cells at the largest shrink, 8, so the ball does roll.
  select(8, 8, 56, 56);
  Domenuitem(Backgroundmenuh, 3);
  auto out = pixels(p);
  EXPECT_EQ(out[0], in[0]) << "outside the selection";
  // The input here is 40 + 30 = 70, nearly all of it background.
  EXPECT_LT(out[size_t(30 * 64 + 30)], 15);
  undo();
  // Also means that item 4 below starts from the original pixels, not from a subtracted image.
  EXPECT_EQ(pixels(p), in);
  Domenuitem(Backgroundmenuh, 4);  // rows, then columns
  EXPECT_LT(pixels(p)[size_t(30 * 64 + 30)], 15);
}

// Undo brings back the height calibration the command had to drop, with the
// pixels, after each of the four subtractions.
TEST_F(Backgroundcommand, UndoBringsBackTheCalibrationTheCommandDropped) {
  std::vector<UInt8> in(48 * 48);
  // The step of 9 per row within each group of five gives the column runs something to change; the
  // peak is 30 + 47 + 36 = 113.
  for (SInt32 y = 0; y < 48; ++y)
    for (SInt32 x = 0; x < 48; ++x) in[size_t(y * 48 + x)] = UInt8(30 + x + (y % 5) * 9);
  PicInfo* p = image(48, 48, in);
  for (SInt16 item = 1; item <= 4; ++item) {
    SCOPED_TRACE(item);
    // A linear height calibration of 0.5 per level from -20.
    p->DensityFunction = 0;
    p->NCoefficients = 2;
    p->Coefficients[0] = -20;
    p->Coefficients[1] = 0.5;
    std::string warned;
    // The answer must be in place before the command, because the alert comes up while it runs.
    answeralert(1, warned);
    Domenuitem(Backgroundmenuh, item);
    EXPECT_EQ(warned, "This operation will result in loss of density calibration.");
    EXPECT_EQ(p->DensityFunction, 10);
    EXPECT_NE(pixels(p), in);
    undo();
    // Matters for the next round too, which reuses this image with another item.
    EXPECT_EQ(pixels(p), in);
    EXPECT_EQ(p->DensityFunction, 0) << "the calibration comes back";
    EXPECT_EQ(p->Coefficients[0], -20);
    EXPECT_EQ(p->Coefficients[1], 0.5);
  }
}

TEST_F(Backgroundcommand, RadiusAndFasterItems) {
  image(8, 8, std::vector<UInt8>(64, 0));
  // A radius out of 1..319 is refused, saying so; the prompt stays for a cancel.
  dialogdrive::TypeInItem(3, "320");
  dialogdrive::ClickItem(1);
  std::string said;
  answeralert(1, said);
  // Cancels the prompt that is still open after the refusal, so the radius stays 50.
  dialogdrive::ClickItem(2);
  Domenuitem(Backgroundmenuh, Menu::Background::SetRadius);
  EXPECT_EQ(BallRadius, 50);
  EXPECT_NE(said.find("\"320\" is out of range. Please enter a whole number from 1 to 319"), std::string::npos) << said;
  dialogdrive::TypeInItem(3, "12");
  dialogdrive::ClickItem(1);
  Domenuitem(Backgroundmenuh, Menu::Background::SetRadius);
  EXPECT_EQ(BallRadius, 12);
  Domenuitem(Backgroundmenuh, Menu::Background::FasterBackgroundSubtraction);
  EXPECT_FALSE(FasterBackgroundSubtraction);
  // The menu text carries the radius, so it has to be rebuilt before it is read.
  Updateallmenus();
  Str255 t;
  GetMenuItemText(Backgroundmenuh, Menu::Background::SetRadius, t);
  EXPECT_EQ(t.str(), "Set Radius [12]\xC9");
  // This second toggle and the line after it put the shared settings back, as they outlive the
  // test.
  Domenuitem(Backgroundmenuh, Menu::Background::FasterBackgroundSubtraction);
  BallRadius = 50;
}

}  // namespace

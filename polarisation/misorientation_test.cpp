// Misorientation and orientation-gradient images made from the Kestra menu
// on KVP stacks of known orientations.
#include "polarisation/misorientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "display/records.h"
#include "display/stackinfo.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/menus/menus.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestra.h"
#include "display/slicepixels.h"
#include "polarisation/testing/kvpstack.h"
#include "shell/dispatch.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

// Pixel (x, y) is byte y * 24 + x, so bytes 5 and 6 in the first test lie in the top row.
constexpr SInt32 W = 24, H = 10;

// Drives the real menu commands and judges the image they leave in Info.
class Misorientation : public Kvptest {
 protected:
  // The front image after the menu command, nil when the command made none.
  // answer queues the replies to a dialog the command opens.
  PicInfo* choose(const std::string& path, void (*answer)() = nullptr) {
    // The count of open images tells a command that made something from one that was cancelled,
    // since Info is set in both cases. The replies are queued before Play runs the events.
    const SInt16 before = Npics;
    std::string why;
    EXPECT_TRUE(ChooseMenuItem(path, why)) << path << ": " << why;
    if (answer) answer();
    Play();
    return Npics > before ? Info : nullptr;
  }
};

// The angle between two axes as the textbook has it, in degrees.
double axisAngle(int a1, int i1, int a2, int i2) {
  // Works from the vectors with the C library, without the program's sine and arccosine tables.
  // The absolute value makes opposite directions the same axis, and the cap at 1 keeps rounding
  // from giving acos an argument it has no result for.
  const double r = M_PI / 180;
  const double d = std::sin(i1 * r) * std::cos(a1 * r) * std::sin(i2 * r) * std::cos(a2 * r) +
                   std::sin(i1 * r) * std::sin(a1 * r) * std::sin(i2 * r) * std::sin(a2 * r) +
                   std::cos(i1 * r) * std::cos(i2 * r);
  return std::acos(std::min(1.0, std::fabs(d))) / r;
}

TEST_F(Misorientation, TheFixedReferencesGiveTheirTitlesAndAngles) {
  std::vector<UInt8> az(W * H), inc(W * H);
  // The remainder by 181 keeps both angles within 0..180, so byte 6, set below, is the one invalid
  // inclination.
  for (int i = 0; i < W * H; ++i) az[size_t(i)] = UInt8(i * 7 % 181), inc[size_t(i)] = UInt8(i * 13 % 181);
  az[5] = 17, inc[5] = 30;
  inc[6] = 200;  // not an inclination: misorientation 0
  PicInfo* k = openKvp(W, H, az, inc);
  ASSERT_TRUE(k && Isazinc());
  struct Case {
    const char* item;
    int raz, rinc;
    const char* title;
  } cases[] = {{"Az=0° Inc=90°", 0, 90, "g1.MOI-N"},
               {"Az=90° Inc=90°", 90, 90, "g1.MOI-E"},
               {"Az=0° Inc=0°", 0, 0, "g1.MOI-H"}};
  for (const Case& c : cases) {
    // The image made in the previous round is current by now, so the stack is put back before the
    // next command.
    Info = k;
    PicInfo* m = choose(std::string("Kestra > Misorientation Images > ") + c.item);
    ASSERT_TRUE(m) << c.item;
    EXPECT_EQ(m->Title.str(), c.title);
    EXPECT_EQ(m->KestraKind, kKindMOI);
    EXPECT_EQ(k->KestraLinks[kMOIinfo], m) << "the newest MOI is the stack's";
    EXPECT_EQ(m->KestraLinks[kAzIncStack], k);
    EXPECT_TRUE(m->Changes);
    EXPECT_EQ(m->DensityFunction, 0);
    EXPECT_EQ(m->Coefficients[1], 1.0);
    const auto px = Slicebytes(m, 1);
    for (int i = 0; i < W * H; ++i) {
      // The formula would still give an angle here, 20 degrees for inclination 200 against the
      // vertical, while the program gives 0 for an invalid pair.
      if (inc[size_t(i)] > 180) {
        EXPECT_EQ(px[size_t(i)], 0);
        continue;
      }
      EXPECT_NEAR(px[size_t(i)], axisAngle(az[size_t(i)], inc[size_t(i)], c.raz, c.rinc), 1.0) << c.title << " " << i;
    }
    // Against the vertical the angle is the inclination itself, so byte 5 with inclination 30 must
    // give exactly 30.
    if (c.rinc == 0) { EXPECT_EQ(px[5], 30); }
  }
  // The stack is left on its first slice after all three images.
  EXPECT_EQ(k->StackInfo->CurrentSlice, 1);
}

TEST_F(Misorientation, ATypedReferenceNamesItsAngles) {
  PicInfo* k = openKvp(W, H, std::vector<UInt8>(W * H, 45), std::vector<UInt8>(W * H, 54));
  ASSERT_TRUE(k);
  // Item 8 takes the azimuth, item 9 the inclination, and item 1 accepts them.
  PicInfo* m = choose("Kestra > Misorientation Images > Specify Direction...", [] {
    dialogdrive::TypeInItem(8, "45");
    dialogdrive::TypeInItem(9, "54");
    dialogdrive::ClickItem(1);
  });
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Title.str(), "g1.MOI-45\xA1/54\xA1");
  // Every pixel has the reference's own orientation, so the dot product is 1 and the angle 0.
  EXPECT_EQ(Slicebytes(m, 1), std::vector<UInt8>(W * H, 0));
  // Cancel makes nothing.
  Info = k;
  EXPECT_EQ(choose("Kestra > Misorientation Images > Specify Direction...", [] { dialogdrive::ClickItem(2); }), nullptr);
}

// A direction out of range is refused by name (it was clamped to the
// nearest end without a word); the dialog stays open.
TEST_F(Misorientation, ATypedReferenceOutOfRangeIsRefused) {
  PicInfo* k = openKvp(W, H, std::vector<UInt8>(W * H, 45), std::vector<UInt8>(W * H, 54));
  ASSERT_TRUE(k);
  struct Case {
    SInt16 item;
    const char* typed;
    const char* said;
  } cases[] = {
      {9, "200", "\"200\" is out of range. Please enter a whole number from 0 to 180 for the inclination."},
      {9, "-1", "\"-1\" is out of range. Please enter a whole number from 0 to 180 for the inclination."},
      {8, "361", "\"361\" is out of range. Please enter a whole number from 0 to 360 for the azimuth."},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the count of one below belongs to this case alone.
    Kestraalerts().clear();
    Info = k;
    // choose takes a plain function pointer, which a capturing lambda cannot become. The static
    // pointer carries the current case into the lambda instead.
    static const Case* now;
    now = &c;
    EXPECT_EQ(choose("Kestra > Misorientation Images > Specify Direction...", [] {
                dialogdrive::TypeInItem(now->item, now->typed);
                dialogdrive::ClickItem(1);
                Notealerts(1);
                // The refused entry leaves the dialog open, so Cancel has to close it; that is
                // also why no image results.
                dialogdrive::ClickItem(2);
              }),
              nullptr)
        << c.typed;
    ASSERT_EQ(Kestraalerts().size(), 1u) << c.typed;
    EXPECT_EQ(Kestraalerts()[0], c.said);
  }
}

// No pole figure has been made here, so the mode pair is still invalid and its item shows dashes
// and is disabled.
TEST_F(Misorientation, TheMeanAndModeItemsFollowTheirPairs) {
  PicInfo* k = openKvp(W, H, std::vector<UInt8>(W * H, 10), std::vector<UInt8>(W * H, 20));
  ASSERT_TRUE(k);
  Updateallmenus();
  Str255 t;
  GetMenuItemText(Kestramoih, Menu::KestraMoi::ModeAzInc, t);
  EXPECT_EQ(t.str(), "Mode Az=-\xA1 Inc=-\xA1");
  EXPECT_FALSE(IsMenuItemEnabled(Kestramoih, Menu::KestraMoi::ModeAzInc));
  EXPECT_FALSE(IsMenuItemEnabled(Kestramoih, Menu::KestraMoi::MeanAzInc));
  // The start-up pair and a reference past 360 make nothing.
  const SInt16 open = Npics;
  // Makemoi refuses both pairs before it touches anything, so the image count and Info must be
  // unchanged.
  EXPECT_EQ(Makemoi(Maxpfazi, Maxpfinc), nullptr);
  EXPECT_EQ(Makemoi(361, 0), nullptr);
  EXPECT_EQ(Npics, open);
  EXPECT_EQ(Info, k);
}

TEST_F(Misorientation, TheModeItemFollowsThePoleFigure) {
  PicInfo* k = openKvp(W, H, std::vector<UInt8>(W * H, 10), std::vector<UInt8>(W * H, 20));
  ASSERT_TRUE(k);
  // Queued ahead of the command so that its file dialog is answered with Cancel.
  CancelNextFileDialog();
  ASSERT_TRUE(ChooseMenuItem("Kestra > C-Axis Orientation Image"));
  Play();
  ASSERT_FALSE(Azincinvalid(Maxpfazi, Maxpfinc)) << "the pole figure gives its maximum";
  Info = k;
  Updateallmenus();
  // The item's text contains the angles, so both the expected text and the menu path are built
  // from the maximum just found.
  const std::string az = std::to_string(Maxpfazi), inc = std::to_string(Maxpfinc);
  Str255 t;
  GetMenuItemText(Kestramoih, Menu::KestraMoi::ModeAzInc, t);
  EXPECT_EQ(t.str(), "Mode Az=" + az + "\xA1 Inc=" + inc + "\xA1");
  EXPECT_TRUE(IsMenuItemEnabled(Kestramoih, Menu::KestraMoi::ModeAzInc));
  PicInfo* m = choose("Kestra > Misorientation Images > Mode Az=" + az + "° Inc=" + inc + "°");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Title.str(), "g1.MOI-" + az + "\xA1/" + inc + "\xA1");
  // Smoothing averages over 7 by 7 cells and so can move the peak a little away from (10, 20);
  // hence up to 2 degrees rather than 0.
  EXPECT_LE(Slicebytes(m, 1)[0], 2) << "the maximum lies near the stack's one orientation";
}

TEST_F(Misorientation, TheGradientLightsUpABoundary) {
  // Two grains 40 degrees apart meet between columns 11 and 12.
  std::vector<UInt8> az(W * H, 30), inc(W * H);
  // Columns 0 to 11 get inclination 20 and columns 12 to 23 get 60. With the same azimuth, the
  // angle between them is 60 - 20 = 40.
  for (int i = 0; i < W * H; ++i) inc[size_t(i)] = i % W < 12 ? 20 : 60;
  PicInfo* k = openKvp(W, H, az, inc);
  ASSERT_TRUE(k);
  PicInfo* g = choose("Kestra > Orientation Gradient Image");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Title.str(), "g1.OGI");
  EXPECT_EQ(g->KestraKind, kKindOGI);
  EXPECT_EQ(g->KestraLinks[kParInfo], k);
  const auto px = Slicebytes(g, 1);
  // Column 11 sums 0 to its left and 40 to its right, column 12 the reverse. All other columns
  // have equal neighbours or are an edge, so they stay 0.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) EXPECT_EQ(px[size_t(y * W + x)], x == 11 || x == 12 ? 40 : 0) << x << "," << y;
}

TEST_F(Misorientation, RandomFieldsAgreeWithNumpy) {
  // The fixed seed gives the same field on every run, so a failure can be repeated.
  std::mt19937 rng(5);
  std::vector<UInt8> az(W * H), inc(W * H);
  for (int i = 0; i < W * H; ++i) az[size_t(i)] = UInt8(rng() % 181), inc[size_t(i)] = UInt8(rng() % 181);
  PicInfo* k = openKvp(W, H, az, inc);
  ASSERT_TRUE(k);
  PicInfo* m = choose("Kestra > Misorientation Images > Specify Direction...", [] {
    dialogdrive::TypeInItem(8, "135");
    dialogdrive::TypeInItem(9, "54");
    dialogdrive::ClickItem(1);
  });
  ASSERT_TRUE(m);
  // The misorientation image is current now; the gradient is to be made from the stack.
  Info = k;
  PicInfo* g = choose("Kestra > Orientation Gradient Image");
  ASSERT_TRUE(g);
  Writebytes(Path("az.bin"), az);
  Writebytes(Path("inc.bin"), inc);
  Writebytes(Path("moi.bin"), Slicebytes(m, 1));
  Writebytes(Path("ogi.bin"), Slicebytes(g, 1));
  // The script repeats both calculations in floating point from the raw bytes, leaves the first
  // and last columns of the gradient 0, and prints the largest difference for each image.
  const std::string script =
      "import sys, numpy as np\n"
      "d = sys.argv[1]; w, h = int(sys.argv[2]), int(sys.argv[3])\n"
      "rd = lambda n: np.fromfile(d + '/' + n, np.uint8).reshape(h, w).astype(float)\n"
      "a, i = np.radians(rd('az.bin')), np.radians(rd('inc.bin'))\n"
      "v = np.stack([np.sin(i) * np.cos(a), np.sin(i) * np.sin(a), np.cos(i)], -1)\n"
      "ang = lambda p, q: np.degrees(np.arccos(np.clip(np.abs((p * q).sum(-1)), 0, 1)))\n"
      "ra, ri = np.radians(135), np.radians(54)\n"
      "ref = np.array([np.sin(ri) * np.cos(ra), np.sin(ri) * np.sin(ra), np.cos(ri)])\n"
      "moi = ang(v, ref)\n"
      "ogi = np.zeros((h, w)); ogi[:, 1:-1] = ang(v[:, :-2], v[:, 1:-1]) + ang(v[:, 1:-1], v[:, 2:])\n"
      "print(np.abs(moi - rd('moi.bin')).max(), np.abs(ogi - rd('ogi.bin')).max())\n";
  const std::string out = Runpython(script, dir_.string() + " " + std::to_string(W) + " " + std::to_string(H));
  // Without output there is nothing to compare, so the test is skipped rather than failed.
  if (out.empty()) GTEST_SKIP() << "numpy is not available";
  std::istringstream in(out);
  // If the first number cannot be read, the second is not tried and dg stays 99, which fails the
  // check below.
  double dm = 99, dg = 99;
  in >> dm >> dg;
  EXPECT_LE(dm, 1.0);
  EXPECT_LE(dg, 2.0) << "two angles, each within a degree";
}

}  // namespace

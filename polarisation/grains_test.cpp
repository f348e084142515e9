// Grain maps and flattened grains made from the Kestra menu on a KVP stack
// of a known tessellation: square grains of uniform orientations.
#include "polarisation/grains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/messages.h"
#include "display/records.h"
#include "display/stacks.h"
#include "text/textwindows.h"
#include "display/stackinfo.h"
#include "measure/results.h"
#include "display/testing/images.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/events/events.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "polarisation/colourkey.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestra.h"
#include "display/slicepixels.h"
#include "polarisation/testing/kvpstack.h"
#include "shell/testing/start.h"
#include "platform/frontend/testing/driver.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

// Five by five grains of 24 pixels: the nine inner ones touch no border.
constexpr SInt32 kCell = 24, kCells = 5, S = kCell * kCells;

int cellOf(int x, int y) { return y / kCell * kCells + x / kCell; }
int cellAz(int c) { return c * 37 % 180; }
int cellInc(int c) { return 20 + c * 53 % 140; }

class Grains : public Kvptest {
 protected:
  void SetUp() override {
    Kvptest::SetUp();
    az_.resize(S * S);
    inc_.resize(S * S);
    for (int y = 0; y < S; ++y)
      for (int x = 0; x < S; ++x) {
        const int c = cellOf(x, y);
        az_[size_t(y * S + x)] = UInt8(cellAz(c));
        inc_[size_t(y * S + x)] = UInt8(cellInc(c));
        // The centre grain writes its axis both ways, pixel by pixel.
        if (c == 12 && (x + y) % 2) az_[size_t(y * S + x)] = 185, inc_[size_t(y * S + x)] = 170;
        if (c == 12 && !((x + y) % 2)) az_[size_t(y * S + x)] = 5, inc_[size_t(y * S + x)] = 10;
      }
  }
  // The grain map made from the menu; its save dialog is declined.
  PicInfo* makeMap(EventModifiers modifiers) {
    stack_ = openKvp(S, S, az_, inc_);
    EXPECT_TRUE(stack_);
    EXPECT_TRUE(ChooseMenuItem("Kestra > Grains > Make Grain Map", modifiers));
    CancelNextFileDialog();
    Play();
    return Info;
  }
  // The labels of the map's dark grains by scipy: their count and the
  // largest number of cells any one of them spans.
  std::pair<int, int> labels(PicInfo* map) {
    Writebytes(Path("map.bin"), Slicebytes(map, 1));
    const std::string script =
        "import sys, numpy as np\n"
        "from scipy import ndimage\n"
        "d, s, c = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])\n"
        "m = np.fromfile(d + '/map.bin', np.uint8).reshape(s, s) > 128\n"
        "lab, n = ndimage.label(m)\n"
        "cells = (np.arange(s)[:, None] // c) * (s // c) + np.arange(s)[None, :] // c\n"
        "span = max([len(np.unique(cells[lab == k])) for k in range(1, n + 1)] or [0])\n"
        "print(n, span)\n";
    const std::string out = Runpython(script, dir_.string() + " " + std::to_string(S) + " " + std::to_string(kCell));
    if (out.empty()) return {-1, -1};
    std::istringstream in(out);
    int n = -1, span = -1;
    in >> n >> span;
    return {n, span};
  }
  std::vector<UInt8> az_, inc_;
  PicInfo* stack_ = nullptr;
};

TEST_F(Grains, TheMisorientationMethodFindsTheInnerGrains) {
  PicInfo* map = makeMap(0);
  ASSERT_TRUE(map && map != stack_);
  EXPECT_EQ(map->Title.str(), "g1.grain");
  EXPECT_EQ(map->KestraKind, kKind24bit);
  EXPECT_EQ(map->KestraLinks[kAzIncStack], stack_);
  EXPECT_EQ(Npics, 2) << "the seven misorientation images are closed";
  EXPECT_EQ(Slicebytes(stack_, 1), az_) << "the stack is not changed";
  EXPECT_EQ(Slicebytes(stack_, 2), inc_);
  EXPECT_FALSE(Doingkestra || SuppressLog || Suppressmessages);
  EXPECT_EQ(Mcount, 9) << "only the inner grains are measured";
  const auto [n, span] = labels(map);
  if (n < 0) GTEST_SKIP() << "scipy is not available";
  EXPECT_EQ(n, 9);
  EXPECT_EQ(span, 1) << "no grain crosses a boundary";
}

TEST_F(Grains, TheGradientMethodFindsTheInnerGrains) {
  PicInfo* map = makeMap(optionKey);
  ASSERT_TRUE(map && map != stack_);
  EXPECT_EQ(map->Title.str(), "g1.grain");
  EXPECT_EQ(Npics, 2);
  EXPECT_EQ(Slicebytes(stack_, 1), az_);
  EXPECT_EQ(Mcount, 9);
  const auto [n, span] = labels(map);
  if (n < 0) GTEST_SKIP() << "scipy is not available";
  EXPECT_EQ(n, 9);
  EXPECT_EQ(span, 1);
}

// Four uniform grains of 96 x 96: each touches the border, so none is
// measured and the map is blank; both methods say so.
TEST_F(Grains, AMapOfBorderGrainsAloneSaysSo) {
  constexpr SInt32 kSide = 192;
  std::vector<UInt8> az(kSide * kSide), inc(kSide * kSide);
  for (SInt32 y = 0; y < kSide; ++y)
    for (SInt32 x = 0; x < kSide; ++x) {
      const int q = (y >= kSide / 2 ? 2 : 0) + (x >= kSide / 2 ? 1 : 0);
      az[size_t(y * kSide + x)] = UInt8(20 + 45 * q);
      inc[size_t(y * kSide + x)] = UInt8(30 + 30 * q);
    }
  for (const EventModifiers method : {EventModifiers(0), EventModifiers(optionKey)}) {
    PicInfo* stack = openKvp(kSide, kSide, az, inc, method ? "b2" : "b1");
    ASSERT_TRUE(stack);
    ASSERT_TRUE(ChooseMenuItem("Kestra > Grains > Make Grain Map", method));
    dialogdrive::ClickAlertItem(1);
    CancelNextFileDialog();
    Play();
    EXPECT_EQ(GetParamText(0).str(),
              "No grain lies wholly inside the image: grains that touch its border are left out of the map.")
        << method;
    EXPECT_EQ(Mcount, 0);
    EXPECT_FALSE(Doingkestra || SuppressLog || Suppressmessages);
    Closeallimagesquietly();
  }
}

TEST_F(Grains, FlatteningPaintsEachGrainInItsMeanColour) {
  PicInfo* map = makeMap(0);
  ASSERT_TRUE(map);
  const SInt16 before = Npics;
  ASSERT_TRUE(ChooseMenuItem("Kestra > Grains > Flatten Grains"));
  Play();
  ASSERT_EQ(Npics, before + 1);
  PicInfo* flat = Info;
  EXPECT_EQ(flat->Title.str(), "g1.fgrain");
  EXPECT_TRUE(Is24bit(flat));
  EXPECT_EQ(flat->KestraValue, 1);
  EXPECT_EQ(flat->KestraLinks[kAzIncStack], stack_);
  // The centre of every inner grain has the colour of its orientation; the
  // centre grain's two spellings of one axis give that axis's colour.
  for (int cy = 1; cy <= 3; ++cy)
    for (int cx = 1; cx <= 3; ++cx) {
      const int c = cy * kCells + cx, x = cx * kCell + kCell / 2, y = cy * kCell + kCell / 2;
      SInt16 r, g, b;
      if (c == 12) Azinctorgb(5, 10, 1, r, g, b);
      else Azinctorgb(cellAz(c), cellInc(c), 1, r, g, b);
      const UInt8* px = reinterpret_cast<const UInt8*>(flat->PixelBase) + ptrdiff_t(y) * flat->RowBytes + x * 4;
      EXPECT_NEAR(px[1], r, 3) << "grain " << c;
      EXPECT_NEAR(px[2], g, 3) << "grain " << c;
      EXPECT_NEAR(px[3], b, 3) << "grain " << c;
    }
  // A border grain keeps the new image's colour.
  const UInt8* corner = reinterpret_cast<const UInt8*>(flat->PixelBase) + ptrdiff_t(5) * flat->RowBytes + 5 * 4;
  const UInt8* first = reinterpret_cast<const UInt8*>(flat->PixelBase);
  EXPECT_EQ(std::vector<UInt8>(corner, corner + 4), std::vector<UInt8>(first, first + 4));
  EXPECT_FALSE(SuppressLog || Suppressmessages);
}

TEST_F(Grains, TheOfferedNameIsTheFirstFreeOne) {
  FSSpec folder = Spec("x");
  struct Case {
    int existing;  // a12.grain, then a12.grain2 ... up to this many files
    const char* offered;
  } cases[] = {{0, "a12.grain"}, {1, "a12.grain2"}, {8, "a12.grain9"}, {9, "a12.grain9"}};
  for (const Case& c : cases) {
    for (int k = 1; k <= 9; ++k) fs::remove(Path(k == 1 ? "a12.grain" : "a12.grain" + std::to_string(k)));
    for (int k = 1; k <= c.existing; ++k) std::ofstream(Path(k == 1 ? "a12.grain" : "a12.grain" + std::to_string(k))) << "x";
    EXPECT_EQ(Freegrainname(folder, "a12.grain").str(), c.offered) << c.existing;
  }
  EXPECT_EQ(Freegrainname(folder, "../up/a.grain").str().find('/'), std::string::npos);
}

TEST(Grainpixels, ThickeningWidensLinesRightAndDown) {
  // A vertical and a horizontal one-pixel line in a 6 x 5 image.
  std::vector<UInt8> px = {0, 0, 255, 0, 0, 0,  //
                           0, 0, 255, 0, 0, 0,  //
                           255, 255, 255, 255, 255, 255,
                           0, 0, 255, 0, 0, 0,  //
                           0, 0, 255, 0, 0, 0};
  Thickenpixels(px.data(), 6, 6, 5);
  const std::vector<UInt8> want = {0, 0, 255, 255, 0, 0,  //
                                   0, 0, 255, 255, 0, 0,  //
                                   255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255,
                                   0, 0, 255, 255, 0, 0};
  EXPECT_EQ(px, want);
}

}  // namespace

// A row of a rectangle measured without the mode (no histogram needed) holds
// the same numbers, to the bit, as the same row measured with it, for the
// calibrations, selections and images where the shortcut may apply.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/infowindow.h"
#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "platform/menus/menu_internal.h"
#include "platform/windows/windows.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

// Each test starts with no rows, so the first measurement becomes row 1. The count and the unsaved
// mark are cleared again before Stopprogram, so the program never stops with this test's rows
// pending.
class Measurerows : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    Mcount = 0;
    UnsavedResults = false;
  }
  void TearDown() override {
    Mcount = 0;
    UnsavedResults = false;
    Stopprogram();
  }
};

// The test compares rows with memcmp, so the members must leave no padding: padding bytes have no
// fixed value and could differ between equal rows.
struct Row {
  single area, mean, sd, mn, mx, grey;
  SInt32 pixels;
  bool operator==(const Row&) const = default;
};

// Measures the current selection through the menu command, as a user would, and reads back the
// newest row. Updatefitellipse and the menus are brought up to date first because the kinds have
// just changed. Measurements keeps the new kinds afterwards.
Row measure(UInt32 kinds) {
  const SInt32 before = Mcount;
  Measurements = kinds;
  Updatefitellipse();
  Updateallmenus();
  Domenucommand((SInt32(kAnalyzeMenuID) << 16) | 1);
  // The row arrays count from 1, so the new count is also the index of the new row. ASSERT_EQ
  // cannot be used in a function that returns a value, so after a failure here the numbers
  // returned belong to no new row.
  EXPECT_EQ(Mcount, before + 1);
  const size_t r = size_t(Mcount);
  return {Marea[r], Mean[r], Sd[r], Mmin[r], Mmax[r], Greymean[r], Pixelcount[r]};
}

// Runs 2 images by 5 calibrations by 4 selections, 40 cases, each measured twice with only kind 4
// differing.
TEST_F(Measurerows, WithoutTheModeARectangleGivesTheSameRow) {
  struct Calibration {
    const char* name;
    SInt16 function;
    double c0, c1;
    bool zeroclip;
  };
  const Calibration calibrations[] = {
      {"none", 10, 0, 0, false},       {"inverted integers", 0, 300, -1, false},
      {"integers", 0, -7, 3, false},   {"halves", 0, 1, 0.5, false},
      {"clipped at zero", 0, -50, 1, true},
  };
  struct Selection {
    const char* name;
    bool whole;
    Rect r;
  };
  // The edges are top, left, bottom, right. The last rectangle ends at row 45 and column 77,
  // exactly the image's size, and holds 15 x 27 = 405 pixels.
  const Selection selections[] = {
      {"whole", true, {}},
      {"inner", false, MakeRect(3, 5, 40, 61)},
      {"one pixel", false, MakeRect(10, 10, 11, 11)},
      {"the far corner", false, MakeRect(30, 50, 45, 77)},
  };
  // Noise with both ends of the range, and an image of one value.
  for (const bool flat : {false, true}) {
    for (const Calibration& c : calibrations) {
      for (const Selection& s : selections) {
        SCOPED_TRACE(std::string(c.name) + ", " + s.name + (flat ? ", flat" : ", noise"));
        ASSERT_TRUE(Newpicwindow("rows", 77, 45));
        PicInfo* p = Info;
        // The same seed in each case gives the same noise, so a failure can be repeated.
        UInt32 seed = 5;
        for (SInt32 y = 0; y < 45; ++y)
          for (SInt32 x = 0; x < 77; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Row 0 alternates 0 and 255, which puts both extremes in the whole image whatever the
            // noise holds. The noise takes the top byte because the low bits of such a generator
            // repeat after short periods.
            p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char(flat ? 77 : y == 0 ? (x & 1) * 255 : seed >> 24);
          }
        p->DensityFunction = c.function;
        p->NCoefficients = 2;
        p->Coefficients[0] = c.c0;
        p->Coefficients[1] = c.c1;
        p->ZeroClip = c.zeroclip;
        Generatevalues();
        // Run before both measurements, so that the second starts from the same selection as the
        // first. The type and rectangle are set before Makeregion.
        auto reselect = [&] {
          if (s.whole) {
            Killroi();
            return;
          }
          p->RoiType = kRoiRectangle;
          p->RoiRect = s.r;
          Makeregion();
          p->RoiShowing = true;
        };
        const UInt32 base = Measurementbit(0) | Measurementbit(1) | Measurementbit(2) | Measurementbit(10);
        reselect();
        const Row withMode = measure(base | Measurementbit(4));
        reselect();
        const Row without = measure(base);
        // Stricter than ==: memcmp tells 0 from -0 and accepts a NaN with the same bits.
        EXPECT_EQ(std::memcmp(&withMode, &without, sizeof(Row)), 0)
            << withMode.mean << " " << without.mean << " / " << withMode.sd << " " << without.sd << " / "
            << withMode.mn << " " << without.mn << " / " << withMode.mx << " " << without.mx;
        // Two empty rows would match as well, so the match counts only if pixels were measured.
        EXPECT_GT(without.pixels, 0);
        Closeallimagesquietly();
      }
    }
  }
}

}  // namespace

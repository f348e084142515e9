// Make Mosaic from the Stacks menu: tiles cut from one textured image with
// known overlaps come back together as that image, each tile where it was
// cut; the grid, the neighbours, the blend and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "display/clipboard.h"
#include "display/records.h"
#include "display/stacks.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "process/fft.h"
#include "process/mosaic.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "platform/events/events.h"

namespace {

class Mosaic : public ProcessCommand {
 protected:
  static UInt8 at(const PicInfo* p, SInt32 x, SInt32 y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); }
  // A stack of n tiles of w x h; fill(slice, x, y) gives the pixels.
  template <typename F>
  PicInfo* stack(SInt32 n, SInt16 w, SInt16 h, F fill) {
    image(w, h, {}, "tiles.tif");
    EXPECT_TRUE(Makestackfromwindow());
    PicInfo* st = Info;
    for (SInt32 s = 1; s <= n; ++s) {
      if (s > 1) Domenuitem(Stacksmenuh, 3);  // Add Slice
      for (SInt32 y = 0; y < h; ++y)
        for (SInt32 x = 0; x < w; ++x) st->PixelBase[y * st->RowBytes + x] = char(fill(s, x, y));
    }
    EXPECT_EQ(st->StackInfo->nSlices, n);
    return st;
  }
};

TEST_F(Mosaic, GridAndNeighbours) {
  struct Case {
    SInt32 n, orient, order, rows, columns, tile, right, lower;
  };
  const Case cases[] = {
      {6, 0, 0, 2, 3, 3, 0, 6},  // landscape across rows: tile 3 ends its row
      {6, 1, 1, 3, 2, 1, 4, 2},  // portrait down columns
      {7, 0, 0, 1, 7, 1, 2, 0},  // a prime count: one row
      {7, 1, 0, 7, 1, 3, 0, 4},  // or one column
      {16, 0, 0, 4, 4, 16, 0, 0},
      {16, 0, 1, 4, 4, 6, 10, 7},
  };
  for (const Case& c : cases) {
    SInt32 rows = 0, columns = 0;
    Mosaicgrid(c.n, c.orient, rows, columns);
    EXPECT_EQ(rows, c.rows) << c.n;
    EXPECT_EQ(columns, c.columns) << c.n;
    SInt16 right = -1, lower = -1;
    Mosaicneighbours(c.tile, rows, columns, c.order, right, lower);
    EXPECT_EQ(right, c.right) << c.n << " tile " << c.tile;
    EXPECT_EQ(lower, c.lower) << c.n << " tile " << c.tile;
  }
  // Equally far inside two tiles, both weigh the same; the edges weigh least.
  EXPECT_DOUBLE_EQ(Edgeweight(10, 50, 100, 100), Edgeweight(89, 50, 100, 100));
  EXPECT_GT(Edgeweight(50, 50, 100, 100), Edgeweight(1, 50, 100, 100));
  EXPECT_LT(Edgeweight(0, 0, 100, 100) * 20, Edgeweight(50, 50, 100, 100));
}

TEST_F(Mosaic, TilesCutFromOneImageComeBackTogether) {
  // Six tiles of 96 x 96 in two rows of three, cut with overlaps of about 32
  // pixels and a few pixels out of line.
  const SInt32 T = 96;
  const SInt32 ox[2][3] = {{0, 67, 129}, {2, 66, 131}};
  const SInt32 oy[2][3] = {{0, 2, 1}, {65, 63, 66}};
  const SInt32 SW = 240, SH = 170;
  const std::vector<UInt8> src = Texture(SW, SH, 4711);
  PicInfo* st = stack(6, T, T, [&](SInt32 s, SInt32 x, SInt32 y) {
    const SInt32 r = (s - 1) / 3, k = (s - 1) % 3;
    return src[size_t((oy[r][k] + y) * SW + ox[r][k] + x)];
  });
  Whatsonclip = 0;
  Mosaicorder = Mosaicorient = 0;
  Mosaicsamples = 7;
  // FFT size 32 in the dialog, then the automatic size.
  for (SInt16 item : {20, 23}) {
    Info = st;
    dialogdrive::ClickItem(item);
    dialogdrive::ClickItem(1);
    Domenuitem(Stacksmenuh, 26);
    PicInfo* m = Info;
    ASSERT_NE(m, st);
    EXPECT_EQ(m->Title.str(), "tiles.tif Mosaic");
    EXPECT_EQ(m->ImageWidth, 3 * T);
    EXPECT_EQ(m->ImageHeight, 2 * T);
    EXPECT_EQ(Mosaicautofftsize, item == 23);
    const SInt32 c = Mosaicinfo[1].place.left * 2;  // tile 1 lies at half the size used
    if (item == 20) EXPECT_EQ(c, 32);
    else EXPECT_TRUE(c == 16 || c == 32 || c == 64) << c;
    EXPECT_EQ(Whatsonclip, 0);  // the clipboard was not used
    for (SInt32 i = 1; i <= 6; ++i) {
      const SInt32 r = (i - 1) / 3, k = (i - 1) % 3;
      EXPECT_EQ(Mosaicinfo[i].place.left, c / 2 + ox[r][k]) << "tile " << i << " size " << c;
      EXPECT_EQ(Mosaicinfo[i].place.top, c / 2 + oy[r][k]) << "tile " << i << " size " << c;
    }
    // Every mosaic pixel a tile covers is the image's own, overlaps included.
    SInt32 wrong = 0;
    for (SInt32 y = 0; y < m->ImageHeight; ++y)
      for (SInt32 x = 0; x < m->ImageWidth; ++x) {
        const SInt32 sx = x - c / 2, sy = y - c / 2;
        bool covered = false;
        for (SInt32 i = 1; i <= 6; ++i) {
          const Rect& p = Mosaicinfo[i].place;
          covered |= x >= p.left && x < p.right && y >= p.top && y < p.bottom;
        }
        if (covered && (sx < 0 || sy < 0 || sx >= SW || sy >= SH || at(m, x, y) != src[size_t(sy * SW + sx)])) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c;
  }
  // The stack as it was: its slice and no selection.
  EXPECT_EQ(st->StackInfo->CurrentSlice, 6);
  EXPECT_FALSE(st->RoiShowing);
}

TEST_F(Mosaic, OverlapsAreBlendedByEdgeDistance) {
  // Two flat tiles of 40 and 200 with an exact overlap of 16 (the FFT size):
  // the middle of the overlap is their plain mean.
  PicInfo* st = stack(2, 64, 64, [](SInt32 s, SInt32, SInt32) { return s == 1 ? 40 : 200; });
  OptionKeyWasDown = true;  // no dialog: the options as they are
  Mosaicorder = Mosaicorient = 0;
  Mosaicfftsize = 16;
  Mosaicautofftsize = false;
  Domenuitem(Stacksmenuh, 26);
  PicInfo* m = Info;
  ASSERT_NE(m, st);
  // Flat tiles give no peak: no displacement, the overlap is the FFT size.
  EXPECT_EQ(Mosaicinfo[2].place.left, 8 + 64 - 16);
  // Columns 63 and 64 lie half a pixel either side of the middle of the
  // overlap (56 to 71): half a step either side of the mean.
  const SInt32 v = at(m, 63, 30), w = at(m, 64, 30);
  EXPECT_EQ(v + w, 240) << v << " " << w;
  EXPECT_NEAR(v, 120, 6);
  EXPECT_LT(at(m, 8 + 64 - 15, 30), 80);   // near tile 2's left edge tile 1 weighs most
  EXPECT_GT(at(m, 8 + 64 - 2, 30), 160);   // near tile 1's right edge tile 2 does
  EXPECT_EQ(at(m, 20, 30), 40);
  EXPECT_EQ(at(m, 100, 30), 200);
}

TEST_F(Mosaic, EscapeAbortsAndLeavesNoMosaic) {
  PicInfo* st = stack(4, 64, 64, [](SInt32 s, SInt32 x, SInt32 y) { return (x * 7 + y * 13 + s) % 200; });
  const SInt16 before = Npics;
  Mosaicfftsize = 16;
  Mosaicautofftsize = false;
  Domenuitem(Optionsmenuh, 20);  // a session log to write to
  drive::Key(kVK_Escape, 27);  // held while the mosaic is made
  OptionKeyWasDown = true;
  Domenuitem(Stacksmenuh, 26);
  EXPECT_EQ(Npics, before);
  EXPECT_EQ(Info, st);
  EXPECT_NE(Logstr.str().find("Mosaic aborted"), std::string::npos);
  EXPECT_FALSE(DoingMosaic);
  EXPECT_FALSE(SuppressLog);
}

TEST_F(Mosaic, CancelAndTooManySlices) {
  stack(2, 32, 32, [](SInt32, SInt32 x, SInt32) { return x; });
  const SInt16 before = Npics;
  Mosaicsamples = 7;
  dialogdrive::ClickItem(18);  // 15 samples, then Cancel
  dialogdrive::ClickItem(2);
  Domenuitem(Stacksmenuh, 26);
  EXPECT_EQ(Npics, before);
  EXPECT_EQ(Mosaicsamples, 7);

  PicInfo* st = stack(257, 4, 4, [](SInt32, SInt32, SInt32) { return 0; });
  std::string text;
  answeralert(1, text);
  OptionKeyWasDown = true;
  const SInt16 now = Npics;
  Domenuitem(Stacksmenuh, 26);
  EXPECT_EQ(text, "Number of slices in stack is greater than maximum value of 256.");
  EXPECT_EQ(Npics, now);
  EXPECT_EQ(Info, st);
}

}  // namespace

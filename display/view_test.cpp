// Flips and rotations, image statistics, LUT options, RGB conversion and the
// saved selections, driven through the menus from the program's start-up state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/flips.h"
#include "display/lut.h"
#include "display/lutoptions.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/rgb.h"
#include "display/roislots.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "state/macro.h"
#include "state/init.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "plots/histogram.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "text/sessionlog.h"

namespace {

// Gives each test a freshly started program with helpers to make images, set selections and read
// pixels, menu texts and alert texts. The tests mostly work through Info, the current image, so
// they set it again whenever a command has brought another window to the front.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override {
    // The random LUT test leaves both of these set, so they are put back here. Tests that set the
    // modifier key flags or Openonly24 clear them themselves.
    Macro = false;
    Randomseed = 0;
    Stopprogram();
  }

  // An image whose pixel (x, y) is f(x, y).
  template <typename F>
  PicInfo* image(const char* name, SInt16 w, SInt16 h, F f) {
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_TRUE(Newpicwindow(name, w, h));
    PicInfo* p = Info;
    // Rows are RowBytes apart, which need not equal the width. Values of f beyond 255 keep their
    // low 8 bits.
    for (SInt16 y = 0; y < h; ++y)
      for (SInt16 x = 0; x < w; ++x) p->PixelBase[y * p->RowBytes + x] = char(UInt8(f(x, y)));
    Updatepicwindow();
    return p;
  }
  // The pixels are stored as char, which may be signed, so the cast keeps 128 to 255 from reading
  // as negative.
  static UInt8 at(const PicInfo* p, SInt32 x, SInt32 y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); }
  static std::vector<std::vector<int>> rows(const PicInfo* p) {
    std::vector<std::vector<int>> r(size_t(p->ImageHeight));
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x) r[size_t(y)].push_back(at(p, x, y));
    return r;
  }
  static void select(PicInfo* p, SInt16 type, Rect r) {
    // Makeregion takes no argument, so p is made the current image and given its type and
    // rectangle before the call. Rectangles are written top, left, bottom, right: MakeRect(5, 10,
    // 15, 30) is 20 wide and 10 high.
    Info = p;
    p->RoiType = type;
    p->RoiRect = r;
    Makeregion();
    p->RoiShowing = true;
  }
  static std::string itemText(MenuHandle m, SInt16 item) {
    Str255 s;
    GetMenuItemText(m, item, s);
    return s.str();
  }
  template <typename F>
  static std::string withAlert(F&& f) {
    // The click is queued before f runs, since the alert waits for its answer inside f. Afterwards
    // ^0 expands to the text the alert was given, which lets the tests compare the message itself.
    dialogdrive::ClickAlertItem(1);
    f();
    return dlg::Substitute("^0").str();
  }
};

// ---------------------------------------------------------------- flips and rotations

TEST_F(ViewTest, QuarterTurnsIntoNewWindowsFollowTheRowsAndColumns) {
  // The source rows are 1 2 3 and 4 5 6. Turned right, the bottom row becomes the left column, so
  // the first row reads 4 1; turned left, the right column becomes the top row, 3 6.
  PicInfo* src = image("turn", 3, 2, [](int x, int y) { return 1 + x + 3 * y; });
  Domenuitem(Editmenuh, 20);  // Rotate Right
  ASSERT_NE(Info, src);
  EXPECT_EQ(rows(Info), (std::vector<std::vector<int>>{{4, 1}, {5, 2}, {6, 3}}));
  // The first turn left its new window current, so the source is chosen again. The source and two
  // results make the three windows counted below.
  Info = src;
  Domenuitem(Editmenuh, 19);  // Rotate Left
  EXPECT_EQ(rows(Info), (std::vector<std::vector<int>>{{3, 6}, {2, 5}, {1, 4}}));
  EXPECT_EQ(Npics, 3);
}

TEST(FlipPixels, QuarterTurnsAndMirrorsMatchThePixelByPixelRule) {
  for (auto [w, h] : {std::pair{3, 2}, {8, 8}, {16, 8}, {17, 11}, {64, 40}, {5, 23}, {9, 9}, {35, 20}, {20, 35}, {48, 33}}) {
    std::vector<UInt8> src(size_t(w * h));
    // 37 is odd, so any 256 successive indexes give 256 different bytes, and a pixel taken from a
    // nearby wrong place shows up as a mismatch.
    for (int i = 0; i < w * h; ++i) src[size_t(i)] = UInt8(i * 37 + 11);
    for (bool right : {false, true}) {
      std::vector<UInt8> dst(size_t(w * h), 0);
      // The result is h wide and w high, hence h as its row length and the swapped limits.
      Rotatepixels(src.data(), w, w, h, dst.data(), h, 0, 0, h, w, right);
      for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x) {
          // Turning right, column x comes from source row h - 1 - x and row y from source column
          // y. For 3 by 2 the top left pixel is therefore source row 1, column 0. Turning left
          // reads row x from its far end.
          const UInt8 want = right ? src[size_t((h - 1 - x) * w + y)] : src[size_t(x * w + (w - 1 - y))];
          ASSERT_EQ(dst[size_t(y * h + x)], want) << w << "x" << h << " right " << right << " at " << x << "," << y;
        }
    }
    std::vector<UInt8> m(size_t(w * h));
    Flippixels(src.data(), w, w, h, m.data(), w, kFlipHorizontal);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(m[size_t(y * w + x)], src[size_t(y * w + w - 1 - x)]);
  }
  // A turned block partly outside the raster is cut, not written past it.
  std::vector<UInt8> src(16 * 8, 7), dst(10 * 10, 0);
  // Turned, the 16 by 8 block is 8 wide and 16 high. At (4, -3) it spans columns 4 to 11 and rows
  // -3 to 12, so in the 10 by 10 raster columns 4 to 9 are filled over the full height and columns
  // 0 to 3 keep their 0.
  Rotatepixels(src.data(), 16, 16, 8, dst.data(), 10, 4, -3, 10, 10, true);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(dst[size_t(y * 10 + x)], (x >= 4 && x < 12) ? 7 : 0);
}

TEST_F(ViewTest, FlipsMirrorTheImageAndUndoOrASecondFlipRestoresIt) {
  // With 7 columns and a step of 10 per row, all 35 pixels differ, so a row or column out of place
  // can't go unnoticed.
  auto f = [](int x, int y) { return 10 * y + x; };
  PicInfo* p = image("flip", 7, 5, f);
  const auto original = rows(p);
  Domenuitem(Editmenuh, 21);  // Flip Vertical
  EXPECT_EQ(Whattoundo, 2);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(at(p, x, y), f(x, 4 - y));
  EXPECT_TRUE(p->Changes);
  EXPECT_FALSE(p->RoiShowing);  // the command's own whole-image selection is gone
  // A mirror is its own inverse. This also brings the image back to the original before the
  // horizontal flip, which is why the single Undo further down is compared with the original.
  Domenuitem(Editmenuh, 21);
  EXPECT_EQ(rows(p), original);
  Domenuitem(Editmenuh, 22);  // Flip Horizontal
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(at(p, x, y), f(6 - x, y));
  Domenuitem(Editmenuh, 1);  // Undo
  EXPECT_EQ(rows(p), original);
}

TEST_F(ViewTest, FlipOfASelectionLeavesTheRestAlone) {
  auto f = [](int x, int y) { return (x * 7 + y * 13) & 0xFF; };
  PicInfo* p = image("part", 40, 30, f);
  select(p, 1, MakeRect(5, 10, 15, 30));
  Domenuitem(Editmenuh, 22);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool in = x >= 10 && x < 30 && y >= 5 && y < 15;
      // The mirror runs within the selection's columns 10 to 29: column 10 reads column 29, and
      // column 29 reads column 10.
      ASSERT_EQ(at(p, x, y), in ? f(10 + 29 - x, y) : f(x, y)) << x << "," << y;
    }
  EXPECT_TRUE(p->RoiShowing);
}

TEST_F(ViewTest, RotatingASelectionInPlaceTurnsItAboutItsCentre) {
  auto f = [](int x, int y) { return (x + 40 * y) & 0xFF; };
  PicInfo* p = image("inplace", 40, 30, f);
  select(p, 1, MakeRect(5, 10, 15, 30));  // 20 wide, 10 high: fits turned
  // The answer to the dialog is queued before the command that opens it; item 1 accepts it with
  // the box left unchecked.
  dialogdrive::ClickItem(1);
  Domenuitem(Editmenuh, 20);  // Rotate Right, asked where
  EXPECT_EQ(Info, p);
  // The old rectangle is centred on (20, 10). A shape 10 wide and 20 high around that point runs
  // from column 15 to 25 and from row 0 to 20, which just fits at the top edge.
  EXPECT_EQ(p->RoiRect, MakeRect(0, 15, 20, 25));
  EXPECT_EQ(Whattoundo, 3);
  // Source row r of the old rectangle is column (right-1-r) of the new one.
  for (int r = 0; r < 10; ++r)
    for (int i = 0; i < 20; ++i) ASSERT_EQ(at(p, 15 + 9 - r, i), f(10 + i, 5 + r));
  // With Option the old place becomes background first.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) p->PixelBase[y * p->RowBytes + x] = char(f(x, y) | 1);
  // The rotation replaced the selection's rectangle, so the old one is set again. The pixels were
  // just rewritten with their lowest bit set, so none of them is 0.
  select(p, 1, MakeRect(5, 10, 15, 30));
  dialogdrive::ClickItem(1);
  OptionKeyWasDown = true;
  Domenuitem(Editmenuh, 19);  // Rotate Left
  OptionKeyWasDown = false;
  // Both points are corners of the old rectangle. The new one covers columns 15 to 24 only, so
  // columns 10 and 29 get no turned pixels and show the background.
  EXPECT_EQ(at(p, 10, 5), BackgroundIndex);  // in the old rectangle, outside the new one
  EXPECT_EQ(at(p, 29, 14), BackgroundIndex);
  EXPECT_EQ(at(p, 15, 0), f(10 + 19, 5) | 1);  // row 0 reversed is the first column
  // With the box checked the turn goes into a new window.
  select(p, 1, MakeRect(5, 10, 15, 30));
  // Clicks are taken in the order queued: first the check box, then the button that accepts the
  // dialog.
  dialogdrive::ClickItem(3);
  dialogdrive::ClickItem(1);
  Domenuitem(Editmenuh, 19);
  EXPECT_NE(Info, p);
  EXPECT_EQ(Info->ImageWidth, 10);
  EXPECT_EQ(Info->ImageHeight, 20);
}

TEST_F(ViewTest, NonRectangularSelectionsAreRefused) {
  PicInfo* p = image("oval", 20, 20, [](int x, int) { return x; });
  select(p, 2, MakeRect(2, 2, 12, 12));
  // The pixels are copied before the command, so the test shows that the refusal leaves the image
  // unchanged as well as giving its message.
  const auto before = rows(p);
  EXPECT_EQ(withAlert([] { Domenuitem(Editmenuh, 21); }), "This operation requires a rectangular selection.");
  EXPECT_EQ(rows(p), before);
}

// ---------------------------------------------------------------- statistics

TEST_F(ViewTest, StatisticsOfImagesAndSlices) {
  // The values run from 0 to 15 * 9 + 7 * 3 = 156, so neither this image nor its inverse wraps at
  // 255. The inverse is an exact straight-line function of it, which makes the correlation -1.
  PicInfo* a = image("a", 16, 8, [](int x, int y) { return x * 9 + y * 3; });
  PicInfo* inv = image("inv", 16, 8, [](int x, int y) { return 255 - (x * 9 + y * 3); });
  PicInfo* other = image("other", 8, 8, [](int x, int) { return x; });
  PicInfo* flat = image("flat", 16, 8, [](int, int) { return 100; });
  EXPECT_NEAR(Corrcoeffimage(a, a), 1.0, 1e-12);
  EXPECT_NEAR(Corrcoeffimage(a, inv), -1.0, 1e-12);
  // 99 lies outside -1 to 1 and so can't be mistaken for a correlation. It is returned for images
  // of different size and for a null image.
  EXPECT_EQ(Corrcoeffimage(a, other), 99);
  EXPECT_EQ(Corrcoeffimage(a, nullptr), 99);
  EXPECT_EQ(Corrcoeffimage(a, flat), 0);  // no deviation: no correlation, not 0/0
  double mean, rms;
  Calcimagemeanrms(flat, mean, rms);
  EXPECT_EQ(mean, 100);
  EXPECT_EQ(rms, 0);
  EXPECT_NEAR(Imagemeanpixval(a), (7.5 * 9 + 3.5 * 3), 1e-12);

  // This image holds only the two end values, for which Corrcoeffgrey returns 999. Different sizes
  // give 9999, so the two failures can be told apart.
  PicInfo* ends = image("ends", 16, 8, [](int x, int) { return x % 2 ? 255 : 0; });
  EXPECT_EQ(Corrcoeffgrey(ends, ends), 999);
  EXPECT_EQ(Corrcoeffgrey(a, other), 9999);
  EXPECT_NEAR(Corrcoeffgrey(a, inv), -1.0, 1e-9);

  // The Histogram command works on the current image, and the median is read from the counts it
  // leaves. The order of these lines therefore matters.
  Info = flat;
  Domenuitem(Analyzemenuh, 4);  // Histogram fills the counts the median reads
  EXPECT_DOUBLE_EQ(Imagemedianpixval(flat), 100.0);

  // Slices of a stack: the second the inverse of the first.
  Info = a;
  ASSERT_TRUE(Makestackfromwindow());
  ASSERT_TRUE(Addslice(false));
  // Addslice leaves the new slice current, so the writes through PixelBase below go to slice 2 and
  // leave slice 1 as it was.
  PicInfo* s = Info;
  ASSERT_EQ(s->StackInfo->nSlices, 2);
  for (SInt32 y = 0; y < 8; ++y)
    for (SInt32 x = 0; x < 16; ++x) s->PixelBase[y * s->RowBytes + x] = char(255 - (x * 9 + y * 3));
  EXPECT_NEAR(Corrcoeffslice(1, 2), -1.0, 1e-12);
  // Comparing two slices must leave the stack on the slice it was showing. Slice 3 doesn't exist
  // in this stack, which gives 99 as for images that can't be compared.
  EXPECT_EQ(s->StackInfo->CurrentSlice, 2);
  EXPECT_EQ(Corrcoeffslice(1, 3), 99);
  // The mean of the first slice is 67.5 + 10.5 = 78, so its inverse has the mean 255 - 78 = 177.
  EXPECT_NEAR(Slicemeanpixval(2), 255 - (7.5 * 9 + 3.5 * 3), 1e-12);
}

// ---------------------------------------------------------------- LUT options and the scale bar

TEST_F(ViewTest, ResamplingThePaletteInterpolatesBetweenItsColours) {
  PicInfo* p = image("lut", 16, 16, [](int x, int) { return x; });
  // An identity ramp makes the expected colours easy to work out: entry i holds i in all three
  // tables.
  for (int i = 0; i < 256; ++i) p->RedLut[i] = p->GreenLut[i] = p->BlueLut[i] = UInt8(i);
  p->NColors = 256;
  Resamplepalette(2);
  EXPECT_EQ(p->NColors, 2);
  EXPECT_EQ(p->RedLut[0], 0);
  EXPECT_EQ(p->RedLut[1], 255);
  EXPECT_EQ(p->LutMode, 0);
  Resamplepalette(256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(p->RedLut[i], i);  // 255 i / 255, exactly
  p->RedLut[0] = 7;
  // A single colour has no second end to interpolate towards, so entry 0 is kept. The 7 written
  // just before shows that it is the present value and not a recomputed 0.
  Resamplepalette(1);
  EXPECT_EQ(p->RedLut[0], 7);
  EXPECT_EQ(p->NColors, 1);
}

TEST_F(ViewTest, LutOptionsDialogSetsTheColourCountAndInverts) {
  PicInfo* p = image("dlg", 16, 16, [](int x, int) { return x; });
  Resetgraymap();
  const UInt8 first = p->RedLut[0];
  // Typing and clicks are queued ahead of the menu command that opens the dialog. Item 7 takes the
  // number of colours, item 8 the extra colours, and item 9 inverts the table.
  dialogdrive::TypeInItem(7, "300");  // limited to 256
  dialogdrive::ClickItem(9);
  dialogdrive::ClickItem(1);
  Domenuitem(Optionsmenuh, 3);
  EXPECT_EQ(p->NColors, 256);
  EXPECT_NE(p->RedLut[0], first) << int(p->RedLut[0]) << " " << int(p->RedLut[255]) << " " << p->NColors;  // inverted
  dialogdrive::TypeInItem(7, "4");
  dialogdrive::TypeInItem(8, "9");  // outside 0..6: ignored
  dialogdrive::ClickItem(1);
  Domenuitem(Optionsmenuh, 3);
  // The two fields treat bad input differently: 300 colours were cut to 256 above, while 9 extra
  // colours are dropped and the count stays 0.
  EXPECT_EQ(p->NColors, 4);
  EXPECT_EQ(nExtraColors, 0);
}

TEST_F(ViewTest, RandomLutsRepeatWithTheMacroSeedAndArePermutations) {
  PicInfo* p = image("rnd", 16, 16, [](int x, int) { return x; });
  Macro = true;
  // With Macro set, each call starts again from this seed, so the two tables come out equal.
  Randomseed = 1234;
  Showrandomlut();
  std::vector<UInt8> first(p->RedLut, p->RedLut + 256);
  Showrandomlut();
  EXPECT_EQ(std::vector<UInt8>(p->RedLut, p->RedLut + 256), first);
  std::vector<bool> seen(256);
  for (UInt8 v : first) seen[v] = true;
  // The table has 256 entries, so finding all 256 values means that each occurs exactly once.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
  EXPECT_EQ(std::vector<UInt8>(p->GreenLut, p->GreenLut + 256), first);
  // The random LUT colours entries 0 and 255 too.
  EXPECT_EQ(p->CTable[0].rgb.red >> 8, first[0]);
}

TEST_F(ViewTest, FixColoursMovesZeroAndTwoFiftyFiveToTheNearestGreys) {
  PicInfo* p = image("fix", 16, 4, [](int x, int) { return x < 6 ? 0 : x < 10 ? 128 : 255; });
  // The grey ramp is needed for the result: in it entry 1 is the grey nearest to 0 and entry 254
  // the one nearest to 255.
  Resetgraymap();
  Domenuitem(Processmenuh, 18);
  EXPECT_EQ(at(p, 0, 0), 1);
  EXPECT_EQ(at(p, 15, 0), 254);
  // Equal distances: the lower candidate for 0.
  for (int i = 0; i < 256; ++i) p->CTable[i].rgb = RGBColor{0x8000, 0x8000, 0x8000};
  SInt16 r0, r255;
  // All table entries are now the same grey, so only the tie rule decides: 0 moves to 1 and 255 to
  // 254, each to its own neighbour.
  Findnearestcolour(0, r0);
  Findnearestcolour(255, r255);
  EXPECT_EQ(r0, 1);
  EXPECT_EQ(r255, 254);
}

TEST_F(ViewTest, DrawScaleRampsAlongTheLongerSide) {
  PicInfo* p = image("bar", 120, 120, [](int, int) { return 0; });
  select(p, 1, MakeRect(10, 5, 30, 105));  // 100 wide, 20 high
  Domenuitem(Editmenuh, 12);
  for (int x = 0; x < 100; ++x) {
    // Integer division sets the steps: column 0 gives 1 and column 99 gives 1 + 25146 / 100 = 252.
    // The values 0 and 255 don't occur in the ramp.
    ASSERT_EQ(at(p, 5 + x, 10), 1 + 254 * x / 100) << x;
    ASSERT_EQ(at(p, 5 + x, 29), 1 + 254 * x / 100) << x;
  }
  EXPECT_EQ(at(p, 4, 10), 0);
  EXPECT_EQ(at(p, 5, 30), 0);
  // Drawing the ramp must leave the foreground colour as it was for later drawing.
  EXPECT_EQ(ForegroundIndex, 255);
  select(p, 1, MakeRect(0, 110, 100, 120));  // 10 wide, 100 high: rows
  Domenuitem(Editmenuh, 12);
  for (int y = 0; y < 100; ++y) ASSERT_EQ(at(p, 112, y), 1 + 254 * y / 100) << y;
  Info->RoiShowing = false;
  EXPECT_EQ(withAlert([] { Domenuitem(Editmenuh, 12); }).empty(), false);  // no selection: the guard's message
}

// ---------------------------------------------------------------- RGB conversion

TEST_F(ViewTest, SystemTableIndexesOfColours) {
  // Close colours can have distant indexes: with green and blue at 255, red 0, 17 and 34 give 35,
  // 215 and 216. The expected values are therefore listed one by one.
  struct Case {
    int r, g, b, index;
  } cases[] = {{0, 0, 0, 0},        {255, 255, 255, 255}, {0, 255, 255, 35},    {17, 255, 255, 215},
               {34, 255, 255, 216}, {128, 128, 128, 250}, {102, 102, 102, 86}};
  for (const Case& c : cases) EXPECT_EQ(Rgbtosyslutindex(c.r, c.g, c.b), c.index) << c.r << " " << c.g << " " << c.b;
}

// A three-slice stack: red x, green y, blue 255 - x.
PicInfo* rgbStack(const char* name, SInt16 w, SInt16 h, int slices = 3) {
  EXPECT_TRUE(Newpicwindow(name, w, h));
  PicInfo* p = Info;
  EXPECT_TRUE(Makestackfromwindow());
  for (int s = 1; s <= slices; ++s) {
    // The window's own image becomes slice 1, so only the later slices are added. With 4 slices
    // the last one gets the blue pattern too.
    if (s > 1) { EXPECT_TRUE(Addslice(false)); }
    p = Info;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x)
        p->PixelBase[y * p->RowBytes + x] = char(s == 1 ? x * 16 : s == 2 ? y * 16 : 255 - x * 16);
  }
  return p;
}

TEST_F(ViewTest, RgbStacksBecomeIndexedOrTwentyFourBitImages) {
  PicInfo* st = rgbStack("cells.tiff", 16, 12);
  // 8 makes the plain command produce the indexed image; with Shift held the same command makes
  // the 24-bit one.
  ConvertRGBmode = 8;
  Domenuitem(Stacksmenuh, 15);  // RGB to Indexed Color
  PicInfo* ind = Info;
  ASSERT_NE(ind, st);
  EXPECT_EQ(ind->Title.str(), "cells.tiff indexed");
  EXPECT_EQ(st->StackInfo->StackType, 1);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(at(ind, x, y), Rgbtosyslutindex(x * 16, y * 16, 255 - x * 16));
  EXPECT_EQ(ind->ColorTableID, 1);

  // Shift asks for the other kind.
  Info = st;
  ShiftKeyWasDown = true;
  Domenuitem(Stacksmenuh, 15);
  ShiftKeyWasDown = false;
  PicInfo* full = Info;
  ASSERT_TRUE(Is24bit(full));
  EXPECT_EQ(full->Title.str(), "cells-24.tiff");
  // Pixels take 4 bytes, so this is column 5 of row 3. Red, green and blue follow in bytes 1 to 3,
  // stored inverted: red 80 becomes 175, green 48 becomes 207, and blue 175 becomes 80.
  const UInt8* px = reinterpret_cast<const UInt8*>(full->PixelBase) + 3 * full->RowBytes + 4 * 5;
  EXPECT_EQ(px[1], 255 - 5 * 16);
  EXPECT_EQ(px[2], 255 - 3 * 16);
  EXPECT_EQ(px[3], 5 * 16);
}

TEST_F(ViewTest, ConvertingASelectionReadsTheSelectedPixels) {
  PicInfo* st = rgbStack("part", 16, 12);
  // The selection starts at column 6, row 4 and is 8 wide and 6 high. Pixel (0, 0) of the result
  // must therefore come from (6, 4) of the stack.
  select(st, 1, MakeRect(4, 6, 10, 14));
  Convertrgbto8bit();
  PicInfo* ind = Info;
  ASSERT_EQ(ind->ImageWidth, 8);
  ASSERT_EQ(ind->ImageHeight, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(at(ind, x, y), Rgbtosyslutindex((x + 6) * 16, (y + 4) * 16, 255 - (x + 6) * 16));
}

TEST_F(ViewTest, StacksOfOtherSliceCountsAreRefused) {
  for (int slices : {2, 4}) {
    rgbStack("two", 8, 8, slices);
    // The count is taken after the stack is made, so an unchanged count means that neither refused
    // conversion opened a window.
    const SInt16 before = Npics;
    EXPECT_EQ(withAlert([] { Convertrgbto8bit(); }),
              "24 to 8-bit colour conversion requires a three slice (red, green and blue) stack as input.");
    EXPECT_EQ(withAlert([] { Convertrgbto24bit(); }),
              "RGB to 24-bit colour conversion requires a three slice (red, green and blue) stack as input.");
    EXPECT_EQ(Npics, before);
  }
}

TEST_F(ViewTest, OpenOnly24AsksBeforeClosingAChangedStack) {
  PicInfo* st = rgbStack("keep", 8, 8);
  // The change mark is what brings up the save question when the conversion goes to close the
  // stack.
  st->Changes = true;
  Openonly24 = true;
  dialogdrive::ClickItem(2);  // the save question: Cancel
  Convertrgbto24bit();
  Openonly24 = false;
  EXPECT_NE(Getinfoforwin(st->Wptr), nullptr);  // the stack is still open
}

// ---------------------------------------------------------------- saved selections

TEST_F(ViewTest, SavedSelectionsAreNamedKeptAndBroughtBack) {
  PicInfo* p = image("roi", 200, 150, [](int, int) { return 0; });
  select(p, 1, MakeRect(10, 20, 90, 140));  // 120 x 80
  Domenuitem(Saveroih, 3);
  EXPECT_EQ(itemText(Saveroih, 3), "3  Rect 120x80");
  EXPECT_EQ(itemText(Restoreroih, 3), "3  Rect 120x80");
  Updateallmenus();
  // A filled slot can't be saved over from the menu, and an empty one can't be restored.
  EXPECT_FALSE(IsMenuItemEnabled(Saveroih, 3));
  EXPECT_TRUE(IsMenuItemEnabled(Restoreroih, 3));
  EXPECT_FALSE(IsMenuItemEnabled(Restoreroih, 2));
  // The selection is removed first, so what shows afterwards can only have come from the slot.
  Killroi();
  Domenuitem(Restoreroih, 3);
  EXPECT_TRUE(p->RoiShowing);
  EXPECT_EQ(p->RoiType, 1);
  EXPECT_EQ(p->RoiRect, MakeRect(10, 20, 90, 140));

  struct Case {
    SInt16 type;
    Rect r;
    const char* name;
  } cases[] = {{2, MakeRect(0, 0, 50, 50), "2  Circle R=25"}, {2, MakeRect(0, 0, 40, 50), "2  Ellipse 50x40"},
               {1, MakeRect(0, 0, 30, 30), "2  Square 30"}};
  for (const Case& c : cases) {
    select(p, c.type, c.r);
    // The direct call replaces the slot's content each time, although the menu item of a filled
    // slot is disabled. Equal sides give Circle or Square, with half the width as the radius: 50 /
    // 2 = 25.
    Savetoroiarray(2);
    EXPECT_EQ(itemText(Saveroih, 2), c.name);
  }
  p->RoiType = 3;
  p->RoiRect = MakeRect(10, 10, 14, 13);
  // Sides of 3 and 4 give a line of length 5.
  p->LineX1 = 0, p->LineY1 = 0, p->LineX2 = 3, p->LineY2 = 4;
  Savetoroiarray(1);
  EXPECT_EQ(itemText(Saveroih, 1), "1  Line L=5");

  // Option-choosing a Restore item clears the slot; 10 clears all eight.
  Clearroiarray(10);
  for (SInt16 n = 1; n <= 8; ++n) EXPECT_EQ(itemText(Restoreroih, n), std::to_string(n) + "        ");
  // Slots outside 1 to 8 are ignored, never written.
  for (SInt16 n : {0, -1, 9, -32768}) {
    // Nothing is compared here: the calls only have to return. 9 is ignored even though 10 has a
    // meaning for Clearroiarray.
    Savetoroiarray(n);
    Restorefromroiarray(n);
    Clearroiarray(n);
  }
}

TEST_F(ViewTest, RestoringIntoAnotherImageKeepsTheStoredRectangle) {
  PicInfo* big = image("big", 200, 150, [](int, int) { return 0; });
  // This rectangle lies wholly outside the 50 by 50 image it is restored into, so any clipping or
  // shifting would change it.
  select(big, 1, MakeRect(100, 120, 140, 190));
  Savetoroiarray(4);
  PicInfo* small = image("small", 50, 50, [](int, int) { return 0; });
  Info = small;
  Restorefromroiarray(4);
  EXPECT_EQ(small->RoiRect, MakeRect(100, 120, 140, 190));
  (void)big;
}

TEST_F(ViewTest, LongOutlinesAreCutToTheSlotsCapacity) {
  PicInfo* p = image("poly", 300, 300, [](int, int) { return 0; });
  Info = p;
  // 25000 points at 200 to a row fill rows 0 to 124, which matches the rectangle 200 wide and 125
  // high. They are in place before select makes the region.
  Ncoordinates = 25000;
  for (SInt32 i = 0; i < 25000; ++i) {
    Xcoordinates[i] = SInt16(i % 200);
    Ycoordinates[i] = SInt16(i / 200);
  }
  select(p, 0, MakeRect(0, 0, 125, 200));
  const std::string text = withAlert([] { Savetoroiarray(5); });
  EXPECT_EQ(text, "The number of xy coordinates in this ROI is greater than 20480. Some coordinates will be lost.");
  EXPECT_EQ(Roiarray[5].npoints, 20480);
  Killroi();
  Restorefromroiarray(5);
  EXPECT_EQ(Ncoordinates, 20480);
  // The first 20480 points are kept and the tail is cut, so the last one still has its own column,
  // 20479 % 200 = 79.
  EXPECT_EQ(Xcoordinates[20479], 20479 % 200);
}

}  // namespace

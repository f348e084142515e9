/*
 * Exercises the image-window code from creating an image through pixel access, look-up tables,
 * titles and duplication to the colours that reach the screen. The routines act on global state: a
 * new image becomes Info, and nearly every check reads Info or the pixels behind it. For that
 * reason the main fixture resets the globals before a test and closes the images after it.
 * Routines that wait for a dialog or the mouse would block, so their clicks are queued before the
 * call. Expected numbers follow from the fill pattern of the test images, in which values run on
 * from row to row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/neighbours.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "display/titles.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/memory/memory.h"
#include "text/testing/textfixture.h"
#include "platform/quickdraw/pixel32.h"

namespace {


class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The subsystem keeps its state in globals that outlive a test, so every test begins by
    // putting them back.
    Resetimagestate();
    OptionKeyWasDown = false;
  }
  void TearDown() override { Closeallimagesquietly(); }

  // Makes a window and fills row y with (x + y * w) mod 256.
  PicInfo* makeImage(const char* name, SInt16 w, SInt16 h) {
    // ASSERT_TRUE needs a function returning void, so a failure is only recorded here and the
    // filling goes on.
    EXPECT_TRUE(Newpicwindow(name, w, h));
    std::vector<UInt8> row(static_cast<size_t>(w));
    for (SInt16 y = 0; y < h; ++y) {
      // The row step is the width, not RowBytes, so a padding byte never shifts the pattern: in a
      // 10-wide image pixel (7, 1) holds 17.
      for (SInt16 x = 0; x < w; ++x) row[size_t(x)] = UInt8((x + y * w) & 0xFF);
      Putline(0, y, w, row.data());
    }
    return Info;
  }

  // Runs f with the next alert answered, and gives the alert's text.
  template <typename F>
  Str255 withAlert(F&& f) {
    // The click has to be queued first, because f does not return until its alert has been
    // answered.
    dialogdrive::ClickAlertItem(1);
    f();
    // ^0 is the Dialog Manager's placeholder for the first ParamText string, which can still be
    // read after the alert has closed.
    return dlg::Substitute("^0");
  }
};

// Reads a screen pixel given in window content coordinates. The content's global corner is added
// and the screen's origin taken off. With content at left 40, top 60 and a screen starting at 0,
// (h 5, v 7) is row 67, byte 45 * 4 = 180. The mask drops the byte that holds no colour.
UInt32 screenPixel(WindowPtr w, int h, int v) {
  Rect c;
  GetWindowBounds(w, kWindowContentRgn, &c);
  PixMap& s = **QDScreenPixMap();
  const UInt8* row = reinterpret_cast<const UInt8*>(s.baseAddr) + ptrdiff_t(c.top + v - s.bounds.top) * s.rowBytes;
  return LoadPixel32(row + ptrdiff_t(c.left + h - s.bounds.left) * 4) & 0xFFFFFF;
}

// Keeps the high byte of each 16-bit component, so {65280, 0, 256} becomes 0xFF0001.
UInt32 rgb32(const RGBColor& c) { return (UInt32(c.red >> 8) << 16) | (UInt32(c.green >> 8) << 8) | (c.blue >> 8); }

}  // namespace

TEST_F(DisplayTest, TemplateStandsForNoImage) {
  // With no image open Info points at the template instead of being null, so code can read its
  // fields without a null test.
  EXPECT_EQ(Info, NoInfo);
  EXPECT_EQ(NoInfo->Wptr, nullptr);
  EXPECT_EQ(NoInfo->Title, Str31("<< none >>"));
  EXPECT_EQ(NoInfo->RoiType, 6);
  EXPECT_EQ(NoInfo->DensityFunction, 10);
  EXPECT_EQ(NoInfo->HeaderOffset, -1);
  EXPECT_EQ(Nextpid, -1);
}

TEST_F(DisplayTest, NewImageGeometryIdsAndBackground) {
  BackgroundIndex = 7;
  ASSERT_TRUE(Newpicwindow("odd", 3, 5));
  PicInfo* a = Info;
  // Rows are padded to an even length: 3 pixels take 4 bytes, and 5 rows make 20. MakeRect takes
  // top, left, bottom, right, hence the 5 before the 3.
  EXPECT_EQ(a->RowBytes, 4);
  EXPECT_EQ(a->ImageSize, 20);
  EXPECT_EQ(a->PicRect, MakeRect(0, 0, 5, 3));
  EXPECT_EQ(GetWindowKind(a->Wptr), 88);
  EXPECT_EQ(Getinfoforwin(a->Wptr), a);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Mygetpixel(x, y), 7);
  ASSERT_TRUE(Newpicwindow("b", 10, 10));
  PicInfo* b = Info;
  // IDs count down from -1 while picture numbers count up from 1. Getinfoptr takes either: -1
  // finds the first image and 2 the second, while 0 and the unused 3 give null.
  EXPECT_EQ(a->PicID, -1);
  EXPECT_EQ(b->PicID, -2);
  EXPECT_EQ(b->PicNumber, 2);
  EXPECT_EQ(Getinfoptr(-1), a);
  EXPECT_EQ(Getinfoptr(0), nullptr);
  EXPECT_EQ(Getinfoptr(3), nullptr);
  EXPECT_EQ(Getinfoptr(2), b);
}

// The limits are tried just outside on both axes: 1 is below the least size of 2, and 16383 is one
// above the greatest.
TEST_F(DisplayTest, NewImageRejectsBadSizes) {
  struct Case {
    SInt16 w, h;
    const char* text;
  } cases[] = {
      {1, 100, "Error in 'NewPicWindow' procedure: an image is at least 2 by 2 pixels, not 1 by 100."},
      {300, 1, "Error in 'NewPicWindow' procedure: an image is at least 2 by 2 pixels, not 300 by 1."},
      {16383, 10, "Image width = 16383 (max = 16382)."},
      {10, 16383, "Image height = 16383 (max = 16382)."},
  };
  for (const auto& c : cases) {
    // Starts as true, so the false expected below can only come from the call.
    bool ok = true;
    Str255 shown = withAlert([&] { ok = Newpicwindow("x", c.w, c.h); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(shown, Str255(c.text));
    // A refused size must leave nothing behind: no image is counted and the template is still
    // current.
    EXPECT_EQ(Npics, 0);
    EXPECT_EQ(Info, NoInfo);
  }
}

TEST_F(DisplayTest, WideImageIsCutToTheScreen) {
  ASSERT_TRUE(Newpicwindow("wide", 3000, 20));
  // The window rectangle and the shown part of the image are cut to the same 1236 columns, so the
  // copy between them is not squeezed.
  EXPECT_EQ(Info->wRect.right, 1236);
  EXPECT_EQ(Info->SrcRect, MakeRect(0, 0, 20, 1236));
}

TEST_F(DisplayTest, CloneTakesTemplateCalibrationWhenNoImageIsOpen) {
  NoInfo->SpatiallyCalibrated = true;
  NoInfo->XScale = 4.0;
  NoInfo->PixelAspectRatio = 2.0;
  NoInfo->XYUnit = "nm";
  NoInfo->DensityFunction = 0;
  NoInfo->Coefficients[1] = 2.5;
  PicInfo src = *NoInfo, dst;
  // The source is made to disagree with the template, so the calibration found in the clone can
  // only have come from the template.
  src.SpatiallyCalibrated = false;
  src.DensityFunction = 10;
  // Any non-null value will do here; it shows that the clone does not take over the source's
  // window.
  src.Wptr = reinterpret_cast<WindowPtr>(&src);
  Cloneinfo(&src, &dst);
  EXPECT_EQ(dst.Wptr, nullptr);
  EXPECT_TRUE(dst.SpatiallyCalibrated);
  // The vertical scale is the horizontal one divided by the aspect ratio: 4.0 / 2.0.
  EXPECT_EQ(dst.YScale, 2.0);
  EXPECT_EQ(dst.XYUnit, Str11("nm"));
  EXPECT_EQ(dst.DensityFunction, 0);
  EXPECT_EQ(dst.Coefficients[1], 2.5);
}

TEST_F(DisplayTest, FindpicinfoGivesTheLaterOfEqualTitles) {
  ASSERT_TRUE(Newpicwindow("same", 4, 4));
  ASSERT_TRUE(Newpicwindow("same", 4, 4));
  PicInfo* later = Info;
  EXPECT_EQ(Findpicinfo("same"), later);
  // A title that isn't found gives the template, not null.
  EXPECT_EQ(Findpicinfo("other"), NoInfo);
}

TEST_F(DisplayTest, LineAndColumnAccessClipsAtTheEdges) {
  PicInfo* p = makeImage("px", 10, 4);
  (void)p;
  EXPECT_EQ(Mygetpixel(-1, 0), BackgroundIndex);
  EXPECT_EQ(Mygetpixel(10, 0), BackgroundIndex);
  UInt8 b[8] = {};
  // Starts two columns left of the image, so two zeros come before pixels 0, 1 and 2.
  Getline(-2, 0, 5, b);
  EXPECT_EQ(std::vector<UInt8>(b, b + 5), (std::vector<UInt8>{0, 0, 0, 1, 2}));
  UInt8 ones[5] = {99, 99, 99, 99, 99};
  // Width 10 needs no padding, so a write past column 9 would land at the start of the next row.
  // The neighbouring pixels are checked for that reason.
  Putline(8, 1, 5, ones);  // two pixels fit
  EXPECT_EQ(Mygetpixel(7, 1), 17);
  EXPECT_EQ(Mygetpixel(8, 1), 99);
  EXPECT_EQ(Mygetpixel(9, 1), 99);
  EXPECT_EQ(Mygetpixel(0, 2), 20);  // the next row is untouched
  // At or past the right edge nothing is written.
  Putline(10, 2, 5, ones);
  Putline(12, 2, 5, ones);
  EXPECT_EQ(Mygetpixel(0, 3), 30);
  // A column starting above the image is not written even where it would reach it: row 0 keeps its
  // 0.
  Putcolumn(0, -1, 3, ones);
  EXPECT_EQ(Mygetpixel(0, 0), 0);
  Putcolumn(0, 2, 5, ones);
  EXPECT_EQ(Mygetpixel(0, 3), 99);
  // Column 1 holds 21 and 31 in the last two rows; the third value asked for lies below the image.
  Getcolumn(1, 2, 3, b);
  EXPECT_EQ(std::vector<UInt8>(b, b + 3), (std::vector<UInt8>{21, 31, 0}));
  std::vector<UInt8> big(20000);
  // The widest image allowed, read with a count larger than its width.
  makeImage("long", 16382, 2);
  Putpixel(16381, 0, 5);
  Getline(0, 0, 20000, big.data());
  EXPECT_EQ(big[16381], 5);
  EXPECT_EQ(big[16382], 0);  // 16,382 read, the rest untouched
}

TEST_F(DisplayTest, PackAndUnpackRoundTrip) {
  PicInfo* p = makeImage("pack", 5, 3);
  ASSERT_EQ(p->RowBytes, 6);
  std::vector<UInt8> before(p->PixelBase, p->PixelBase + p->ImageSize);
  // Packing drops the padding byte of each 6-byte row, so byte 5 becomes the first pixel of row 1,
  // whose value is 0 + 1 * 5.
  Packlines();
  EXPECT_EQ(UInt8(p->PixelBase[5]), 5);  // row 1 follows row 0 directly
  Unpacklines();
  // Compares the five image columns only; the sixth byte of a row is padding and carries no
  // picture.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(UInt8(p->PixelBase[y * 6 + x]), before[size_t(y * 6 + x)]);
}

// These guards answer true when the operation must not go on, and they tell the user why. The
// selection fields are set by hand to reach each refusal.
TEST_F(DisplayTest, GuardsAndSizeTests) {
  EXPECT_FALSE(Allsamesize());
  EXPECT_FALSE(Notrectangular());  // no selection passes
  makeImage("g", 100, 100);
  EXPECT_FALSE(Selectionbiggerthan(1));
  EXPECT_TRUE(Allsamesize());
  Info->RoiShowing = true;
  Info->RoiType = 2;
  // The top edge at -1 lies one row outside the image, which is enough for the bounds guard.
  Info->RoiRect = MakeRect(-1, 0, 10, 10);
  EXPECT_EQ(withAlert([] { EXPECT_TRUE(Notrectangular()); }), Str255("This operation requires a rectangular selection."));
  EXPECT_EQ(withAlert([] { EXPECT_TRUE(Notinbounds()); }),
            Str255("This operation requires the selection to be entirely within the image."));
  Info->RoiRect = MakeRect(0, 0, 10, 16400);
  EXPECT_EQ(withAlert([] { EXPECT_TRUE(Toowide()); }),
            Str255("This operation does not support selections wider than 16382 pixels."));
}

TEST_F(DisplayTest, AxisRounding) {
  double mn = 3, mx = 97, step = 0;
  // All three arguments are results as well: 3 to 97 widens to 0 to 100 in five steps of 20, the
  // ends moving outwards to multiples of the step.
  Calcroundedminmax(mn, mx, step);
  EXPECT_EQ(step, 20);
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, 100);
  mn = 0, mx = 360;
  Calcroundedminmax(mn, mx, step);
  EXPECT_EQ(step, 30);
}

TEST_F(DisplayTest, UpdatelutStretchesThePalette) {
  makeImage("lut", 4, 4);
  Resetgraymap();
  // Index i shows grey 255 - i in the high byte, so entry 1 has red 254 * 256. The loop leaves out
  // both ends, which hold full white and full black instead.
  for (int i = 1; i <= 254; ++i) ASSERT_EQ(Info->CTable[i].rgb.red, (255 - i) * 256) << i;
  EXPECT_EQ(Info->CTable[0].rgb, Whitergb);
  EXPECT_EQ(Info->CTable[255].rgb, Blackrgb);
  Lookuptable t;
  Getlookuptable(t);
  // Under the plain grey map the look-up table is the identity, so applying it would change no
  // pixel.
  for (int v = 0; v < 256; ++v) ASSERT_EQ(t[v], v);

  // The palette is squeezed into entries 100 to 150: entry 100 shows its first colour, and the
  // entries outside take the two fill colours.
  Info->LutStart = 100;
  Info->LutEnd = 150;
  Info->FillColor1 = RGBColor{1000, 0, 0};
  Info->FillColor2 = RGBColor{0, 2000, 0};
  Updatelut();
  EXPECT_EQ(Info->CTable[99].rgb, (RGBColor{1000, 0, 0}));
  EXPECT_EQ(Info->CTable[151].rgb, (RGBColor{0, 2000, 0}));
  EXPECT_EQ(Info->CTable[100].rgb.red, 255 * 256);

  // From -50 to 205 is still 256 entries, so the palette is shifted, not stretched: entry 1 shows
  // colour 1 + 50 = 51.
  Info->LutStart = -50;
  Info->LutEnd = 205;
  Updatelut();
  EXPECT_EQ(Info->CTable[1].rgb.red, (255 - 51) * 256);  // index 0 already shows colour 50

  // With this flag set, entry 0 takes its colour from the table, 10 * 256, in place of the fixed
  // white.
  OptionKeyWasDown = true;
  Info->LutStart = 0;
  Info->LutEnd = 255;
  Info->RedLut[0] = 10;
  Updatelut();
  EXPECT_EQ(Info->CTable[0].rgb.red, 10 * 256);
  OptionKeyWasDown = false;
}

TEST_F(DisplayTest, PixelMappingCommands) {
  makeImage("map", 5, 2);
  UInt8 row[5] = {0, 1, 128, 254, 255};
  Putline(0, 0, 5, row);
  Invertlut254();
  Getline(0, 0, 5, row);
  // Each value v becomes 255 - v held within 1 to 254: 0 would give 255 and stops at 254, and 255
  // would give 0 and stops at 1.
  EXPECT_EQ(std::vector<UInt8>(row, row + 5), (std::vector<UInt8>{254, 254, 127, 1, 1}));
  EXPECT_FALSE(Info->RoiShowing);  // the whole-image selection is removed again
  // The inversion left value 1 in columns 3 and 4, and it is replaced by 9.
  Changevalues(1, 1, 9);
  Getline(0, 0, 5, row);
  EXPECT_EQ(row[3], 9);
}

TEST_F(DisplayTest, ApplytableOnAnOvalChangesOnlyItsPixels) {
  // No undo buffers: the mask can't be made, yet only the oval may change.
  makeImage("oval", 20, 20);
  std::vector<UInt8> before(Info->PixelBase, Info->PixelBase + Info->ImageSize);
  Info->RoiType = 2;
  Info->RoiShowing = true;
  Info->RoiRect = MakeRect(2, 2, 18, 18);
  // The region, not the rectangle, decides which pixels lie inside, and the loop below tests
  // against the same region.
  OvalToRegion(&Info->RoiRect, Info->RoiRgn);
  Lookuptable t;
  for (int v = 0; v < 256; ++v) t[v] = UInt8(255 - v);
  withAlert([&] { Applytable(t); });
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      UInt8 old = before[size_t(y * Info->RowBytes + x)];
      // MakePoint takes the vertical coordinate first, hence y before x.
      bool inside = PtInRgn(MakePoint(y, x), Info->RoiRgn);
      ASSERT_EQ(Mygetpixel(x, y), inside ? 255 - old : old) << x << "," << y;
    }
  EXPECT_EQ(Whattoundo, 6);
}

TEST_F(DisplayTest, CoordinateConversion) {
  makeImage("c", 100, 100);
  Info->Magnification = 2;
  Info->SrcRect = MakeRect(20, 10, 70, 60);
  // At magnification 2, v 9 gives 4 + 20 = 24 and h 7 gives 3 + 10 = 13. Halves are dropped, so
  // the way back yields 8 and 6, not the starting point.
  Point p = MakePoint(9, 7);
  Screentooffscreen(p);
  EXPECT_EQ(p, MakePoint(24, 13));
  Offscreentoscreen(p);
  EXPECT_EQ(p, MakePoint(8, 6));
}

TEST_F(DisplayTest, TitleMarksAndWindowsMenuText) {
  SuppressDiamonds = false;  // start-up hides the marks until the preferences show them
  makeImage("cells", 8, 8);
  struct Case {
    bool spatial;
    SInt32 fn;
    double mag;
    bool fit;
    std::string tail;
  } cases[] = {
      {true, 0, 1.0, false, " \x13\xD7"},
      {false, 0, 1.0, false, " \xD7"},
      {false, 10, 0.5, false, " (50%)"},
      {false, 10, 1.0, true, " (100%)"},
      {false, 10, 1.0, false, ""},
  };
  // One image runs through all cases, so each sets every field the title depends on. A percentage
  // appears when the scale isn't 1 or the image is scaled to fit, even at 100%.
  for (const auto& c : cases) {
    Info->SpatiallyCalibrated = c.spatial;
    Info->DensityFunction = c.fn;
    Info->Magnification = c.mag;
    Info->ScaleToFitWindow = c.fit;
    Updatetitlebar();
    EXPECT_EQ(Getwindowtitle(Info->Wptr), Str255("cells" + c.tail));
  }
  // An image with this title gets no marks, although it is calibrated.
  Info->Title = "Zoom";
  Info->SpatiallyCalibrated = true;
  Updatetitlebar();
  EXPECT_EQ(Getwindowtitle(Info->Wptr), Str255("Zoom"));
  // The size is shown in units of 1024 bytes: 262,144 / 1024 = 256.
  EXPECT_EQ(Windowsmenutext("a", 512 * 512), Str255("a  256K"));
  EXPECT_EQ(Windowsmenutext("a", SInt64(512) * 512 * 10), Str255("a  2560K"));
}

TEST_F(DisplayTest, LongNameIsCutInTitle) {
  // Of these 36 characters a Str31 can hold the first 31.
  ASSERT_TRUE(Newpicwindow("abcdefghijklmnopqrstuvwxyz0123456789", 4, 4));
  EXPECT_EQ(Info->Title.length(), 31);
}

// The new name is worked out from the source's name alone: a copy number goes up by one, and 9
// goes back to 1. The images of earlier cases stay open, so the last case yields a title that is
// already in use.
TEST_F(DisplayTest, DuplicateNames) {
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {
      {"Cells copy.tif", "Cells copy 2.tif"},
      {"Cells copy 2.tif", "Cells copy 3.tif"},
      {"Cells copy 9.tif", "Cells copy 1.tif"},
      {"Cells.tif", "Cells copy.tif"},
  };
  for (const auto& c : cases) {
    makeImage(c.from, 6, 4);
    ASSERT_TRUE(Duplicate("", false));
    EXPECT_EQ(Info->Title, Str31(c.to));
    // The last pixel is 5 + 3 * 6 = 23, which shows that the pixels were copied too.
    EXPECT_EQ(Mygetpixel(5, 3), 23);
  }
}

TEST_F(DisplayTest, DuplicateOfFourierTransformGetsReciprocalScale) {
  makeImage("fft", 256, 8);
  Info->isFFT = true;
  Info->XScale = 2.0;
  Info->YScale = 2.0;
  Info->XYUnit = "nm";
  Info->SpatiallyCalibrated = true;
  ASSERT_TRUE(Duplicate("", false));
  // The width divided by the old scale, 256 / 2.0, with the unit turned into its reciprocal.
  EXPECT_EQ(Info->XScale, 128.0);
  EXPECT_EQ(Info->XYUnit, Str11("/nm"));
  EXPECT_TRUE(Info->wasFFT);
}

// The whole road: pixels written, table changed, window drawn, screen checked.
TEST_F(DisplayTest, DrawnWindowShowsPixelsThroughTheTable) {
  ASSERT_TRUE(Newpicwindow("screen", 64, 32));
  PicInfo* p = Info;
  UInt8 row[64];
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) row[x] = UInt8(x * 4);
    Putline(0, y, 64, row);
  }
  Putpixel(5, 5, 200);
  for (int i = 0; i < 256; ++i) {
    p->RedLut[i] = UInt8(i);
    p->GreenLut[i] = UInt8(255 - i);
    p->BlueLut[i] = UInt8(i / 2);
  }
  p->LutMode = 0;
  // Builds CTable from the three component tables; it has to run before the drawing, which loads
  // CTable.
  Updatelut();
  Updatepicwindow();
  // Row 10 keeps clear of the single pixel changed at (5, 5). Column 0 is checked on its own,
  // since its entry is fixed.
  for (int x = 1; x < 63; ++x) {
    RGBColor c = p->CTable[x * 4].rgb;
    if (c == RGBColor{0, 0, 0}) c = RGBColor{256, 256, 256};
    ASSERT_EQ(screenPixel(p->Wptr, x, 10), rgb32(c)) << x;
  }
  EXPECT_EQ(screenPixel(p->Wptr, 0, 10), 0xFFFFFFu);  // entry 0 is white
  EXPECT_EQ(screenPixel(p->Wptr, 5, 5), rgb32(p->CTable[200].rgb));

  // Magnification 2: each image pixel covers two screen pixels.
  p->Magnification = 2;
  // Half the rows and columns now fill the same window. Screen column 21 falls in image column 10,
  // whose value is 40.
  p->SrcRect = MakeRect(0, 0, 16, 32);
  Updatepicwindow();
  EXPECT_EQ(screenPixel(p->Wptr, 21, 4), rgb32(p->CTable[40].rgb));
}

TEST_F(DisplayTest, ApplyLutAtThresholdMakesTheImageBinary) {
  struct Case {
    SInt16 toolBefore, toolAfter;
  } cases[] = {{1, kLutTool}, {kWandTool, kWandTool}};
  for (const auto& c : cases) {
    makeImage("th", 16, 16);  // every value once
    Currenttool = c.toolBefore;
    Applylutatthresh(128);
    // Values below the threshold become 0 and the rest 255; v % 16 and v / 16 find the pixel that
    // held v.
    for (int v = 0; v < 256; ++v) ASSERT_EQ(Mygetpixel(v % 16, v / 16), v < 128 ? 0 : 255) << v;
    EXPECT_TRUE(Info->BinaryPic);
    EXPECT_FALSE(Info->Thresholding);  // the LUT is grey again
    EXPECT_EQ(Info->LutStart, 0);
    EXPECT_EQ(Info->LutEnd, 255);
    EXPECT_EQ(Currenttool, c.toolAfter);
  }
  Currenttool = 1;
}

TEST_F(DisplayTest, ApplyLutOverAColourTableStretchesThenShowsTheTableAgain) {
  makeImage("ct", 16, 4);  // values 0..63
  ASSERT_TRUE(Switchcolortables(15, false));  // "Blue", table id 12
  Info->LutStart = 10;
  Info->LutEnd = 60;
  Applylookuptable();
  // The range 10..60 is stretched over the grey levels, the ends kept off 0 and 255.
  struct Case {
    // Level v becomes (v - 10) * 255 / 50, rounded: 11 gives 5.1, so 5, and 35 gives 127.5, so
    // 128. Levels outside the range take the value of the nearer end.
    int before, after;
  } cases[] = {{0, 1}, {9, 1}, {10, 1}, {11, 5}, {35, 128}, {60, 254}, {63, 254}};
  for (const auto& c : cases) EXPECT_EQ(Mygetpixel(c.before % 16, c.before / 16), c.after) << c.before;
  // The table is shown again over the whole range.
  EXPECT_EQ(Info->ColorTableID, 12);
  EXPECT_EQ(Info->LutStart, 0);
  EXPECT_EQ(Info->LutEnd, 255);
  EXPECT_FALSE(Isgrayscalelut());

  Setsystemlut();
  EXPECT_EQ(Info->ColorTableID, 1);
}

namespace {
// The event loop takes the mouse-down before the window's handler runs.
bool takeMouseDown() {
  EventRecord ev;
  // The tries are limited, so a click that never arrives fails the test instead of hanging it.
  for (int i = 0; i < 50; ++i)
    if (GetNextEvent(mDownMask, &ev)) return true;
  return false;
}
}  // namespace

TEST_F(DisplayTest, GammaFollowsTheMouseInTheMapWindow) {
  drive::Reset();
  makeImage("gamma", 8, 8);
  // The window's left edge is at 300, which makes the global h of 343 the local 43.
  Rect bounds = MakeRect(100, 300, 218, 420);
  Mapwindow = NewCWindow(nullptr, &bounds, Str255("Map").pascal(), true, 0, nullptr, false, 0);
  ASSERT_NE(Mapwindow, nullptr);
  Prevgamma = 1.0;
  drive::Click(343, 150);  // local h 43: gamma 1
  ASSERT_TRUE(takeMouseDown());
  Setgammafrommouse();
  EXPECT_EQ(Info->LutMode, 5);
  EXPECT_EQ(Prevgamma, 1.0);
  EXPECT_EQ(Info->CTable[0].rgb, (RGBColor{65280, 65280, 65280}));
  for (int i = 1; i <= 255; ++i) ASSERT_EQ(Info->CTable[i].rgb.red, (255 - i) * 256) << i;

  // Empties the queue of anything left from the click, so that it can't be taken for part of the
  // drag.
  FlushEvents(everyEvent, 0);
  drive::Drag(343, 150, 363, 150);  // 20 pixels right: the gamma of the release point
  ASSERT_TRUE(takeMouseDown());
  Setgammafrommouse();
  // The gamma grows by a factor of 1.03 for each pixel right of h 43, about 1.81 after 20. It is
  // kept in single precision, so the expected value is narrowed before the comparison.
  EXPECT_EQ(Prevgamma, double(single(std::pow(1.03, 20))));
  EXPECT_GT(Info->CTable[128].rgb.red, (255 - 128) * 256);  // a gamma above 1 lightens the middle
  DisposeWindow(Mapwindow);
  Mapwindow = nullptr;
  FlushEvents(everyEvent, 0);
}

TEST_F(DisplayTest, GammaCurveStaysInRangeForExtremeGammas) {
  makeImage("g", 4, 4);
  // Zero, near zero, huge and infinite exponents must still give a grey no brighter than 255 *
  // 256.
  for (double gamma : {0.0, 1e-30, 1e30, double(INFINITY)}) {
    Setlutgamma(gamma);
    for (int i = 1; i <= 255; ++i) {
      const RGBColor& c = Info->CTable[i].rgb;
      ASSERT_TRUE(c.red == c.green && c.green == c.blue && c.red <= 255 * 256) << gamma << " " << i;
    }
    EXPECT_EQ(Info->CTable[255].rgb.red, 0) << gamma;  // level 255 stays black
  }
}

TEST_F(DisplayTest, ClickInWindowWaitsForAClickInsideTheImage) {
  drive::Reset();
  makeImage("click", 64, 32);  // content at (40, 60) global
  drive::Click(10, 30);         // outside: ignored
  drive::Click(45, 67);
  Point p = Getclickinwindow();
  // The click at h 45, v 67 less the content corner of 40, 60 gives h 5, v 7.
  EXPECT_EQ(p, MakePoint(7, 5));
  FlushEvents(everyEvent, 0);
}

namespace {
class TextWindowLookupTest : public texttest::TextFixture {};
}  // namespace

TEST_F(TextWindowLookupTest, FindsTextWindowsByTitleAndTheFrontOne) {
  ASSERT_TRUE(Makenewtextwindow("Results of A", 200, 100));
  Textinforec* a = TextInfo;
  ASSERT_TRUE(Makenewtextwindow("Log", 200, 100));
  ASSERT_TRUE(Makenewtextwindow("Results of B", 200, 100));
  Textinforec* b = TextInfo;
  EXPECT_EQ(Findtextinfo("Results"), b);  // the last one whose title begins so
  EXPECT_EQ(Findtextinfo("Results of A"), a);
  // "of" occurs inside two titles but begins none, so nothing is found.
  EXPECT_EQ(Findtextinfo("of"), nullptr);
  EXPECT_EQ(Gettextinfoforwin(a->Wptr), a);

  ASSERT_TRUE(Newpicwindow("img", 8, 8));
  EXPECT_EQ(Gettextinfoforwin(Info->Wptr), nullptr);
  SelectWindow(b->Wptr);
  // Cleared first, so that finding b afterwards proves Currentwindow set it.
  TextInfo = nullptr;
  EXPECT_EQ(Currentwindow(), kTextWindowKind);
  EXPECT_EQ(TextInfo, b);
  EXPECT_EQ(Currentwptr, b->Wptr);
  PicInfo* p = Info;
  // This fixture is not DisplayTest, whose TearDown closes the images, so the image is taken apart
  // by hand. The window's record is forgotten first, then its window, port, pixels and regions go
  // before the struct that holds them.
  Forgetinfoforwin(p->Wptr);
  DisposeWindow(p->Wptr);
  DisposeGWorld(p->OffscreenPort);
  DisposeHandle(p->PixelHandle);
  DisposeRgn(p->RoiRgn);
  DisposeRgn(p->SpsRgn);
  delete p;
  Npics = 0;
  Info = NoInfo;
}

// Level 120 stands for the slice and level 20 for the rest. Item 1 applies and item 2 cancels; the
// items clicked before them change what becomes of the two groups.
TEST_F(DisplayTest, ApplyLutOfADensitySliceAsksWhatTheLevelsBecome) {
  struct Case {
    std::vector<SInt16> clicks;
    bool applied;
    int inside, outside;  // the new values of 120 and 20; -1: kept
  } cases[] = {
      {{1}, true, 255, 0},
      {{3, 1}, true, -1, 0},
      {{4, 6, 1}, true, -1, -1},
      {{3, 5, 2}, false, -1, -1},
  };
  for (const auto& c : cases) {
    makeImage("slice", 16, 16);
    DensitySlicing = true;
    // Set anew for each case, because the dialog of the case before may have changed them.
    ThresholdToForeground = NonThresholdToBackground = true;
    for (SInt16 item : c.clicks) dialogdrive::ClickItem(item);
    Applylookuptable();
    EXPECT_EQ(Mygetpixel(120 % 16, 120 / 16), c.inside < 0 ? 120 : c.inside);
    EXPECT_EQ(Mygetpixel(20 % 16, 20 / 16), c.outside < 0 ? 20 : c.outside);
    EXPECT_EQ(DensitySlicing, !c.applied);  // applying ends slicing, Cancel keeps it
    if (!c.applied) {
      // Cancel also undoes the choices made in the dialog: both were clicked, yet both are still
      // set.
      EXPECT_TRUE(ThresholdToForeground && NonThresholdToBackground);
    }
  }
  // These are globals, so they are put back for the tests that follow.
  DensitySlicing = false;
  ThresholdToForeground = NonThresholdToBackground = true;
}

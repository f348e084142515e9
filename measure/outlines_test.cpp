#include "measure/outlines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "state/macro.h"
#include "measure/selection_services.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/memory/memory.h"
#include "platform/windows/windows.h"

namespace {

class OutlinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resetimagestate();
    Apxycount = 0;
    Makingloi = false;
    DensitySlicing = false;
    IgnoreParticlesTouchingEdge = false;
    InvertYCoordinates = false;
  }
  void TearDown() override {
    Selectionmode = 0;
    Closeallimagesquietly();
  }

  // An image drawn from rows of text: '#' and 'o' are 255, anything else 0.
  PicInfo* image(const std::vector<std::string>& rows) {
    const SInt16 h = SInt16(rows.size()), w = SInt16(rows[0].size());
    EXPECT_TRUE(Newpicwindow("outline", w, h));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        const char c = rows[size_t(y)][size_t(x)];
        p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = c == '#' || c == 'o' ? char(255) : 0;
      }
    return p;
  }

  // Compares the selection region pixel by pixel with the picture: '#' (an
  // object pixel) and '+' (a background pixel) must be selected, nothing else.
  static void expectRegion(const PicInfo* p, const std::vector<std::string>& want) {
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x) {
        const char c = want[size_t(y)][size_t(x)];
        ASSERT_EQ(PtInRgn(MakePoint(y, x), p->RoiRgn), c == '#' || c == '+') << "pixel " << x << "," << y;
      }
  }

  static std::vector<Point> points() {
    std::vector<Point> v;
    for (SInt32 i = 0; i < Ncoordinates; ++i) v.push_back(MakePoint(Ycoordinates[i], Xcoordinates[i]));
    return v;
  }
};

TEST_F(OutlinesTest, OnePixelIsTracedClockwiseFromItsTopLeftCorner) {
  PicInfo* p = image({"....", ".#..", "...."});
  Findthresholdingmode();
  ASSERT_EQ(Thresholdingmode, 3);
  ASSERT_TRUE(Oktotrace(false));  // every pixel is 0 or 255: binary
  bool edge = true;
  ASSERT_TRUE(Traceoutline(1, 1, 'U', edge));
  EXPECT_FALSE(edge);
  EXPECT_EQ(p->RoiType, kRoiTraced);
  EXPECT_TRUE(p->RoiShowing);
  EXPECT_EQ(p->RoiRect, MakeRect(1, 1, 2, 2));
  EXPECT_EQ(RegionArea(p->RoiRgn), 1);
  // Relative to the selection rectangle: top left, top right, bottom right, bottom left.
  const std::vector<Point> want = {MakePoint(0, 0), MakePoint(0, 1), MakePoint(1, 1), MakePoint(1, 0)};
  EXPECT_EQ(points(), want);
  // The particle list holds the separator and the corners in image coordinates.
  ASSERT_EQ(Apxycount, 5);
  EXPECT_EQ(Apxcoords[0], 0);
  EXPECT_EQ(Apycoords[0], 0);
  EXPECT_EQ(Apxcoords[2], 2);
  EXPECT_EQ(Apycoords[2], 1);
  EXPECT_EQ(Bboxlocx, 1);
  EXPECT_EQ(Bboxsizx, 1);
  EXPECT_EQ(Bboxsizy, 1);
}

// The wand clicked inside each object selects exactly its pixels ('#'), and
// none of the other objects ('o') of the image.
TEST_F(OutlinesTest, WandSelectsExactlyTheObjectsPixels) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    Point click;  // (v, h)
    SInt32 kind;
  };
  const std::vector<Case> cases = {
      {"square", {"........", ".###....", ".###..o.", ".###....", "........"}, MakePoint(2, 2), kRoiRectangle},
      {"L", {"........", ".#......", ".#......", ".####...", "......o."}, MakePoint(1, 1), kRoiTraced},
      {"diagonal chain", {"#.....", ".#....", "..#...", "...##.", "o....."}, MakePoint(0, 0), kRoiTraced},
      {"rising diagonal", {"...#", "..#.", ".#..", "#..."}, MakePoint(3, 0), kRoiTraced},
      {"one pixel", {"....", "..#.", "....", "o..."}, MakePoint(1, 2), kRoiRectangle},
      {"notched on the right", {".....", "####.", "##...", "####.", "....."}, MakePoint(2, 0), kRoiTraced},
      {"a frame along every edge", {"####", "#++#", "####"}, MakePoint(0, 3), kRoiRectangle},
      {"a pocket open below", {"####..", "#..#..", "#.##..", "#.....", ".....o"}, MakePoint(0, 0), kRoiTraced},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PicInfo* p = image(c.rows);
    Autooutline(c.click);
    EXPECT_EQ(p->RoiType, c.kind);
    EXPECT_TRUE(p->RoiShowing);
    expectRegion(p, c.rows);
  }
}

TEST_F(OutlinesTest, WandStartsFromTheRightEndOfTheClickedRow) {
  // Clicked inside, the trace starts at the top-right corner of the run: in
  // the last column that is the image's right side.
  PicInfo* p = image({"......", "..####", "..####", "......"});
  IgnoreParticlesTouchingEdge = true;
  Autooutline(MakePoint(2, 3));
  expectRegion(p, {"......", "..####", "..####", "......"});
  // The outline as recorded starts at the first vertex after (6, 2), arrived at going down.
  ASSERT_EQ(Ncoordinates, 4);
  EXPECT_EQ(Xcoordinates[0] + p->RoiRect.left, 6);
  EXPECT_EQ(Ycoordinates[0] + p->RoiRect.top, 3);

  // The touches-edge flag only with the setting on.
  bool edge = false;
  Selectionmode = 0;
  ASSERT_TRUE(Traceoutline(2, 1, 'U', edge));
  EXPECT_TRUE(edge);
  IgnoreParticlesTouchingEdge = false;
  ASSERT_TRUE(Traceoutline(2, 1, 'U', edge));
  EXPECT_FALSE(edge);
}

TEST_F(OutlinesTest, WandInTheBackgroundGoesRightToTheFirstObject) {
  PicInfo* p = image({"..........", ".##...##..", ".##...##..", ".........."});
  Autooutline(MakePoint(1, 3));  // between the two: the right one
  expectRegion(p, {"..........", "......##..", "......##..", ".........."});

  // Nothing to the right: a beep, and the selection stays.
  Autooutline(MakePoint(1, 8));
  expectRegion(p, {"..........", "......##..", "......##..", ".........."});
  EXPECT_TRUE(p->RoiShowing);
  // A row outside the image has nothing either.
  Autooutline(MakePoint(10, 0));
  EXPECT_TRUE(p->RoiShowing);
}

TEST_F(OutlinesTest, AddAndSubtractCombineWithTheSelection) {
  const std::vector<std::string> rows = {
      "...........",  //
      ".####...oo.",  //
      ".#...#..oo.",  //
      ".#.o.#.....",  //
      ".#...#.....",  //
      ".#####.....",  //
      "...........",
  };
  PicInfo* p = image(rows);
  // One trace of the ring selects everything its outer outline encloses,
  // also from a click whose row runs into the hole.
  const std::vector<std::string> filled = {"...........", ".####......", ".#####.....", ".#####.....",
                                           ".#####.....", ".#####.....", "..........."};
  Autooutline(MakePoint(3, 1));
  expectRegion(p, filled);
  Autooutline(MakePoint(1, 1));
  expectRegion(p, filled);
  ASSERT_EQ(p->RoiType, kRoiTraced);
  const SInt32 ringPoints = Ncoordinates;

  // Subtracting from a click in the hole takes the hole out, the dot in it included ...
  Selectionmode = 2;
  Autooutline(MakePoint(2, 2));
  const std::vector<std::string> ring = {"...........", ".####......", ".#...#.....", ".#...#.....",
                                         ".#...#.....", ".#####.....", "..........."};
  expectRegion(p, ring);
  EXPECT_EQ(p->RoiType, kRoiTraced);
  // ... and the hole's outline goes from the list: it passes through none of the ring's first point.
  EXPECT_EQ(Ncoordinates, ringPoints);

  // Adding the small square keeps both outlines, one separator between them.
  Selectionmode = 1;
  Autooutline(MakePoint(1, 8));
  expectRegion(p, {"...........", ".####...++.", ".#...#..++.", ".#...#.....", ".#...#.....", ".#####.....",
                   "..........."});
  EXPECT_EQ(Ncoordinates, ringPoints + 1 + 4);
  EXPECT_EQ(Xcoordinates[ringPoints] + p->RoiRect.left, 0);
  EXPECT_EQ(Ycoordinates[ringPoints] + p->RoiRect.top, 0);

  // Subtracting the square again: its outline passes through the first point
  // of the square added before, so both leave the list.
  Selectionmode = 2;
  Autooutline(MakePoint(2, 9));
  expectRegion(p, ring);
  EXPECT_EQ(Ncoordinates, ringPoints);

  // Subtracting the whole ring leaves no selection.
  Autooutline(MakePoint(1, 1));
  EXPECT_FALSE(p->RoiShowing);
  EXPECT_EQ(p->RoiType, kRoiNone);
}

TEST_F(OutlinesTest, ThresholdAndSliceModesDecideWhatIsInside) {
  PicInfo* p = image({".....", ".....", ".....", "....."});
  // Pixel values 10, 60, 120, 200 along row 1.
  const UInt8 values[] = {10, 60, 120, 200};
  for (int x = 0; x < 4; ++x) p->PixelBase[p->RowBytes + x] = char(values[x]);
  p->Thresholding = true;
  p->LutStart = p->LutEnd = 100;
  Autooutline(MakePoint(1, 0));
  EXPECT_EQ(p->RoiRect, MakeRect(1, 2, 2, 4));

  p->Thresholding = false;
  DensitySlicing = true;
  Slicestart = 50;
  Sliceend = 130;
  Autooutline(MakePoint(1, 0));
  EXPECT_EQ(p->RoiRect, MakeRect(1, 1, 2, 3));

  // A slice that takes in 0: the pixels beyond the image still do not count,
  // so the outline runs along the image's border.
  Slicestart = 0;
  Autooutline(MakePoint(0, 0));
  EXPECT_EQ(p->RoiRect, p->PicRect);
  EXPECT_EQ(RegionArea(p->RoiRgn), 20);
  DensitySlicing = false;
}

TEST_F(OutlinesTest, RefusalsLeaveNoSelection) {
  // A plain image is refused.
  PicInfo* p = image({"....", "....", "...."});
  p->PixelBase[5] = 77;
  dialogdrive::ClickAlertItem(1);
  Autooutline(MakePoint(1, 1));
  EXPECT_FALSE(p->RoiShowing);
  // Silently in a macro.
  Macro = true;
  EXPECT_FALSE(Oktotrace(false));
  Macro = false;

  // Thresholded at 0.
  p->Thresholding = true;
  p->LutStart = p->LutEnd = 0;
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Oktotrace(false));
  p->Thresholding = false;

  // A start that is on no boundary fails rather than hangs.
  p->BinaryPic = true;
  Findthresholdingmode();
  bool edge = false;
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Traceoutline(2, 2, 'U', edge));
  EXPECT_FALSE(p->RoiShowing);
  EXPECT_EQ(p->RoiType, kRoiNone);
  EXPECT_EQ(Ncoordinates, 0);
}

TEST_F(OutlinesTest, TooLongAPerimeterIsRefused) {
  // Two one-pixel zigzags across a wide image, joined at the left: four
  // vertices a column on each.
  const SInt16 w = 16000, h = 6;
  ASSERT_TRUE(Newpicwindow("zigzag", w, h));
  PicInfo* p = Info;
  for (SInt32 x = 0; x < w; ++x)
    for (SInt32 k = 0; k < 2; ++k) p->PixelBase[ptrdiff_t(3 * k + x % 2) * p->RowBytes + x] = char(255);
  for (SInt32 y = 0; y < h; ++y) p->PixelBase[ptrdiff_t(y) * p->RowBytes] = char(255);
  dialogdrive::ClickAlertItem(1);
  Autooutline(MakePoint(0, 0));
  EXPECT_EQ(Ncoordinates, 0);
  EXPECT_FALSE(p->RoiShowing);
  EXPECT_TRUE(EmptyRgn(p->RoiRgn));
}

// Line selections: the pixels a square pen Linewidth wide covers along the
// points, centred on them.
TEST_F(OutlinesTest, LineSelectionsOfWidthOneAndFive) {
  struct Case {
    SInt32 kind;
    SInt16 width;
    std::vector<Point> pts;  // (v, h)
    Rect rect;
    SInt64 area;
  };
  const std::vector<Case> cases = {
      // An L of two segments: 11 + 7 pixels.
      {kRoiSegmentedLine, 1, {MakePoint(5, 5), MakePoint(5, 15), MakePoint(12, 15)}, MakeRect(5, 5, 13, 16), 18},
      // Width 5: 25 x 5 for the first segment, 5 x 7 more below it.
      {kRoiSegmentedLine, 5, {MakePoint(20, 10), MakePoint(20, 30), MakePoint(27, 30)}, MakeRect(18, 8, 30, 33),
       25 * 5 + 5 * 7},
      // A free line of many short steps, one pixel wide.
      {kRoiFreeLine, 1, {MakePoint(10, 2), MakePoint(11, 3), MakePoint(12, 4), MakePoint(12, 5), MakePoint(11, 6)},
       MakeRect(10, 2, 13, 7), 5},
      // A free line, five wide, that starts at the image's left edge.
      {kRoiFreeLine, 5, {MakePoint(30, 0), MakePoint(30, 6)}, MakeRect(28, 0, 33, 9), 9 * 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    PicInfo* p = image(std::vector<std::string>(40, std::string(40, '.')));
    Linewidth = c.width;
    Ncoordinates = SInt32(c.pts.size());
    for (size_t i = 0; i < c.pts.size(); ++i) {
      Xcoordinates[i] = c.pts[i].h;
      Ycoordinates[i] = c.pts[i].v;
    }
    Makenonstraightlineroi(c.kind);
    EXPECT_EQ(p->RoiType, c.kind);
    EXPECT_TRUE(p->RoiShowing);
    EXPECT_EQ(p->RoiRect, c.rect);
    EXPECT_EQ(RegionArea(p->RoiRgn), c.area);
    EXPECT_FALSE(Makingloi);
    // The line's own points stay, relative to the selection, and the image is untouched.
    ASSERT_EQ(Ncoordinates, SInt32(c.pts.size()));
    EXPECT_EQ(Xcoordinates[0] + p->RoiRect.left, c.pts[0].h);
    EXPECT_EQ(p->LineX2 + p->RoiRect.left, c.pts.back().h);
    EXPECT_EQ(p->LineY2 + p->RoiRect.top, c.pts.back().v);
    for (SInt32 i = 0; i < p->ImageSize; ++i) ASSERT_EQ(p->PixelBase[i], 0);
  }
}

TEST_F(OutlinesTest, LineSelectionFromAZoomedWindowAndOutsideTheImage) {
  PicInfo* p = image(std::vector<std::string>(20, std::string(20, '.')));
  p->Magnification = 2.0;
  p->SrcRect = MakeRect(4, 2, 14, 12);
  Linewidth = 1;
  // Window points (4, 6) and (14, 6): image (4, 7) to (9, 7).
  Ncoordinates = 2;
  Xcoordinates[0] = 4, Ycoordinates[0] = 6;
  Xcoordinates[1] = 14, Ycoordinates[1] = 6;
  Makenonstraightlineroi(kRoiFreeLine);
  EXPECT_EQ(p->RoiRect, MakeRect(7, 4, 8, 10));

  // A line wholly beyond the image gives no selection.
  p->Magnification = 1.0;
  p->SrcRect = MakeRect(0, 0, 20, 20);
  Ncoordinates = 2;
  Xcoordinates[0] = 5, Ycoordinates[0] = 30;
  Xcoordinates[1] = 9, Ycoordinates[1] = 30;
  Makenonstraightlineroi(kRoiFreeLine);
  EXPECT_EQ(p->RoiType, kRoiNone);
  EXPECT_FALSE(p->RoiShowing);
}

}  // namespace

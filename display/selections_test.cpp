/*
 * Checks how selections are built, measured, drawn, kept and restored, by setting global state and
 * reading it back. A test makes an image, which becomes Info, then either sets RoiType with a
 * rectangle or line ends and calls Makeregion, or loads points into Xcoordinates and Ycoordinates
 * and calls Makeoutline. Results are read from the image's RoiRgn, RoiRect and line fields.
 * Expected outline regions come from a separately computed polygon mask, and the drawing tests
 * compare pixel snapshots. Because the globals are shared, the fixture resets them before a test
 * and closes the images after it.
 */
#include "display/selections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "state/macro.h"
#include "measure/selection_services.h"
#include "platform/memory/memory.h"
#include "platform/windows/windows.h"
#include "platform/quickdraw/pixel32.h"

namespace {

struct Pt {
  int x, y;
};

class SelectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resetimagestate();
    // Zero matches no image's size, so a test starts with no copy that could pass for its own
    // image's.
    Currentundosize = 0;
    Savencoords = 0;
    Mousestate = 0;
  }
  void TearDown() override { Closeallimagesquietly(); }

  // An image whose pixel (x, y) is (x * 7 + y * 3) mod 256.
  PicInfo* makeImage(SInt16 w, SInt16 h) {
    EXPECT_TRUE(Newpicwindow("sel", w, h));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char((x * 7 + y * 3) & 0xFF);
    return p;
  }

  // Start-up's buffers hold the image again (a test may have made the undo
  // buffer look smaller) and the ROI copy is taken.
  void withRoiCopy(PicInfo* p) {
    // A fatal assertion in a helper returns from the helper only, so the calling test would still
    // run on.
    ASSERT_GE(Undoroibufsize, p->ImageSize);
    Undobufsize = Clipbufsize;
    Setupundoroi();
  }

  // Loads absolute image coordinates into the global arrays, which must have room for the whole
  // list. The selection itself is untouched until Makeoutline or a similar call uses the points.
  static void setPoints(const std::vector<Pt>& pts) {
    Ncoordinates = SInt32(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      Xcoordinates[i] = SInt16(pts[i].x);
      Ycoordinates[i] = SInt16(pts[i].y);
    }
  }

  // Pixels whose centre lies inside the closed polygon (even-odd rule).
  static std::vector<bool> polygonMask(const std::vector<Pt>& pts, int w, int h) {
    std::vector<bool> m(size_t(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Vertices are whole numbers and centres lie on halves, so no vertex is level with a
        // centre. That settles which side each vertex is on and keeps yj - yi from being zero
        // where it divides.
        const double cx = x + 0.5, cy = y + 0.5;
        bool in = false;
        // j trails i by one and starts at the last vertex, which supplies the closing edge.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
          const double xi = pts[i].x, yi = pts[i].y, xj = pts[j].x, yj = pts[j].y;
          // Each edge crossed to the right of the centre flips the result. For a square from x = 2
          // to 12, the centre 1.5 has two crossings and is outside, 2.5 has one and is inside, and
          // 12.5 has none.
          if ((yi > cy) != (yj > cy) && cx < (xj - xi) * (cy - yi) / (yj - yi) + xi) in = !in;
        }
        m[size_t(y * w + x)] = in;
      }
    return m;
  }

  // Compares the region with the mask pixel by pixel, then by total area. The area is what catches
  // region pixels lying outside the w by h grid that the loops visit.
  static void expectRegionIs(RgnHandle rgn, const std::vector<bool>& mask, int w, int h) {
    SInt64 count = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool want = mask[size_t(y * w + x)];
        count += want;
        ASSERT_EQ(PtInRgn(MakePoint(SInt16(y), SInt16(x)), rgn), want) << "pixel " << x << "," << y;
      }
    EXPECT_EQ(RegionArea(rgn), count);
  }

  // Returns a copy, so later drawing into the image cannot change the snapshot.
  static std::vector<char> pixels(const PicInfo* p) {
    return std::vector<char>(p->PixelBase, p->PixelBase + p->ImageSize);
  }

};

TEST(SelectionGeometry, AnglesPrecisionsAndReflections) {
  struct AngleCase {
    double dx, dy, want;
  };
  // Degrees run from 0 up to 360 with positive dy at 90. A zero vector has no direction and is
  // expected to give 90.
  for (const AngleCase& c : {AngleCase{0, 0, 90}, {0, -2, 270}, {-1, 0, 180}, {1, -1, 315}, {1, 1, 45}, {-1, -1, 225},
                             {3, 0, 0}}) {
    EXPECT_NEAR(Getangle(c.dx, c.dy), c.want, 1e-9) << c.dx << "," << c.dy;
  }
  struct PrecCase {
    double v;
    SInt16 want;
  };
  // Smaller magnitudes need more decimals and the sign does not matter; zero is a case of its own.
  for (const PrecCase& c : {PrecCase{0.05, 2}, {0.5, 1}, {2, 0}, {-0.05, 2}, {0, 7}}) EXPECT_EQ(Setprecision(c.v), c.want) << c.v;
  // The nonzero cases fit 3 minus the rounded base-10 logarithm, held within 0 to 4. That puts the
  // switch between 316 (logarithm just under 2.5, so 1) and 317 (just over, so 0).
  for (const PrecCase& c : {PrecCase{999, 0}, {317, 0}, {316, 1}, {250, 1}, {1, 3}, {10, 2}, {100, 1}, {0.5, 3}, {0.1, 4},
                            {0.001, 4}, {0, 0}, {5000, 0}})
    EXPECT_EQ(Setprecfromrange(c.v), c.want) << c.v;

  // The tolerance is inclusive and applies to each axis: differences of 2 and -2 pass, while 3
  // fails.
  EXPECT_TRUE(Pointsclose(MakePoint(10, 10), MakePoint(12, 8), 2));
  EXPECT_FALSE(Pointsclose(MakePoint(10, 10), MakePoint(13, 10), 2));
  for (int p = 0; p < 8; ++p)
    for (int r = 0; r < 8; ++r) {
      static const UInt8 v[8] = {0x1F, 0x3E, 0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F};
      // Pattern p is the first one moved down p rows with wraparound. Adding 8 keeps the index
      // from going negative: p = 1, r = 0 reads entry 7.
      EXPECT_EQ(Antpattern[p].pat[r], v[(r - p + 8) % 8]);
    }
}

TEST_F(SelectionsTest, ReflectionsAndDistanceUseTheImageSize) {
  makeImage(40, 30);
  // Both results fit the size plus 1 minus the rounded coordinate: 41 - 10 = 31 across, and 31 -
  // 11 = 20 down, with 10.5 rounding up.
  EXPECT_EQ(Hreflect(10.4), 31);
  EXPECT_EQ(Vreflect(10.5), 20);
  // The centre is (20, 15), so the offsets are 3 and 4 and the distance 5.
  EXPECT_FLOAT_EQ(Distfromcentre(23, 19), 5.0f);
}

TEST_F(SelectionsTest, RectangleAndOvalRegions) {
  PicInfo* p = makeImage(40, 30);
  p->RoiType = kRoiRectangle;
  // MakeRect takes top, left, bottom, right: 10 rows by 20 columns, hence the 200 pixels below.
  p->RoiRect = MakeRect(3, 5, 13, 25);
  Makeregion();
  EXPECT_EQ(RegionArea(p->RoiRgn), 200);
  Rect b;
  GetRegionBounds(p->RoiRgn, &b);
  EXPECT_EQ(b, p->RoiRect);

  p->RoiType = kRoiOval;
  p->RoiRect = MakeRect(0, 0, 21, 31);
  Makeregion();
  GetRegionBounds(p->RoiRgn, &b);
  EXPECT_EQ(b, p->RoiRect);
  // Symmetric about both axes, and near the ellipse's area.
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 31; ++x)
      ASSERT_EQ(PtInRgn(MakePoint(y, x), p->RoiRgn), PtInRgn(MakePoint(20 - y, 30 - x), p->RoiRgn)) << x << "," << y;
  EXPECT_NEAR(double(RegionArea(p->RoiRgn)), M_PI * 10.5 * 15.5, 20.0);

  // Makeregion has no shape to build for these kinds; outlines get their region from Makeoutline
  // instead. The oval's region is still in place before the first pass, so an empty result shows
  // that it was cleared.
  for (SInt32 kind : {kRoiPolygon, kRoiNone, kRoiFreehand, kRoiGrid}) {
    p->RoiType = kind;
    Makeregion();
    EXPECT_TRUE(EmptyRgn(p->RoiRgn)) << kind;
  }
}

TEST_F(SelectionsTest, StraightLineBandIsBelowTheLineWhicheverWayDrawn) {
  PicInfo* p = makeImage(40, 30);
  Linewidth = 3;
  // Line ends are given afresh in image coordinates each time, because Makeregion rewrites them
  // relative to RoiRect. The region is copied since the next call replaces RoiRgn, and the caller
  // must dispose of the copy.
  auto band = [&](double x1, double y1, double x2, double y2) {
    p->RoiType = kRoiStraightLine;
    p->LineX1 = x1;
    p->LineY1 = y1;
    p->LineX2 = x2;
    p->LineY2 = y2;
    Makeregion();
    RgnHandle r = NewRgn();
    CopyRgn(p->RoiRgn, r);
    return r;
  };
  RgnHandle ltr = band(5, 10, 25, 10);
  // Three rows, 10 to 12, starting on the line itself; the right end is exclusive, so 20 columns.
  EXPECT_EQ(p->RoiRect, MakeRect(10, 5, 13, 25));
  EXPECT_DOUBLE_EQ(p->LineX1, 0.0);
  EXPECT_DOUBLE_EQ(p->LineY1, 0.0);
  EXPECT_DOUBLE_EQ(p->LineX2, 20.0);
  EXPECT_DOUBLE_EQ(p->LineAngle, 0.0);
  RgnHandle rtl = band(25, 10, 5, 10);
  EXPECT_DOUBLE_EQ(p->LineAngle, 180.0);
  EXPECT_TRUE(EqualRgn(ltr, rtl));
  EXPECT_EQ(RegionArea(rtl), 60);
  DisposeRgn(ltr);
  DisposeRgn(rtl);

  // A vertical line gets its band to the right.
  RgnHandle down = band(8, 2, 8, 12);
  EXPECT_EQ(p->RoiRect, MakeRect(2, 8, 12, 11));
  RgnHandle up = band(8, 12, 8, 2);
  EXPECT_TRUE(EqualRgn(down, up));
  DisposeRgn(down);
  DisposeRgn(up);

  // Ends that round to one pixel: the 1 x 1 square at the end point.
  RgnHandle dot = band(7.4, 9.6, 6.6, 10.4);
  EXPECT_EQ(p->RoiRect, MakeRect(10, 7, 11, 8));
  EXPECT_EQ(RegionArea(dot), 1);
  DisposeRgn(dot);

  // A slanted band is the quadrilateral's pixels.
  Linewidth = 4;
  RgnHandle slant = band(4, 4, 30, 20);
  // The offset to the band's far side is Linewidth long and a quarter turn from the line; the sine
  // is negated because y grows downwards. A level line at 0 degrees gives t = -90 degrees and the
  // offset (0, 4), straight below.
  const double t = p->LineAngle * M_PI / 180.0 - M_PI / 2.0;
  const int dx = int(std::round(4 * std::cos(t))), dy = int(std::round(-4 * std::sin(t)));
  expectRegionIs(slant, polygonMask({{4, 4}, {4 + dx, 4 + dy}, {30 + dx, 20 + dy}, {30, 20}}, 40, 30), 40, 30);
  DisposeRgn(slant);
}

TEST_F(SelectionsTest, OutlinesGiveExactlyThePixelsInside) {
  PicInfo* p = makeImage(48, 40);
  const std::vector<std::vector<Pt>> shapes = {
      {{2, 3}, {30, 5}, {17, 33}},                                   // triangle
      {{5, 5}, {40, 8}, {10, 35}, {38, 30}},                         // self-crossing
      {{1, 1}, {46, 1}, {46, 38}, {1, 38}, {20, 20}},                // notched
      {{3, 30}, {4, 29}, {6, 26}, {9, 24}, {13, 23}, {18, 24}, {22, 27}, {24, 31}, {21, 35}, {12, 37}},  // freehand
  };
  for (const auto& pts : shapes) {
    for (SInt32 kind : {kRoiPolygon, kRoiFreehand}) {
      // The points are loaded again for each kind because Makeoutline leaves them relative to the
      // selection's rectangle.
      setPoints(pts);
      Makeoutline(kind);
      EXPECT_EQ(p->RoiType, kind);
      EXPECT_TRUE(p->RoiShowing);
      expectRegionIs(p->RoiRgn, polygonMask(pts, 48, 40), 48, 40);
      Rect b;
      GetRegionBounds(p->RoiRgn, &b);
      EXPECT_EQ(p->RoiRect, b);
      // The points are now relative to the rectangle and belong to it.
      EXPECT_EQ(Xcoordinates[0], pts[0].x - b.left);
      EXPECT_EQ(Ycoordinates[0], pts[0].y - b.top);
      EXPECT_TRUE(Coordinatesavailable());
    }
  }

  // A traced outline follows pixel edges: the region is exactly the pixels traced.
  const std::vector<Pt> ell = {{10, 10}, {14, 10}, {14, 13}, {12, 13}, {12, 18}, {10, 18}};
  setPoints(ell);
  Makeoutline(kRoiTraced);
  std::vector<bool> want(48 * 40);
  for (int y = 10; y < 18; ++y)
    for (int x = 10; x < (y < 13 ? 14 : 12); ++x) want[size_t(y * 48 + x)] = true;
  expectRegionIs(p->RoiRgn, want, 48, 40);
  EXPECT_EQ(p->RoiRect, MakeRect(10, 10, 18, 14));
}

TEST_F(SelectionsTest, AddingAndSubtractingOutlines) {
  PicInfo* p = makeImage(40, 40);
  // No selection yet: adding starts from an empty region, whatever was left in it.
  RectRgn(p->RoiRgn, &p->PicRect);
  p->RoiType = kRoiNone;
  Selectionmode = 1;
  setPoints({{2, 2}, {12, 2}, {12, 12}, {2, 12}});
  Makeoutline(kRoiFreehand);
  EXPECT_EQ(RegionArea(p->RoiRgn), 100);
  EXPECT_EQ(p->RoiType, kRoiFreehand);
  // A combined region is no longer described by one list of points, so the list is emptied.
  EXPECT_EQ(Ncoordinates, 0);
  EXPECT_FALSE(Coordinatesavailable());

  setPoints({{8, 8}, {20, 8}, {20, 20}, {8, 20}});
  Makeoutline(kRoiPolygon);
  // The squares share columns 8 to 11 and rows 8 to 11, so those 16 pixels are counted once: 228.
  EXPECT_EQ(RegionArea(p->RoiRgn), 100 + 144 - 16);
  EXPECT_EQ(p->RoiRect, MakeRect(2, 2, 20, 20));

  Selectionmode = 2;
  setPoints({{0, 0}, {10, 0}, {10, 40}, {0, 40}});
  Makeoutline(kRoiPolygon);
  // Everything left of column 10 goes. The first square keeps 2 columns by 10 rows, the second 10
  // by 12, and they share 2 by 4: 20 + 120 - 8 = 132.
  EXPECT_EQ(RegionArea(p->RoiRgn), 2 * 10 + 10 * 12 - 2 * 4);
  EXPECT_FALSE(PtInRgn(MakePoint(5, 9), p->RoiRgn));
  EXPECT_TRUE(PtInRgn(MakePoint(5, 10), p->RoiRgn));
  EXPECT_EQ(p->RoiRect, MakeRect(2, 10, 20, 20));
}

TEST_F(SelectionsTest, InvertingTakesTheComplementInTheImage) {
  PicInfo* p = makeImage(30, 20);
  setPoints({{5, 5}, {15, 5}, {15, 10}, {5, 10}});
  Makeoutline(kRoiPolygon);
  Invertroi();
  EXPECT_EQ(p->RoiType, kRoiFreehand);
  // The hole touches no edge of the image, so the complement's bounds are the whole picture.
  EXPECT_EQ(p->RoiRect, p->PicRect);
  EXPECT_EQ(RegionArea(p->RoiRgn), 600 - 50);
  EXPECT_FALSE(PtInRgn(MakePoint(7, 7), p->RoiRgn));
  // The old outline no longer measures this selection.
  double len, cal;
  Getlengthorperimeter(len, cal);
  EXPECT_EQ(len, 0.0);
}

TEST_F(SelectionsTest, LengthsAndPerimeters) {
  PicInfo* p = makeImage(40, 40);
  double len, cal;
  // A right triangle with sides 3, 4 and 5: 12 when closed, and 7 when the last side is left open.
  const std::vector<Pt> tri = {{0, 0}, {3, 0}, {3, 4}};
  struct Case {
    SInt32 kind;
    std::vector<Pt> pts;
    double want;
  };
  const double s3 = std::sqrt(2.0);
  for (const Case& c : std::vector<Case>{
           {kRoiPolygon, tri, 12.0},
           {kRoiSegmentedLine, tri, 7.0},
           // Smoothed: the square's three-point means form a square of side 10/3.
           {kRoiFreehand, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 40.0 / 3.0},
           // Open: ends (2p0 + p1)/3 and (p1 + 2p2)/3 around the inner mean (4, 3).
           {kRoiFreeLine, {{0, 0}, {6, 0}, {6, 9}}, 2.0 * std::hypot(2.0, 3.0)},
           // Fewer than three points are measured unsmoothed.
           {kRoiFreeLine, {{0, 0}, {3, 4}}, 5.0},
           {kRoiFreehand, {{0, 0}, {3, 4}}, 10.0},
           {kRoiFreeLine, {{7, 7}}, 0.0},
           // One pixel's corners: 4 less two corners.
           {kRoiTraced, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 4.0 - 2.0 * (2.0 - s3)},
       }) {
    setPoints(c.pts);
    p->RoiType = c.kind;
    // The rectangle has to be set before the points are made relative, because that call ties them
    // to the current RoiRect.
    p->RoiRect = MakeRect(0, 0, 20, 20);
    Makecoordinatesrelative();
    Getlengthorperimeter(len, cal);
    EXPECT_NEAR(len, c.want, 1e-9) << "kind " << c.kind << " with " << c.pts.size() << " points";
    EXPECT_DOUBLE_EQ(cal, len);
  }

  // Points that belong to another selection measure nothing (the traced one does not ask).
  setPoints(tri);
  p->RoiType = kRoiPolygon;
  p->RoiRect = MakeRect(0, 0, 4, 3);
  Makecoordinatesrelative();
  // Changing the rectangle afterwards breaks the tie between points and selection, so the length
  // is expected to be zero.
  p->RoiRect = MakeRect(0, 0, 5, 3);
  Getlengthorperimeter(len, cal);
  EXPECT_EQ(len, 0.0);
  // This flag lets the same points be measured although the rectangle differs. It is global and
  // has to be cleared again for the checks that follow.
  Analyzingparticles = true;
  Getlengthorperimeter(len, cal);
  EXPECT_EQ(len, 12.0);
  Analyzingparticles = false;

  // A traced square larger than 16 bits can sum.
  setPoints({{0, 0}, {16000, 0}, {16000, 16000}, {0, 16000}});
  p->RoiType = kRoiTraced;
  Getlengthorperimeter(len, cal);
  // All four corners are shortened here, against two for the single pixel above, whose sides are
  // one step long.
  EXPECT_NEAR(len, 64000.0 - 4.0 * (2.0 - s3), 1e-6);

  // Calibrated: 2 pixels per unit across, 4 down.
  p->SpatiallyCalibrated = true;
  p->XScale = 2.0;
  p->YScale = 4.0;
  setPoints(tri);
  p->RoiType = kRoiSegmentedLine;
  p->RoiRect = MakeRect(0, 0, 4, 3);
  Makecoordinatesrelative();
  Getlengthorperimeter(len, cal);
  EXPECT_DOUBLE_EQ(len, 7.0);
  // The 3 pixels across are 1.5 units and the 4 pixels down are 1 unit.
  EXPECT_DOUBLE_EQ(cal, 1.5 + 1.0);
  setPoints({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  p->RoiType = kRoiTraced;
  Getlengthorperimeter(len, cal);
  // A corner replaces steps of 0.5 and 0.25 with their diagonal of about 0.559, leaving about
  // 1.118 for the pixel's outline.
  EXPECT_NEAR(cal, 0.5 + 0.5 + 0.25 + 0.25 - 2.0 * (0.5 + 0.25 - std::sqrt(0.25 + 0.0625)), 1e-12);

  p->RoiType = kRoiStraightLine;
  p->LineX1 = 1;
  p->LineY1 = 1;
  p->LineX2 = 9;
  p->LineY2 = 5;
  Getlengthorperimeter(len, cal);
  EXPECT_DOUBLE_EQ(len, std::hypot(8.0, 4.0));
  // 8 pixels across make 4 units and 4 down make 1; each axis is scaled before the hypotenuse is
  // taken.
  EXPECT_DOUBLE_EQ(cal, std::hypot(4.0, 1.0));
  for (SInt32 kind : {kRoiRectangle, kRoiOval, kRoiNone, kRoiGrid}) {
    p->RoiType = kind;
    Getlengthorperimeter(len, cal);
    EXPECT_EQ(len, 0.0);
    EXPECT_EQ(cal, 0.0);
  }
}

TEST_F(SelectionsTest, ConvertingWindowPointsToTheImage) {
  PicInfo* p = makeImage(100, 100);
  p->Magnification = 2.0;
  // The window's origin shows image column 20 and row 10, so window point (5, 5) maps to 20 + 2.5
  // and 10 + 2.5 before rounding.
  p->SrcRect = MakeRect(10, 20, 60, 70);
  setPoints({{5, 5}, {7, 2}, {-3, 0}});
  Convertcoordinates();
  EXPECT_EQ(Xcoordinates[0], 23);  // 2.5 rounds away from zero
  EXPECT_EQ(Ycoordinates[0], 13);
  EXPECT_EQ(Xcoordinates[2], 18);  // -1.5 too
  // With this flag set the fraction is dropped instead of rounded: 2.5 becomes 2, giving 22.
  Makingloi = true;
  setPoints({{5, 5}});
  Convertcoordinates();
  Makingloi = false;
  EXPECT_EQ(Xcoordinates[0], 22);
}

TEST_F(SelectionsTest, OutlineDrawnIntoTheImageIsTakenOutAgain) {
  PicInfo* p = makeImage(60, 50);
  for (SInt32 kind : {kRoiRectangle, kRoiOval, kRoiStraightLine, kRoiPolygon}) {
    if (kind == kRoiStraightLine) {
      p->LineX1 = 5;
      p->LineY1 = 40;
      p->LineX2 = 50;
      p->LineY2 = 10;
      p->RoiType = kind;
      Makeregion();
    } else if (kind == kRoiPolygon) {
      setPoints({{3, 3}, {55, 10}, {20, 45}});
      Makeoutline(kind);
    } else {
      p->RoiType = kind;
      p->RoiRect = MakeRect(4, 6, 40, 50);
      Makeregion();
    }
    // The copy is taken after the selection is made but before anything is drawn, so it holds
    // clean pixels to put back.
    withRoiCopy(p);
    p->RoiShowing = true;
    const std::vector<char> before = pixels(p);
    const SInt16 pat = Patindex;
    Drawroi();
    EXPECT_EQ(pixels(p), before) << "kind " << kind;
    // Each pass moves the pattern on by one step and wraps after the eighth.
    EXPECT_EQ(Patindex, (pat + 1) % 8);
  }
}

TEST_F(SelectionsTest, OutlineLeavesNoTraceWithoutACleanCopyOrFromAnotherImage) {
  // The copy belongs to another image of the same size: neither its rows nor
  // the outline may end up in this one.
  PicInfo* other = makeImage(60, 50);
  // A flat value unlike the other image's gradient, so any row copied back from the wrong image
  // would show.
  std::memset(other->PixelBase, 77, size_t(other->ImageSize));
  withRoiCopy(other);
  PicInfo* p = makeImage(60, 50);
  // The sizes agree, so a size comparison alone could not tell that the copy belongs to the other
  // image.
  ASSERT_EQ(Currentundosize, p->ImageSize);
  p->RoiType = kRoiRectangle;
  p->RoiRect = MakeRect(4, 6, 40, 50);
  Makeregion();
  p->RoiShowing = true;
  const std::vector<char> before = pixels(p);
  for (int i = 0; i < 3; ++i) Drawroi();
  EXPECT_EQ(pixels(p), before);
  // No copy at all (the size no longer matches): still clean.
  Currentundosize = 0;
  p->RoiType = kRoiOval;
  Makeregion();
  for (int i = 0; i < 3; ++i) Drawroi();
  EXPECT_EQ(pixels(p), before);
}

TEST_F(SelectionsTest, OutlineShowsOnTheScreenOnly) {
  PicInfo* p = makeImage(60, 50);
  p->RoiType = kRoiRectangle;
  p->RoiRect = MakeRect(4, 6, 40, 50);
  Makeregion();
  withRoiCopy(p);
  p->RoiShowing = true;
  Drawroi();
  // The window shows index 255 or 0 along the frame, in the pattern.
  PixMapHandle pm = GetPortPixMap(GetWindowPort(p->Wptr));
  ASSERT_TRUE(pm && *pm);
  const PixMap& m = **pm;
  int black = 0, white = 0;
  // Image row 4 is the frame's top edge; it is moved by the view's place in the window and then
  // made relative to the pixel map's bounds.
  const int v = 4 + p->wRect.top - m.bounds.top;
  const UInt8* px = reinterpret_cast<const UInt8*>(m.baseAddr);
  for (int x = 6; x < 50; ++x) {
    // The mask drops the top byte, leaving only the colour to compare.
    const UInt32 c = LoadPixel32(px + size_t(v) * m.rowBytes + size_t(x + p->wRect.left - m.bounds.left) * 4) & 0xFFFFFF;
    black += c == 0x000000;
    white += c == 0xFFFFFF;
  }
  // The limits are loose because the split over the 44 pixels depends on which row of the pattern
  // falls on the frame.
  EXPECT_GT(black, 15);
  EXPECT_GT(white, 8);
}

// The window's pixels over the part that shows the image.
std::vector<UInt32> windowPixels(const PicInfo* p) {
  PixMapHandle pm = GetPortPixMap(GetWindowPort(p->Wptr));
  std::vector<UInt32> out;
  if (!pm || !*pm) return out;
  const PixMap& m = **pm;
  const UInt8* px = reinterpret_cast<const UInt8*>(m.baseAddr);
  // Only wRect is read, row by row, so two results are comparable only while the view stays the
  // same.
  for (int v = p->wRect.top; v < p->wRect.bottom; ++v)
    for (int h = p->wRect.left; h < p->wRect.right; ++h)
      out.push_back(LoadPixel32(px + size_t(v - m.bounds.top) * m.rowBytes + size_t(h - m.bounds.left) * 4) & 0xFFFFFF);
  return out;
}

// After a few passes the window must show what copying the whole image, with
// the last pass's outline in it, would show: a pass that updates only part of
// the window may leave out nothing that changed. The selections follow one
// another inside one rectangle without a redraw between them, so a pass
// drawn from the previous selection would show.
TEST_F(SelectionsTest, OutlinePassesShowWhatAFullRedrawShows) {
  PicInfo* p = makeImage(480, 360);
  const Rect box = MakeRect(10, 12, 350, 470);
  std::vector<Pt> star;
  // Points alternate between full and 0.6 radius. With centre (241, 180) and radii 229 and 170,
  // the star touches all four sides of box: x from 12 to 470 and y from 10 to 350.
  for (int i = 0; i < 40; ++i) {
    const double a = 2 * M_PI * i / 40, rad = i % 2 ? 0.6 : 1.0;
    star.push_back({int(std::lround(241 + 229 * rad * std::cos(a))), int(std::lround(180 + 170 * rad * std::sin(a)))});
  }
  struct View {
    const char* name;
    double mag;
    Rect src, win;
  };
  // Each window size is the source size times the magnification: 480 x 0.25 = 120 in the first, 60
  // x 2 = 120 in the last.
  const View views[] = {
      {"fit", 0.25, MakeRect(0, 0, 360, 480), MakeRect(0, 0, 90, 120)},
      {"fit, uneven", 200.0 / 480.0, MakeRect(0, 0, 360, 480), MakeRect(0, 0, 150, 200)},
      {"scrolled", 1.0, MakeRect(40, 100, 240, 400), MakeRect(0, 0, 200, 300)},
      {"enlarged", 2.0, MakeRect(300, 420, 360, 480), MakeRect(0, 0, 120, 120)},
  };
  for (const View& view : views) {
    for (bool xorForm : {false, true}) {
      const std::string label = std::string(view.name) + (xorForm ? ", xor" : "");
      p->Magnification = view.mag;
      p->ScaleToFitWindow = view.mag < 1.0;
      p->SrcRect = view.src;
      p->wRect = view.win;
      withRoiCopy(p);
      // One byte too small for the image, which makes Drawroi use the XOR form. This must follow
      // withRoiCopy, which sets the size back.
      if (xorForm) Undobufsize = p->ImageSize - 1;
      Linewidth = 1;
      Updatepicwindow();
      auto check = [&](const char* what) {
        for (int i = 0; i < 3; ++i) Drawroi();
        const std::vector<UInt32> shown = windowPixels(p);
        // Drawroi has removed its outline by now, so this is the image to put back once the
        // comparison is done.
        const std::vector<char> clean = pixels(p);
        // The last pass again, its outline left in the image.
        CGrafPtr port;
        GDHandle dev;
        GetGWorld(&port, &dev);
        SetGWorld(p->OffscreenPort, Osgdevice);
        if (xorForm) {
          // The frame drawn by hand has to match the last pass exactly: the pattern Patindex still
          // names, and a pen of 2 when the view is reduced.
          const SInt16 pen = p->Magnification < 1.0 ? 2 : 1;
          PenSize(pen, pen);
          PenPat(&Antpattern[Patindex]);
          PenMode(patXor);
          FrameRgn(p->RoiRgn);
          PenNormal();
        } else {
          // Drawroi steps the pattern on, so it is first put one step back: from 3 to 2, and the
          // pass draws with 3 again.
          Patindex = SInt16((Patindex + 7) % 8);
          Leaveoutlineinimage = true;
          Drawroi();
          Leaveoutlineinimage = false;
        }
        SetGWorld(port, dev);
        Updatepicwindow();
        EXPECT_EQ(windowPixels(p), shown) << what << " in the " << label << " view";
        // The image is restored before the window, so that the next selection starts from clean
        // pixels on both sides.
        std::memcpy(p->PixelBase, clean.data(), clean.size());
        Updatepicwindow();
      };
      p->RoiShowing = true;
      p->RoiType = kRoiRectangle;
      p->RoiRect = box;
      Makeregion();
      check("rectangle");
      p->RoiType = kRoiOval;
      p->RoiRect = box;
      Makeregion();
      check("oval");
      setPoints(star);
      Makeoutline(kRoiFreehand);
      check("freehand");
      Linewidth = 5;
      p->RoiType = kRoiStraightLine;
      p->LineX1 = 30;
      p->LineY1 = 330;
      p->LineX2 = 440;
      p->LineY2 = 40;
      Makeregion();
      // The line's rectangle does not cover the whole box, so the freehand outline around it has
      // to be cleared by a full redraw.
      Updatepicwindow();
      check("line");
      Killroi();
    }
  }
  Undobufsize = p->ImageSize;
}

TEST_F(SelectionsTest, XorOutlineOfAnImageLargerThanTheUndoBufferLeavesItUnchanged) {
  PicInfo* p = makeImage(60, 50);
  Undobufsize = 100;  // smaller than the image
  setPoints({{3, 3}, {55, 10}, {20, 45}});
  Makeoutline(kRoiFreehand);
  const std::vector<char> before = pixels(p);
  for (int i = 0; i < 3; ++i) Drawroi();
  EXPECT_EQ(pixels(p), before);
  // XORed twice by hand, the same frame restores the pixels too.
  CGrafPtr port;
  GDHandle dev;
  GetGWorld(&port, &dev);
  SetGWorld(p->OffscreenPort, Osgdevice);
  PenPat(&Antpattern[3]);
  PenMode(patXor);
  FrameRgn(p->RoiRgn);
  // Shows that the frame really marks pixels; otherwise the final comparison would pass even if
  // nothing had been drawn.
  EXPECT_NE(pixels(p), before);
  FrameRgn(p->RoiRgn);
  PenNormal();
  SetGWorld(port, dev);
  EXPECT_EQ(pixels(p), before);
}

TEST_F(SelectionsTest, KillKeepsTheSelectionForRestore) {
  PicInfo* p = makeImage(40, 40);
  setPoints({{2, 2}, {30, 4}, {10, 25}});
  Makeoutline(kRoiPolygon);
  RgnHandle was = NewRgn();
  CopyRgn(p->RoiRgn, was);
  const Rect rect = p->RoiRect;
  // Any nonzero value will do, so that the reset to 0 can be seen.
  Roiupdatetime = 9;
  Killroi();
  EXPECT_EQ(p->RoiType, kRoiNone);
  EXPECT_FALSE(p->RoiShowing);
  EXPECT_EQ(Roiupdatetime, 0);
  EXPECT_EQ(NoInfo->RoiType, kRoiPolygon);
  EXPECT_EQ(Savencoords, 3);

  // Killing again, with nothing selected, leaves the kept selection alone.
  Roiupdatetime = 5;
  Killroi();
  EXPECT_EQ(Roiupdatetime, 0);
  EXPECT_EQ(NoInfo->RoiType, kRoiPolygon);
  EXPECT_TRUE(EqualRgn(NoInfo->RoiRgn, was));

  // Empties the live list, so the points found after the restore must come from the saved ones.
  Ncoordinates = 0;
  Restoreroi();
  EXPECT_EQ(p->RoiType, kRoiPolygon);
  EXPECT_TRUE(p->RoiShowing);
  EXPECT_EQ(p->RoiRect, rect);
  EXPECT_TRUE(EqualRgn(p->RoiRgn, was));
  EXPECT_TRUE(Coordinatesavailable());
  double len, cal;
  Getlengthorperimeter(len, cal);
  // The three sides include the closing one from (10, 25) back to (2, 2); the middle one is
  // exactly 29.
  EXPECT_NEAR(len, std::hypot(28, 2) + std::hypot(20, 21) + std::hypot(8, 23), 1e-9);
  DisposeRgn(was);
}

TEST_F(SelectionsTest, ReadyMadeSelections) {
  PicInfo* p = makeImage(300, 200);
  Selectbiggestsquare();
  EXPECT_EQ(p->RoiType, kRoiRectangle);
  // The side is 128, as 256 would not fit the height of 200. Centring gives (200 - 128) / 2 = 36
  // and (300 - 128) / 2 = 86.
  EXPECT_EQ(p->RoiRect, MakeRect(36, 86, 164, 214));
  EXPECT_EQ(RegionArea(p->RoiRgn), 128 * 128);
  EXPECT_TRUE(p->RoiShowing);

  Selectsquare(301);  // larger than the image: nothing changes
  EXPECT_EQ(p->RoiRect, MakeRect(36, 86, 164, 214));
  Selectsquare(50);
  EXPECT_EQ(p->RoiRect, MakeRect(75, 125, 125, 175));
  EXPECT_EQ(NoInfo->RoiRect, MakeRect(36, 86, 164, 214));  // the previous one is kept

  Selectlongestline();
  EXPECT_EQ(p->RoiType, kRoiStraightLine);
  double x1, y1, x2, y2;
  // Getloi gives the ends in image coordinates, although the line's own fields are relative to
  // RoiRect.
  Getloi(x1, y1, x2, y2);
  EXPECT_EQ(x1, 86.0);
  EXPECT_EQ(x2, 214.0);
  EXPECT_EQ(y1, 100.0);
  EXPECT_EQ(y2, 100.0);

  Selectall(true);
  EXPECT_EQ(p->RoiRect, p->PicRect);
  EXPECT_EQ(RegionArea(p->RoiRgn), 300 * 200);
  EXPECT_EQ(Currenttool, 1);
}

TEST_F(SelectionsTest, ReadyMadeSelectionsOnSmallAndTallImages) {
  PicInfo* p = makeImage(10, 10);
  Selectbiggestsquare();
  EXPECT_EQ(p->RoiType, kRoiNone);
  Selectlongestline();
  EXPECT_EQ(p->RoiType, kRoiNone);

  // Tall: the line stays inside the width.
  PicInfo* q = makeImage(100, 300);
  Selectlongestline();
  double x1, y1, x2, y2;
  Getloi(x1, y1, x2, y2);
  EXPECT_EQ(q->RoiType, kRoiStraightLine);
  // 64 is the longest power of two that fits the width of 100, and (100 - 64) / 2 = 18. The height
  // of 300 does not lengthen it.
  EXPECT_EQ(x1, 18.0);
  EXPECT_EQ(x2, 82.0);
}

TEST_F(SelectionsTest, LineSelectionsFromPoints) {
  PicInfo* p = makeImage(40, 40);
  Linewidth = 1;
  setPoints({{5, 5}, {15, 5}, {15, 12}});
  Makenonstraightlineroi(kRoiSegmentedLine);
  EXPECT_EQ(p->RoiType, kRoiSegmentedLine);
  // Both ends are painted: 11 pixels along row 5, then 7 more down to row 12. The length below
  // measures between points, so it is 10 + 7 = 17.
  EXPECT_EQ(RegionArea(p->RoiRgn), 11 + 7);
  EXPECT_EQ(p->RoiRect, MakeRect(5, 5, 13, 16));
  double len, cal;
  Getlengthorperimeter(len, cal);
  EXPECT_DOUBLE_EQ(len, 17.0);

  Linewidth = 3;
  setPoints({{10, 20}, {30, 20}});
  Makenonstraightlineroi(kRoiFreeLine);
  // The pen is centred on the points, unlike the straight line's band: rows 19 to 21 and columns 9
  // to 31, so 20 + 3 columns by 3 rows.
  EXPECT_EQ(RegionArea(p->RoiRgn), 23 * 3);
  EXPECT_EQ(p->RoiRect, MakeRect(19, 9, 22, 32));
}

}  // namespace

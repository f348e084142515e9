#include "importers/stl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/closing.h"
#include "display/picinfo.h"
#include "importers/testing/readertest.h"
#include "importers/testing/stlgen.h"

namespace {

using readertest::Readertest;

class Stl : public Readertest {
 protected:
  // Millimetres of a value in the image's Z unit.
  static double mm(double v, const PicInfo* p) {
    const std::string u(p->ZUnit.view());
    return u == "mm" ? v : u == "\xB5m" ? v / 1000 : u == "nm" ? v / 1e6 : v * 1000;
  }
  static double xyMm(const PicInfo* p) {
    const std::string u(p->XYUnit.view());
    return u == "mm" ? 1 : u == "\xB5m" ? 1e-3 : 1e3;
  }
  // The columns and lines that hold a drawn (not lowest) pixel.
  static void footprint(const PicInfo* p, int& x0, int& x1, int& y0, int& y1) {
    x0 = y0 = 9999;
    x1 = y1 = -1;
    for (int y = 0; y < p->ImageHeight; ++y)
      for (int x = 0; x < p->ImageWidth; ++x)
        if (pixel(p, x, y) != 254) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
  }
};

TEST_F(Stl, AMeshAwayFromTheOriginFillsItsBoundsAndReadsItsHeights) {
  // 10..20 mm by 5..9 mm, rising from 2 to 3 mm along x: bounds 10..21 and
  // 5..10 mm (whole millimetres outwards), heights 2..4 mm. The load-time
  // levelling is on: the mesh is drawn, not imported, so it levels nothing.
  XYtiltCompensation = true;
  openBytes("ramp.stl", stlgen::Make(stlgen::Ramp(10, 5, 10, 4, 0.5f, 2, 0.1f)));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->Title.str(), "ramp.stl");
  EXPECT_EQ(p->ImageWidth, 512);
  EXPECT_EQ(p->ImageHeight, 512);
  EXPECT_EQ(p->OrvFormat, 69);
  EXPECT_EQ(p->ImageClass, 25);
  EXPECT_TRUE(p->SpatiallyCalibrated);
  const double s = 512.0 / 11.0;  // pixels per mm
  EXPECT_NEAR(p->ImageWidth / p->XScale * xyMm(p), 11.0, 1e-3);
  EXPECT_NEAR(p->PixelAspectRatio, 1.0, 1e-9);
  // The mesh's corners: its left edge at column 0, y upwards (the last line is y = 5 mm).
  int x0, x1, y0, y1;
  footprint(p, x0, x1, y0, y1);
  EXPECT_LE(x0, 3);  // the first columns lie at the lowest level
  EXPECT_NEAR(x1, 10 * s, 2);
  EXPECT_NEAR(511 - y1, 0, 1);
  EXPECT_NEAR(511 - y0, 4 * s, 2);
  // Heights at known places: z = 2 + 0.1 (x - 10), within a grey step (2 mm / 253).
  for (double x : {10.5, 13.0, 17.5, 19.5}) {
    const int col = int(std::lround((x - 10) * s)), line = 511 - int(std::lround(2 * s));
    EXPECT_NEAR(mm(value(p, col, line), p), 2 + 0.1 * (x - 10), 2.0 / 253 + 0.01) << x;
  }
  // Outside the mesh: the lowest bound, 2 mm.
  EXPECT_NEAR(mm(value(p, 505, 300), p), 2.0, 1e-6);
  EXPECT_NEAR(mm(span(p), p), 2.0, 1e-6);
  EXPECT_TRUE(logHas("Load STL"));
}

TEST_F(Stl, TheHighestSurfaceShowsAndLargeOrDownwardTrianglesAreLeftOut) {
  // Two overlapping patches: the lower one drawn last still hides under the upper.
  std::vector<stlgen::Tri> t = stlgen::Ramp(0, 0, 2, 2, 0.5f, 3, 0);
  const std::vector<stlgen::Tri> low = stlgen::Ramp(0, 0, 2, 2, 0.5f, 1, 0);
  t.insert(t.end(), low.begin(), low.end());
  // A downward-facing triangle above everything and a large one: neither drawn.
  stlgen::Tri down;
  down.normal = {0, 0, -1};
  down.v = {{{0.2f, 0.2f, 5}, {0.6f, 0.2f, 5}, {0.6f, 0.6f, 5}}};
  stlgen::Tri big;
  big.v = {{{0, 0, 4}, {1.5f, 0, 4}, {1.5f, 1.5f, 4}}};
  t.push_back(down);
  t.push_back(big);
  openBytes("layers.stl", stlgen::Make(t));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  // Bounds: x, y -1..3 mm (4 mm), z 1..6 mm. The patch covers x, y 0..2.
  const double s = 128;
  const int col = int(std::lround(1.5 * s)), line = 511 - int(std::lround(1.5 * s));
  EXPECT_NEAR(mm(value(p, col, line), p), 3.0, 5.0 / 253 + 1e-6);
}

TEST_F(Stl, FilesThatAreNoBinaryMeshGetAMessageAndNoWindow) {
  std::vector<uint8_t> cut = stlgen::Make(stlgen::Ramp(0, 0, 2, 2, 0.5f, 1, 0));
  cut.resize(84 + 50 * 10);
  // A binary file whose header begins "solid", as some programs write it.
  std::vector<uint8_t> cutSolid = stlgen::Make(stlgen::Ramp(0, 0, 2, 2, 0.5f, 1, 0), "solid made by a mesher");
  cutSolid.resize(84 + 50 * 10);
  std::vector<uint8_t> none = stlgen::Make({});
  std::vector<uint8_t> many = stlgen::Make({});
  bingen::Put32(many, 80, 80000);
  many.resize(84 + 50 * 80000);
  const std::string text = "solid cube\nfacet normal 0 0 1\n outer loop\n  vertex 0 0 0\n";
  std::vector<uint8_t> ascii(text.begin(), text.end());
  ascii.resize(300, ' ');
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string alert;
  };
  const std::vector<Case> cases = {
      {"cut short", cut, "File \"bad.stl\" is damaged or not in the expected format."},
      {"cut short, header \"solid\"", cutSolid, "File \"bad.stl\" is damaged or not in the expected format."},
      {"no triangles", none, "Number of triangles in STL file = 0"},
      {"too many", many, "Number of triangles in STL file = 80000"},
      {"text form", ascii,
       "The STL file \"bad.stl\" is in the text (ASCII) form. Only binary STL files can be opened."},
      {"shorter than its header", std::vector<uint8_t>(40, 1), "File \"bad.stl\" is damaged or not in the expected format."},
  };
  for (const Case& c : cases) {
    openBytes("bad.stl", c.bytes, 1);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_EQ(readertest::gAlerts, std::vector<std::string>{c.alert}) << c.what;
  }
}

TEST_F(Stl, TheSampleMeshesOpenWithTheirBoundingBox) {
  const std::string donut = sample("stl_HalfDonut_binary.stl");
  if (donut.empty()) GTEST_SKIP() << "no samples beside the source tree";
  openPath(donut);
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  // x 0..3, y 0..0.5, z 0..3 mm: the image spans x -1..4 mm (5 mm).
  const double s = 512.0 / 5;
  EXPECT_NEAR(p->ImageWidth / p->XScale * xyMm(p), 5.0, 1e-3);
  int x0, x1, y0, y1;
  footprint(p, x0, x1, y0, y1);
  // The gap filling widens the outline by a pixel on each side.
  EXPECT_NEAR((x1 - x0 + 1) / s, 3.0, 4 / s);
  EXPECT_NEAR((y1 - y0 + 1) / s, 0.5, 4 / s);
  double top = -1e9;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) top = std::max(top, mm(value(p, x, y), p));
  EXPECT_NEAR(top, 3.0, 5.0 / 253 + 0.01);
  EXPECT_NEAR(mm(value(p, 2, 2), p), -1.0, 1e-6);
  Getridofwindow(p);

  // The text form is refused with a message.
  openPath(sample("stl_Star_ascii.stl"), 1);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(readertest::gAlerts, std::vector<std::string>{
                         "The STL file \"stl_Star_ascii.stl\" is in the text (ASCII) form. Only binary STL files can be opened."});
}

}  // namespace

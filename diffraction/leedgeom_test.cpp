// The LEED lattice model: frames and energies, spot indices under a
// reconstruction, pixels and lattice coordinates of a distorted pattern,
// the energy scaling between the calibration sets.
#include <gtest/gtest.h>

#include <cmath>

#include "diffraction/leed.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "state/settings.h"

namespace {

class Leedgeom : public ::testing::Test {
 protected:
  PicInfo rec;
  void SetUp() override {
    Leedivinfo = &rec;
    for (auto& set : Plv)
      for (auto& p : set) p = Leedpoint{};
    for (int n = 0; n < 4; ++n) Calibenergy[n] = 0, Rootcalibe[n] = 0;
    LowE = 40, HighE = 160, SurfE = 20;
  }
  void TearDown() override { Leedivinfo = nullptr; }
  void setmatrix(SInt16 a, SInt16 b, SInt16 c, SInt16 d) {
    Reconmatrix[0] = a, Reconmatrix[1] = b, Reconmatrix[2] = c, Reconmatrix[3] = d;
  }
  // Set n about centre c with the four clicked vectors.
  void setlattice(int n, Leedpoint c, Leedpoint a, Leedpoint b, Leedpoint ma, Leedpoint mb) {
    Plvat(n, 0) = c;
    Plvat(n, 1) = {c.x + a.x, c.y + a.y};
    Plvat(n, 2) = {c.x + b.x, c.y + b.y};
    Plvat(n, -1) = {c.x + ma.x, c.y + ma.y};
    Plvat(n, -2) = {c.x + mb.x, c.y + mb.y};
  }
  void calibrate(int n, SInt16 e) {
    Calibenergy[n] = e;
    Rootcalibe[n] = std::sqrt(double(e));
  }
};

TEST_F(Leedgeom, FramesAndEnergiesRoundHalfAwayFromZero) {
  rec.StartEnergy = 40, rec.EnergyStep = 2, rec.FirstFrame = 1;
  EXPECT_EQ(Frametoenergy(1), 40);
  EXPECT_EQ(Frametoenergy(11), 60);
  struct { SInt16 e, frame; } cases[] = {{40, 1}, {41, 2}, {43, 3}, {39, 1}, {37, -1}, {60, 11}};
  for (auto c : cases) EXPECT_EQ(Energytoframe(c.e), c.frame) << c.e;
  rec.EnergyStep = 0;  // no scale yet: no division by it
  EXPECT_EQ(Energytoframe(55), 1);
}

TEST_F(Leedgeom, SurfaceIndicesSurviveTheRoundTripThroughBulkNumerators) {
  struct { SInt16 m[4]; SInt32 detm; int sign; } cases[] = {
      {{1, 0, 0, 1}, 1, 1}, {{2, 0, 0, 2}, 4, 1}, {{7, -3, 3, 4}, 37, 1}, {{2, 1, -1, 2}, 5, 1}, {{0, 1, 1, 0}, 1, -1}, {{3, 1, 2, -1}, 5, -1}};
  for (const auto& c : cases) {
    setmatrix(c.m[0], c.m[1], c.m[2], c.m[3]);
    ASSERT_TRUE(Setreconmatrices());
    EXPECT_EQ(Detm, c.detm);
    for (int hs = -3; hs <= 3; ++hs)
      for (int ks = -3; ks <= 3; ++ks) {
        const SInt32 back = Bulktosurfindex(Surftobulkindex(Packindex(hs, ks)));
        EXPECT_EQ(Indexh(back), c.sign * hs) << c.m[0] << c.m[1] << c.m[2] << c.m[3];
        EXPECT_EQ(Indexk(back), c.sign * ks);
      }
  }
  setmatrix(1, 0, 0, 1);
  Setreconmatrices();
  EXPECT_EQ(Surftobulkindex(Packindex(-2, 3)), Packindex(-2, 3));
  // A p(2x2) cell: the half-order spot (1, 0) has numerators (2, 0) over 4.
  setmatrix(2, 0, 0, 2);
  Setreconmatrices();
  EXPECT_EQ(Recipmatrix[0], 2);
  EXPECT_EQ(Recipmatrix[3], 2);
  EXPECT_EQ(Surftobulkindex(Packindex(1, 0)), Packindex(2, 0));
  const Leedpoint v = Surftobulkindexvec(1, 0);
  EXPECT_DOUBLE_EQ(v.x, 0.5);
  EXPECT_DOUBLE_EQ(v.y, 0);
  setmatrix(2, 4, 1, 2);  // singular
  EXPECT_FALSE(Setreconmatrices());
  EXPECT_EQ(Detm, 0);
  EXPECT_EQ(Bulktosurfindex(Packindex(3, 1)), 0);
}

TEST_F(Leedgeom, PixelsOfADistortedPatternMapToTheirQuadrants) {
  setlattice(2, {100, 100}, {40, 2}, {-4, -40}, {-38, -2}, {3, 37});
  // Inside quadrant (+A, +B) and (-A, +B).
  Leedpoint lv = Pixeltolv(Point{81, 118}, 2);
  EXPECT_NEAR(lv.x, 0.5, 1e-12);
  EXPECT_NEAR(lv.y, 0.5, 1e-12);
  lv = Pixeltolv(Point{89, 80}, 2);
  EXPECT_NEAR(lv.x, -0.5, 1e-12);
  EXPECT_NEAR(lv.y, 0.25, 1e-12);
  // The clicked spots and the centre lie on the axes.
  struct { Point px; double u, w; } axes[] = {{{102, 140}, 1, 0}, {{60, 96}, 0, 1}, {{98, 62}, -1, 0}, {{137, 103}, 0, -1}, {{100, 100}, 0, 0}};
  for (auto c : axes) {
    lv = Pixeltolv(c.px, 2);
    EXPECT_NEAR(lv.x, c.u, 1e-12) << c.px.h << "," << c.px.v;
    EXPECT_NEAR(lv.y, c.w, 1e-12);
  }
}

TEST_F(Leedgeom, TheRadiusScalesWithEnergyBetweenAndBeyondTheSets) {
  // A pattern whose spacing goes as 1/sqrt(E): 40 px at 40 eV, 20 px at 160.
  setlattice(2, {200, 150}, {40, 0}, {0, -40}, {-40, 0}, {0, 40});
  setlattice(3, {200, 150}, {20, 0}, {0, -20}, {-20, 0}, {0, 20});
  calibrate(2, 40);
  calibrate(3, 160);
  Calcescalingcoeffs();
  EXPECT_NEAR(Etor(40), 40, 1e-9);
  EXPECT_NEAR(Etor(160), 20, 1e-9);
  EXPECT_NEAR(Ecoeff, 0, 1e-9);
  for (SInt16 e : {20, 40, 90, 160, 250}) {
    const double a = 40 * std::sqrt(40.0 / e);
    const Leedpoint p = Lvtopixel(1, -2, e);
    EXPECT_NEAR(p.x, 200 + a, 1e-9) << e;
    EXPECT_NEAR(p.y, 150 + 2 * a, 1e-9) << e;
  }
  const Point n = Lvtonearestpixel(1, 1, 90);  // 26.67 px
  EXPECT_EQ(n.h, 227);
  EXPECT_EQ(n.v, 123);
  // At LowE the upper bracket is used and gives the low set exactly.
  Plvat(3, 1) = {221, 3};
  Currentenergy = 40;
  Interpolateplvs();
  EXPECT_EQ(Plvat(4, 1), Plvat(2, 1));
  EXPECT_EQ(Plvat(4, 0), Plvat(2, 0));
}

TEST_F(Leedgeom, FourSurfaceSpotsGiveTheBulkLatticeVectors) {
  // p(2x2) on a skewed lattice: the surface spots (1,1), (-1,1), (-1,-1),
  // (1,-1) sit at half the bulk vectors.
  setmatrix(2, 0, 0, 2);
  Fracosurf[0] = Packindex(1, 1), Fracosurf[1] = Packindex(-1, 1);
  Fracosurf[2] = Packindex(-1, -1), Fracosurf[3] = Packindex(1, -1);
  ASSERT_TRUE(Setreconmatrices());
  const Leedpoint c{120, 110}, a{40, 4}, b{6, -38};
  auto at = [&](double u, double w) { return Leedpoint{c.x + u * a.x + w * b.x, c.y + u * a.y + w * b.y}; };
  Plvat(1, 1) = at(0.5, 0.5), Plvat(1, 2) = at(-0.5, 0.5), Plvat(1, -1) = at(-0.5, -0.5), Plvat(1, -2) = at(0.5, -0.5);
  Convertclickstoplvs();
  struct { int j; double u, w; } want[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {-1, -1, 0}, {-2, 0, -1}};
  for (auto wv : want) {
    EXPECT_NEAR(Plvat(1, wv.j).x, at(wv.u, wv.w).x, 1e-9) << wv.j;
    EXPECT_NEAR(Plvat(1, wv.j).y, at(wv.u, wv.w).y, 1e-9) << wv.j;
  }
  // A surface spot then lands on its pixel through the surface set.
  calibrate(1, 20);
  setlattice(2, c, {a.x / std::sqrt(2.0), a.y / std::sqrt(2.0)}, {b.x / std::sqrt(2.0), b.y / std::sqrt(2.0)},
             {-a.x / std::sqrt(2.0), -a.y / std::sqrt(2.0)}, {-b.x / std::sqrt(2.0), -b.y / std::sqrt(2.0)});
  calibrate(2, 40);
  Plvat(3, 0) = c;
  calibrate(3, 160);
  for (int j : {1, 2, -1, -2}) Plvat(3, j) = {c.x + (Plvat(2, j).x - c.x) / 2, c.y + (Plvat(2, j).y - c.y) / 2};
  Calcescalingcoeffs();
  const Point p = Surflvtopixel(Packindex(1, 0), 20);
  EXPECT_EQ(p.h, SInt16(std::lround(c.x + 0.5 * a.x)));
  EXPECT_EQ(p.v, SInt16(std::lround(c.y + 0.5 * a.y)));
}

TEST_F(Leedgeom, TheAngleBetweenUnitVectors) {
  EXPECT_NEAR(Anglebetween3vectors(1, 0, 0, float(std::sqrt(0.5)), float(std::sqrt(0.5)), 0), 45, 1e-4);
}

}  // namespace

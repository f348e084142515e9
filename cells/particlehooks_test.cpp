// The particle analysis in a cell-analysis run: its fixed rules, the kept
// particles united into Pmargn, and the parasite shape test of the parasite
// count (round and long particles kept, ragged ones refused and counted).
#include <gtest/gtest.h>

#include "cells/cellrun.h"
#include "cells/testing/cellstest.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/thresholding.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "morphology/parasitecriteria.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace {

// Three discs of radius 6, two bars 30 x 4 and a comb (a spine 40 x 2 with
// teeth of 1 x 6 every other column) (255) on 0; one more disc touches the
// left edge.
UInt8 scene(SInt32 x, SInt32 y) {
  auto disc = [&](SInt32 cx, SInt32 cy) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 36; };
  if (disc(20, 20) || disc(60, 20) || disc(100, 20) || disc(3, 60)) return 255;
  if (y >= 50 && y < 54 && ((x >= 30 && x < 60) || (x >= 70 && x < 100))) return 255;
  if (x >= 40 && x < 80 && (y == 70 || y == 71 || (y >= 64 && y < 70 && x % 2 == 0))) return 255;
  return 0;
}

SInt64 regionPixels(RgnHandle r, const PicInfo* p) {
  SInt64 n = 0;
  for (SInt16 y = 0; y < p->ImageHeight; ++y)
    for (SInt16 x = 0; x < p->ImageWidth; ++x) n += PtInRgn(Point{y, x}, r) ? 1 : 0;
  return n;
}

class Particlehooks : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    UnsavedResults = false;
  }
  void TearDown() override {
    DoingBRISCA = DoingPCA = DoingMCA = false;
    Stopprogram();
  }
  void analyse() {
    cellstest::Newimage(120, 80, "smear", scene);
    Enablethresholding(128);
    MinParticleSize = 5;
    MaxParticleSize = 100000;
    LabelParticles = OutlineParticles = true;  // a cell run turns them off
    Analyzeparticles();
  }
};

TEST_F(Particlehooks, ACellRunKeepsItsParticlesInOneRegion) {
  DoingBRISCA = true;
  CellsIncEdges = false;
  analyse();
  EXPECT_EQ(Mcount, 6) << "three discs, two bars and the comb; the disc at the edge is left out";
  EXPECT_FALSE(LabelParticles || OutlineParticles);
  SInt64 area = 0;
  for (SInt32 i = 1; i <= Mcount; ++i) area += Pixelcount[size_t(i)];
  EXPECT_EQ(regionPixels(Pmargn, Info), area);
  EXPECT_TRUE(EmptyRgn(Mcargn));
  UnsavedResults = false;  // the next image's run empties the table without asking
  CellsIncEdges = true;
  analyse();
  EXPECT_EQ(Mcount, 7);
}

TEST_F(Particlehooks, TheParasiteCountRefusesRaggedParticles) {
  DoingBRISCA = DoingPCA = true;
  CellsIncEdges = false;
  CellsGreyscale = false;
  Numparasiterejects = 0;
  // The count measures perimeters and fits ellipses.
  Measurements = Measurementbit(0) | Measurementbit(5) | Measurementbit(6) | Measurementbit(7);
  FitEllipse = true;
  analyse();
  EXPECT_EQ(Mcount, 5) << "the discs and the bars: long objects are judged by the count";
  EXPECT_EQ(Numparasiterejects, 1) << "the comb: perimeter squared over area far above 100";
  SInt64 kept = 0;
  for (SInt32 i = 1; i <= Mcount; ++i) kept += Pixelcount[size_t(i)];
  EXPECT_EQ(regionPixels(Pmargn, Info), kept);
}

TEST_F(Particlehooks, TheMicrocirculationRunCollectsItsOwnRegion) {
  DoingMCA = true;
  analyse();
  EXPECT_EQ(Mcount, 7) << "edge particles are kept";
  EXPECT_FALSE(EmptyRgn(Mcargn));
  EXPECT_TRUE(EmptyRgn(Pmargn));
}

}  // namespace

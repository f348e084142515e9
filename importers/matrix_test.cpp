#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/stackinfo.h"
#include "importers/testing/matrixgen.h"
#include "importers/testing/readertest.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Matrix : public Readertest {
 protected:
  void open(const std::string& name, const mtrxgen::File& f, int alerts = 4) {
    Closeallimagesquietly();
    openBytes(name, mtrxgen::Make(f), alerts);
  }
};

// A frame of 16 points a direction: the forward image and the backward
// image mirrored, so that both show the surface the same way round, the
// first line stored at the bottom.
TEST_F(Matrix, AFrameBecomesAForwardAndAMirroredBackwardImage) {
  for (bool tagged : {true, false}) {
    mtrxgen::File f;
    f.tagged = tagged;
    open("scan-0042_topo.Z_mtrx", f);
    const std::vector<PicInfo*> ims = images();
    ASSERT_EQ(ims.size(), 2u) << tagged;
    PicInfo* fwd = ims[0];
    PicInfo* bwd = ims[1];
    EXPECT_EQ(fwd->Title.str(), "scan-0042_topo.Z_mtrx >>>");
    EXPECT_EQ(bwd->Title.str(), "scan-0042_topo.Z_mtrx <<<");
    EXPECT_EQ(Info, bwd);
    EXPECT_EQ(pixel(fwd, 0, 15), 254);
    EXPECT_EQ(pixel(bwd, 15, 0), 1);
    for (PicInfo* p : ims) {
      EXPECT_EQ(p->OrvFormat, 54);
      EXPECT_EQ(p->ImageClass, 2);
      EXPECT_EQ(p->ImageWidth, 16);
      EXPECT_EQ(p->ImageHeight, 16);
      EXPECT_FALSE(p->SpatiallyCalibrated);
      // One scaling for both halves: the backward values lie half a step above.
      EXPECT_GE(pixel(p, 0, 15), 253) << p->Title.str() << ": the lowest value, first stored, at the bottom left";
      EXPECT_LE(pixel(p, 15, 0), 2) << p->Title.str();
      EXPECT_LT(pixel(p, 8, 15), pixel(p, 0, 15) - 4) << p->Title.str() << ": rising to the right";
    }
  }
}

TEST_F(Matrix, AStoppedFrameHasTheLinesItHolds) {
  mtrxgen::File f;
  f.lines = 7;
  AutoStackSPM = true;
  open("stopped.Z_mtrx", f);
  ASSERT_EQ(Npics, 1) << "the pair is one stack";
  ASSERT_NE(Info->StackInfo, nullptr);
  EXPECT_EQ(Info->StackInfo->nSlices, 2);
  EXPECT_EQ(Info->ImageWidth, 16);
  EXPECT_EQ(Info->ImageHeight, 7);
}

TEST_F(Matrix, LongNamesAreShortened) {
  open("session12-0042_forward.Z_mtrx", mtrxgen::File{});
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[0]->Title.str(), "0042.Z >>>");
}

TEST_F(Matrix, FramesWithoutUsableSizesMakeNoWindow) {
  for (int32_t g : {0, -5, 2}) {
    mtrxgen::File f;
    f.full = g;
    open("bad.Z_mtrx", f);
    EXPECT_EQ(Npics, 0) << g;
    EXPECT_FALSE(gAlerts.empty()) << g;
  }
  bingen::Bytes cut = mtrxgen::Make(mtrxgen::File{});
  cut.resize(cut.size() - 100);
  Closeallimagesquietly();
  openBytes("cut.Z_mtrx", cut, 4);
  EXPECT_EQ(Npics, 0);
  EXPECT_FALSE(gAlerts.empty());
}

// The sample frame: 400 x 400 points a direction, both directions whole.
TEST_F(Matrix, TheSampleOpensAsItsPairOfImages) {
  const std::string path = sample("20201111--4_1.Z_mtrx");
  if (path.empty()) GTEST_SKIP() << "no samples beside the source tree";
  sample("20201111_0001.mtrx");
  Closeallimagesquietly();
  openPath(path, 4);
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[0]->Title.str(), "20201111--4_1.Z_mtrx >>>");
  for (PicInfo* p : images()) {
    EXPECT_EQ(p->ImageWidth, 400);
    EXPECT_EQ(p->ImageHeight, 400);
  }
}

}  // namespace

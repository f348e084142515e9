// A Z scale that is no finite number, as each binary reader computes it
// from a damaged header (a factor that is NaN, a range that is infinite):
// the image opens calibrated in XY only, and the file is named in one
// caution, whichever reader made the scale.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "display/picinfo.h"
#include "importers/testing/nanonicsgen.h"
#include "importers/testing/parkgen.h"
#include "importers/testing/readertest.h"
#include "importers/testing/sifgen.h"
#include "importers/testing/topometrixgen.h"
#include "importers/testing/topsystemgen.h"

namespace {

using readertest::Readertest;

class Zscale : public Readertest {};

TEST_F(Zscale, NoFiniteScaleLeavesEachReadersImageCalibratedInXYOnly) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::function<bingen::Bytes()> make;
  };
  const Case cases[] = {
      {"nan.sif",
       [&] {
         sifgen::File f;
         f.sensitivity = float(nan);
         return sifgen::Make(f);
       }},
      {"inf.sif",
       [&] {
         sifgen::File f;
         f.factor = float(inf);
         return sifgen::Make(f);
       }},
      {"nan.tfr",
       [&] {
         topogen::File f;
         f.v5 = true;
         f.zstep = nan;
         return topogen::Make(f);
       }},
      {"old.tfr",
       [&] {
         topogen::File f;
         f.zstep = inf;
         return topogen::Make(f);
       }},
      {"nan.tp3",
       [&] {
         topsgen::File f;
         f.tops3 = true;
         f.z1 = nan;
         return topsgen::Make(f);
       }},
      {"nan.lif",
       [&] {
         parkgen::Lif f;
         f.w2 = nan;
         return parkgen::Make(f);
       }},
      {"tiny.lif",
       [&] {
         parkgen::Lif f;
         f.w1 = 1e-320;  // the quotient overflows
         return parkgen::Make(f);
       }},
      {"nan.nan",
       [&] {
         nangen::File f;
         f.blocks[0].code = 101;
         f.snomFactor = float(nan);
         return nangen::Make(f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openBytes(c.name, c.make(), 2);
    ASSERT_EQ(Npics, 1);
    PicInfo* p = Info;
    const std::string said = "\"" + std::string(c.name) +
                             "\" is too large or no number: the file may be damaged. The image is not calibrated in Z.";
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts().empty() ? std::string::npos : alerts()[0].find(said), std::string::npos);
    EXPECT_EQ(p->ZUnit.str(), "");
    EXPECT_EQ(p->ZScaleFactor, 0.0f);
    EXPECT_TRUE(p->SpatiallyCalibrated);
    EXPECT_GT(p->ScanStepX, 0);
    Closeallimagesquietly();
  }
}

}  // namespace

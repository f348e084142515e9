// The flash count's measures on frames of every height, its bars and its
// reports before a second has passed.
#include <gtest/gtest.h>

#include <vector>

#include "microcirculation/flashcount.h"

namespace {

TEST(Flashcount, ShortFramesRowsAndBarsStayInsideTheFrame) {
  Flash = Flashstate{};
  // Ten rows: no row 100 and fewer than 32 rows for the sigma.
  std::vector<UInt8> f(size_t(8 * 10), 100);
  for (int x = 0; x < 8; ++x) f[size_t(x)] = UInt8(x % 2 ? 110 : 90);
  Measureframe(f.data(), 8, 8, 10);
  EXPECT_EQ(Flash.rowmean[0], 100);
  EXPECT_EQ(Flash.framesigma, 10) << "the one sampled row's mean absolute deviation";
  EXPECT_FALSE(Detectflash()) << "every reference starts at 0";
  EXPECT_EQ(Flash.rowreference[3], 50);
  // Light shows 256 - the last row's mean, at most 25; Sigma the average + 1 ((99 + 10) div 2 + 1).
  EXPECT_EQ(Flash.sigmaaverage, 54);
  EXPECT_EQ(Makebargraph().str(), "Light *************************\r\rSigma *************************\r\r");
  Flash.sigmaaverage = 3;
  EXPECT_EQ(Makebargraph().str(), "Light *************************\r\rSigma ****\r\r");
  // A brighter frame (lower values) counts each brighter row once, one freeze.
  std::vector<UInt8> g(f.size(), 20);
  Measureframe(g.data(), 8, 8, 10);
  EXPECT_TRUE(Detectflash());
  EXPECT_EQ(Flash.flashcount, 10);
  // A steady picture stops counting as its references fall to it.
  SInt32 frames = 0;
  for (; frames < 20; ++frames) {
    const SInt32 before = Flash.flashcount;
    Measureframe(g.data(), 8, 8, 10);
    Detectflash();
    if (Flash.flashcount == before) break;
  }
  EXPECT_LE(frames, 8);
  Flash.framecount = 3;
  Flash.flashcount = 50;
  Flash.elapsedtime = 0;
  Flash.framerate = Flash.flashrate = 0;
  EXPECT_EQ(Makecountreport().str(),
            "Frame Count =     3\rFlash Count =    50\r\rCount Time  =     0  s\rFrames/sec  =  0.00\r\r");
  EXPECT_EQ(Makeratereport().str(), "Flashes/min =  0.00");
  // No frame at all measures nothing.
  Measureframe(nullptr, 0, 0, 0);
  EXPECT_TRUE(Flash.rowmean.empty());
  EXPECT_FALSE(Detectflash());
  Flash = Flashstate{};
}

}  // namespace

// The display sense of the 8-bit formats whose instruments show more counts
// as brighter: every count of 0 to 255 keeps a level of its own, and a
// higher count is drawn brighter, as the instrument and its peers show it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "importers/testing/gatangen.h"
#include "importers/testing/lifgen.h"
#include "importers/testing/peerpixels.h"
#include "importers/testing/readertest.h"
#include "importers/testing/semgen.h"

namespace {

using readertest::Readertest;

class Displaysense : public Readertest {
 protected:
  // How bright pixel (x, y) is drawn in the grey table, which draws level 0
  // white and 255 black (whatever colour table a user chose instead).
  static int drawn(const PicInfo* p, int x, int y) { return 255 - pixel(p, x, y); }
};

// Files of each format whose row y holds count x & 255 at column x (all 256
// counts in a row): opened, count c must be drawn brighter than count c - 1
// and every count keep its own level.
TEST_F(Displaysense, EveryCountKeepsItsLevelAndHigherCountsShowBrighter) {
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    int code, row;
  };
  std::vector<Case> cases;
  {
    gatangen::Image im;
    im.elementType = 10;  // bytes
    im.width = 256;
    im.height = 8;
    im.preview = false;
    im.base = 0;
    im.step = 1;  // sample x + 256 y: bytes x
    cases.push_back({"bytes.dm3", gatangen::Make(im), 13, 3});
  }
  {
    lifgen::File f;
    f.images[0].width = 256;
    f.images[0].height = 6;
    f.images[0].channels = 1;
    f.images[0].sections = 1;  // sample x + 3 y + 1, & 255
    cases.push_back({"ramp.lif", lifgen::Make(f), 65, 0});
  }
  auto ramp = [](std::vector<uint8_t> b, size_t offset, int width, int height) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) b[offset + size_t(y) * size_t(width) + size_t(x)] = uint8_t(x & 255);
    return b;
  };
  cases.push_back({"IPS0002", ramp(semgen::Frame(1048576, 0, 1024, 1024), 0, 1024, 1024), 12, 20});
  cases.push_back({"ramp.jsm", ramp(semgen::Jsm("SEI 20kV 1500x "), 2144, 1024, 768), 40, 20});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openBytes(c.name, c.bytes, 1);
    ASSERT_EQ(Npics, 1) << (alerts().empty() ? "" : alerts().back());
    const PicInfo* p = Info;
    EXPECT_EQ(p->OrvFormat, c.code);
    ASSERT_GE(p->ImageWidth, 256);
    // The count at column x of the row (LIF's samples start at 1 + 3 y).
    auto count = [&](int x) { return c.code == 65 ? (x + 3 * c.row + 1) & 255 : x & 255; };
    std::set<int> levels;
    for (int x = 0; x < 256; ++x) levels.insert(pixel(p, x, c.row));
    EXPECT_EQ(levels.size(), 256u) << "counts merged into one level";
    for (int x = 0; x < 256; ++x)
      for (int k = 0; k < 256; ++k)
        if (count(k) == count(x) + 1) {
          EXPECT_GT(drawn(p, k, c.row), drawn(p, x, c.row)) << "count " << count(k) << " against " << count(x);
        }
    Closeallimagesquietly();
  }
}

// The samples with the peer's readings: an 8-bit and a signed 8-bit Gatan
// image of counts 1 to 4 are drawn brighter where the peer reads more, as a
// 16-bit one is; the LIF planes show 255 - count at the peer's pixels.
TEST_F(Displaysense, TheSamplesShowTheirCountsAsThePeerReadsThem) {
  for (const std::string name : {"gatan_rsciio_test-6_uint8.dm3", "gatan_rsciio_test-9_int8.dm3",
                                 "gatan_rsciio_test-10_uint16.dm3"}) {
    SCOPED_TRACE(name);
    if (!openSample(name, 2)) GTEST_SKIP() << "no samples beside the source tree";
    const auto peer = peerpixels::Read(Samplesdir() + "peer-pixels/" + name + ".txt");
    ASSERT_EQ(Npics, 1);
    ASSERT_FALSE(peer.empty());
    const PicInfo* p = Info;
    for (const auto& a : peer[0].pixels)
      for (const auto& b : peer[0].pixels)
        if (a.v < b.v) {
          EXPECT_LT(drawn(p, a.x, a.y), drawn(p, b.x, b.y)) << a.v << " against " << b.v;
        }
    Closeallimagesquietly();
  }
}

}  // namespace

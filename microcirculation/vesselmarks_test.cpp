// The marks the vessel table can be looked at with on the Max Frame: a disc
// 6 pixels across at a vessel's first end, or at every second point of its
// centre line, each disc the pixels whose centres lie in the circle inscribed
// in the point's rectangle +-3, clipped to the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/mcasteps.h"
#include "microcirculation/testing/mcatest.h"

namespace {

using Vesselmarks = mcatest::Session<>;

constexpr SInt32 kW = 37, kH = 29;  // odd, so that rows carry padding

// The frame's pixels, row by row, with the padding of each row after them.
struct Frame {
  std::vector<UInt8> px, padding;
};

Frame look(const PicInfo* p) {
  Frame f;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    f.px.insert(f.px.end(), row, row + p->ImageWidth);
    f.padding.insert(f.padding.end(), row + p->ImageWidth, row + p->RowBytes);
  }
  return f;
}

void clear(PicInfo* p) {
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    std::fill_n(reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes, p->RowBytes, UInt8(0));
}

// The discs a list of centre pixels (v, h) should leave.
std::vector<UInt8> expected(const std::vector<std::pair<SInt32, SInt32>>& centres) {
  std::vector<UInt8> px(size_t(kW * kH), 0);
  for (auto [cv, ch] : centres)
    for (SInt32 y = cv - 3; y < cv + 3; ++y)
      for (SInt32 x = ch - 3; x < ch + 3; ++x) {
        const double dy = y + 0.5 - cv, dx = x + 0.5 - ch;
        if (dx * dx + dy * dy > 9 || y < 0 || x < 0 || y >= kH || x >= kW) continue;
        px[size_t(y * kW + x)] = 255;
      }
  return px;
}

std::string picture(const std::vector<UInt8>& px) {
  std::string s;
  for (SInt32 y = 0; y < kH; ++y) {
    for (SInt32 x = 0; x < kW; ++x) s += px[size_t(y * kW + x)] ? '#' : '.';
    s += '\n';
  }
  return s;
}

TEST_F(Vesselmarks, DiscsAtTheEvenCentrePointsRoundedAwayFromZeroAndClipped) {
  ASSERT_TRUE(Newpicwindow("Max Frame", kW, kH));
  Mcavessinfo = Info;
  ASSERT_EQ(ForegroundIndex, 255);
  struct Case {
    const char* what;
    std::vector<Mcapoint> points;  // x, y
  } cases[] = {
      {"none", {}},
      {"one point: nothing is even", {{10, 10}}},
      {"halves of both signs", {{0, 0}, {10.5, 12.5}, {0, 0}, {20.5, 8.49}, {0, 0}, {14.5, 14.5}}},
      {"a negative half off the top left", {{5, 5}, {-0.5, -1.5}}},
      {"beyond the bottom right", {{5, 5}, {kW - 0.5, kH + 1.5}, {5, 5}, {kW + 2.5, kH + 2.5}}},
      {"on the left and right edges", {{9, 9}, {0.4, 14}, {9, 9}, {kW - 1.0, 4.5}}},
      {"far outside", {{9, 9}, {-400.5, 6}, {9, 9}, {6, 20000.5}, {0, 0}, {1e300, -1e300}}},
      {"an odd count", {{1, 1}, {7, 7}, {30, 3}, {30, 20}, {3, 26}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear(Mcavessinfo);
    Vesselrec& ves = Vessel[3];
    ves.NumCentrePoints = SInt16(c.points.size());
    std::vector<std::pair<SInt32, SInt32>> centres;
    for (size_t k = 1; k <= c.points.size(); ++k) {
      ves.CentrePoint[k] = c.points[k - 1];
      // std::lround rounds halves away from zero; a point far off is off.
      auto round = [](double d) { return std::fabs(d) > 1e6 ? -100 : SInt32(std::lround(d)); };
      if (k % 2 == 0) centres.push_back({round(c.points[k - 1].y), round(c.points[k - 1].x)});
    }
    Markcentreline(3);
    const Frame f = look(Mcavessinfo);
    EXPECT_EQ(picture(f.px), picture(expected(centres)));
    EXPECT_EQ(f.padding, std::vector<UInt8>(f.padding.size(), 0)) << "nothing beyond the frame's rows";
  }
}

TEST_F(Vesselmarks, DiscAtTheFirstEnd) {
  ASSERT_TRUE(Newpicwindow("Max Frame", kW, kH));
  Mcavessinfo = Info;
  const struct {
    SInt16 v, h;
  } ends[] = {{14, 18}, {0, 0}, {kH - 1, kW - 1}, {2, kW - 2}, {kH - 3, 1}};
  for (auto e : ends) {
    SCOPED_TRACE(std::to_string(e.v) + "," + std::to_string(e.h));
    clear(Mcavessinfo);
    Vessel[1].EndA = Point{e.v, e.h};
    Vessel[1].EndB = Point{SInt16(kH / 2), SInt16(kW / 2)};  // never marked
    Markendpoint(1);
    const Frame f = look(Mcavessinfo);
    EXPECT_EQ(picture(f.px), picture(expected({{e.v, e.h}})));
    EXPECT_EQ(f.padding, std::vector<UInt8>(f.padding.size(), 0));
  }
  // No vessel of that number, or no Max Frame: nothing is painted.
  clear(Mcavessinfo);
  Markendpoint(0);
  Markendpoint(kMaxVessels + 1);
  Markcentreline(-1);
  EXPECT_EQ(picture(look(Mcavessinfo).px), picture(expected({})));
  Mcavessinfo = nullptr;
  Markendpoint(1);
  Markcentreline(1);
}

}  // namespace

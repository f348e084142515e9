#include "microcirculation/lymphocytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Lymphocytes, MatchDistanceAndClusters) {
  EXPECT_EQ(Matchdistance(100, 50, 104, 52), 32);
  EXPECT_EQ(Matchdistance(100, 50, 106, 50), 9999);
  EXPECT_EQ(Matchdistance(100, 50, 85, 50), 225);
  EXPECT_EQ(Matchdistance(100, 50, 100, 61), 484);
  std::vector<Cellcentre> three = {{10, 10}, {15, 10}, {20, 10}};
  Removeclusters(three);
  EXPECT_EQ(three[0].x, 0);
  EXPECT_EQ(three[1].x, 15);
  EXPECT_EQ(three[2].x, 20);
  std::vector<Cellcentre> two = {{10, 10}, {15, 10}};
  Removeclusters(two);
  EXPECT_EQ(two[0].x, 10);
}

TEST(Lymphocytes, TracksGapsAndFrameLines) {
  // Right to left: one cell moving 3 pixels a frame, one standing still, and
  // a third that vanishes in frames 11 and 12.
  Lymphtracks t;
  t.reset(1);
  for (SInt32 f = 1; f <= 13; ++f) {
    std::vector<Cellcentre> p = {{single(400 - 3 * f), 50}, {200, 150}};
    if (f != 11 && f != 12) p.push_back({single(f == 13 ? 94 : 100), 250});
    t.trackframe(f, p);
    const std::string line = t.velocities(f);
    if (f == 1) { EXPECT_TRUE(line.empty()); }
    if (f == 2) { EXPECT_EQ(line, "+   1 |\xA5\xA5   3/3"); }
  }
  EXPECT_EQ(t.numcells(), 3);
  EXPECT_EQ(t.velocity(5, 1), 3);
  EXPECT_EQ(t.velocity(5, 2), 0);
  EXPECT_EQ(t.position(11, 3).col, 98);
  EXPECT_EQ(t.position(12, 3).col, 96);
  EXPECT_EQ(t.velocity(11, 3), 2);
  EXPECT_EQ(t.velocity(12, 3), 2);
  EXPECT_EQ(t.velocity(13, 3), 2);

  // Unseen for four frames: no fill.
  Lymphtracks u;
  u.reset(0);
  for (SInt32 f = 1; f <= 7; ++f) {
    std::vector<Cellcentre> p;
    if (f == 1 || f == 6) p.push_back({100, 40});
    u.trackframe(f, p);
    u.velocities(f);
  }
  EXPECT_EQ(u.position(3, 1).col, 0);
}

TEST(Lymphocytes, NewCellsStartFromLeftOverParticles) {
  Lymphtracks t;
  t.reset(0);
  t.trackframe(1, {{50, 50}});
  t.velocities(1);
  t.trackframe(2, {{54, 50}, {300, 90}});  // the second is new: a candidate
  t.velocities(2);
  t.trackframe(3, {{58, 50}, {303, 90}});
  t.velocities(3);
  ASSERT_EQ(t.numcells(), 2);
  EXPECT_EQ(t.position(2, 2).col, 300);
  EXPECT_EQ(t.velocity(3, 2), 3);
}

TEST(Lymphocytes, ArrestTable) {
  // A cell at rest in frames 2..31 and unseen afterwards; a second moving.
  Lymphtracks t;
  t.reset(0);
  const SInt32 frames = 60;
  for (SInt32 f = 1; f <= frames; ++f) {
    std::vector<Cellcentre> p;
    if (f <= 31) p.push_back({100, 40});
    p.push_back({single(300 + 4 * f), 200});
    t.trackframe(f, p);
    t.velocities(f);
  }
  const auto rows = Arresttimetable(t, frames);
  ASSERT_EQ(rows.size(), 6u + 50u);
  EXPECT_EQ(rows[1], "Number of cells = 2");
  EXPECT_EQ(rows[4], "+Cutoff   0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15");
  EXPECT_EQ(rows[5], "+" + std::string(70, '-'));
  EXPECT_EQ(rows[6].substr(0, 7), "+0.04s ");
  EXPECT_EQ(rows[6 + 49].substr(0, 7), "+2.00s ");
  // M = 30: the resting cell in bin 2, the moving one in bin 0; bin 1 has no room.
  EXPECT_EQ(rows[6 + 29].substr(7, 12), "   1   -   1");
  // M = 31: both in bin 0.
  EXPECT_EQ(rows[6 + 30].substr(7, 12), "   2   -   0");
  // M = 24 still counts bin 1, M = 25 does not.
  EXPECT_EQ(rows[6 + 23].substr(11, 4), "   0");
  EXPECT_EQ(rows[6 + 24].substr(11, 4), "   -");
}

TEST(Lymphocytes, VelocityTwoContinuesAnArrestThreeEndsIt) {
  Lymphtracks t;
  t.reset(0);
  // 400 frames creeping 2 pixels a frame, then jumps of 3.
  SInt32 x = 20;
  for (SInt32 f = 1; f <= 420; ++f) {
    x += f <= 401 ? (f == 1 ? 0 : 2) : 3;
    t.trackframe(f, {{single(x), 30}});
    t.velocities(f);
  }
  const auto rows = Arresttimetable(t, 420);
  // M = 1: the run of 400 frames lands in bin 15.
  EXPECT_EQ(rows[6].substr(rows[6].size() - 4), "   1");
}

}  // namespace

#include "base/parallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

namespace {

// A process pinned to fewer cores than the machine has gets no more workers
// than it may run at once.
TEST(Parallel, WorkersFollowTheAffinityMask) {
  cpu_set_t saved;
  CPU_ZERO(&saved);
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  const SInt32 all = Usablecores();
  EXPECT_GE(all, 1);
  EXPECT_LE(all, 8);
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &saved)) ++first;
  ASSERT_LT(first, CPU_SETSIZE);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(Usablecores(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(Usablecores(), all);
}

TEST(Parallel, PartsCoverEveryItemOnce) {
  for (SInt32 workers : {1, 3, 8}) {
    std::vector<int> seen(1001, 0);
    Parallelfor(SInt64(seen.size()), workers, [&](SInt64 a, SInt64 b, SInt32) {
      for (SInt64 i = a; i < b; ++i) ++seen[size_t(i)];
    });
    for (int v : seen) ASSERT_EQ(v, 1) << workers;
  }
}

}  // namespace

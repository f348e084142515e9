#include "platform/memory/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/memory/zeroed.h"
#include "platform/pstring.h"

namespace {

struct BudgetGuard {
  SInt64 saved = MemoryBudget();
  ~BudgetGuard() { SetMemoryBudget(saved); }
};

}  // namespace

TEST(Memory, HandlesKeepTheirContentsAcrossResize) {
  Handle h = NewHandle(16);
  ASSERT_NE(h, nullptr);
  std::memcpy(*h, "0123456789abcdef", 16);
  SetHandleSize(h, 1 << 20);
  ASSERT_EQ(MemError(), noErr);
  EXPECT_EQ(GetHandleSize(h), 1 << 20);
  EXPECT_EQ(std::memcmp(*h, "0123456789abcdef", 16), 0);
  SetHandleSize(h, 4);
  EXPECT_EQ(GetHandleSize(h), 4);
  EXPECT_EQ(std::memcmp(*h, "0123", 4), 0);
  DisposeHandle(h);
}

TEST(Memory, LockedHandleDoesNotMove) {
  Handle h = NewHandleClear(64);
  HLock(h);
  EXPECT_TRUE(HGetState(h) & kHandleLockedBit);
  Ptr before = *h;
  SetHandleSize(h, 1 << 22);  // growing would move it
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(*h, before);
  EXPECT_EQ(GetHandleSize(h), 64);
  SetHandleSize(h, 32);  // shrinking stays in place
  EXPECT_EQ(*h, before);
  HUnlock(h);
  EXPECT_FALSE(HGetState(h) & kHandleLockedBit);
  DisposeHandle(h);
}

TEST(Memory, BudgetRefusesWhatItCannotHold) {
  BudgetGuard guard;
  SetMemoryBudget(MemoryInUse() + 1000000);
  EXPECT_LE(FreeMem(), 1000000);
  EXPECT_EQ(NewHandle(2000000), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(NewPtr(2000000), nullptr);
  Handle ok = NewHandle(500000);
  ASSERT_NE(ok, nullptr);
  EXPECT_LE(MaxBlock(), 500000);
  SetHandleSize(ok, 1500000);  // growth beyond the budget is refused too
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(GetHandleSize(ok), 500000);
  DisposeHandle(ok);
  EXPECT_GE(FreeMem(), 999000);
}

TEST(Memory, PointersAndCopies) {
  Ptr p = NewPtrClear(100);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GetPtrSize(p), 100);
  EXPECT_EQ(p[99], 0);
  std::memcpy(p, "abc", 3);
  Handle h = nullptr;
  ASSERT_EQ(PtrToHand(p, &h, 3), noErr);
  ASSERT_EQ(PtrAndHand("def", h, 3), noErr);
  EXPECT_EQ(GetHandleSize(h), 6);
  EXPECT_EQ(std::memcmp(*h, "abcdef", 6), 0);
  Handle copy = h;
  ASSERT_EQ(HandToHand(&copy), noErr);
  EXPECT_NE(copy, h);
  EXPECT_EQ(std::memcmp(*copy, "abcdef", 6), 0);
  BlockMove(*h + 1, *h, 5);  // overlapping moves are safe
  EXPECT_EQ(std::memcmp(*h, "bcdeff", 6), 0);
  DisposeHandle(copy);
  DisposeHandle(h);
  DisposePtr(p);
  DisposeHandle(nullptr);  // harmless
  EXPECT_EQ(GetHandleSize(nullptr), 0);
  EXPECT_EQ(MemError(), nilHandleErr);
}

// Large blocks are also weighed against what the system can still give,
// less a fixed part kept for it, whatever the machine's size; small ones and
// systems that do not say pass.
TEST(Memory, LargeBlocksFitInTheAvailableMemory) {
  const SInt64 kb = SInt64(1) << 10, mb = SInt64(1) << 20, gb = SInt64(1) << 30;
  struct Case {
    SInt64 bytes, available;
    bool fits;
  } cases[] = {
      {100 * mb, 8 * gb, true},
      {8 * gb - 64 * mb, 8 * gb, true},  // 64 MB kept
      {8 * gb - 64 * mb + 1, 8 * gb, false},
      {256 * kb, 1200 * mb, true},  // a scan on a busy machine of 23 GB
      {48 * mb, 1200 * mb, true},   // the undo and clipboard buffers there
      {100 * mb, 150 * mb, false},
      {80 * mb, 150 * mb, true},
      {4 * gb, -1, true},  // the system does not say
  };
  for (const Case& c : cases)
    EXPECT_EQ(Fitsinavailablememory(c.bytes, c.available), c.fits) << c.bytes << " of " << c.available;
  const SInt64 available = AvailableMemory();
  EXPECT_GT(available, 0);
  EXPECT_LE(available, PhysicalMemory());
}

// A budget given is the whole limit: what is free is the budget less what is
// taken, on any machine, however busy; restoring the default bounds it by
// what the system can give again.
TEST(Memory, AGivenBudgetAloneDecides) {
  BudgetGuard guard;
  const SInt64 mb = SInt64(1) << 20;
  SetMemoryBudget(MemoryInUse() + 40 * mb);
  EXPECT_EQ(SInt64(FreeMem()), 40 * mb);
  Ptr p = NewPtr(Size(30 * mb));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(SInt64(FreeMem()), 10 * mb);
  EXPECT_EQ(NewPtr(Size(11 * mb)), nullptr);
  DisposePtr(p);
  EXPECT_EQ(SInt64(FreeMem()), 40 * mb);

  // The environment's budget, in megabytes, is the default; one that is no
  // count of megabytes is passed over.
  const char* saved = std::getenv("ORVANE_MEMORY_BUDGET");
  const std::string keep = saved ? saved : "";
  setenv("ORVANE_MEMORY_BUDGET", "96", 1);
  SetMemoryBudget(0);
  EXPECT_EQ(MemoryBudget(), 96 * mb);
  EXPECT_LE(SInt64(FreeMem()), 96 * mb);
  for (const char* bad : {"", "-5", "12x", "0"}) {
    setenv("ORVANE_MEMORY_BUDGET", bad, 1);
    SetMemoryBudget(0);
    EXPECT_EQ(MemoryBudget(), PhysicalMemory() / 2) << bad;
  }
  if (saved) setenv("ORVANE_MEMORY_BUDGET", keep.c_str(), 1);
  else unsetenv("ORVANE_MEMORY_BUDGET");
  SetMemoryBudget(0);
}

// A zeroed table's elements are their value-initialised selves, also for an
// element whose blank value is not all zero bytes.
TEST(Zeroedvector, ElementsStartAsTheirBlankValues) {
  Zeroedvector<Str255> lines(5000);
  ASSERT_EQ(lines.size(), 5000u);
  for (const Str255& s : lines) ASSERT_TRUE(s.empty());
  lines[4999] = "last";
  EXPECT_EQ(lines[4999].str(), "last");
  EXPECT_TRUE(lines[4998].empty());

  struct Marked {
    SInt32 a = 7;
    UInt8 b = 0;
  };
  Zeroedvector<Marked> marked(3);
  for (const Marked& m : marked) {
    EXPECT_EQ(m.a, 7);
    EXPECT_EQ(m.b, 0);
  }
}

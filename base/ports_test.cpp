/*
 * Checks the large-block allocator at the edge of its reserve, the repair of image pointers after
 * a compaction, the cycling watch cursor, the rects of a missing window and the start-up defaults.
 * The memory tests count their budget from what is in use at that moment, so it has to be set
 * right before the allocation under test. Globals such as Npics and Picwindow outlive a test and
 * are put back by hand.
 */
#include "base/ports.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/fspecs.h"
#include "base/messages.h"

#include "display/records.h"
#include "platform/frontend/testing/driver.h"
#include "platform/memory/memory.h"
#include "shell/init.h"

namespace {

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { drive::Reset(640, 480); }
  void TearDown() override { SetMemoryBudget(0); }
  // A budget under which an n-byte block leaves exactly `left` bytes free.
  static void BudgetLeaving(SInt32 n, SInt64 left) { SetMemoryBudget(MemoryInUse() + n + left); }
};

}  // namespace

TEST_F(MemoryTest, GetbighandleKeepsTheReserve) {
  // The two budgets differ by one byte: with 500,000 left the block is granted, with 499,999 it is
  // refused.
  constexpr SInt32 n = 1000000;
  BudgetLeaving(n, 500000);
  Handle h = Getbighandle(n);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetHandleSize(h), n);
  EXPECT_FALSE(HGetState(h) & kHandleLockedBit);
  DisposeHandle(h);

  BudgetLeaving(n, 499999);
  SInt64 before = MemoryInUse();
  EXPECT_EQ(Getbighandle(n), nullptr);
  EXPECT_EQ(MemoryInUse(), before);  // nothing left allocated
}

TEST_F(MemoryTest, GetbighandleWithNothingFreeBeepsAndFails) {
  SetMemoryBudget(MemoryInUse());
  // Beeps are compared as a difference, so earlier ones don't matter.
  UInt32 beeps = drive::Headless().beepCount();
  EXPECT_EQ(Getbighandle(10), nullptr);
  EXPECT_EQ(drive::Headless().beepCount(), beeps + 1);
}

TEST_F(MemoryTest, CompactionLeavesEveryImageAddressingItsPixels) {
  InitWindows();
  Initnoinfo();
  struct Image {
    PicInfo info;
    WindowPtr w = nullptr;
  };
  Image images[2];
  Rect bounds = MakeRect(0, 0, 10, 16);
  for (int i = 0; i < 2; ++i) {
    PicInfo& p = images[i].info;
    // 10 rows of 16 one-byte pixels make 160 bytes, matching the row bytes of 16 given to
    // NewGWorldFromPtr.
    p.PixelHandle = NewHandleClear(160);
    HLock(p.PixelHandle);
    p.PixelBase = *p.PixelHandle;
    ASSERT_EQ(NewGWorldFromPtr(&p.OffscreenPort, 8, &bounds, nullptr, nullptr, 0, p.PixelBase, 16), noErr);
    Rect wr = MakeRect(60 + 30 * i, 20, 70 + 30 * i, 36);
    images[i].w = NewCWindow(nullptr, &wr, Str255("img"), false, documentProc, nullptr, false, 0);
    Setinfoforwin(images[i].w, &p);
    Picwindow[i + 1] = images[i].w;
    // Pointers as a moved block would leave them.
    p.PixelBase = nullptr;
    (**GetPortPixMap(p.OffscreenPort)).baseAddr = nullptr;
  }
  Npics = 2;

  BudgetLeaving(1000, 100);  // forces the compaction pass, then fails
  EXPECT_EQ(Getbighandle(1000), nullptr);
  for (Image& im : images) {
    PicInfo& p = im.info;
    EXPECT_EQ(p.PixelBase, *p.PixelHandle);
    EXPECT_EQ((**GetPortPixMap(p.OffscreenPort)).baseAddr, p.PixelBase);
    EXPECT_TRUE(HGetState(p.PixelHandle) & kHandleLockedBit);
  }
  SetMemoryBudget(0);
  // Each window lets go of its info first, because the infos are locals of this test; the port
  // goes before the pixels it addresses.
  for (Image& im : images) {
    Forgetinfoforwin(im.w);
    DisposeWindow(im.w);
    DisposeGWorld(im.info.OffscreenPort);
    DisposeHandle(im.info.PixelHandle);
  }
  Npics = 0;
  Picwindow[1] = Picwindow[2] = nullptr;
}

TEST(Ports, AnimatedWatchCyclesThroughEightFrames) {
  drive::Reset(640, 480);
  // The horizontal hot spot carries the frame number, so the current cursor tells which frame was
  // set. Nine calls give 1 to 8 and then 1 again, which leaves the index at 2.
  for (int k = 1; k <= 8; ++k) Animatedwatch[k].hotSpot = MakePoint(0, k);
  Watchindex = 1;
  for (int call = 0; call < 9; ++call) {
    Showanimatedwatch();
    EXPECT_EQ(CurrentCursor().hotSpot.h, call % 8 + 1);
  }
  EXPECT_EQ(Watchindex, 2);
}

TEST(Ports, WindowRectsOfNoWindowAreEmptyAndLeaveErr) {
  Rect r = MakeRect(1, 2, 3, 4);
  // The nonzero Err and the filled rects make a cleared Err or an untouched rect show up.
  Err = -43;
  Getwindowrect(nullptr, r);
  EXPECT_EQ(r, Rect{});
  r = MakeRect(1, 2, 3, 4);
  Getdialogrect(nullptr, r);
  EXPECT_EQ(r, Rect{});
  EXPECT_EQ(Err, -43);
}

TEST(Ports, InitbaseLoadsTheWatchesAndTheSharedDefaults) {
  drive::Reset(640, 480);
  Initbase();
  EXPECT_NE(Temprgn, nullptr);
  EXPECT_EQ(Screenpixmap, QDScreenPixMap());
  EXPECT_EQ(Errorfspec.name, Str63("<< error >>"));
  EXPECT_TRUE(Emptyfspec.name.empty());
  EXPECT_EQ(Aviost, FOUR_CHAR("VfW "));
  // The frames come from their resources: each differs from the last.
  for (int k = 2; k <= 8; ++k)
    EXPECT_NE(std::memcmp(&Animatedwatch[k].data, &Animatedwatch[k - 1].data, sizeof(Bits16)), 0) << k;
  EXPECT_EQ(Screendepth(), 32);
  EXPECT_EQ(Nmonitors, 0);  // the virtual screen is direct colour
  EXPECT_EQ(Gcopymode, srcCopy);
}

// The orientation read-out as a user meets it: a KVP stack made from the
// Kestra menu, opened again, and the mouse moved over its window.
#include "polarisation/readout.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "measure/readouts.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/windows/windows.h"
#include "polarisation/stereo.h"
#include "polarisation/testing/kestrafixture.h"
#include "polarisation/testing/kvpstack.h"
#include "display/closing.h"
#include "shell/testing/start.h"

namespace fs = std::filesystem;

namespace {

constexpr SInt32 W = 16, H = 8;

class Readout : public Kvptest {
 protected:
  PicInfo* openKvp() {
    std::vector<std::vector<UInt8>> s(5, std::vector<UInt8>(W * H, 0));
    for (int i = 0; i < W * H; ++i) {
      s[0][size_t(i)] = UInt8(i % W * 12);        // azimuths 0..180
      s[1][size_t(i)] = UInt8(i / W * 20 + 5);    // inclinations 5..145
    }
    s[1][size_t(W + 15)] = 200;                   // not a valid inclination
    return Kvptest::openKvp(W, H, s, "r1");
  }
  // The mouse over image pixel (x, y) of p (shown at magnification 1), then an idle pass.
  void hover(PicInfo* p, SInt32 x, SInt32 y) {
    Rect r;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
    drive::Move(SInt16(r.left + x - p->SrcRect.left), SInt16(r.top + y - p->SrcRect.top));
    Idlepass();
  }
};

TEST_F(Readout, TheCursorOverTheStackReadsItsOrientation) {
  PicInfo* k = openKvp();
  ASSERT_TRUE(k && k->isKVPstack && k->Wptr);
  ASSERT_EQ(k->Magnification, 1);
  struct Case {
    SInt32 x, y, azi, inc;
    bool valid;
  } cases[] = {{3, 2, 36, 45, true}, {0, 0, 0, 5, true}, {15, 7, 180, 145, true}, {15, 1, 180, 200, false}};
  for (const Case& c : cases) {
    hover(k, c.x, c.y);
    EXPECT_EQ(Azi, c.azi) << c.x << "," << c.y;
    EXPECT_EQ(Inc, c.inc) << c.x << "," << c.y;
    EXPECT_EQ(Azivalid && Incvalid, c.valid) << c.x << "," << c.y;
    EXPECT_EQ(Xlabel.str(), "  X:");
    if (c.valid) {
      // The mark lands where the projection puts the orientation.
      SInt16 px, py;
      Azinctoxy(c.azi, c.inc, px, py);
      EXPECT_EQ(Lastmarkx, px);
      EXPECT_EQ(Lastmarky, py);
    } else {
      EXPECT_EQ(Lastmarkx, -99) << "an invalid orientation clears the mark";
    }
  }
}

TEST_F(Readout, AnImageOfNoSetKeepsThePlainReadout) {
  PicInfo* k = openKvp();
  ASSERT_TRUE(k);
  hover(k, 3, 2);
  ASSERT_EQ(Azi, 36);
  Makestackof(W, H, {std::vector<UInt8>(W * H, 7)}, "plain.tif");
  PicInfo* plain = Info;
  hover(plain, 4, 4);
  EXPECT_EQ(Azi, 36) << "the plain image read no orientation";
  EXPECT_EQ(Zlabel.str(), "Val:");
}

}  // namespace

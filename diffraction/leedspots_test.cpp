// The L key's spot read-out on a generated inverted pattern: the box
// snapped to each spot, the separation and angle in the results.
#include "diffraction/leedspots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "platform/sound/sound.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/windows.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace {

class Leedspots : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Leedboxsize = 10;
    Leedboxtick = 5;
  }
  void TearDown() override {
    drive::Headless().clear();
    if (Info && Info != NoInfo) Info->Changes = false;
    Stopprogram();
  }
  // Spots of high pixel values (an inverted pattern) on a low background.
  static PicInfo* spots(const std::vector<std::pair<int, int>>& at) {
    if (!Newpicwindow("LEED", 200, 200)) return nullptr;
    std::vector<UInt8> row(200);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        double v = 10;
        for (auto [sx, sy] : at) v += 180 * std::exp(-((x - sx) * (x - sx) + (y - sy) * (y - sy)) / 8.0);
        row[size_t(x)] = UInt8(std::lround(std::min(v, 255.0)));
      }
      Putline(0, y, 200, row.data());
    }
    return Info;
  }
  static void clickat(const PicInfo* p, int x, int y) {
    Rect r;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
    drive::Click(SInt16(r.left + x), SInt16(r.top + y));
  }
};

TEST_F(Leedspots, TwoClickedSpotsGiveTheirSeparationAndAngle) {
  PicInfo* p = spots({{100, 100}, {150, 100}, {100, 60}});
  ASSERT_TRUE(p);
  struct Case {
    int x2, y2;
    double dist, angle;
  } cases[] = {{150, 100, 50, 0}, {100, 60, 40, 90}};
  for (const Case& c : cases) {
    const SInt32 before = Mcount;
    drive::Key(kVK_ANSI_L, 'l');
    clickat(p, 103, 97);  // a few pixels off: the box finds the spot
    clickat(p, c.x2 - 2, c.y2 + 3);
    Play();
    ASSERT_EQ(Mcount, before + 1);
    EXPECT_FLOAT_EQ(User3[size_t(Mcount)], single(c.dist));
    EXPECT_NEAR(User4[size_t(Mcount)], c.angle, 1e-4);
  }
  EXPECT_EQ(User3label.str(), "dist");
  EXPECT_EQ(User4label.str(), "angle");
  EXPECT_EQ(Measurements, Measurementbit(14) | Measurementbit(15)) << "only the two columns shown";
}

// Both clicks must be on the image: one beside or below the window (where
// the image does not reach) measures nothing, beeps and is waited for again.
TEST_F(Leedspots, AClickBesideTheImageIsNoSpot) {
  PicInfo* p = spots({{100, 100}, {150, 100}});
  ASSERT_TRUE(p);
  Rect r;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
  const SInt32 before = Mcount, beeps = BeepCount();
  drive::Key(kVK_ANSI_L, 'l');
  drive::Click(SInt16(r.right + 10), SInt16(r.top + 100));
  clickat(p, 103, 97);
  drive::Click(SInt16(r.left + 150), SInt16(r.bottom + 10));
  clickat(p, 148, 103);
  Play();
  EXPECT_EQ(BeepCount() - beeps, 2);
  ASSERT_EQ(Mcount, before + 1);
  EXPECT_FLOAT_EQ(User3[size_t(Mcount)], 50.0f);
  EXPECT_NEAR(User4[size_t(Mcount)], 0.0, 1e-4);
}

TEST_F(Leedspots, BoxSumsAgainstTheBorderAndTheReport) {
  PicInfo* p = spots({{100, 100}});
  ASSERT_TRUE(p);
  const Leedboxsums s = Measureleedbox(Point{100, 100});
  // B = 10: 441 pixels, 80 on the edge, all 10 there.
  EXPECT_EQ(s.background, 441 * 10);
  EXPECT_EQ(s.net, s.total - s.background);
  const std::string t = Leedspotreport(Point{100, 100}, Point{100, 150}, s, s);
  EXPECT_NE(t.find("\rsep =  50.0\rang =   0.0\xA1\r"), std::string::npos) << t;
  // A flat box keeps its first pixel; a box of zeros keeps the point.
  Point q{30, 30};
  Findmax(q);
  EXPECT_EQ(q.h, 20);
  EXPECT_EQ(q.v, 20);
}

TEST_F(Leedspots, OptionLAsksForTheBoxSize) {
  PicInfo* p = spots({{100, 100}});
  ASSERT_TRUE(p);
  drive::Key(kVK_ANSI_L, 'l', optionKey);
  dialogdrive::TypeInItem(3, "7");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_EQ(Leedboxsize, 7);
  EXPECT_EQ(Leedboxtick, 4);
  drive::Key(kVK_ANSI_L, 'l', optionKey);
  dialogdrive::TypeInItem(3, "12");
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_EQ(Leedboxsize, 7) << "Cancel keeps both";
  EXPECT_EQ(Leedboxtick, 4);
}

TEST_F(Leedspots, APatternThatIsNotInvertedIsRefused) {
  ASSERT_TRUE(Newpicwindow("plain", 64, 64));  // values of 128-255 outnumber the rest
  std::vector<UInt8> row(64, 200);
  for (int y = 0; y < 64; ++y) Putline(0, y, 64, row.data());
  const SInt32 before = Mcount;
  drive::Key(kVK_ANSI_L, 'l');
  dialogdrive::ClickAlertItem(1);
  Play();
  EXPECT_EQ(GetParamText(0).str(),
            "This requires an inverted LEED image.\r\rNote: You can use the shortcut\rcmd-option-I to invert an image.");
  EXPECT_EQ(Mcount, before);
}

}  // namespace

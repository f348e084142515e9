// The phase percentage as a user takes it: a density-sliced image, a
// selection drawn and measured, then the selection dragged elsewhere and a
// new one drawn with the LUT tool; each time the button comes up the
// share is measured again where the selection now is. From the program's
// normal start, through its menus and the passes of its main loop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/testing/images.h"
#include "fileio/testing/tiffgen.h"
#include "measure/results.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "plots/histogramcommand.h"
#include "platform/menus/testing/menu_driver.h"
#include "display/selections.h"
#include "display/tools.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

Point screenPoint(int x, int y) { return Globalpoint(Info, x, y); }

struct Row {
  SInt32 count = 0;   // Mcount
  single share = -1;  // the last row's Ph%
  double truth = -2;  // the share of the selection's pixels inside the slice
};

// The mouse rests on the start, presses, rests a moment, then moves: over a
// selection the press starts a drag of it. Image coordinates.
void dragImage(int x1, int y1, int x2, int y2) {
  const Point a = screenPoint(x1, y1), b = screenPoint(x2, y2);
  drive::Wait(40);  // no double click with the click before
  drive::Move(a.h, a.v);
  Idlepass();
  std::vector<ScriptAction> acts;
  AppendDrag(acts, a, b, 12, 0);
  for (size_t i = 0; i < acts.size(); ++i) {
    if (acts[i].kind != ScriptAction::Down) continue;
    ScriptAction rest = acts[i];
    rest.kind = ScriptAction::Wait;
    rest.ticks = 1;
    acts.insert(acts.begin() + ptrdiff_t(i) + 1, rest);
    break;
  }
  drive::Headless().queue(acts);
  Play();
  Idlepass();
}

// 120 x 60: columns from 60 on at level 125 (inside the default slice
// 100..150, whichever way the file's grey runs), the rest at 30.
tiffgen::Plain twophases() {
  tiffgen::Plain t;
  t.width = 120;
  t.height = 60;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) t.pixels.push_back(UInt8(x >= 60 ? 125 : 30));
  return t;
}

void tool(SInt16 t) {
  Rect r;
  GetWindowBounds(Toolwindow, kWindowContentRgn, &r);
  const Rect& c = Toolrect[t];
  drive::Wait(40);
  drive::Click(SInt16(r.left + (c.left + c.right) / 2), SInt16(r.top + (c.top + c.bottom) / 2));
  Play();
}

Row row() {
  Row r;
  r.count = Mcount;
  if (Mcount >= 1 && size_t(Mcount) < User3.size()) r.share = User3[size_t(Mcount)];
  const PicInfo* p = Info;
  if (p != NoInfo && p->RoiShowing) {
    SInt64 in = 0, all = 0;
    for (SInt32 y = p->RoiRect.top; y < p->RoiRect.bottom; ++y)
      for (SInt32 x = p->RoiRect.left; x < p->RoiRect.right; ++x) {
        const UInt8 v = UInt8(p->PixelBase[ptrdiff_t(y) * p->RowBytes + x]);
        all += 1;
        in += v >= Slicestart && v <= Sliceend;
      }
    r.truth = all > 0 ? 100.0 * double(in) / double(all) : -3;
  }
  return r;
}

TEST(PhaseSession, TheShareFollowsTheSelectionWhenItIsMovedAndWhenTheLutToolDrawsOne) {
  Startprogram();
  const tiffgen::Plain t = twophases();
  const std::string path = home() + "phases.tif";
  tiffgen::Save(path, tiffgen::Make(t));
  drive::Script("open " + path + "\n");
  Play();
  ASSERT_NE(Info, NoInfo);
  ASSERT_TRUE(ChooseMenuItem("Options > Density Slice"));
  Play();
  tool(kRectTool);
  dragImage(10, 10, 30, 30);
  ASSERT_TRUE(ChooseMenuItem("SEM > Phase Percentage"));
  Play();
  std::vector<Row> rows{row()};
  // Into the selection and across the edge of the phase.
  dragImage(20, 20, 66, 24);
  rows.push_back(row());
  // A new selection with the LUT tool, over the phase only.
  tool(kLutTool);
  dragImage(80, 30, 100, 50);
  rows.push_back(row());
  Stopprogram();

  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FLOAT_EQ(rows[0].share, 0.0f) << "the selection over the background";
  EXPECT_DOUBLE_EQ(rows[0].truth, 0.0);
  for (size_t k : {1u, 2u}) {
    SCOPED_TRACE(k == 1 ? "moved" : "drawn with the LUT tool");
    EXPECT_EQ(rows[k].count, rows[k - 1].count + 1) << "measured again";
    EXPECT_GT(rows[k].truth, 0.0);
    EXPECT_NEAR(rows[k].share, rows[k].truth, 1e-4);
  }
  EXPECT_LT(rows[1].truth, 100.0) << "the moved selection straddles the edge";
  EXPECT_DOUBLE_EQ(rows[2].truth, 100.0);
}

// With the LUT tool, a click that only brings an image's window forward
// measures nothing.
TEST(PhaseSession, AClickThatOnlyActivatesAWindowAddsNoRow) {
  Startprogram();
  const tiffgen::Plain t = twophases();
  const std::string path = home() + "phases2.tif", other = home() + "other2.tif";
  tiffgen::Save(path, tiffgen::Make(t));
  tiffgen::Save(other, tiffgen::Make(t));
  drive::Script("open " + path + "\n");
  Play();
  PicInfo* first = Info;
  ASSERT_NE(first, NoInfo);
  ASSERT_TRUE(ChooseMenuItem("Options > Density Slice"));
  Play();
  tool(kRectTool);
  dragImage(70, 40, 100, 55);
  ASSERT_TRUE(ChooseMenuItem("SEM > Phase Percentage"));
  Play();
  const SInt32 rows = Mcount;
  ASSERT_GE(rows, 1);
  tool(kLutTool);
  drive::Script("open " + other + "\n");
  Play();
  PicInfo* second = Info;
  ASSERT_NE(second, first);
  if (!DensitySlicing) {
    ASSERT_TRUE(ChooseMenuItem("Options > Density Slice"));
    Play();
  }
  // The first window's top left corner, left of and above the second.
  Info = first;
  const Point at = screenPoint(3, 3);
  Info = second;
  drive::Wait(40);
  drive::Click(at.h, at.v);
  Play();
  Idlepass();
  EXPECT_EQ(FrontNonFloatingWindow(), first->Wptr) << "the click brought the first image forward";
  EXPECT_EQ(Mcount, rows) << "and measured nothing";
  Stopprogram();
}

}  // namespace

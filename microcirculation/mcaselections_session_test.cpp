// The selections a microcirculation run keeps: the centre lines of the
// vessels kept (slot 4) and of the vessels of each diameter class (slots 6
// to 8), named in the Save and Restore ROI menus, and restored from the
// Restore ROI menu on the skeleton image as a user would.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/mcasteps.h"
#include "microcirculation/testing/mcatest.h"
#include "microcirculation/testing/mcavideos.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

using Mcaselections = mcatest::Session<::testing::Test>;

// Whether the region holds a pixel within a pixel of (x, y).
bool near(RgnHandle rgn, double x, double y) {
  for (SInt32 dy = -1; dy <= 1; ++dy)
    for (SInt32 dx = -1; dx <= 1; ++dx)
      if (PtInRgn(Point{SInt16(std::lround(y) + dy), SInt16(std::lround(x) + dx)}, rgn)) return true;
  return false;
}

// The share of a tube's middle points (its first and last 30 pixels left
// out) that the region holds.
double onTube(RgnHandle rgn, const Texturedtube& t) {
  const Tubepath p = Maketubepath(t);
  SInt32 in = 0, n = 0;
  for (size_t i = 0; i < p.x.size(); ++i) {
    if (p.along[i] < 30 || p.along[i] > p.length() - 30) continue;
    ++n;
    in += near(rgn, p.x[i], p.y[i]);
  }
  return n > 0 ? double(in) / n : 0;
}

TEST_F(Mcaselections, TheClassesOfVesselsAreKeptAsNamedSelections) {
  // A thin tube (4 pixels: below 10 µm) and a wider one (9 pixels: below 20 µm).
  const Texturedlayout layout{400, 320, 100, {{30, 100, 370, 100, 4, 2.0}, {30, 220, 370, 220, 9, 3.0}}, 4};
  const fs::path dir = cellstest::Folder("selections");
  {
    const Generatedvideo g = Maketexturedvideo(layout);
    mcatest::Makestack(SInt16(g.frames), SInt16(g.width), SInt16(g.height), "video", [&](SInt32 f, SInt32 x, SInt32 y) {
      return g.pixels[size_t(f - 1)][size_t(y) * size_t(g.width) + size_t(x)];
    });
  }
  mcatest::Saveprepared(dir / "site.tif");
  // One video, with Shift: its windows stay open.
  AnswerNextFileDialog((dir / "site.tif").string());
  cellstest::Choose(kBriscaMenuID, 3, false, true);
  ASSERT_FALSE(DoingMCA);
  ASSERT_TRUE(Mcaimageopen(Mcaskelinfo));
  SInt32 thin = 0, wide = 0;
  for (SInt16 v = 1; v <= Numvessels; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    if (!ves.Accepted) continue;
    thin += ves.Diameter < 10;
    wide += ves.Diameter >= 10 && ves.Diameter < 20;
  }
  ASSERT_EQ(thin, 1);
  ASSERT_EQ(wide, 1);

  // Named in both menus.
  const struct {
    SInt16 slot;
    std::string name;
    bool thin, wide;
  } slots[] = {{4, "4  Vessel Centrelines", true, true},
               {6, "6  Capillaries < " + std::to_string(Maxvdiam) + " \xB5m", true, true},
               {7, "7  Capillaries < 20 \xB5m", true, true},
               {8, "8  Capillaries < 10 \xB5m", true, false}};
  for (const auto& s : slots) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(Roiarray[s.slot].used);
    EXPECT_EQ(Roiarray[s.slot].name.str(), s.name);
    Str255 text;
    GetMenuItemText(Saveroih, s.slot, text);
    EXPECT_EQ(text.str(), s.name);
    GetMenuItemText(Restoreroih, s.slot, text);
    EXPECT_EQ(text.str(), s.name);
    // Each class holds its tubes' centre lines and no other.
    const RgnHandle r = Roiarray[s.slot].region;
    EXPECT_GT(onTube(r, layout.tubes[0]), s.thin ? 0.95 : -1);
    EXPECT_LT(onTube(r, layout.tubes[0]), s.thin ? 2 : 0.05);
    EXPECT_GT(onTube(r, layout.tubes[1]), s.wide ? 0.95 : -1);
    EXPECT_LT(onTube(r, layout.tubes[1]), s.wide ? 2 : 0.05);
  }
  EXPECT_EQ(Maxvdiam, 50);

  // Restored on the skeleton image from the Restore ROI menu.
  SelectWindow(Mcaskelinfo->Wptr);
  drive::Script("menu Options > Restore ROI > 7  Capillaries < 20 \xC2\xB5m\n");
  Play();
  ASSERT_EQ(Info, Mcaskelinfo);
  ASSERT_TRUE(Info->RoiShowing);
  EXPECT_GT(onTube(Info->RoiRgn, layout.tubes[0]), 0.95);
  EXPECT_GT(onTube(Info->RoiRgn, layout.tubes[1]), 0.95);
}

}  // namespace

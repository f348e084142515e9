// Reference stars found on the first frame of open RGB stacks and followed
// through the others, from Align and Co-Add with star alignment chosen in
// Astro Options: the measured shifts against scipy's known moves, the
// isolation and quadrant rules, and a field without stars.
#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "astro/astro.h"
#include "astro/coadd.h"
#include "astro/framealign.h"
#include "astro/refstars.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "astro/transpose.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "platform/menus/testing/menu_driver.h"
#include "display/slicepixels.h"
#include "display/closing.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "stacks/stackcommands.h"
#include "state/settings.h"

namespace {

namespace fs = std::filesystem;

class Refstars : public astrotest::Astrotest {
 protected:
  Refstars() : Astrotest("", true) {}
  // Astro Options: align on stars, chosen automatically.
  static void autoStars() {
    std::string error;
    ASSERT_TRUE(ChooseMenuItem("Astro > Astro Options…", error)) << error;
    dialogdrive::ClickItem(34);  // save beside the frames: OK needs a place
    if (!AstroAlignOnStars) dialogdrive::ClickItem(11);
    if (!AutoSelectStars) dialogdrive::ClickItem(25);
    dialogdrive::ClickItem(1);
    Play();
    ASSERT_TRUE(AstroAlignOnStars);
    ASSERT_TRUE(AutoSelectStars);
  }
  // An RGB stack of w x h whose three slices hold the same plane.
  static PicInfo* rgbstack(const std::string& title, SInt32 w, SInt32 h, const UInt8* plane) {
    return astrotest::Rgbstack(title, w, h, plane, 0);
  }
  static std::vector<UInt8> python(const std::string& code, size_t want) {
    return astrotest::Python("stars", code, "", want);
  }
};

TEST(Refstarrules, QuadrantsAndAngles) {
  // Quadrant 1 reaches an eighth outwards and a fifth towards the centre.
  const Rect q1 = Quadrantrect(1, 800, 400), q4 = Quadrantrect(4, 800, 400);
  EXPECT_EQ(q1.left, 200 - 100);
  EXPECT_EQ(q1.right, 200 + 160);
  EXPECT_EQ(q1.top, 100 - 50);
  EXPECT_EQ(q1.bottom, 100 + 80);
  EXPECT_EQ(q4.left, 600 - 160);
  EXPECT_EQ(q4.right, 600 + 100);
  EXPECT_EQ(q4.top, 300 - 80);
  EXPECT_EQ(q4.bottom, 300 + 50);
  // A star at 359 degrees in the reference and at 1 in the frame turned by +2.
  EXPECT_DOUBLE_EQ(Foldangle(1.0 - 359.0), 2.0);
  EXPECT_DOUBLE_EQ(Foldangle(359.0 - 1.0), -2.0);
  EXPECT_DOUBLE_EQ(Foldangle(30.0), 30.0);
}

TEST_F(Refstars, IsolatedStarCounts) {
  ASSERT_TRUE(Newpicwindow("field", 200, 200));
  PicInfo* p = Info;
  struct Case {
    int nearBright, farBright;
    bool taken;
  } cases[] = {{3, 0, false}, {4, 5, false}, {4, 4, true}, {6, 0, true}};
  for (const Case& c : cases) {
    Info = p;
    for (SInt32 y = 0; y < 200; ++y) std::memset(Slicerow(p, 1, y), 220, 200);
    for (int k = 0; k < c.nearBright; ++k) Slicerow(p, 1, 100)[98 + k] = 10;
    for (int k = 0; k < c.farBright; ++k) Slicerow(p, 1, 75)[75 + 3 * k] = 10;  // inside 64 x 64, outside 16 x 16
    EXPECT_EQ(Isolatedstar(Point{100, 100}), c.taken) << c.nearBright << " " << c.farBright;
  }
}

// Gaussian stars with Poisson noise, moved by known sub-pixel amounts.
const char* kField = R"(
import numpy as np, sys
from scipy import ndimage
rng = np.random.default_rng(5)
n = 320
yy, xx = np.mgrid[0:n, 0:n]
sky = np.full((n, n), 12.0)
taken = []
for _ in range(4000):
    x, y = rng.uniform(30, n - 30, 2)
    if len(taken) == 16: break
    if any((x - a) ** 2 + (y - b) ** 2 < 30 ** 2 for a, b in taken): continue
    taken.append((x, y))
    sky += rng.uniform(235, 250) * np.exp(-((xx - x) ** 2 + (yy - y) ** 2) / (2 * 2.5 ** 2))
out = []
for dy, dx in [(0, 0), (2.3, -5.7), (-3.8, 4.2)]:
    f = ndimage.shift(sky, (dy, dx), order=3, mode='nearest')
    f = rng.poisson(np.clip(f, 0, None)).astype(float)
    out.append(255 - np.clip(np.rint(f), 0, 255))
with open(sys.argv[1], 'wb') as o:
    for im in out: o.write(im.astype(np.uint8).tobytes())
    o.write(np.rint(np.array(taken)).astype(np.uint16).tobytes())
)";

TEST_F(Refstars, AutoSelectedStarsGiveTheKnownShifts) {
  constexpr SInt32 s = 320;
  const std::vector<UInt8> v = python(kField, size_t(3 * s * s + 16 * 4));
  if (v.empty()) GTEST_SKIP() << "python3 with numpy and scipy is needed";
  for (int i = 0; i < 3; ++i) rgbstack("000" + std::to_string(i + 1) + "-M13.tiff", s, s, v.data() + i * s * s);
  autoStars();
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Align and Co-Add > Average", error)) << error;
  Play();
  EXPECT_TRUE(Astroalignok);
  EXPECT_EQ(Numrefstars, 0) << "emptied once the frames are measured";
  // Slot 8 keeps the discs round the stars found: most of the 16 of the field.
  const std::string slot = Roiarray[8].name.str(), lead = "8  Top Folder = ";
  ASSERT_EQ(slot.rfind(lead, 0), 0u) << slot;
  EXPECT_GE(std::atoi(slot.c_str() + lead.size()), 8) << slot;
  const double want[3][2] = {{0, 0}, {-5.7, 2.3}, {4.2, -3.8}};
  for (int i = 2; i <= 3; ++i) {
    EXPECT_FALSE(Frameveto[i]) << i;
    EXPECT_LE(std::fabs(Framedx[i] - want[i - 1][0]), 0.5) << i << ": " << Framedx[i];
    EXPECT_LE(std::fabs(Framedy[i] - want[i - 1][1]), 0.5) << i << ": " << Framedy[i];
  }
  PicInfo* r = Info;
  ASSERT_TRUE(r && r->StackInfo && r->StackInfo->nSlices == 3);
  EXPECT_NE(r->Title.str().find("Aa"), std::string::npos) << r->Title.str();
}

TEST_F(Refstars, ClickedStarsGiveTheKnownShifts) {
  constexpr SInt32 s = 320;
  const std::vector<UInt8> v = python(kField, size_t(3 * s * s + 16 * 4));
  if (v.empty()) GTEST_SKIP() << "python3 with numpy and scipy is needed";
  for (int i = 0; i < 3; ++i) rgbstack("000" + std::to_string(i + 1) + "-M13.tiff", s, s, v.data() + i * s * s);
  // Astro Options: align on stars, clicked by hand.
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Astro Options…", error)) << error;
  dialogdrive::ClickItem(34);
  if (!AstroAlignOnStars) dialogdrive::ClickItem(11);
  if (AutoSelectStars) dialogdrive::ClickItem(25);
  if (AstroSelectFirst) dialogdrive::ClickItem(31);  // no click on star 1 of every frame
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_TRUE(AstroAlignOnStars && !AutoSelectStars && !AstroSelectFirst);
  ASSERT_TRUE(ChooseMenuItem("Astro > Align and Co-Add > Average", error)) << error;
  // Once the green stack waits for the clicks at its picking place, the
  // stars are clicked a pixel off (the centring finds them), then "Done".
  // A star is centred to the whole pixel, so a dozen make the shift good to
  // half a pixel.
  const UInt16* xy = reinterpret_cast<const UInt16*>(v.data() + 3 * s * s);
  RegisterScriptVerb("clickstars", [xy](const ScriptVerbCall&) -> std::string {
    PicInfo* g = Astrorgbstack[2];
    if (!g || !g->Wptr || Zoomfrominfo != g) {
      drive::Script("clickstars");  // not picking yet
      return "";
    }
    Rect b;
    GetWindowBounds(g->Wptr, kWindowContentRgn, &b);
    int clicked = 0;
    for (int k = 0; k < 16 && clicked < 12; ++k) {
      if (xy[2 * k] < 80 && xy[2 * k + 1] < 80) continue;  // keep clear of the "Done" box
      drive::Click(SInt16(b.left + xy[2 * k] + 1), SInt16(b.top + xy[2 * k + 1] - 1));
      ++clicked;
    }
    drive::Click(SInt16(b.left + 40), SInt16(b.top + 40));
    return "";
  });
  drive::Script("clickstars");
  Play();
  UnregisterScriptVerb("clickstars");
  EXPECT_TRUE(Astroalignok);
  const std::string slot = Roiarray[8].name.str();
  EXPECT_EQ(slot, "8  Top Folder = 12 Stars");
  const double want[3][2] = {{0, 0}, {-5.7, 2.3}, {4.2, -3.8}};
  for (int i = 2; i <= 3; ++i) {
    EXPECT_FALSE(Frameveto[i]) << i;
    EXPECT_LE(std::fabs(Framedx[i] - want[i - 1][0]), 0.5) << i << ": " << Framedx[i];
    EXPECT_LE(std::fabs(Framedy[i] - want[i - 1][1]), 0.5) << i << ": " << Framedy[i];
  }
  PicInfo* r = Info;
  ASSERT_TRUE(r && r->StackInfo && r->StackInfo->nSlices == 3);
  EXPECT_NE(r->Title.str().find("A"), std::string::npos) << r->Title.str();
  EXPECT_EQ(r->Title.str().find("Aa"), std::string::npos) << r->Title.str();
}

TEST_F(Refstars, FieldWithoutStarsIsNotCombined) {
  constexpr SInt32 s = 200;
  std::vector<UInt8> sky(size_t(s * s), 230);
  for (int i = 0; i < 2; ++i) rgbstack("000" + std::to_string(i + 1) + "-sky.tiff", s, s, sky.data());
  autoStars();
  const SInt16 before = Npics;
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Align and Co-Add > Sum", error)) << error;
  dialogdrive::ClickAlertItem(1);
  Play();
  EXPECT_FALSE(Astroalignok);
  EXPECT_EQ(Numrefstars, 0);
  EXPECT_EQ(Npics, before + 3) << "the colour stacks stay, no result";
}

}  // namespace

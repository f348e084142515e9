// Pinpricks and Reduce Blue Haloes chosen from the Astro menu on images
// with known stars, and the shift between two frames of a generated star
// field that scipy moved by a known amount.
#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/starshift.h"
#include "astro/testing/rawgen.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "display/slicepixels.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "stacks/stackcommands.h"

namespace {

namespace fs = std::filesystem;

class Startools : public astrotest::Astrotest {
 protected:
  Startools() : Astrotest("", true) {}
};

// A star of saturated core (0 within 2 pixels) and a glow falling off to
// the sky of 200 by 16 pixels, on an 80 x 80 image; one faint pixel far out.
UInt8 star(SInt32 x, SInt32 y) {
  if (x == 40 && y == 70) return 150;
  const double r = std::hypot(x - 40, y - 38);
  if (r <= 2) return 0;
  return UInt8(std::lround(200 - 190 * std::exp(-(r - 2) * (r - 2) / 40.0)));
}

TEST_F(Startools, PinpricksReshapeOnlyTheGlowRing) {
  ASSERT_TRUE(Newpicwindow("M42.tiff", 80, 80));
  PicInfo* p = Info;
  for (SInt32 y = 0; y < 80; ++y)
    for (SInt32 x = 0; x < 80; ++x) Slicerow(p, 1, y)[x] = star(x, y);
  choose("Astro > Pinpricks");
  ASSERT_EQ(Info, p) << "the original holds the result";
  EXPECT_EQ(p->Title.str(), "M42P.tiff");
  SInt32 changed = 0;
  for (SInt32 y = 0; y < 80; ++y)
    for (SInt32 x = 0; x < 80; ++x) {
      const double d2 = (x - 40) * (x - 40) + (y - 38) * (y - 38);
      const UInt8 v = Slicerow(p, 1, y)[x];
      if (v != star(x, y)) {
        ++changed;
        // The centre is the mean of the window's values of 15 or less.
        EXPECT_GT(d2, 4) << x << " " << y;
        EXPECT_LT(d2, 17 * 17) << x << " " << y;
      }
    }
  EXPECT_GT(changed, 50) << "the ring 3 to 16 pixels out is reshaped";
  EXPECT_EQ(Slicerow(p, 1, 38)[41], 0) << "the core stays";
  EXPECT_EQ(Slicerow(p, 1, 70)[40], 150) << "20 pixels out nothing changes";
  EXPECT_NE(Slicerow(p, 1, 38)[45], star(45, 38)) << "5 pixels out on the glow";
  // Without a saturated core nothing changes.
  ASSERT_TRUE(Newpicwindow("sky.tiff", 64, 64));
  PicInfo* q = Info;
  for (SInt32 y = 0; y < 64; ++y)
    for (SInt32 x = 0; x < 64; ++x) Slicerow(q, 1, y)[x] = UInt8(x == 30 && y == 30 ? 20 : 200);
  choose("Astro > Pinpricks");
  for (SInt32 y = 0; y < 64; ++y)
    for (SInt32 x = 0; x < 64; ++x) ASSERT_EQ(Slicerow(q, 1, y)[x], x == 30 && y == 30 ? 20 : 200);
}

TEST_F(Startools, BlueHaloesDimmedWhereBlueOutshinesRedAndGreen) {
  // An RGB stack as the raw reader makes it; its levels then set by hand.
  const fs::path nef = fs::path(std::getenv("HOME")) / "halo.NEF";
  rawgen::Nef n;
  n.height = 8;
  const rawgen::Bytes b = rawgen::Make(n);
  std::ofstream(nef, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  AnswerNextFileDialog(nef.string());
  choose("File > Open...");
  PicInfo* p = Info;
  ASSERT_TRUE(p && p->StackInfo && p->StackInfo->StackType == 1);
  for (SInt32 s = 1; s <= 3; ++s)
    for (SInt32 y = 0; y < p->ImageHeight; ++y) std::fill_n(Slicerow(p, s, y), p->ImageWidth, UInt8(200));
  struct Case {
    SInt32 x;
    UInt8 r, g, b, want;
  } cases[] = {{10, 80, 80, 40, 72}, {11, 80, 60, 40, 40}, {12, 60, 80, 40, 40}, {13, 80, 80, 170, 170}};
  for (const Case& c : cases) {
    Slicerow(p, 1, 2)[c.x] = c.r;
    Slicerow(p, 2, 2)[c.x] = c.g;
    Slicerow(p, 3, 2)[c.x] = c.b;
  }
  choose("Astro > Reduce Blue Haloes");
  for (const Case& c : cases) EXPECT_EQ(Slicerow(p, 3, 2)[c.x], c.want) << c.x;
  EXPECT_EQ(Slicerow(p, 1, 2)[10], 80) << "red and green stay";
  EXPECT_EQ(p->Title.str(), "haloB.NEF");
  fs::remove(nef);
}

// Two frames of Gaussian stars with Poisson noise, the second moved by
// scipy; the measured shift is the move within half a pixel.
TEST_F(Startools, ShiftBetweenTwoStarFramesAgainstScipy) {
  const std::string dir = std::getenv("HOME");
  const std::string script = dir + "/field.py", out = dir + "/field.u8";
  std::ofstream(script) << R"(
import numpy as np, sys
from scipy import ndimage
rng = np.random.default_rng(4)
n = 320
yy, xx = np.mgrid[0:n, 0:n]
f = np.full((n, n), 20.0)
for _ in range(60):
    x, y, a, s = rng.uniform(20, n - 20), rng.uniform(20, n - 20), rng.uniform(60, 230), rng.uniform(1.2, 2.5)
    f += a * np.exp(-((xx - x) ** 2 + (yy - y) ** 2) / (2 * s * s))
dx, dy = float(sys.argv[2]), float(sys.argv[3])
g = ndimage.shift(f, (dy, dx), order=3, mode='nearest')
out = [255 - np.clip(rng.poisson(np.clip(im, 0, None)), 0, 255) for im in (f, g)]
np.stack(out).astype(np.uint8).tofile(sys.argv[1])
)";
  struct Move {
    double dx, dy;
  } moves[] = {{7, -4}, {-12.4, 3.3}};
  for (const Move& m : moves) {
    const std::string cmd = "/usr/bin/python3 " + script + " " + out + " " + std::to_string(m.dx) + " " +
                            std::to_string(m.dy) + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "python3 with numpy and scipy is needed";
    std::ifstream in(out, std::ios::binary);
    std::vector<char> px((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(px.size(), 2u * 320 * 320);
    ASSERT_TRUE(Newpicwindow("field", 320, 320));
    ASSERT_TRUE(Makergbstack("frames"));
    PicInfo* s = Info;
    for (SInt32 k = 0; k < 2; ++k)
      for (SInt32 y = 0; y < 320; ++y) std::memcpy(Slicerow(s, k + 1, y), px.data() + (k * 320 + y) * 320, 320);
    SInt16 x = 0, y = 0;
    ASSERT_TRUE(Findastroshift(1, 2, 256, x, y));
    // The move that brings the second frame back onto the first.
    EXPECT_LE(std::abs(x + m.dx), 0.5 + 0.01) << m.dx << " gave " << x;
    EXPECT_LE(std::abs(y + m.dy), 0.5 + 0.01) << m.dy << " gave " << y;
    Closeallimagesquietly();
  }
}

}  // namespace

// Align and Co-Add from the Astro menu on open RGB stacks: the combination
// with its two-sigma rejection against numpy's, the three modes' arithmetic,
// and frames moved onto the first by cross-correlation.
#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "astro/astro.h"
#include "astro/coadd.h"
#include "astro/framealign.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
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

class Coadd : public astrotest::Astrotest {
 protected:
  Coadd() : Astrotest("", true) {}
  // Astro Options: saving beside the frames, and the alignment item clicked
  // (11 stars, 12 cross-correlation): no alignment or cross-correlation.
  static void alignment(bool cc) {
    std::string error;
    ASSERT_TRUE(ChooseMenuItem("Astro > Astro Options…", error)) << error;
    dialogdrive::ClickItem(34);
    if (cc && !AstroAlignUsingCC) dialogdrive::ClickItem(12);  // which turns the stars off
    if (!cc && AstroAlignOnStars) dialogdrive::ClickItem(11);
    if (!cc && AstroAlignUsingCC) dialogdrive::ClickItem(12);
    dialogdrive::ClickItem(1);
    Play();
    ASSERT_FALSE(AstroAlignOnStars);
    ASSERT_EQ(AstroAlignUsingCC, cc);
  }
  // An RGB stack of w x h whose slices hold planes[0..2].
  static PicInfo* rgbstack(const std::string& title, SInt32 w, SInt32 h, const UInt8* planes) {
    return astrotest::Rgbstack(title, w, h, planes, size_t(w) * size_t(h));
  }
  static std::vector<UInt8> python(const std::string& code, const std::string& args, size_t want) {
    return astrotest::Python("coadd", code, args, want);
  }
};

TEST(Coaddpixel, ModesAndRejection) {
  struct Case {
    std::vector<UInt8> v;
    SInt16 mode;
    UInt8 want;
  } cases[] = {
      {{100, 102, 250}, 3, 151},  // sd 70.2: nothing lies beyond 140.5
      {{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 250}, 3, 100},  // the 250 is rejected
      {{200, 200, 200, 200}, 3, 200},
      {{200, 200, 200, 200}, 1, 35},  // 255 - 4 x 55
      {{100, 100, 100}, 1, 0},        // clipped
      {{235, 235, 235, 235}, 2, 215},  // 255 - 80 / 2
      {{7}, 3, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(Coaddpixel(c.v.data(), SInt32(c.v.size()), c.mode), c.want) << int(c.mode);
}

// The rows of a co-add are the pixel routine's, pixel for pixel, whatever
// the frames' count, their padding and outliers; the padding of the output
// rows is left alone.
TEST(Coaddrows, EveryPixelAsThePixelRoutineGivesIt) {
  Startprogram();  // the rows report their progress
  struct Case {
    SInt32 n, w, h, rowBytes, outRowBytes;
  } cases[] = {{1, 7, 3, 8, 9}, {2, 33, 5, 36, 40}, {5, 64, 4, 64, 64}, {32, 257, 3, 260, 264}, {97, 19, 2, 20, 24}};
  UInt32 seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (const Case& c : cases) {
    std::vector<std::vector<UInt8>> frames(size_t(c.n), std::vector<UInt8>(size_t(c.rowBytes) * size_t(c.h)));
    std::vector<const UInt8*> base;
    for (std::vector<UInt8>& f : frames) {
      for (UInt8& v : f) {
        const UInt32 r = next();
        // Mostly sky near one level, with stars, hot pixels and flat runs.
        v = r % 23 == 0 ? UInt8(r % 256) : r % 29 == 0 ? 255 : r % 31 == 0 ? 0 : UInt8(170 + r % 19);
      }
      base.push_back(f.data());
    }
    for (SInt16 mode = 1; mode <= 3; ++mode) {
      std::vector<UInt8> out(size_t(c.outRowBytes) * size_t(c.h), 0xA5);
      Coaddrows(base.data(), c.n, c.rowBytes, c.w, c.h, out.data(), c.outRowBytes, mode);
      std::vector<UInt8> px(size_t(c.n));
      for (SInt32 y = 0; y < c.h; ++y)
        for (SInt32 x = 0; x < c.outRowBytes; ++x) {
          UInt8 want = 0xA5;
          if (x < c.w) {
            for (SInt32 k = 0; k < c.n; ++k) px[size_t(k)] = frames[size_t(k)][size_t(y * c.rowBytes + x)];
            want = Coaddpixel(px.data(), c.n, mode);
          }
          ASSERT_EQ(out[size_t(y * c.outRowBytes + x)], want) << c.n << " frames, mode " << mode << " at " << x << "," << y;
        }
    }
  }
  Stopprogram();
}

// numpy: the integer mean, the deviation over n, values beyond two
// deviations left out, then the three modes.
const char* kCombine = R"(
import numpy as np, sys
rng = np.random.default_rng(11)
n, h, w = 5, 24, 40
f = rng.integers(150, 230, size=(n, 3, h, w)).astype(np.int64)
f[2, :, ::3, ::4] = 5  # bright outliers in one frame
f[4, 1, 5:9, :] = 252
def rnd(x): return np.sign(x) * np.floor(np.abs(x) + 0.5)
m = f.sum(0) // n
sd = np.sqrt(((f - m) ** 2).sum(0) / n)
keep = np.abs(f - m) <= 2 * sd
k = keep.sum(0); s = (f * keep).sum(0)
out = [np.clip(s - 255 * k + 255, 0, 255), np.clip(rnd(255 - 255 * np.sqrt(k) + s / np.sqrt(k)), 0, 255), rnd(s / k)]
with open(sys.argv[1], 'wb') as o:
    o.write(f.astype(np.uint8).tobytes())
    for r in out: o.write(r.astype(np.uint8).tobytes())
)";

TEST_F(Coadd, AverageOfOpenRgbStacksAgainstNumpy) {
  constexpr SInt32 n = 5, h = 24, w = 40, plane = h * w;
  const std::vector<UInt8> v = python(kCombine, "", size_t(n * 3 * plane + 3 * 3 * plane));
  if (v.empty()) GTEST_SKIP() << "python3 with numpy is needed";
  for (SInt32 i = 0; i < n; ++i) rgbstack("F00" + std::to_string(i + 1) + "-M42.tiff", w, h, v.data() + i * 3 * plane);
  alignment(false);
  choose("Astro > Align and Co-Add > Average");
  PicInfo* r = Info;
  ASSERT_TRUE(r && r->StackInfo && r->StackInfo->nSlices == 3);
  EXPECT_EQ(AstroCoAddMode, 3) << "the submenu item stays the mode";
  const UInt8* avg = v.data() + n * 3 * plane + 2 * 3 * plane;
  for (SInt32 c = 0; c < 3; ++c)
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) ASSERT_EQ(Slicerow(r, c + 1, y)[x], avg[(c * h + y) * w + x]) << c << " " << x << " " << y;
  // The other two modes of the same pixels.
  for (SInt16 mode = 1; mode <= 2; ++mode) {
    const UInt8* want = v.data() + n * 3 * plane + (mode - 1) * 3 * plane;
    for (SInt32 i = 0; i < 3 * plane; i += 7) {
      UInt8 px[n];
      for (SInt32 k = 0; k < n; ++k) px[k] = v[size_t(k * 3 * plane + i)];
      ASSERT_EQ(Coaddpixel(px, n, mode), want[i]) << mode << " " << i;
    }
  }
}

TEST_F(Coadd, FramesMovedOntoTheFirstByCrossCorrelation) {
  constexpr SInt32 s = 320;
  const std::vector<UInt8> v = python(R"(
import numpy as np, sys
from scipy import ndimage
rng = np.random.default_rng(2)
yy, xx = np.mgrid[0:320, 0:320]
f = np.full((320, 320), 10.0)
for _ in range(70):
    x, y, a, r = rng.uniform(20, 300), rng.uniform(20, 300), rng.uniform(80, 240), rng.uniform(1.2, 2.4)
    f += a * np.exp(-((xx - x) ** 2 + (yy - y) ** 2) / (2 * r * r))
a = 255 - np.clip(np.rint(f), 0, 255)
b = ndimage.shift(a, (-4, 7), order=0, mode='constant', cval=255)
with open(sys.argv[1], 'wb') as o:
    for im in (a, b):
        o.write(np.stack([im, im, im]).astype(np.uint8).tobytes())
)",
                                      "", size_t(2 * 3 * s * s));
  if (v.empty()) GTEST_SKIP() << "python3 with numpy and scipy is needed";
  PicInfo* first = rgbstack("0001-M42.tiff", s, s, v.data());
  rgbstack("0002-M42.tiff", s, s, v.data() + 3 * s * s);
  alignment(true);
  choose("Astro > Align and Co-Add > Average");
  EXPECT_FALSE(Frameveto[2]);
  EXPECT_EQ(Framedx[2], 7);
  EXPECT_EQ(Framedy[2], -4);
  PicInfo* r = Info;
  ASSERT_TRUE(r && r != first && r->StackInfo && r->StackInfo->nSlices == 3);
  EXPECT_NE(r->Title.str().find("Ac"), std::string::npos) << r->Title.str();
  // Where both frames hold the field, the aligned average is the first frame.
  for (SInt32 c = 1; c <= 3; ++c)
    for (SInt32 y = 10; y < 300; ++y)
      for (SInt32 x = 10; x < 300; ++x) ASSERT_EQ(Slicerow(r, c, y)[x], Slicerow(first, c, y)[x]) << c << " " << x << " " << y;
}

// A sparse sky: a few stars in the measured square on an even background,
// no noise. The shift comes from the stars, not from the square's frame.
TEST_F(Coadd, SparseStarFieldsAreMovedByTheirStars) {
  constexpr SInt32 s = 256;
  struct Case {
    int stars;
    SInt32 dx, dy;
  } cases[] = {{3, 13, -7}, {6, -5, 9}, {12, 4, 4}};
  alignment(true);
  for (const Case& c : cases) {
    std::vector<double> f(size_t(s) * s, 0);
    for (int k = 0; k < c.stars; ++k) {
      // Spread over the central 128 x 128 square.
      const double sx = 80 + (k * 37) % 96, sy = 80 + (k * 61) % 96, a = 120 + (k * 29) % 100;
      for (SInt32 y = 0; y < s; ++y)
        for (SInt32 x = 0; x < s; ++x) {
          const double d2 = (x - sx) * (x - sx) + (y - sy) * (y - sy);
          if (d2 < 64) f[size_t(y) * s + size_t(x)] += a * std::exp(-d2 / 5.0);
        }
    }
    std::vector<UInt8> planes(size_t(2 * 3 * s * s));
    for (SInt32 k = 0; k < 2; ++k)
      for (SInt32 ch = 0; ch < 3; ++ch)
        for (SInt32 y = 0; y < s; ++y)
          for (SInt32 x = 0; x < s; ++x) {
            const SInt32 fx = x - (k ? c.dx : 0), fy = y - (k ? c.dy : 0);
            const double v = fx >= 0 && fx < s && fy >= 0 && fy < s ? f[size_t(fy) * s + size_t(fx)] : 0;
            planes[size_t((k * 3 + ch) * s * s + y * s + x)] = UInt8(230 - std::min(v, 230.0));  // 0 is white
          }
    rgbstack("0001-M42.tiff", s, s, planes.data());
    rgbstack("0002-M42.tiff", s, s, planes.data() + 3 * s * s);
    choose("Astro > Align and Co-Add > Average");
    EXPECT_EQ(Framedx[2], c.dx) << c.stars << " stars";
    EXPECT_EQ(Framedy[2], c.dy) << c.stars << " stars";
    Closeallimagesquietly();
  }
}

}  // namespace

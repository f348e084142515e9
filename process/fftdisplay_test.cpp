// The power spectrum's display: spectra from the menu pinned before the
// display was made faster.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "display/displayglobals.h"
#include "display/testing/images.h"
#include "process/hartley.h"
#include "process/realimage.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

UInt64 digest(const std::vector<UInt8>& v) {
  UInt64 h = 1469598103934665603ull;
  for (UInt8 b : v) h = (h ^ b) * 1099511628211ull;
  return h;
}

using Spectrumdisplay = ProcessCommand;

// FFT from the menu on images the pinned textures leave out: zeros, one
// value, a lone bright pixel, a 1024 square (shown in bands, on the cores);
// the spectrum shown again by its menu item, and inverses after FFT.
TEST_F(Spectrumdisplay, SpectraFromTheMenuArePinned) {
  struct Case {
    const char* name;
    SInt16 n;
    std::vector<UInt8> in;
    SInt16 then;  // the FFT menu's item chosen after FFT, or 0
    UInt64 want;
  };
  std::vector<UInt8> lone(size_t(32) * 32, 0);
  lone[size_t(32) * 9 + 20] = 255;
  const std::vector<Case> cases = {
      {"zeros", 64, std::vector<UInt8>(size_t(64) * 64, 0), 0, 0x0e4114c66c87d383ull},
      {"one value", 64, std::vector<UInt8>(size_t(64) * 64, 100), 0, 0x84f3200cfb6bdffcull},
      {"lone pixel", 32, lone, 0, 0x696035fbb8f7b783ull},
      {"texture 1024", 1024, Texture(1024, 1024, 77), 0, 0xeb27e06d0d56ef81ull},
      {"shown again", 256, Texture(256, 256, 5), 4, 0x5c8cc0c23799e474ull},
      {"inverse 1024", 1024, Texture(1024, 1024, 78), 2, 0x43f1b848bf948e2aull},
      {"inverse of one value", 64, std::vector<UInt8>(size_t(64) * 64, 100), 2, 0x0e4114c66c87d383ull},
  };
  const bool record = std::getenv("ORVANE_RECORD_PINS") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image(c.n, c.n, c.in);
    Domenuitem(Fftmenuh, 1);
    ASSERT_TRUE(Info->isFFT);
    if (c.then) Domenuitem(Fftmenuh, c.then);
    ASSERT_EQ(Info->isFFT, c.then != 2);
    const UInt64 got = digest(pixels(Info));
    if (record) std::printf("      %s: 0x%016llxull\n", c.name, (unsigned long long)got);
    else EXPECT_EQ(got, c.want);
    Closeallimagesquietly();
  }
}

}  // namespace

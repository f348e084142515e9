// Kernels built in memory, the edge-aware convolution, and the Gaussian and
// unsharp-mask commands that make filtered copies.
#include <gtest/gtest.h>

#include "base/progress.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/keys.h"
#include "process/convolve.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

// r counts from 0, so row 3 of a 7 x 7 kernel is its middle row, elements 21 to 27 of w.
std::vector<SInt16> row(const Kernel& k, SInt32 r) {
  return std::vector<SInt16>(k.w.begin() + r * k.n, k.w.begin() + (r + 1) * k.n);
}

TEST(Convolve, KernelsBuiltInMemory) {
  Kernel g7 = Gaussiankernel(7);
  EXPECT_EQ(row(g7, 3), (std::vector<SInt16>{2, 5, 8, 10, 8, 5, 2}));
  EXPECT_EQ(std::accumulate(g7.w.begin(), g7.w.end(), 0), 162);
  Kernel g3 = Gaussiankernel(3);
  EXPECT_EQ(g3.w, (std::vector<SInt16>{1, 1, 1, 1, 4, 1, 1, 1, 1}));
  Kernel u7 = Unsharpkernel(7);
  EXPECT_EQ(row(u7, 3), (std::vector<SInt16>{-2, -5, -8, 156, -8, -5, -2}));
  // The weights cancel, so the 48 around the centre total -156 against its 156. A full kernel then
  // has no sum to divide by, which is the zero-sum case tested below.
  EXPECT_EQ(std::accumulate(u7.w.begin(), u7.w.end(), 0), 0);
  Kernel u11 = Unsharpkernel(11);
  // Element 60 is the centre of an 11 x 11 kernel: row 5, column 5, 5 * 11 + 5.
  EXPECT_EQ(u11.w[60], 832);
}

// An image without row padding: plane() passes w both as the row length in bytes and as the width.
// The plane points into px, so the Img must outlive it and px must not be resized meanwhile.
struct Img {
  SInt32 w, h;
  std::vector<UInt8> px;
  Pixelplane plane() { return Pixelplane{px.data(), w, w, h}; }
};

TEST(Convolve, PartialKernelsAtTheEdges) {
  Img src{6, 5, std::vector<UInt8>(30, 100)}, dst{6, 5, std::vector<UInt8>(30, 0)};
  Kernel ones{3, std::vector<SInt16>(9, 1)};
  // MakeRect takes top, left, bottom, right, so an image 6 wide and 5 high is (0, 0, 5, 6). A
  // corner keeps four of the nine weights: 400 / 4 = 100. Dividing by the full 9 would give 44
  // there. Scaling is on but changes nothing, as the results stay within 0..255.
  ASSERT_TRUE(Convolveplane(src.plane(), dst.plane(), MakeRect(0, 0, 5, 6), ones, true));
  EXPECT_EQ(dst.px, std::vector<UInt8>(30, 100));
  // Left-edge pixel: weights 1 2 1 / 2 4 2 / 1 2 1 over (0 0 | 90 90) gives (2*90+4*90+2*90 ...) / partial sum.
  Img step{4, 3, {0, 90, 90, 90, 0, 90, 90, 90, 0, 90, 90, 90}}, out{4, 3, std::vector<UInt8>(12)};
  Kernel g{3, {1, 2, 1, 2, 4, 2, 1, 2, 1}};
  ASSERT_TRUE(Convolveplane(step.plane(), out.plane(), MakeRect(0, 0, 3, 4), g, false));
  // Pixel 4 is x 0, y 1. The kernel's left column falls outside; its middle column meets zeros and
  // its right column 1 2 1 meets 90s, so 360 / 12 = 30.
  EXPECT_EQ(out.px[4], (90 * 2 + 90 * 1 * 2) / 12) << "left column: (2 x 90 + 90 + 90) / (4 + 2 + 2 + 1 + 1 + 2)";
  // At x 1 the left column 1 2 1 is inside again but lies over zeros. It adds nothing to the sum
  // yet counts in the divisor: 1080 / 16 = 67, the fraction dropped.
  EXPECT_EQ(out.px[5], 90 * 12 / 16) << "inside: the full kernel and its sum";
}

TEST(Convolve, ScaledAndClippedResults) {
  // A zero-sum kernel divides by 1; scaled, its answers spread over 1..254.
  Img src{15, 15, std::vector<UInt8>(225, 0)}, dst{15, 15, std::vector<UInt8>(225, 0)};
  // The step lies between columns 7 and 8, so both see 0 on their left and 100 on their right,
  // three rows deep: 300. Column 7 is among the sampled ones (every seventh from the rectangle's
  // corner), column 8 is not.
  for (int y = 0; y < 15; ++y)
    for (int x = 8; x < 15; ++x) src.px[size_t(y * 15 + x)] = 100;
  Kernel edge{3, {-1, 0, 1, -1, 0, 1, -1, 0, 1}};
  ASSERT_TRUE(Convolveplane(src.plane(), dst.plane(), MakeRect(0, 0, 15, 15), edge, false));
  EXPECT_EQ(dst.px[size_t(3 * 15 + 7)], 255) << "clipped";
  ASSERT_TRUE(Convolveplane(src.plane(), dst.plane(), MakeRect(0, 0, 15, 15), edge, true));
  // In column 0 the -1 weights drop out, leaving a partial weight of 3 over zeros, so the result
  // is 0. With 0 and 300 as the sampled extremes, 0 maps to 1 and 300 to 254.
  EXPECT_EQ(dst.px[size_t(3 * 15 + 0)], 1) << "0 is the lowest sample";
  EXPECT_EQ(dst.px[size_t(3 * 15 + 7)], 254) << "300 the highest";
  EXPECT_EQ(dst.px[size_t(3 * 15 + 8)], 254) << "an unsampled 300 too";
  // A single sampled value below 0: no range to divide by.
  Img down{5, 5, std::vector<UInt8>(25, 0)}, o{5, 5, std::vector<UInt8>(25, 9)};
  for (int y = 0; y < 5; ++y) down.px[size_t(y * 5 + 1)] = 100;
  // The rectangle is the single pixel x 2, y 2, whose left neighbours are all 100: -300. Lowest
  // and highest sample are then equal, and the answer is 1 instead of a division by zero.
  ASSERT_TRUE(Convolveplane(down.plane(), o.plane(), MakeRect(2, 2, 3, 3), edge, true));
  EXPECT_EQ(o.px[12], 1);
}

// The plain definition, pixel by pixel, for comparison.
std::vector<UInt8> reference(const Img& s, const Kernel& k, bool scale) {
  const SInt32 h = k.n / 2;
  auto value = [&](SInt32 x, SInt32 y) {
    SInt64 S = 0, W = 0;
    for (SInt32 r = 0; r < k.n; ++r)
      for (SInt32 c = 0; c < k.n; ++c) {
        // Weight (r, c) applies to the pixel at offset (c - h, r - h), with no mirroring of the
        // kernel. The lopsided kernels would show a flipped or transposed one.
        const SInt32 xx = x - h + c, yy = y - h + r;
        if (xx < 0 || yy < 0 || xx >= s.w || yy >= s.h) continue;
        S += k.w[size_t(r * k.n + c)] * s.px[size_t(yy * s.w + xx)];
        W += k.w[size_t(r * k.n + c)];
      }
    // The division truncates toward zero, and W may be negative: a sum of -1 turns the sign of the
    // result. A partial kernel can also cancel to 0 at a border when the full one does not.
    return SInt32(W == 0 ? S : S / W);
  };
  SInt32 lo = 1 << 30, hi = -(1 << 30);
  // Only every seventh pixel of every seventh row sets the range, so a pixel in between may lie
  // beyond lo or hi. That is why v is clamped before it is mapped. With lo -100 and hi 300, a
  // value of 100 gives 200 * 253 / 400 + 1 = 127.5, rounded to 128.
  for (SInt32 y = 0; y < s.h; y += 7)
    for (SInt32 x = 0; x < s.w; x += 7) lo = std::min(lo, value(x, y)), hi = std::max(hi, value(x, y));
  std::vector<UInt8> out;
  for (SInt32 y = 0; y < s.h; ++y)
    for (SInt32 x = 0; x < s.w; ++x) {
      const SInt32 v = value(x, y);
      if (scale && (lo < 0 || hi > 255))
        out.push_back(UInt8(std::lround((std::clamp(v, lo, hi) - lo) * 253.0 / (hi - lo) + 1)));
      else
        out.push_back(UInt8(std::clamp(v, 0, 255)));
    }
  return out;
}

TEST(Convolve, FastPathsMatchTheDefinition) {
  Img src{53, 37, std::vector<UInt8>(53 * 37)};
  UInt32 seed = 7;
  // The fixed seed gives the same image on every run. The top byte is taken because the low bits
  // of such a generator repeat after short periods.
  for (auto& b : src.px) b = UInt8((seed = seed * 1103515245u + 12345u) >> 24);
  Kernel lopsided{5, std::vector<SInt16>(25)};
  for (int i = 0; i < 25; ++i) lopsided.w[size_t(i)] = SInt16((i * 7) % 11 - 5);
  // Wider than one pass of taps, with small weights; positive and lopsided;
  // a sum of -1; weights too large for 16-bit or single-precision sums.
  Kernel wide{11, std::vector<SInt16>(121)}, positive{3, {1, 2, 3, 0, 5, 1, 4, 0, 2}},
      minusone{3, {0, 1, 0, 1, -4, 0, 0, 1, 0}}, heavy{5, std::vector<SInt16>(25)};
  for (int i = 0; i < 121; ++i) wide.w[size_t(i)] = SInt16((i * 5) % 3 - 1);
  // The weights run from -4000 to 5000, so one product can reach 5000 * 255 = 1275000, far beyond
  // 16 bits.
  for (int i = 0; i < 25; ++i) heavy.w[size_t(i)] = SInt16((i * 7) % 11 * 900 - 4000);
  for (const Kernel& k : {Gaussiankernel(9), Unsharpkernel(7), Unsharpkernel(15), lopsided, Gaussiankernel(3), wide,
                          positive, minusone, heavy})
    for (bool scale : {false, true}) {
      Img dst{53, 37, std::vector<UInt8>(53 * 37)};
      ASSERT_TRUE(Convolveplane(src.plane(), dst.plane(), MakeRect(0, 0, 37, 53), k, scale));
      EXPECT_EQ(dst.px, reference(src, k, scale)) << "n " << k.n << " scale " << scale;
    }
}

// Every kernel the Gaussian and unsharp-mask commands build, over random
// images of odd sizes with padded rows, selections inside and touching each
// border, against the definition pixel by pixel; one image is wide enough
// that rows go in several stretches.
TEST(Convolve, CommandKernelsMatchTheDefinitionOverSelections) {
  UInt32 seed = 12345;
  auto next = [&](UInt32 n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  std::vector<Kernel> kernels;
  for (SInt32 n = 1; n <= 99; n += 2) kernels.push_back(Gaussiankernel(n));
  for (SInt32 n : {7, 11, 15, 31}) kernels.push_back(Unsharpkernel(n));
  SInt32 cases = 0;
  for (size_t ki = 0; ki < kernels.size() + 2; ++ki) {
    const bool wide = ki >= kernels.size();
    // The two extra rounds reuse the 9 x 9 Gaussian (index 4) and the 7 x 7 unsharp mask (fourth
    // from the end) on an image 2349 pixels wide.
    const Kernel& k = wide ? kernels[ki == kernels.size() ? 4 : kernels.size() - 4] : kernels[ki];
    // Large kernels cost their square at every pixel: narrow margins for them.
    const UInt32 margin = k.n > 31 ? 2 : 8;
    // n is odd and the additions are even, so the width is odd, and so is the height below. Both
    // exceed n, which leaves some pixels where the whole kernel fits.
    const SInt32 W = wide ? 2 * 1024 + 301 : k.n + 2 * SInt32(next(margin)) + 2;
    const SInt32 H = wide ? 2 * (k.n / 2) + 3 : k.n + 2 * SInt32(next(margin)) + 4;
    const SInt32 rb = W + 3;
    std::vector<UInt8> px(size_t(rb) * size_t(H));
    // The three padding bytes of each row get random values too, so a convolution that read past
    // the width would be likely to miss the expected result.
    for (auto& b : px) b = UInt8(next(256));
    const Pixelplane src{px.data(), rb, W, H};
    // Whole image; a band touching the left and top edges; one touching the
    // right and bottom edges; one inside.
    const Rect rects[] = {MakeRect(0, 0, H, W), MakeRect(0, 0, 1 + SInt32(next(UInt32(H))), 1 + SInt32(next(UInt32(W)))),
                          MakeRect(SInt32(next(UInt32(H))), SInt32(next(UInt32(W))), H, W),
                          MakeRect(H / 4, W / 4, H - H / 4, W - W / 4)};
    const SInt32 h = k.n / 2;
    auto value = [&](SInt32 x, SInt32 y) {
      SInt64 S = 0, Wt = 0;
      for (SInt32 i = 0; i < k.n; ++i)
        for (SInt32 j = 0; j < k.n; ++j) {
          const SInt32 xx = x - h + j, yy = y - h + i;
          if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
          S += k.w[size_t(i * k.n + j)] * px[size_t(yy * rb + xx)];
          Wt += k.w[size_t(i * k.n + j)];
        }
      return SInt32(Wt == 0 ? S : S / Wt);
    };
    // The values are worked out once for the whole image and shared by the four rectangles. A
    // rectangle limits which pixels are written and sampled, while pixels outside it still feed
    // the kernel.
    std::vector<SInt32> v(size_t(W) * size_t(H));
    for (SInt32 y = 0; y < H; ++y)
      for (SInt32 x = 0; x < W; ++x) v[size_t(y * W + x)] = value(x, y);
    for (size_t ri = 0; ri < 4; ++ri) {
      // Large kernels are slow at the borders: the whole image alone, which touches all four.
      if (k.n > 31 && ri != 0) continue;
      const Rect& r = rects[ri];
      if (r.bottom <= r.top || r.right <= r.left) continue;
      SInt32 lo = 1 << 30, hi = -(1 << 30);
      // Sampling starts at the rectangle's own corner, so the same pixel can scale differently in
      // different selections.
      for (SInt32 y = r.top; y < r.bottom; y += 7)
        for (SInt32 x = r.left; x < r.right; x += 7) lo = std::min(lo, v[size_t(y * W + x)]), hi = std::max(hi, v[size_t(y * W + x)]);
      for (bool scale : {false, true}) {
        // The setting follows the parity of n / 2: n 33 (16) runs unscaled, n 35 (17) scaled, and
        // so on.
        if (k.n > 31 && scale != ((k.n / 2) % 2 == 1)) continue;  // one setting each, in turn
        // Both buffers start with the same filler, so comparing them whole also proves that
        // nothing outside the rectangle, padding included, was written.
        std::vector<UInt8> want(px.size(), 0x5A), got(px.size(), 0x5A);
        for (SInt32 y = r.top; y < r.bottom; ++y)
          for (SInt32 x = r.left; x < r.right; ++x) {
            const SInt32 t = v[size_t(y * W + x)];
            want[size_t(y * rb + x)] =
                scale && (lo < 0 || hi > 255)
                    ? UInt8(hi > lo ? std::lround((std::clamp(t, lo, hi) - lo) * 253.0 / (hi - lo) + 1) : 1)
                    : UInt8(std::clamp(t, 0, 255));
          }
        ASSERT_TRUE(Convolveplane(src, Pixelplane{got.data(), rb, W, H}, r, k, scale));
        ASSERT_EQ(got, want) << "n " << k.n << " sum " << std::accumulate(k.w.begin(), k.w.end(), 0) << " image " << W
                             << " x " << H << " rect " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
                             << " scale " << scale;
        ++cases;
      }
    }
  }
  // The loops give 210 cases: 160 from kernels up to 31, 34 from the larger Gaussians and 16 from
  // the wide image. The bound catches a change to the skips that would quietly empty the test.
  EXPECT_GT(cases, 150);
}

using Convolvecommand = ProcessCommand;

TEST_F(Convolvecommand, GaussianMakesATitledCopy) {
  std::vector<UInt8> in(400, 0);
  for (int i = 0; i < 400; ++i) in[size_t(i)] = UInt8((i % 20) * 10);
  PicInfo* src = image(20, 20, in, "cells.tif");
  select(2, 2, 9, 9);
  // The item's text depends on the selection, so the menus are updated before it is read. Here the
  // selection is 7 x 7, an odd square.
  Updateallmenus();
  Str255 t;
  GetMenuItemText(Processmenuh, 7, t);
  EXPECT_EQ(t.str(), "Convolve With Gaussian");
  Domenuitem(Processmenuh, 7);
  ASSERT_NE(Info, src);
  EXPECT_EQ(Info->Title.str(), "cells G7x7.tif");
  EXPECT_EQ(pixels(src), in) << "the source is not changed";
  EXPECT_TRUE(src->RoiShowing) << "and keeps the selection it was given";
  EXPECT_EQ(src->RoiRect.left, 2);
  EXPECT_EQ(src->RoiRect.right, 9);
  EXPECT_EQ(Info->ImageWidth, 20) << "the copy is of the whole image";
  auto out = pixels(Info);
  EXPECT_LT(out[size_t(10 * 20 + 0)], out[size_t(10 * 20 + 19)]) << "the ramp stays a ramp";
  select(0, 0, 8, 8);
  Updateallmenus();
  GetMenuItemText(Processmenuh, 7, t);
  EXPECT_EQ(t.str(), "Convolve\xC9") << "an even square is no Gaussian: a kernel file then";
}

// A large convolution shows its progress, row by row to the end; a small
// one shows none.
TEST_F(Convolvecommand, ALargeConvolutionShowsItsProgress) {
  for (const SInt16 width : {20, 300}) {
    SCOPED_TRACE(width);
    image(width, 60, std::vector<UInt8>(size_t(width) * 60, 90));
    select(2, 2, 9, 9);
    // Cleared on each pass, so that the checks below see only what this command reports.
    Progressinfo = Trackinfo{};
    Domenuitem(Processmenuh, 7);  // a 7 x 7 Gaussian: 48 neighbours a pixel
    EXPECT_EQ(Progdialog, nullptr) << "closed at the end";
    if (width == 20) {
      EXPECT_EQ(Progressinfo.value, 0) << "no box";
      EXPECT_NE(Progressinfo.max, 1000);
    } else {
      EXPECT_EQ(Progressinfo.max, 1000);
      EXPECT_GT(Progressinfo.value, 950) << "it went to the last row";
    }
  }
}

TEST_F(Convolvecommand, UnsharpMaskSizesFromModifiers) {
  std::vector<UInt8> in(1600, 60);
  for (int i = 0; i < 1600; ++i)
    if ((i % 40) > 20) in[size_t(i)] = 160;
  PicInfo* src = image(40, 40, in, "cells.tif");
  select(5, 6, 30, 20, 2);  // an oval
  Domenuitem(Processmenuh, 23);
  EXPECT_EQ(Info->Title.str(), "cells USM 11x11.tif");
  EXPECT_EQ(Info->ImageWidth, 40);
  EXPECT_TRUE(src->RoiShowing) << "the source keeps its selection";
  EXPECT_EQ(src->RoiType, 2);
  EXPECT_EQ(src->RoiRect.bottom, 20);
  EXPECT_FALSE(OptionKeyWasDown || ShiftKeyWasDown);
  OptionKeyWasDown = true;
  Updateallmenus();
  Str255 t;
  GetMenuItemText(Processmenuh, 23, t);
  EXPECT_EQ(t.str(), "Unsharp Mask  7x7");
  // The first copy is now the current image, so this command filters the copy and its title gains
  // a second suffix. The option flag is down again afterwards and does not carry over to a later
  // command.
  Domenuitem(Processmenuh, 23);
  EXPECT_EQ(Info->Title.str(), "cells USM 11x11 USM 7x7.tif");
  EXPECT_FALSE(OptionKeyWasDown);
}

}  // namespace

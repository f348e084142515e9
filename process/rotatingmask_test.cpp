// The rotating-mask filters and the edge-preserving smoothing: their masks,
// the values they choose, and the copies the Process menu makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "display/records.h"
#include "process/edgesmooth.h"
#include "process/rotatingmask.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

class Rotatingmask : public ProcessCommand {};

// w x h image with a vertical step at column c: a left of it, b from it.
std::vector<UInt8> step(SInt32 w, SInt32 h, SInt32 c, UInt8 a, UInt8 b) {
  std::vector<UInt8> v(size_t(w * h));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) v[size_t(y * w + x)] = x < c ? a : b;
  return v;
}

std::vector<UInt8> filtered(std::vector<UInt8> src, SInt32 w, SInt32 h, const std::vector<Rotmask>& m, SInt32 r,
                            Rmscatter kind) {
  std::vector<UInt8> out = src;
  Rotatingmaskplane({src.data(), w, out.data(), w, w, h}, m, r, kind);
  return out;
}

TEST_F(Rotatingmask, MasksOfEveryNHaveOneSizeAndHoldTheCentre) {
  const struct {
    SInt32 n;
    size_t count, size;
  } cases[] = {{3, 8, 5}, {5, 16, 11}, {7, 24, 23}, {9, 32, 35}, {11, 40, 55}, {15, 56, 107}, {31, 120, 475}};
  for (const auto& c : cases) {
    const auto masks = Nxnmasks(c.n);
    ASSERT_EQ(masks.size(), c.count) << c.n;
    for (const Rotmask& m : masks) {
      EXPECT_EQ(m.size(), c.size) << c.n;
      bool centre = false;
      for (const Maskoffset& o : m) centre |= o.dy == 0 && o.dx == 0;
      EXPECT_TRUE(centre) << c.n;
    }
  }
  for (SInt32 s = 5; s <= 8; ++s)
    for (const Rotmask& m : Threemasks(s)) EXPECT_EQ(m.size(), size_t(s));
}

TEST_F(Rotatingmask, UniformStaysAndAStepStaysAStep) {
  const SInt32 w = 24, h = 20;
  const std::vector<UInt8> flat(size_t(w * h), 77);
  struct Filt {
    std::vector<Rotmask> m;
    SInt32 r;
    Rmscatter k;
    // The 3 x 3 masks all reach both sides of a step, and the 5 x 5 masks,
    // which leave out the centre, can lie wholly beyond it.
    bool keepsstep;
  };
  const Filt filters[] = {{Nxnmasks(5), 2, Rmscatter::Integer, true}, {Nxnmasks(11), 5, Rmscatter::Integer, true},
                          {Threemasks(5), 1, Rmscatter::Integer, false}, {Threemasks(8), 1, Rmscatter::Integer, false},
                          {Fivemasks(), 2, Rmscatter::Real, false}};
  for (const Filt& f : filters) {
    EXPECT_EQ(filtered(flat, w, h, f.m, f.r, f.k), flat);
    const auto s = step(w, h, 12, 40, 200);
    if (f.keepsstep) { EXPECT_EQ(filtered(s, w, h, f.m, f.r, f.k), s) << f.m.size() << " masks, r " << f.r; }
  }
}

TEST_F(Rotatingmask, NoiseIsSmoothedOnItsOwnSide) {
  // Every N x N mask holds the centre, so a bright spike in a flat region is
  // damped to the mean of the least scattered mask: (10·50 + 250) / 11.
  const SInt32 w = 15, h = 15;
  auto v = step(w, h, 8, 50, 180);
  v[size_t(7 * w + 3)] = 250;
  const auto out = filtered(v, w, h, Nxnmasks(5), 2, Rmscatter::Integer);
  EXPECT_EQ(out[size_t(7 * w + 3)], 68);
  // A near tie: of two masks with equal scatter the earlier wins; on a ramp
  // the mean is rounded half up.
  std::vector<UInt8> ramp(size_t(5 * 5));
  for (SInt32 y = 0; y < 5; ++y)
    for (SInt32 x = 0; x < 5; ++x) ramp[size_t(y * 5 + x)] = UInt8(10 * x);
  const auto r = filtered(ramp, 5, 5, Threemasks(8), 1, Rmscatter::Integer);
  // Leaving out W, NW or SW (all 10) scatters as little as leaving out E, NE
  // or SE (all 30); mask 1 (no W) comes first: 170 / 8 rounds to 21, where
  // mask 5 (no E) would give 19.
  EXPECT_EQ(r[size_t(2 * 5 + 2)], 21);
}

TEST_F(Rotatingmask, TheMenuMakesACopyOfTheSizeTheModifiersChoose) {
  const SInt32 w = 40, h = 30;
  auto v = step(w, h, 20, 30, 220);
  v[size_t(15 * w + 10)] = 255;
  // The spike is damped to (n − 1)·30 + 255 over n, n the mask size of N.
  const struct {
    bool option, shift;
    const char* title;
    UInt8 spike;
  } cases[] = {{false, false, "grain RM11", 34}, {true, false, "grain RM7", 40}, {false, true, "grain RM15", 32}};
  for (const auto& c : cases) {
    PicInfo* src = image(SInt16(w), SInt16(h), v, "grain.tif");
    OptionKeyWasDown = c.option;
    ShiftKeyWasDown = c.shift;
    Domenuitem(Processmenuh, 24);
    EXPECT_FALSE(OptionKeyWasDown || ShiftKeyWasDown);
    ASSERT_NE(Info, src);
    EXPECT_EQ(Info->Title.str(), c.title);
    EXPECT_EQ(pixels(src), v);  // the source is untouched
    const auto out = pixels(Info);
    EXPECT_EQ(out[size_t(15 * w + 10)], c.spike) << c.title;
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[size_t(15 * w + w - 1)], 220);
  }
}

TEST_F(Rotatingmask, SizesOutOfRangeAreRefusedAndEvenOnesRoundedUp) {
  PicInfo* src = image(20, 20, std::vector<UInt8>(400, 9), "a.tif");
  for (SInt16 n : {2, 32}) {
    std::string text;
    answeralert(1, text);
    Rotatingmasknxn(n);
    EXPECT_EQ(text, "NxN Rotating Mask requires 2 < N < 32.");
    EXPECT_EQ(Info, src);
  }
  Rotatingmasknxn(4);
  EXPECT_EQ(Info->Title.str(), "a RM5");
  // Smaller than its neighbourhood: an unchanged copy.
  image(6, 6, std::vector<UInt8>(36, 3), "b.tif");
  Rotatingmasknxn(31);
  EXPECT_EQ(Info->Title.str(), "b RM31");
  EXPECT_EQ(pixels(Info), std::vector<UInt8>(36, 3));
}

TEST_F(Rotatingmask, CapsLockPushesRegionsToTheirExtremes) {
  const SInt32 w = 30, h = 30;
  std::vector<UInt8> v(size_t(w * h));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) v[size_t(y * w + x)] = UInt8(x < 15 ? 40 + (x + y) % 3 : 200 + (x + y) % 3);
  image(SInt16(w), SInt16(h), v, "mm.tif");
  Capslockkeywasdown = true;
  Rotatingmaskdornel(5);
  Capslockkeywasdown = false;
  EXPECT_EQ(Info->Title.str(), "mm RM5mm");
  const auto out = pixels(Info);
  EXPECT_EQ(out[size_t(10 * w + 6)], 40);   // below the image mean: the mask's smallest
  EXPECT_EQ(out[size_t(10 * w + 24)], 202);  // above it: the largest
}

TEST_F(Rotatingmask, EpsilonKeepsStepsAndRemovesSpikes) {
  EXPECT_EQ(Epsilonsize(4), 3);
  EXPECT_EQ(Epsilonsize(2), 3);
  EXPECT_EQ(Epsilonsize(0), 3);
  EXPECT_EQ(Epsilonsize(100), 63);
  const SInt32 w = 21, h = 17;
  auto v = step(w, h, 10, 60, 190);
  std::vector<UInt8> out = v;
  Epsilonplane(v.data(), w, out.data(), w, w, h, 5);
  EXPECT_EQ(out, v);
  v[size_t(8 * w + 4)] = 0;
  out = v;
  Epsilonplane(v.data(), w, out.data(), w, w, h, 5);
  EXPECT_EQ(out[size_t(8 * w + 4)], 60);
  // Through the command: a titled copy, the source unchanged.
  PicInfo* src = image(SInt16(w), SInt16(h), v, "e.tif");
  Epsilon(4);
  EXPECT_EQ(Info->Title.str(), "e EPS3");
  EXPECT_EQ(pixels(src), v);
  EXPECT_EQ(pixels(Info)[size_t(8 * w + 4)], 60);
}

}  // namespace

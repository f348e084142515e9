// The space-time image against a plain reference: the profiles sampled one
// bilinear pixel at a time and stretched by the program's bicubic scaling,
// kept here as first written. The image must come out identical, byte for
// byte, on straight and curved vessels, vessels running out of the frame and
// short ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "microcirculation/spacetime.h"
#include "microcirculation/testing/mcavideos.h"
#include "plots/plotwindow.h"  // Profiledefaultvalue
#include "process/neighbourhood.h"
#include "process/scalerotate.h"

namespace {

constexpr SInt32 kStrip = 31, kProfile = 30;

// The bilinear raw value of the line profile; the last row and column count as outside.
double sample(const Videoframes& v, const UInt8* f, double x, double y) {
  const SInt32 xi = SInt32(x), yi = SInt32(y);
  if (x < 0 || y < 0 || xi >= v.width - 1 || yi >= v.height - 1) return Profiledefaultvalue;
  const double fx = x - xi, fy = y - yi;
  const UInt8* r0 = f + ptrdiff_t(yi) * v.rowBytes + xi;
  const UInt8* r1 = r0 + v.rowBytes;
  const double t = r0[0] + fx * (r0[1] - r0[0]), b = r1[0] + fx * (r1[1] - r1[0]);
  return t + fy * (b - t);
}

Spacetimeimage Referenceblock(const Videoframes& video, const Centreline& line) {
  Spacetimeimage out;
  const SInt32 n = SInt32(std::min(line.x.size(), line.y.size()));
  const SInt32 frames = SInt32(video.frames.size());
  if (n < 5 || frames == 0 || video.width < 2 || video.height < 2) return out;
  out.width = n;
  out.height = frames;
  out.pixels.assign(size_t(n) * size_t(frames), 0);
  // The sample points of every profile: they are the same in every frame.
  std::vector<double> px(size_t(n) * kProfile), py(size_t(n) * kProfile);
  for (SInt32 k = 1; k <= n; ++k) {
    const double t = Getcentrenormal(line, std::clamp(k, 3, n - 2));
    const double c = std::cos(t), s = std::sin(t);
    const double x0 = line.x[size_t(k - 1)] - 15 * c, y0 = line.y[size_t(k - 1)] - 15 * s;
    for (SInt32 i = 0; i < kProfile; ++i) {
      px[size_t((k - 1) * kProfile + i)] = x0 + i * c;
      py[size_t((k - 1) * kProfile + i)] = y0 + i * s;
    }
  }
  std::vector<UInt8> strip(size_t(kStrip) * size_t(n));
  auto cell = [&](SInt32 r, SInt32 col) -> UInt8& { return strip[size_t(r) * size_t(n) + size_t(col)]; };
  for (SInt32 f = 0; f < frames; ++f) {
    const UInt8* fr = video.frames[size_t(f)];
    for (SInt32 k = 0; k < n; ++k) {
      // Stored reversed: the profile's first sample goes to row 30; row 0 repeats row 1.
      for (SInt32 i = 1; i <= kProfile; ++i) {
        const size_t at = size_t(k * kProfile + (kProfile - i));
        cell(i, k) = UInt8(std::clamp(Roundaway(single(sample(video, fr, px[at], py[at]))), 0, 255));
      }
      cell(0, k) = cell(1, k);
    }
    SInt32 S[kStrip];
    for (SInt32 r = 0; r < kStrip; ++r) {
      SInt32 sum = 0;
      for (SInt32 k = 0; k < n; ++k) sum += cell(r, k);
      S[r] = sum;
    }
    SInt32 peak = -1;
    for (SInt32 r = 3; r <= 27; ++r) {
      bool above = true;
      for (SInt32 d = 1; d <= 3 && above; ++d) above = S[r] > S[r - d] && S[r] > S[r + d];
      if (above && (peak < 0 || S[r] > S[peak])) peak = r;
    }
    if (peak < 0 || !(S[peak] > S[5] + S[peak] / 32 && S[peak] > S[25] + S[peak] / 32)) peak = 15;
    UInt8* row = &out.pixels[size_t(f) * size_t(n)];
    for (SInt32 x = 0; x < n; ++x)
      row[x] = UInt8((cell(peak - 1, x) + cell(peak, x) + cell(peak + 1, x) + 1) / 3);
  }
  return out;
}

Spacetimeimage Referenceimage(const Videoframes& video, const Centreline& line) {
  Spacetimeimage block = Referenceblock(video, line);
  if (block.pixels.empty()) return block;
  Spacetimeimage out;
  out.width = Stretchedsize(block.width);
  out.height = Stretchedsize(block.height);
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  const Pixelplane src{block.pixels.data(), block.width, block.width, block.height};
  const Pixelplane dst{out.pixels.data(), out.width, out.width, out.height};
  Resample rs;
  rs.hscale = rs.vscale = kSpacetimestretch;
  rs.method = kRsBicubic;
  Scalelinesplane(src, MakeRect(0, 0, block.height, block.width), dst, MakeRect(0, 0, out.height, out.width), rs);
  return out;
}

Centreline curve(SInt32 n, double x0, double y0, double amp) {
  Centreline c;
  for (SInt32 k = 0; k < n; ++k) {
    c.x.push_back(single(x0 + k * 0.9));
    c.y.push_back(single(y0 + amp * std::sin(k / 17.0)));
  }
  return c;
}

TEST(Spacetime, SameAsThePlainReference) {
  const Generatedvideo v = Makeflowvideo(200, 60, 40, 30, 8, 1.3);
  const struct {
    const char* what;
    Centreline line;
  } cases[] = {
      {"straight", Horizontalline(10, 189, 30)},
      {"curved", curve(150, 20, 30, 9.7)},
      {"out of the frame", curve(120, 120, 48, 14)},  // profiles reach past the bottom and right edges
      {"left and top edges", curve(60, -6, 6, 3)},
      {"five points", Horizontalline(50, 54, 30)},
  };
  // With and without the vector instructions.
  for (bool plain : {false, true}) {
    Spacetimeplainpath = plain;
    for (const auto& c : cases) {
      const Spacetimeimage want = Referenceimage(v.view(), c.line), got = Makespacetimeimage(v.view(), c.line);
      ASSERT_EQ(got.width, want.width) << c.what;
      ASSERT_EQ(got.height, want.height) << c.what;
      SInt32 differ = 0;
      for (size_t i = 0; i < want.pixels.size(); ++i) differ += got.pixels[i] != want.pixels[i];
      EXPECT_EQ(differ, 0) << c.what << (plain ? " (plain)" : "");
    }
    // Outside samples take the profile's default value.
    const SInt16 keep = Profiledefaultvalue;
    Profiledefaultvalue = 200;
    const Centreline edge = curve(60, -6, 6, 3);
    EXPECT_EQ(Makespacetimeimage(v.view(), edge).pixels, Referenceimage(v.view(), edge).pixels) << plain;
    Profiledefaultvalue = keep;
  }
  Spacetimeplainpath = false;
}

}  // namespace

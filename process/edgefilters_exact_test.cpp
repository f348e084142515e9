// The rotating-mask, epsilon and gradient routines give exactly the bytes
// they gave when these checksums were recorded, on a table of generated
// images: every mask family and size the commands use, every gradient
// direction, and blocks of a larger image that touch each of its borders.
// Faster versions of the routines must keep every output byte.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <iterator>
#include <vector>

#include "process/edgesmooth.h"
#include "process/gradients.h"
#include "process/rotatingmask.h"

namespace {

struct Image {
  SInt32 w, h;
  std::vector<UInt8> px;
};

// Full-range noise, gentle relief with plateaus, and hard 0/255 blocks: the
// noise drives the sums to their extremes, the relief makes ties.
Image generated(SInt32 kind, SInt32 w, SInt32 h) {
  Image im{w, h, std::vector<UInt8>(size_t(w) * size_t(h))};
  UInt32 seed = 977u * UInt32(kind + 1) + UInt32(w * 31 + h);
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      UInt8 v = 0;
      switch (kind) {
        case 0: v = UInt8(seed >> 24); break;
        case 1: v = UInt8(120 + (x * 3 + y * 5) / 7 % 40 - (x / 9) + ((seed >> 30) & 1)); break;
        default: v = ((x / 5 + y / 4) % 3 == 0) != ((seed >> 28) == 0) ? 255 : 0; break;
      }
      im.px[size_t(y) * size_t(w) + size_t(x)] = v;
    }
  return im;
}

// The sizes of the test images: the smallest that a filter works on, odd
// widths that leave vector tails, and one wider than a vector row.
const SInt32 kSizes[][2] = {{3, 3}, {7, 5}, {33, 17}, {70, 41}, {131, 66}};

struct Hash {
  UInt64 h = 1469598103934665603ull;
  void add(const std::vector<UInt8>& v) {
    for (UInt8 b : v) h = (h ^ b) * 1099511628211ull;
  }
};

// The blocks of an image (x, y, w, h): the whole, and one against each border.
std::vector<std::array<SInt32, 4>> blocks(SInt32 w, SInt32 h) {
  std::vector<std::array<SInt32, 4>> b{{0, 0, w, h}};
  if (w >= 8 && h >= 8) {
    b.push_back({0, 1, w / 2 + 1, h - 2});
    b.push_back({w / 3, 0, w - w / 3, h / 2 + 1});
    b.push_back({1, h / 3, w - 1, h - h / 3});
    b.push_back({w / 4, h / 5, w - w / 4, h - h / 5});
  }
  return b;
}

std::vector<UInt8> rotating(const Image& im, const std::array<SInt32, 4>& b, const std::vector<Rotmask>& m, SInt32 r,
                            Rmscatter kind, bool minmax, double mean) {
  std::vector<UInt8> out(size_t(b[2]) * size_t(b[3]), 7);
  Rotatingmaskplane({im.px.data() + b[1] * im.w + b[0], im.w, out.data(), b[2], b[2], b[3]}, m, r, kind, minmax,
                    mean);
  return out;
}

TEST(Edgefiltersexact, RotatingMasksKeepTheirBytes) {
  struct Family {
    const char* name;
    std::vector<Rotmask> masks;
    SInt32 r;
    Rmscatter kind;
    UInt64 want;
  };
  std::vector<Family> families = {
      {"3x3 size 5", Threemasks(5), 1, Rmscatter::Integer, 0},
      {"3x3 size 6", Threemasks(6), 1, Rmscatter::Integer, 0},
      {"3x3 size 7", Threemasks(7), 1, Rmscatter::Integer, 0},
      {"3x3 size 8", Threemasks(8), 1, Rmscatter::Integer, 0},
      {"5x5", Fivemasks(), 2, Rmscatter::Real, 0},
  };
  for (SInt32 n : {3, 5, 7, 9, 11, 15, 31}) families.push_back({"NxN", Nxnmasks(n), (n - 1) / 2, Rmscatter::Integer, 0});
  const UInt64 want[] = {0x2b06bb90a14f9f3cull, 0x523a8eb709145f47ull, 0x723f72e4d2aba545ull, 0x8b9e5ec34ede81d3ull,
                         0x325b6c8aa109e5beull, 0xdf230e429fda4f07ull, 0x72754fc00c08006full, 0x5eb91caa52aab51bull,
                         0x19e57aa33fc194a0ull, 0x7bcb5274aadce7ebull, 0xf2e7643348374d9full, 0x2f915fd9113c8cdeull};
  for (size_t f = 0; f < families.size(); ++f) {
    Hash hash;
    const Family& fam = families[f];
    for (SInt32 kind = 0; kind < 3; ++kind)
      for (const auto& sz : kSizes) {
        // The largest windows on the smaller images only, to keep the time down.
        if (fam.r >= 7 && sz[0] > 40) continue;
        const Image im = generated(kind, sz[0] + 2 * fam.r, sz[1] + 2 * fam.r);
        for (const auto& b : blocks(im.w, im.h)) {
          hash.add(rotating(im, b, fam.masks, fam.r, fam.kind, false, 0));
          if (fam.kind == Rmscatter::Integer && f >= 5) {
            hash.add(rotating(im, b, fam.masks, fam.r, fam.kind, true, 127.0));
            hash.add(rotating(im, b, fam.masks, fam.r, fam.kind, true, 100.4));
          }
        }
      }
    std::printf("rotating %zu %s: 0x%016llxull\n", f, fam.name, static_cast<unsigned long long>(hash.h));
    EXPECT_EQ(hash.h, want[f]) << fam.name << " (family " << f << ")";
  }
}

TEST(Edgefiltersexact, EpsilonKeepsItsBytes) {
  const SInt32 sizes[] = {3, 5, 7, 9, 15, 17, 31, 63};
  const UInt64 want[] = {0xb34d2430ccc14f1eull, 0xd5cda68394c29582ull, 0x35b0ac05fd5b6751ull, 0x71fb165a01772335ull,
                         0xaa3d32cf1ca97fe9ull, 0x2ac10f5605ec6cd4ull, 0xd5b30d092272b0a4ull, 0xd1bf02c0135924c1ull};
  for (size_t s = 0; s < std::size(sizes); ++s) {
    const SInt32 n = sizes[s], r = (n - 1) / 2;
    Hash hash;
    for (SInt32 kind = 0; kind < 3; ++kind)
      for (const auto& sz : kSizes) {
        const Image im = generated(kind, sz[0] + 2 * r, sz[1] + 2 * r);
        for (const auto& b : blocks(im.w, im.h)) {
          std::vector<UInt8> out(size_t(b[2]) * size_t(b[3]), 7);
          Epsilonplane(im.px.data() + b[1] * im.w + b[0], im.w, out.data(), b[2], b[2], b[3], n);
          hash.add(out);
        }
      }
    std::printf("epsilon %d: 0x%016llxull\n", n, static_cast<unsigned long long>(hash.h));
    EXPECT_EQ(hash.h, want[s]) << "size " << n;
  }
}

TEST(Edgefiltersexact, GradientsKeepTheirBytes) {
  const SInt32 Ns[] = {1, 2, 5, 9};
  const UInt64 want[] = {0x8e1a0cc3b079afb9ull, 0x9e7b6833fa51d7a3ull, 0xa5d1ab9260d7c605ull, 0xbd4e12ab20586da5ull};
  const UInt64 wanthist[] = {0x811cfaac523243bdull, 0x971c80530d40239eull, 0xa15585c9d1fba5dcull, 0x9f181feca24b3bdcull};
  for (size_t s = 0; s < std::size(Ns); ++s) {
    const SInt32 N = Ns[s];
    Hash hash, hist;
    for (SInt32 kind = 0; kind < 3; ++kind)
      for (const auto& sz : kSizes) {
        const Image im = generated(kind, sz[0] + 2 * N + 1, sz[1] + 2 * N + 1);
        for (const auto& b : blocks(im.w, im.h)) {
          // The block's pixels with N readable pixels round them (and one
          // more right and below for the histogram's inclusive rectangle).
          const SInt32 w = b[2] - 2 * N - 1, h = b[3] - 2 * N - 1;
          if (w < 1 || h < 1) continue;
          const UInt8* origin = im.px.data() + (b[1] + N) * im.w + b[0] + N;
          for (double k : {1.0 / (N * (N + 1)), 0.0137 / N, 3.1 / N})
            for (SInt32 dir = 0; dir < 4; ++dir) {
              std::vector<UInt8> mag(size_t(w) * size_t(h)), dp(size_t(w) * size_t(h));
              Gradientplanes(origin, im.w, w, h, N, k, dir, dir == 2, mag.data(), dp.data(), w);
              hash.add(mag);
              hash.add(dp);
            }
          for (double res : {2.0, 0.35}) {
            const SInt32 P = res > 1 ? 80 : 181;
            std::vector<UInt8> out(size_t(P) * size_t(P));
            Gradhistplane(origin, im.w, w + 1, h + 1, N, 1.0 / (N * (N + 1)), res, P, out.data(), P);
            hist.add(out);
          }
        }
      }
    std::printf("gradients %d: 0x%016llxull 0x%016llxull\n", N, static_cast<unsigned long long>(hash.h),
                static_cast<unsigned long long>(hist.h));
    EXPECT_EQ(hash.h, want[s]) << "N " << N;
    EXPECT_EQ(hist.h, wanthist[s]) << "N " << N;
  }
}

}  // namespace

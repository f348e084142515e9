// The 4096 x 4096 test image the filter benchmarks share: noise from a fixed
// seed smoothed by the 3 x 3 "smooth more" kernel `passes` times, so that
// the filters meet edges and gentle slopes as in a real relief.
#pragma once
#include <map>
#include <vector>

#include "platform/types.h"
#include "process/neighbourhood.h"

constexpr SInt32 kBenchSide = 4096;

inline const std::vector<UInt8>& Benchrelief(int passes) {
  static std::map<int, std::vector<UInt8>> made;
  std::vector<UInt8>& v = made[passes];
  if (!v.empty()) return v;
  v.resize(size_t(kBenchSide) * kBenchSide);
  UInt32 seed = 12345;
  for (auto& b : v) {
    seed = seed * 1664525u + 1013904223u;
    b = UInt8(seed >> 24);
  }
  Pixelplane p{v.data(), kBenchSide, kBenchSide, kBenchSide};
  Filterparams f;
  f.kind = kSmoothMore;
  for (int i = 0; i < passes; ++i) Filterplane(p, MakeRect(0, 0, kBenchSide, kBenchSide), f, nullptr, nullptr);
  return v;
}

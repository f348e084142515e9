// Spreading the rows of one hot loop over the cores. Only for work whose
// result does not depend on how the rows are split (each part writes its own
// rows or its own partial result, merged afterwards in a fixed order).
#pragma once
#include <algorithm>
#include <thread>
#include <vector>

#include "platform/types.h"

// How many parts Parallelfor makes of n rows (1 for small jobs).
inline int Parallelparts(SInt64 n, SInt64 minRowsPerPart) {
  const int cores = int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, 8u));
  return int(std::clamp<SInt64>(n / std::max<SInt64>(minRowsPerPart, 1), 1, cores));
}

// Calls f(part, first, last) for parts of [begin, end); part 0 runs on the
// calling thread. Returns when every part is done.
template <typename F>
void Parallelfor(SInt32 begin, SInt32 end, int parts, F&& f) {
  const SInt64 n = SInt64(end) - begin;
  if (n <= 0) return;
  parts = int(std::clamp<SInt64>(parts, 1, n));
  auto range = [&](int k) { return SInt32(begin + n * k / parts); };
  std::vector<std::thread> workers;
  workers.reserve(size_t(parts - 1));
  for (int k = 1; k < parts; ++k) workers.emplace_back([&, k] { f(k, range(k), range(k + 1)); });
  f(0, range(0), range(1));
  for (auto& t : workers) t.join();
}

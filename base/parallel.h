// Spreading the rows of a hot loop over the processor's cores. Each row is
// computed by exactly one call of f, so the result is the one-core result.
#pragma once
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/types.h"

// Cores a loop may use: 1 keeps everything on the calling thread.
inline SInt32 Parallelcores = SInt32(std::max(1u, std::thread::hardware_concurrency()));

// f(row) for every row in [first, last), rows handed out in turn.
template <typename F>
void Parallelrows(SInt32 first, SInt32 last, F&& f) {
  const SInt32 n = last - first;
  const SInt32 threads = std::min(Parallelcores, n);
  if (threads <= 1) {
    for (SInt32 y = first; y < last; ++y) f(y);
    return;
  }
  std::atomic<SInt32> next{first};
  auto work = [&] {
    for (SInt32 y = next++; y < last; y = next++) f(y);
  };
  std::vector<std::thread> pool;
  pool.reserve(size_t(threads - 1));
  for (SInt32 t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
}

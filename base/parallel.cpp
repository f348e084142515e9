#include "base/parallel.h"

#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

SInt32 Usablecores() {
  // The cores this process may run on: a program pinned to one core (taskset,
  // a container's cpuset) gains nothing from more threads than that.
  cpu_set_t set;
  CPU_ZERO(&set);
  SInt32 n = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = SInt32(CPU_COUNT(&set));
  if (n <= 0) n = SInt32(std::thread::hardware_concurrency());
  return std::clamp<SInt32>(n, 1, 8);
}

SInt32 Parallelworkers(SInt64 n, SInt64 grain) {
  // Asked once: the answer costs a system call, and small loops ask often.
  static const SInt64 cores = Usablecores();
  return SInt32(std::clamp<SInt64>(grain > 0 ? n / grain : 1, 1, cores));
}

void Parallelfor(SInt64 n, SInt32 workers, const std::function<void(SInt64, SInt64, SInt32)>& body) {
  if (n <= 0) return;
  workers = SInt32(std::clamp<SInt64>(workers, 1, n));
  if (workers == 1) {
    body(0, n, 0);
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(size_t(workers - 1));
  auto part = [&](SInt32 w) { return n * w / workers; };
  try {
    for (SInt32 w = 1; w < workers; ++w) threads.emplace_back(body, part(w), part(w + 1), w);
  } catch (const std::system_error&) {
    // No more threads: this one does the parts that have none.
    for (SInt32 w = SInt32(threads.size()) + 1; w < workers; ++w) body(part(w), part(w + 1), w);
  }
  body(0, part(1), 0);
  for (std::thread& t : threads) t.join();
}

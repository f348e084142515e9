// Included by the build before every file of the benchmark program (the
// compiler's -include): each BENCHMARK(fn) registers fn behind a guard, so
// that a benchmark that fails by an exception (an event script that finds no
// menu, a script that runs out while the program waits for a person) is
// reported as an error row of its own and the run goes on with the next,
// rather than ending the program. After such a failure the program's state
// is not trusted: the next Startbenchprogram (bench/benchstart.h) starts it
// afresh, whatever the failing benchmark left.
//
// Around every benchmark the harness also takes a note of the program's state
// before it and gives that state back after it (bench/benchstart.h): the
// windows and dialogs it left are closed, the settings and buffers it changed
// are the start-up ones again, and the front end in use before it is in use
// again, so that no benchmark finds what another left.
#pragma once
#include <benchmark/benchmark.h>

#include <exception>
#include <string>

namespace benchharness {

// Set when a benchmark ended by an exception; Startbenchprogram starts the
// program again and clears it.
inline bool Programuntrusted = false;

// Counts the program's starts (bench/benchstart.h) and the screens that
// benchmarks made of their own: state kept between benchmarks is compared
// with the count of when it was made, so that it is made again after another
// benchmark took the program its own way.
inline int Programstarts = 0;

// Set by bench/benchstart.h: the note taken before each benchmark, and the
// giving back of the program's state after it (an exception too).
inline void (*Beforebenchmark)() = nullptr;
inline void (*Afterbenchmark)() = nullptr;

template <void (*F)(benchmark::State&)>
void Guarded(benchmark::State& state) {
  if (Beforebenchmark) Beforebenchmark();
  try {
    F(state);
  } catch (const std::exception& e) {
    Programuntrusted = true;
    state.SkipWithError((std::string("stopped by an exception: ") + e.what()).c_str());
  } catch (...) {
    Programuntrusted = true;
    state.SkipWithError("stopped by an exception");
  }
  if (Afterbenchmark) Afterbenchmark();
}

}  // namespace benchharness

#undef BENCHMARK
#define BENCHMARK(...)                                                  \
  BENCHMARK_PRIVATE_DECLARE(_benchmark_) =                              \
      (::benchmark::internal::RegisterBenchmarkInternal(                \
          new ::benchmark::internal::FunctionBenchmark(#__VA_ARGS__,    \
                                                       &::benchharness::Guarded<__VA_ARGS__>)))

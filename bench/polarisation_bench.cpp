// Preparing a prestack from a raw stack of 18 slices of 1024 x 1024 (a flat
// field, 15 rotations with a lateral shift, 2 tilts): the corrections, the
// registration of the rotations and the building of the cropped prestack,
// beside one plain pass summing every byte of the raw stack; the counter
// pass_ratio is the preparation's time over the pass's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/benchstart.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/prestack.h"
#include "display/slicepixels.h"
#include "display/closing.h"
#include "state/settings.h"

namespace {

// The 18 slices are one flat field, these 15 rotations and two tilts; rawSlices spells out 18
// itself, so a change here must be carried there.
constexpr SInt32 kSide = 1024, kRotations = 15;

// Cells of 6 x 6 pixels share one hashed grey. Adding 64 keeps the coordinate positive before the
// unsigned cast, since a shifted x can be as low as -2. Greys run from 60 to 60 + 119 + 17 = 196,
// so the byte cannot wrap.
UInt8 texture(SInt32 x, SInt32 y, SInt32 k) {
  const UInt32 cx = UInt32(x + 64) / 6u, cy = UInt32(y + 64) / 6u;
  UInt32 h = cx * 73856093u ^ cy * 19349663u;
  h = (h ^ (h >> 13)) * 0x5bd1e995u;
  return UInt8(60 + (h >> 24) % 120 + k);
}

std::vector<std::vector<UInt8>> rawSlices() {
  std::vector<std::vector<UInt8>> s(18, std::vector<UInt8>(size_t(kSide) * kSide));
  for (SInt32 k = 0; k < 18; ++k) {
    // Integer division moves the rotations in groups of five: slices 1 to 5 by 0 pixels, 6 to 10
    // by 1, 11 to 15 by 2, along both x and y. The flat field and the tilts stay at 0.
    const SInt32 shift = (k >= 1 && k <= kRotations) ? (k - 1) / 5 : 0;
    for (SInt32 y = 0; y < kSide; ++y)
      for (SInt32 x = 0; x < kSide; ++x)
        s[size_t(k)][size_t(y) * kSide + x] = k == 0 ? UInt8(100 + (x + y) / 64) : texture(x - shift, y - shift, k);
  }
  return s;
}

PicInfo* makeRaw(const std::vector<std::vector<UInt8>>& slices) {
  ORVwindow = true;
  Newpicwindow("raw", kSide, kSide);
  Makestackfromwindow();
  PicInfo* p = Info;
  for (size_t k = 0; k < slices.size(); ++k) {
    // The stack made from the window already holds its first slice, so one is added from the
    // second on; Slicerow counts slices from 1, hence k + 1.
    if (k > 0) Addslice(false);
    for (SInt32 y = 0; y < kSide; ++y) std::copy_n(&slices[k][size_t(y) * kSide], kSide, Slicerow(p, SInt32(k + 1), y));
  }
  ORVwindow = false;
  Resettosliceblind(1);
  return p;
}

void BM_Prepareprestack(benchmark::State& state) {
  if (!Startbenchprogram()) {
    state.SkipWithError("start-up failed");
    return;
  }
  const std::vector<std::vector<UInt8>> slices = rawSlices();
  const SInt16 seq[6] = {3, 4, 5, 0, 0, 0};
  std::copy(seq, seq + 6, Kestrainputseq);
  Numrotimages = kRotations;
  double prepare = 0, pass = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration gets a fresh stack, untimed, because the windows are disposed of at its end.
    Kestrarawinfo = makeRaw(slices);
    Setrawslicerec();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    Correctrawstack();
    const bool made = Makeprestack();
    const auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    // This does not leave the loop body, so the windows below are still closed after a failure.
    if (!made) state.SkipWithError("no prestack");
    PicInfo* raw = Info;
    UInt64 sum = 0;
    const auto p0 = std::chrono::steady_clock::now();
    for (const auto& s : slices)
      for (const UInt8 v : s) sum += v;
    const auto p1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sum);
    prepare += std::chrono::duration<double>(t1 - t0).count();
    pass += std::chrono::duration<double>(p1 - p0).count();
    if (Infoexists(raw)) Getridofwindow(raw);
    if (Prestackinfo && Infoexists(Prestackinfo)) Getridofwindow(Prestackinfo);
    state.ResumeTiming();
  }
  state.counters["pass_ratio"] = pass > 0 ? prepare / pass : 0;
  state.counters["seconds"] = prepare / double(state.iterations());
}
// A fixed count limits how often the 18 MiB stack is rebuilt outside the timing.
BENCHMARK(BM_Prepareprestack)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

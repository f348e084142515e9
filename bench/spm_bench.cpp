// The scanning-probe commands on a 4096 x 4096 8-bit image, as the SPM menu
// runs them: the tilt plane and the line-by-line offsets taken out in place,
// and the roughness of the whole image, against one plain pass over its bytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/benchstart.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "platform/quickdraw/quickdraw.h"
#include "display/newwindow.h"
#include "display/selection.h"
#include "display/undo.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "measure/results.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "spm/compensate.h"
#include "spm/roughness.h"
#include "display/records.h"

namespace {

constexpr SInt16 kSide = 4096;

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

PicInfo* bigImage() {
  // A window of the benchmark's own: the harness closes it after.
  Benchscreen(gScreen);
  PicInfo* p = [] {
    Setdefaultsettings();
    Initmeasure();
    Allocateresultarrays();
    // No undo buffer here, so each command would first caution that it cannot
    // be undone: as after a user has seen that once with Undo Options set to
    // warn only once.
    SuppressUndoWarning = true;
    Undowarninggiven = true;
    if (!Newpicwindow("bench", kSide, kSide)) return static_cast<PicInfo*>(nullptr);
    PicInfo* q = Info;
    q->DensityFunction = 0;
    q->NCoefficients = 2;
    q->Coefficients[1] = 0.01;
    Generatevalues();
    return q;
  }();
  return p;
}

// A tilted plane with line offsets, written afresh before every run.
std::vector<UInt8>& pattern() {
  static std::vector<UInt8> b = [] {
    std::vector<UInt8> v(size_t(kSide) * kSide);
    for (SInt32 y = 0; y < kSide; ++y)
      for (SInt32 x = 0; x < kSide; ++x) v[size_t(y) * kSide + x] = UInt8(40 + x / 40 + y / 50 + (y * 37) % 20 + (x * 7 + y) % 3);
    return v;
  }();
  return b;
}

void refill(PicInfo* p) {
  const std::vector<UInt8>& b = pattern();
  for (SInt32 y = 0; y < kSide; ++y)
    std::copy(b.begin() + SInt64(y) * kSide, b.begin() + SInt64(y + 1) * kSide, p->PixelBase + SInt64(y) * p->RowBytes);
  p->Coefficients[1] = 0.01;
  p->PictureType = 0;
}

void BM_PlainPass(benchmark::State& state) {
  const PicInfo* p = bigImage();
  if (!p) return state.SkipWithError("no image");
  for (auto _ : state) {
    UInt64 sum = 0;
    for (SInt32 y = 0; y < p->ImageHeight; ++y) {
      const UInt8* row = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
      for (SInt32 x = 0; x < p->ImageWidth; ++x) sum += row[x];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(SInt64(state.iterations()) * SInt64(kSide) * kSide);
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

// What SPM > Compensation runs on an image made here (not imported): kind 1
// the tilt plane, kind 5 the line offsets. The refill is not timed.
void compensation(benchmark::State& state, SInt32 kind) {
  PicInfo* p = bigImage();
  if (!p) return state.SkipWithError("no image");
  Info = p;
  Killroi();
  for (auto _ : state) {
    state.PauseTiming();
    refill(p);
    state.ResumeTiming();
    LineFitOrder = 0;
    Docompensation(kind);
    benchmark::DoNotOptimize(p->PixelBase[12345]);
  }
  state.SetBytesProcessed(SInt64(state.iterations()) * SInt64(kSide) * kSide);
}
void BM_TiltPlane4096(benchmark::State& state) { compensation(state, 1); }
void BM_LineOffsets4096(benchmark::State& state) { compensation(state, 5); }
BENCHMARK(BM_TiltPlane4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineOffsets4096)->Unit(benchmark::kMillisecond);

void BM_Roughness4096(benchmark::State& state) {
  PicInfo* p = bigImage();
  if (!p) return state.SkipWithError("no image");
  Info = p;
  Killroi();
  for (auto _ : state) {
    Surfaceroughness();
    benchmark::DoNotOptimize(Zrms);
  }
  state.SetBytesProcessed(SInt64(state.iterations()) * SInt64(kSide) * kSide);
}
BENCHMARK(BM_Roughness4096)->Unit(benchmark::kMillisecond);

}  // namespace

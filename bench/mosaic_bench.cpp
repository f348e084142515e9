// Make Mosaic as the Stacks menu runs it (Option held: no dialog) on a stack
// of 4 x 4 tiles of 512 x 512 cut from one textured image with overlaps of
// about 64 pixels: the overlaps measured by correlation, the tiles placed
// and blended. The automatic FFT size tries 16 to 128 first.
#include <benchmark/benchmark.h>


#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchstart.h"
#include "display/closing.h"
#include "base/keys.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "platform/frontend/script.h"
#include "process/mosaic.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "display/records.h"

namespace {

constexpr SInt32 kTile = 512, kGrid = 4, kOverlap = 64;

PicInfo* tilestack() {
  // A window of the benchmark's own: the harness closes it after.
  PicInfo* stack = nullptr;
  if (!Startbenchprogram()) return nullptr;
  // A smooth random texture, three box passes over noise.
  const SInt32 side = kGrid * kTile - (kGrid - 1) * kOverlap + 8;
  std::vector<SInt32> a(size_t(side) * side), b(a.size());
  UInt32 seed = 99;
  for (SInt32& v : a) v = SInt32((seed = seed * 1664525u + 1013904223u) >> 24);
  for (int pass = 0; pass < 3; ++pass) {
    for (SInt32 y = 0; y < side; ++y)
      for (SInt32 x = 0; x < side; ++x) {
        SInt32 s = 0;
        for (SInt32 j = -1; j <= 1; ++j)
          for (SInt32 i = -1; i <= 1; ++i)
            s += a[size_t(std::clamp(y + j, 0, side - 1) * side + std::clamp(x + i, 0, side - 1))];
        b[size_t(y * side + x)] = s / 9;
      }
    a.swap(b);
  }
  if (!Newpicwindow("tiles", kTile, kTile) || !Makestackfromwindow()) return nullptr;
  PicInfo* p = Info;
  for (SInt32 t = 0; t < kGrid * kGrid; ++t) {
    if (t > 0 && !Addslice(false)) return nullptr;
    // A few pixels out of line, as a stage leaves them.
    const SInt32 ox = (t % kGrid) * (kTile - kOverlap) + (t * 3) % 5, oy = (t / kGrid) * (kTile - kOverlap) + (t * 7) % 5;
    for (SInt32 y = 0; y < kTile; ++y)
      for (SInt32 x = 0; x < kTile; ++x) p->PixelBase[y * p->RowBytes + x] = char(a[size_t((oy + y) * side + ox + x)]);
  }
  stack = p;
  return stack;
}

void runmosaic(benchmark::State& state, bool automatic) {
  PicInfo* st = tilestack();
  if (!st) {
    state.SkipWithError("no tile stack");
    return;
  }
  Mosaicorder = Mosaicorient = 0;
  Mosaicsamples = 7;
  Mosaicfftsize = 64;
  Mosaicautofftsize = automatic;
  for (auto _ : state) {
    Info = st;
    OptionKeyWasDown = true;
    Domenuitem(Stacksmenuh, Menu::Stacks::MakeMosaic);
    state.PauseTiming();
    if (Info != st) Getridofwindow(Info);
    state.ResumeTiming();
  }
}

void BM_Mosaic4x4Tiles512Fft64(benchmark::State& state) { runmosaic(state, false); }
void BM_Mosaic4x4Tiles512AutomaticFft(benchmark::State& state) { runmosaic(state, true); }

}  // namespace

BENCHMARK(BM_Mosaic4x4Tiles512Fft64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mosaic4x4Tiles512AutomaticFft)->Unit(benchmark::kMillisecond);

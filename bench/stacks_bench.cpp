// The Stacks menu on large stacks, each beside one plain pass over the bytes
// the command reads: the next slice of a 2048 x 2048 stack shown (the routine
// the period key and Next Slice call), a 256-slice 512 x 512 stack resliced
// along a line, and 64 slices of 2048 x 2048 averaged.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/benchstart.h"
#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/stackservices.h"
#include "platform/memory/memory.h"
#include "platform/windows/windows.h"
#include "stacks/stackcommands.h"

namespace {

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

// The benchmark's screen, and undo buffers that hold the largest slice, as
// in a program set up for such stacks: a smaller buffer stops the commands at
// the caution about it, which waits for a click no benchmark gives. The
// buffers are the program's own, of a larger size; the harness gives the
// settings' size back after the benchmark.
void screen() {
  Benchscreen(gScreen);
  constexpr SInt32 kLargest = 2048 * 2048;
  if (Undobufsize < kLargest || !Undobuf) {
    BufferSize = std::max(BufferSize, kLargest);
    Allocatebuffers();
  }
}

// A stack of n slices of side x side, slice k filled with a pattern of its own.
PicInfo* makestack(SInt16 side, SInt16 n) {
  screen();
  if (!Newpicwindow("bench stack", side, side)) return nullptr;
  PicInfo* p = Info;
  if (!Makestackfromwindow()) return nullptr;
  for (SInt16 k = 2; k <= n; ++k)
    if (!Addslice(false)) return nullptr;
  for (SInt16 k = 1; k <= n; ++k) {
    char* b = *p->StackInfo->PicBaseH[k];
    for (SInt32 i = 0; i < p->ImageSize; ++i) b[i] = char((i * 7 + k * 13) & 0xFF);
  }
  Resettoslice(1);
  return p;
}

PicInfo* bigstack() {
  return makestack(2048, 4);  // the harness closes it after the benchmark
}

void BM_Shownextslice(benchmark::State& state) {
  PicInfo* p = bigstack();
  if (!p) {
    state.SkipWithError("no stack");
    return;
  }
  Info = p;
  SInt16 dir = 5;
  for (auto _ : state) {
    if (p->StackInfo->CurrentSlice == p->StackInfo->nSlices) dir = 6;
    if (p->StackInfo->CurrentSlice == 1) dir = 5;
    Shownextslice(dir);
  }
}
BENCHMARK(BM_Shownextslice)->Unit(benchmark::kMillisecond);

// Sums every byte the command reads, once.
UInt64 passover(const PicInfo* p, SInt32 first, SInt32 last, SInt32 top, SInt32 rows, SInt32 width) {
  UInt64 sum = 0;
  for (SInt32 s = first; s <= last; ++s) {
    const UInt8* b = reinterpret_cast<const UInt8*>(*p->StackInfo->PicBaseH[s]);
    for (SInt32 y = top; y < top + rows; ++y) {
      const UInt8* row = b + ptrdiff_t(y) * p->RowBytes;
      for (SInt32 x = 0; x < width; ++x) sum += row[x];
    }
  }
  return sum;
}

PicInfo* deepstack() {
  return makestack(512, 256);  // the harness closes it after the benchmark
}

void BM_Reslice(benchmark::State& state) {
  PicInfo* p = deepstack();
  if (!p) {
    state.SkipWithError("no stack");
    return;
  }
  p->StackInfo->SliceSpacing = 1;
  for (auto _ : state) {
    Info = p;
    p->RoiType = kRoiStraightLine;
    p->LineX1 = 0;
    p->LineY1 = 200;
    p->LineX2 = 511;
    p->LineY2 = 200;
    Makeregion();
    p->RoiShowing = true;
    Reslice();
    state.PauseTiming();
    if (Info != p) Getridofwindow(Info);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Reslice)->Unit(benchmark::kMillisecond);

void BM_ResliceBytesPass(benchmark::State& state) {
  PicInfo* p = deepstack();
  if (!p) {
    state.SkipWithError("no stack");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(passover(p, 1, 256, 200, 1, 511));
}
BENCHMARK(BM_ResliceBytesPass)->Unit(benchmark::kMillisecond);

// What Reslice spends on its new window alone: made, drawn and closed.
void BM_ResliceWindowOnly(benchmark::State& state) {
  if (!deepstack()) {
    state.SkipWithError("no stack");
    return;
  }
  for (auto _ : state) {
    if (!Newpicwindow("section", 511, 256)) {
      state.SkipWithError("no window");
      return;
    }
    Updatepicwindow();
    state.PauseTiming();
    Getridofwindow(Info);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ResliceWindowOnly)->Unit(benchmark::kMillisecond);

PicInfo* longstack() {
  return makestack(2048, 64);  // the harness closes it after the benchmark
}

void BM_Averageslices(benchmark::State& state) {
  PicInfo* p = longstack();
  if (!p) {
    state.SkipWithError("no stack");
    return;
  }
  for (auto _ : state) {
    Info = p;
    Averageslices(1, 64);
    state.PauseTiming();
    if (Info != p) Getridofwindow(Info);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Averageslices)->Unit(benchmark::kMillisecond);

void BM_AverageBytesPass(benchmark::State& state) {
  PicInfo* p = longstack();
  if (!p) {
    state.SkipWithError("no stack");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(passover(p, 1, 64, 0, 2048, 2048));
}
BENCHMARK(BM_AverageBytesPass)->Unit(benchmark::kMillisecond);

}  // namespace

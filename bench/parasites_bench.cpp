// The parasite count of one 480 x 360 RGB smear (Countparasiteimage on the
// colour path: contrast stretch, filters, halving, three background
// subtractions, two particle analyses and the map), against the plain
// reference: one pass that sums the three slices of the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/benchstart.h"
#include "cells/cellrun.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "platform/files/files.h"
#include "morphology/folderstats.h"
#include "morphology/parasites.h"
#include "morphology/runlog.h"
#include "display/closing.h"

namespace {

constexpr SInt16 kW = 480, kH = 360;

// Slice s (1 red, 2 green, 3 blue, 0 full intensity) of red cells with dark parasites.
UInt8 smear(SInt32 x, SInt32 y, SInt32 s) {
  static const UInt8 ground[3] = {248, 246, 250}, cell[3] = {205, 80, 95}, dot[3] = {45, 10, 70};
  const UInt8* c = ground;
  for (SInt32 k = 0; k < 6; ++k) {
    const SInt32 cx = 75 + (k % 3) * 140, cy = 75 + (k / 3) * 140;
    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 52 * 52) c = cell;
    for (SInt32 j = 0; j < k % 4; ++j) {
      const SInt32 px = cx - 20 + 40 * (j % 2), py = cy - 18 + 36 * (j / 2);
      if ((x - px) * (x - px) + (y - py) * (y - py) <= 25) c = dot;
    }
  }
  return UInt8(255 - c[s - 1]);
}

PicInfo* makestack() {
  if (!Newpicwindow("smear.tif", kW, kH) || !Makestackfromwindow()) return nullptr;
  for (int i = 2; i <= 3; ++i)
    if (!Addslice(false)) return nullptr;
  PicInfo* p = Info;
  p->StackInfo->StackType = 1;
  for (SInt16 s = 1; s <= 3; ++s) {
    UInt8* base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s]);
    for (SInt32 y = 0; y < kH; ++y)
      for (SInt32 x = 0; x < kW; ++x) base[ptrdiff_t(y) * p->RowBytes + x] = smear(x, y, s);
  }
  Selectslice(1);
  return p;
}

void BM_Countparasiteimage(benchmark::State& state) {
  if (!Startbenchprogram()) return state.SkipWithError("no program");
  // The run's folder, as the user's choice of one gives it: the run's logs
  // go there, not into the working folder, and go with it.
  const auto dir = std::filesystem::temp_directory_path() / ("orvane_parasitebench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  FSSpec folder;
  if (FSSpecFromPath(dir.string(), &folder) != noErr) return state.SkipWithError("no folder for the run");
  CellsLoadFolder = CellsSaveFolder = folder;
  Cellsingleimage = false;
  Cellstotalnumimages = 1;
  Cellsfileprefix = "smear";
  Startpcarun();
  for (auto _ : state) {
    state.PauseTiming();
    PicInfo* p = makestack();
    state.ResumeTiming();
    if (!p) return state.SkipWithError("no stack");
    Countparasiteimage(1);
    benchmark::DoNotOptimize(Imageparacount[1]);
  }
  Abortanalysis = false;
  Endpcarun();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  state.SetItemsProcessed(SInt64(state.iterations()) * kW * kH);
}
BENCHMARK(BM_Countparasiteimage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Channelsumplainpass(benchmark::State& state) {
  std::vector<UInt8> s[3];
  for (SInt32 c = 0; c < 3; ++c) {
    s[c].resize(size_t(kW) * kH);
    for (SInt32 y = 0; y < kH; ++y)
      for (SInt32 x = 0; x < kW; ++x) s[c][size_t(y) * kW + size_t(x)] = smear(x, y, c + 1);
  }
  std::vector<UInt8> out(size_t(kW) * kH);
  for (auto _ : state) {
    for (size_t i = 0; i < out.size(); ++i) out[i] = UInt8(std::min(254, s[0][i] + s[1][i] + s[2][i]));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(SInt64(state.iterations()) * kW * kH);
}
BENCHMARK(BM_Channelsumplainpass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// CopyBits on image-sized maps, against a memcpy of the same output size.
// Every case writes a 4096 x 4096 destination, so times compare directly.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/quickdraw/pixel32.h"
#include "platform/quickdraw/qd_internal.h"

namespace {

constexpr int kSide = 4096;

// A pixel map over a plain buffer, with its own colour table.
struct Buffer {
  std::vector<UInt32> words;
  PixMap pm;
  CTabHandle table = nullptr;
  Buffer(int width, int height, int depth, SInt16 tableId = 8) {
    SInt32 rowBytes = depth == 32 ? width * 4 : (width + 3) & ~3;
    words.assign(size_t(rowBytes) * height / 4 + 1, 0);
    pm.baseAddr = reinterpret_cast<Ptr>(words.data());
    pm.rowBytes = rowBytes;
    pm.bounds = MakeRect(0, 0, height, width);
    pm.pixelSize = SInt16(depth);
    table = GetCTable(tableId);
    pm.pmTable = table;
    UInt8* bytes = reinterpret_cast<UInt8*>(words.data());
    for (int v = 0; v < height; ++v) {
      UInt8* row = bytes + size_t(v) * rowBytes;
      if (depth == 8) {
        for (int h = 0; h < width; ++h) row[h] = UInt8((h ^ v) * 7);
      } else {
        // Colours of the standard table and smooth ramps: a few thousand distinct values.
        for (int h = 0; h < width; ++h)
          StorePixel32(row + size_t(h) * 4, (UInt32(h & 0xF0) << 16) | (UInt32(v & 0xF0) << 8) | UInt32((h + v) & 0xF0));
      }
    }
  }
  ~Buffer() { DisposeCTable(table); }
  Rect bounds() const { return pm.bounds; }
};

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(SInt64(state.iterations()) * kSide * kSide * 4);
}

void BM_Memcpy64MiB(benchmark::State& state) {
  std::vector<UInt32> a(size_t(kSide) * kSide, 1), b(size_t(kSide) * kSide, 0);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  setBytes(state);
}
BENCHMARK(BM_Memcpy64MiB)->Unit(benchmark::kMillisecond);

void copyCase(benchmark::State& state, int srcSide, int srcDepth, int dstDepth, SInt16 dstTable = 8,
              SInt16 mode = srcCopy) {
  Buffer src(srcSide, srcSide, srcDepth), dst(kSide, kSide, dstDepth, dstTable);
  Rect sr = src.bounds(), dr = dst.bounds();
  for (auto _ : state) {
    CopyBits(&src.pm, &dst.pm, &sr, &dr, mode, nullptr);
    benchmark::ClobberMemory();
  }
  setBytes(state);
}

void BM_Copy8To32(benchmark::State& state) { copyCase(state, kSide, 8, 32); }
void BM_Copy8To32ScaledUp2(benchmark::State& state) { copyCase(state, kSide / 2, 8, 32); }
void BM_Copy8To32ScaledDown2(benchmark::State& state) { copyCase(state, kSide * 2, 8, 32); }
void BM_Copy32To8(benchmark::State& state) { copyCase(state, kSide, 32, 8); }
// The grey table against the standard one: different seeds, one 256-entry map per call.
void BM_Copy8To8OtherSeed(benchmark::State& state) { copyCase(state, kSide, 8, 8, 40); }
// Colour to colour: straight bytes, sampled bytes, and the modes that read
// and write pixel values.
void BM_Copy32To32(benchmark::State& state) { copyCase(state, kSide, 32, 32); }
void BM_Copy32To32ScaledUp2(benchmark::State& state) { copyCase(state, kSide / 2, 32, 32); }
void BM_Copy32To32Transparent(benchmark::State& state) { copyCase(state, kSide, 32, 32, 8, transparent); }
void BM_Copy32To32AddOver(benchmark::State& state) { copyCase(state, kSide, 32, 32, 8, addOver); }

BENCHMARK(BM_Copy8To32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy8To32ScaledUp2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy8To32ScaledDown2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy32To8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy8To8OtherSeed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy32To32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy32To32ScaledUp2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy32To32Transparent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy32To32AddOver)->Unit(benchmark::kMillisecond);

}  // namespace

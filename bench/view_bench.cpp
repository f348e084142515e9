// Flips and quarter turns of a 4096 x 4096 image against a plain copy of it,
// RGB to 8-bit conversion of a 4096 x 4096 stack's rows, and one zoom or
// scroll step with its redraw.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/benchstart.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/flips.h"
#include "display/newwindow.h"
#include "display/rgb.h"
#include "display/zoom.h"
#include "platform/windows/windows.h"
#include "display/records.h"

namespace {

constexpr SInt32 kSide = 4096;

std::vector<UInt8>& source() {
  static std::vector<UInt8> v = [] {
    std::vector<UInt8> s(size_t(kSide) * kSide);
    for (SInt32 y = 0; y < kSide; ++y)
      for (SInt32 x = 0; x < kSide; ++x) s[size_t(y) * kSide + x] = UInt8((x * 3 + y * 7) & 0xFF);
    return s;
  }();
  return v;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<UInt8>& s = source();
  std::vector<UInt8> d(s.size());
  for (auto _ : state) {
    std::memcpy(d.data(), s.data(), s.size());
    benchmark::DoNotOptimize(d.data());
  }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// The pixel work of Fliporrotate: from the undo copy into the image.
void BM_Flip(benchmark::State& state) {
  std::vector<UInt8>& s = source();
  std::vector<UInt8> d(s.size());
  const SInt16 kind = SInt16(state.range(0));
  for (auto _ : state) {
    Flippixels(s.data(), kSide, kSide, kSide, d.data(), kSide, kind);
    benchmark::DoNotOptimize(d.data());
  }
}
BENCHMARK(BM_Flip)->Arg(kFlipVertical)->Arg(kFlipHorizontal)->Unit(benchmark::kMillisecond);

void BM_Rotate(benchmark::State& state) {
  std::vector<UInt8>& s = source();
  std::vector<UInt8> d(s.size());
  const bool right = state.range(0) == kRotateRight;
  for (auto _ : state) {
    Rotatepixels(s.data(), kSide, kSide, kSide, d.data(), kSide, 0, 0, kSide, kSide, right);
    benchmark::DoNotOptimize(d.data());
  }
}
BENCHMARK(BM_Rotate)->Arg(kRotateLeft)->Arg(kRotateRight)->Unit(benchmark::kMillisecond);

// Convertrgbto8bit's rows: three slice rows to system-table indexes.
void BM_Rgbto8bit(benchmark::State& state) {
  std::vector<UInt8>& r = source();
  std::vector<UInt8> g(r.rbegin(), r.rend()), b(r.size(), 77), out(static_cast<size_t>(kSide));
  for (auto _ : state) {
    for (SInt32 y = 0; y < kSide; ++y) {
      const size_t o = size_t(y) * kSide;
      Rgbrowtoindexes(r.data() + o, g.data() + o, b.data() + o, out.data(), kSide);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Rgbto8bit)->Unit(benchmark::kMillisecond);

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

PicInfo* window() {
  // A window of the benchmark's own: the harness closes it after.
  Benchscreen(gScreen);
  PicInfo* p = nullptr;
  if (!Newpicwindow("bench", SInt16(kSide), SInt16(kSide))) return nullptr;
  p = Info;
  std::memcpy(p->PixelBase, source().data(), source().size());
  SizeWindow(p->Wptr, 1280, 1024, false);
  p->wRect = MakeRect(0, 0, 1024, 1280);
  p->SrcRect = p->wRect;
  return p;
}

// One scroller step: the view moved, the window redrawn (Scroll's loop body).
void BM_Scrollstep(benchmark::State& state) {
  PicInfo* p = window();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  Info = p;
  SInt32 step = 7;
  for (auto _ : state) {
    Scrollby(p, step, step);
    if (p->SrcRect.left == 0 || p->SrcRect.right == kSide) step = -step;
    Updatepicwindow();
  }
}
BENCHMARK(BM_Scrollstep)->Unit(benchmark::kMillisecond);

// One magnifier click and its way back (two steps, each with its redraw).
void BM_Zoomstep(benchmark::State& state) {
  PicInfo* p = window();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  Info = p;
  p->Magnification = 1.0;
  for (auto _ : state) {
    Zoomin(Point{500, 600});
    Zoomout();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_Zoomstep)->Unit(benchmark::kMillisecond);

}  // namespace

// One idle pass of the animated selection outline on a 16,000 x 16,000 image,
// through the routine the event loop calls:
// rectangle, oval and a many-sided freehand outline, drawn into the image and
// taken out again from the ROI copy, or XORed on and off when the image is
// larger than the undo buffer; at magnification 1 and scaled to fit. Also the
// first pass after the selection moved.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/benchstart.h"
#include "display/records.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "shell/animate.h"
#include "platform/windows/windows.h"

namespace {

constexpr SInt16 kSide = 16000;

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

// The image, a window of the benchmark's own (the harness closes it after).
// The outline pass's clean copy is the image's size: roiCopy, the
// benchmark's own, is lent to the program (the harness gives the program its
// own buffers back after).
PicInfo* bigImage(std::vector<char>& roiCopy) {
  Benchscreen(gScreen);
  if (!Newpicwindow("bench", kSide, kSide)) return nullptr;
  PicInfo* p = Info;
  for (int y = 0; y < kSide; ++y) std::memset(p->PixelBase + ptrdiff_t(y) * p->RowBytes, (y * 7) & 0xFF, size_t(kSide));
  SizeWindow(p->Wptr, 1280, 1024, false);
  roiCopy.assign(size_t(p->ImageSize), 0);
  Undoroibuf = roiCopy.data();
  Undoroibufsize = p->ImageSize;
  return p;
}

void view(PicInfo* p, bool fit) {
  p->Magnification = fit ? 1024.0 / kSide : 1.0;
  p->ScaleToFitWindow = fit;
  p->wRect = fit ? MakeRect(0, 0, 1024, 1024) : MakeRect(0, 0, 1024, 1280);
  p->SrcRect = fit ? p->PicRect : p->wRect;
}

// kind 1 rectangle, 2 oval, 7 a freehand outline of 4,000 points.
void select(PicInfo* p, SInt32 kind) {
  const Rect r = MakeRect(100, 100, kSide - 100, kSide - 100);
  if (kind == kRoiFreehand) {
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n, rad = 7000 + 600 * std::sin(9 * a);
      Xcoordinates[i] = SInt16(8000 + rad * std::cos(a));
      Ycoordinates[i] = SInt16(8000 + rad * std::sin(a));
    }
    Ncoordinates = n;
    Selectionmode = 0;
    Makeoutline(kind);
  } else {
    p->RoiType = kind;
    p->RoiRect = r;
    Makeregion();
    p->RoiShowing = true;
  }
}

// range(0): kind; range(1): 1 scaled to fit; range(2): 1 the XOR form.
void BM_Animateroi(benchmark::State& state) {
  std::vector<char> roiCopy;
  PicInfo* p = bigImage(roiCopy);
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  Info = p;
  view(p, state.range(1) == 1);
  select(p, SInt32(state.range(0)));
  const bool xorForm = state.range(2) == 1;
  Undobufsize = xorForm ? p->ImageSize - 1 : p->ImageSize;
  Setupundoroi();
  Animateroi();  // the first pass after a change prepares the outline (measured below)
  for (auto _ : state) Animateroi();
}
BENCHMARK(BM_Animateroi)
    ->ArgNames({"kind", "fit", "xor"})
    ->ArgsProduct({{1, 2, 7}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The first pass after the selection moved by a pixel: the outline is made
// afresh and the whole selection's part of the window updated.
void BM_Animateroiaftermove(benchmark::State& state) {
  std::vector<char> roiCopy;
  PicInfo* p = bigImage(roiCopy);
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  Info = p;
  view(p, state.range(1) == 1);
  select(p, SInt32(state.range(0)));
  Undobufsize = p->ImageSize;
  Setupundoroi();
  SInt16 dx = 1;
  for (auto _ : state) {
    state.PauseTiming();
    OffsetRgn(p->RoiRgn, dx, 0);
    OffsetRect(&p->RoiRect, dx, 0);
    dx = SInt16(-dx);
    state.ResumeTiming();
    Animateroi();
  }
}
BENCHMARK(BM_Animateroiaftermove)
    ->ArgNames({"kind", "fit"})
    ->ArgsProduct({{1, 2, 7}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

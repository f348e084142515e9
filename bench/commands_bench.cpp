// Commands as the menu runs them on a shown 4096 x 4096 8-bit image, from
// the choice to the end of the events it made (the redraw), beside the
// routine alone and one plain copy of the image in the same run: the ratios
// show what a command spends around its routine (undo copy, redraw).
#include <benchmark/benchmark.h>


#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchstart.h"
#include "bench/benchimages.h"
#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/flips.h"
#include "display/lut.h"
#include "display/thresholding.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/titles.h"
#include "display/undo.h"
#include "platform/events/events.h"
#include "platform/frontend/frontend.h"
#include "display/closing.h"
#include "process/convolve.h"
#include "process/filter.h"
#include "process/hartley.h"
#include "process/neighbourhood.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "display/records.h"

namespace {

constexpr SInt32 kSide = kBenchSide;

const std::vector<UInt8>& relief() { return Benchrelief(2); }

// The events the command posted (updates), as the main loop takes them
// before it waits for input again.
void drain() {
  for (int i = 0; i < 100 && EventPending(everyEvent); ++i) Mainlooppass();
}

// The program as start-up leaves it, with one shown image of the relief.
PicInfo* shownImage() {
  // A window of the benchmark's own: the harness closes it after.
  PicInfo* image = nullptr;
  if (!Startbenchprogram() || !Newpicwindow("relief", SInt16(kSide), SInt16(kSide))) return nullptr;
  image = Info;
  std::memcpy(image->PixelBase, relief().data(), relief().size());
  drain();
  return image;
}

void reset(PicInfo* p) {
  Info = p;
  if (p->Thresholding) Disablethresholding();
  std::memcpy(p->PixelBase, relief().data(), relief().size());
}

void command(benchmark::State& state, MenuHandle* menu, SInt16 item) {
  PicInfo* p = shownImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    reset(p);
    drain();
    state.ResumeTiming();
    Domenuitem(*menu, item);
    drain();
  }
}

void BM_Copy(benchmark::State& state) {
  std::vector<UInt8> d(relief().size());
  for (auto _ : state) {
    std::memcpy(d.data(), relief().data(), d.size());
    benchmark::DoNotOptimize(d.data());
  }
}

void BM_FlipRoutine(benchmark::State& state) {
  std::vector<UInt8> d(relief().size());
  for (auto _ : state) {
    Flippixels(relief().data(), kSide, kSide, kSide, d.data(), kSide, kFlipVertical);
    benchmark::DoNotOptimize(d.data());
  }
}
void BM_FlipCommand(benchmark::State& state) { command(state, &Editmenuh, 21); }

void BM_FlipHorizontalRoutine(benchmark::State& state) {
  std::vector<UInt8> d(relief().size());
  for (auto _ : state) {
    Flippixels(relief().data(), kSide, kSide, kSide, d.data(), kSide, kFlipHorizontal);
    benchmark::DoNotOptimize(d.data());
  }
}
void BM_FlipHorizontalCommand(benchmark::State& state) { command(state, &Editmenuh, 22); }

// Edit > Rotate Right without a selection turns the image into a new window
// (closed again untimed).
void BM_RotateRoutine(benchmark::State& state) {
  std::vector<UInt8> d(relief().size());
  for (auto _ : state) {
    Rotatepixels(relief().data(), kSide, kSide, kSide, d.data(), kSide, 0, 0, kSide, kSide, true);
    benchmark::DoNotOptimize(d.data());
  }
}
void BM_RotateCommand(benchmark::State& state) {
  PicInfo* p = shownImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    reset(p);
    drain();
    state.ResumeTiming();
    Domenuitem(Editmenuh, Menu::Edit::RotateRight);
    drain();
    state.PauseTiming();
    if (Info != p) Getridofwindow(Info);
    Info = p;
    state.ResumeTiming();
  }
}

void filterRoutine(benchmark::State& state, SInt32 kind) {
  std::vector<UInt8> px = relief();
  Filterparams f;
  f.kind = kind;
  for (auto _ : state) {
    Filterplane(Pixelplane{px.data(), kSide, kSide, kSide}, MakeRect(0, 0, kSide, kSide), f, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
}
void BM_SmoothRoutine(benchmark::State& state) { filterRoutine(state, kSmooth); }
void BM_SmoothCommand(benchmark::State& state) { command(state, &Processmenuh, 1); }
void BM_MedianRoutine(benchmark::State& state) { filterRoutine(state, kReduceNoise); }
// Filters > Median is the rank filter's dialog; the bench takes the filter itself.
void BM_MedianCommand(benchmark::State& state) {
  PicInfo* p = shownImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    reset(p);
    drain();
    state.ResumeTiming();
    Medianfilter();
    drain();
  }
}

// The one-pass references: a threshold by comparison, and by a table look-up.
void BM_ThresholdPass(benchmark::State& state) {
  std::vector<UInt8> d(relief().size());
  for (auto _ : state) {
    const UInt8* s = relief().data();
    for (size_t i = 0; i < d.size(); ++i) d[i] = s[i] >= 128 ? 255 : 0;
    benchmark::DoNotOptimize(d.data());
  }
}
void BM_LookupPass(benchmark::State& state) {
  std::vector<UInt8> d(relief().size());
  UInt8 table[256];
  for (int i = 0; i < 256; ++i) table[i] = UInt8(255 - i);
  for (auto _ : state) {
    const UInt8* s = relief().data();
    for (size_t i = 0; i < d.size(); ++i) d[i] = table[s[i]];
    benchmark::DoNotOptimize(d.data());
  }
}
void BM_ThresholdCommand(benchmark::State& state) { command(state, &Optionsmenuh, 12); }
// Options > Threshold, then Binary > Make Binary: the second is timed.
void BM_MakeBinaryCommand(benchmark::State& state) {
  PicInfo* p = shownImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    reset(p);
    Domenuitem(Optionsmenuh, Menu::Options::Threshold);
    drain();
    state.ResumeTiming();
    Domenuitem(Binarymenuh, Menu::Binary::MakeBinary);
    drain();
  }
}

// Process > Convolve with a 9 x 9 square selected (the Gaussian) on one core:
// the routine on the whole image, and the command, which also copies the
// image into a new window, stretches its contrast and shows it (closed
// again untimed).
void BM_Gaussian9Routine(benchmark::State& state) {
  const SInt32 saved = Convolutioncores;
  Convolutioncores = 1;
  std::vector<UInt8> px = relief(), out(px.size());
  const Kernel k = Gaussiankernel(9);
  for (auto _ : state) {
    Convolveplane(Pixelplane{px.data(), kSide, kSide, kSide}, Pixelplane{out.data(), kSide, kSide, kSide},
                  MakeRect(0, 0, kSide, kSide), k, true);
    benchmark::ClobberMemory();
  }
  Convolutioncores = saved;
}
void BM_Gaussian9Command(benchmark::State& state) {
  PicInfo* p = shownImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  const SInt32 saved = Convolutioncores;
  Convolutioncores = 1;
  for (auto _ : state) {
    state.PauseTiming();
    reset(p);
    p->RoiType = kRoiRectangle;
    p->RoiRect = MakeRect(100, 100, 109, 109);
    Makeregion();
    p->RoiShowing = true;
    drain();
    state.ResumeTiming();
    Domenuitem(Processmenuh, Menu::Process::Convolve);
    drain();
    state.PauseTiming();
    if (Info != p) Getridofwindow(Info);
    Info = p;
    Killroi();
    state.ResumeTiming();
  }
  Convolutioncores = saved;
}

// FFT on one core: the forward transform alone, and the command, which makes
// the window of the power spectrum (closed again untimed).
void BM_FftTransform(benchmark::State& state) {
  const SInt32 saved = Fftcores;
  Fftcores = 1;
  std::vector<single> data(relief().begin(), relief().end());
  Maketrigtables(kSide);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(relief().begin(), relief().end(), data.begin());
    state.ResumeTiming();
    Fht2d(data.data(), false, kSide);
    benchmark::ClobberMemory();
  }
  Releasetrigtables();
  Fftcores = saved;
}
void BM_FftCommand(benchmark::State& state) {
  PicInfo* p = shownImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  const SInt32 saved = Fftcores;
  Fftcores = 1;
  for (auto _ : state) {
    state.PauseTiming();
    reset(p);
    drain();
    state.ResumeTiming();
    Domenuitem(Fftmenuh, Menu::Fft::FFT);
    drain();
    state.PauseTiming();
    if (Info != p) Getridofwindow(Info);
    Info = p;
    state.ResumeTiming();
  }
  Fftcores = saved;
}

}  // namespace

BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipRoutine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipHorizontalRoutine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipHorizontalCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateRoutine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothRoutine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianRoutine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThresholdPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThresholdCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeBinaryCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaussian9Routine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaussian9Command)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftTransform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftCommand)->Unit(benchmark::kMillisecond);

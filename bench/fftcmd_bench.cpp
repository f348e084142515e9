// FFT and Inverse FFT as the menu runs them on a shown 4096 x 4096 8-bit
// image, from the choice to the end of the events it made, beside their
// transforms alone and the spectrum's display alone, all on one core: the
// ratios show what the commands spend around their transforms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/benchimages.h"
#include "bench/benchstart.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "platform/events/events.h"
#include "process/hartley.h"
#include "process/realimage.h"
#include "display/closing.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

constexpr SInt32 kSide = kBenchSide;

const std::vector<UInt8>& relief() { return Benchrelief(2); }

void drain() {
  for (int i = 0; i < 100 && EventPending(everyEvent); ++i) Mainlooppass();
}

// One shown image of the relief.
PicInfo* shownImage() {
  // A window of the benchmark's own: the harness closes it after.
  PicInfo* image = nullptr;
  Startbenchprogram();
  if (!Fftmenuh || !Newpicwindow("fft relief", SInt16(kSide), SInt16(kSide))) return nullptr;
  image = Info;
  for (SInt32 y = 0; y < kSide; ++y)
    std::memcpy(image->PixelBase + ptrdiff_t(y) * image->RowBytes, relief().data() + size_t(y) * kSide, size_t(kSide));
  drain();
  return image;
}

// The forward transform of the relief, as the command's array holds it.
const std::vector<single>& spectrum() {
  static std::vector<single> s;
  if (!s.empty()) return s;
  s.assign(relief().begin(), relief().end());
  Maketrigtables(kSide);
  const SInt32 saved = Fftcores;
  Fftcores = 1;
  Fht2d(s.data(), false, kSide);
  Fftcores = saved;
  Releasetrigtables();
  return s;
}

struct OneCore {
  SInt32 saved = Fftcores;
  OneCore() { Fftcores = 1; }
  ~OneCore() { Fftcores = saved; }
};

void BM_FftcmdForwardTransform(benchmark::State& state) {
  OneCore one;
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
}

void BM_FftcmdInverseTransform(benchmark::State& state) {
  OneCore one;
  std::vector<single> data(spectrum());
  Maketrigtables(kSide);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(spectrum().begin(), spectrum().end(), data.begin());
    state.ResumeTiming();
    Fht2d(data.data(), true, kSide);
    benchmark::ClobberMemory();
  }
  Releasetrigtables();
}

// The power spectrum's display alone, on a window holding the array.
void BM_FftcmdSpectrumDisplay(benchmark::State& state) {
  OneCore one;
  PicInfo* p = shownImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  Info = p;
  for (auto _ : state) Displaypowerspectrum(spectrum().data());
}

// FFT from the menu; the spectrum's window is closed again untimed.
void BM_FftcmdForwardCommand(benchmark::State& state) {
  OneCore one;
  PicInfo* p = shownImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    Info = p;
    drain();
    state.ResumeTiming();
    Domenuitem(Fftmenuh, Menu::Fft::FFT);
    drain();
    state.PauseTiming();
    if (Info != p) Getridofwindow(Info);
    Info = p;
    state.ResumeTiming();
  }
}

// Inverse FFT from the menu on a spectrum made untimed by FFT.
void BM_FftcmdInverseCommand(benchmark::State& state) {
  OneCore one;
  PicInfo* p = shownImage();
  if (!p) {
    state.SkipWithError("no image");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    Info = p;
    Domenuitem(Fftmenuh, Menu::Fft::FFT);
    drain();
    if (Info == p) {
      state.SkipWithError("no spectrum");
      break;
    }
    state.ResumeTiming();
    Domenuitem(Fftmenuh, Menu::Fft::InverseFFT);
    drain();
    state.PauseTiming();
    if (Info != p) Getridofwindow(Info);
    Info = p;
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_FftcmdForwardTransform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftcmdForwardCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftcmdSpectrumDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftcmdInverseTransform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftcmdInverseCommand)->Unit(benchmark::kMillisecond);

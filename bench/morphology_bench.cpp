// The heavy work of the morphology analyses on generated files opened as a
// user opens them: the morphometrics of one colour image (the single-image
// segmentation with its type map, and the folder run's own), and the
// microfibril preparation (salt crystals, re-flattening, bead finding) of a
// height image. Each has a plain pass over the same pixels to compare with.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/benchstart.h"
#include "base/filespecs.h"
#include "cells/cellrun.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/compensation.h"
#include "morphology/microfibril.h"
#include "morphology/morphometrics.h"
#include "morphology/morphshared.h"
#include "platform/files/files.h"
#include "display/closing.h"

namespace fs = std::filesystem;

namespace {

// Parasites at 9 pixels a micrometre, as the tests draw them: bodies 8 x 3
// µm, tails 0 to 12 µm, in a grid over a 640 x 480 field with camera grain.
constexpr SInt32 kCw = 640, kCh = 480;
constexpr double kS = 9.0;

UInt8 stain(SInt32 x, SInt32 y) {
  for (SInt32 r = 0; r < 4; ++r)
    for (SInt32 c = 0; c < 3; ++c) {
      const double cx = 70 + c * 220, cy = 60 + r * 115, tail = (r * 3 + c) % 3 * 6;
      const double a = 4 * kS, b = 1.5 * kS, dx = x - cx, dy = y - cy;
      if (dx * dx / (a * a) + dy * dy / (b * b) <= 1) return 70;
      if (tail > 0 && x >= cx + a - 2 && x <= cx + a + tail * kS && std::abs(dy) <= 1) return 170;
    }
  return 215;
}

std::vector<UInt8> parasiteRgb() {
  std::vector<UInt8> px;
  px.reserve(size_t(kCw) * kCh * 3);
  for (SInt32 y = 0; y < kCh; ++y)
    for (SInt32 x = 0; x < kCw; ++x) {
      const SInt32 grain = SInt32((x * 7919u + y * 104729u + x * y * 31u) % 25u) - 12;
      const UInt8 v = UInt8(std::clamp<SInt32>(stain(x, y) + grain, 0, 255));
      px.push_back(UInt8(std::min(255, v + 10)));
      px.push_back(v);
      px.push_back(UInt8(std::min(255, v + 20)));
    }
  return px;
}

// Chains of beads 14 pixels apart in a 256 x 256 height image at 5 nm a
// pixel, a tilt along the rows and a salt crystal in a corner.
constexpr SInt32 kMw = 256, kMh = 256;
std::vector<UInt8> chainHeights() {
  std::vector<UInt8> px;
  for (SInt32 y = 0; y < kMh; ++y)
    for (SInt32 x = 0; x < kMw; ++x) {
      double v = 40 + 0.1 * x;
      for (SInt32 row = 0; row < 4; ++row)
        for (SInt32 k = 0; k < 14; ++k) {
          const double cx = 30 + k * 14, cy = 40 + row * 60 + 0.1 * k;
          v += 150 * std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (2 * 1.6 * 1.6));
        }
      if (x >= 215 && x < 240 && y >= 10 && y < 35) v = 250;
      px.push_back(UInt8(std::lround(std::min(v, 255.0))));
    }
  return px;
}

bool writeTiff(const fs::path& path, SInt32 w, SInt32 h, int samples, const std::vector<UInt8>& px, double pixelsPerCm) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
  if (pixelsPerCm > 0) {
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, float(pixelsPerCm));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, float(pixelsPerCm));
  }
  bool ok = true;
  for (SInt32 y = 0; y < h && ok; ++y)
    ok = TIFFWriteScanline(t, const_cast<UInt8*>(px.data() + size_t(y) * size_t(w) * size_t(samples)), uint32_t(y), 0) >= 0;
  TIFFClose(t);
  return ok;
}

fs::path benchFolder() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("orvane_morphbench_" + std::to_string(getpid()));
    fs::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("orvane_morphbench_" + std::to_string(getpid())), ec);
    });
    return d;
  }();
  return dir;
}

// The type maps the single-image analysis saves beside its image.
void removeMaps() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(benchFolder(), ec))
    if (e.path().filename().string().find(" map") != std::string::npos) fs::remove(e.path(), ec);
}

FSSpec specOf(const fs::path& p) {
  FSSpec s;
  FSSpecFromPath(p.string(), &s);
  return s;
}

const fs::path& parasiteFile() {
  static const fs::path p = [] {
    const fs::path f = benchFolder() / "parasites.tif";
    writeTiff(f, kCw, kCh, 3, parasiteRgb(), 0);
    return f;
  }();
  return p;
}

const fs::path& chainFile() {
  static const fs::path p = [] {
    const fs::path f = benchFolder() / "chains.tif";
    writeTiff(f, kMw, kMh, 1, chainHeights(), 1e7 / 5.0);
    return f;
  }();
  return p;
}

// The segmentation of the parasite image by analyse, the image opened afresh
// before each pass (with the maps of a single-image run removed); counter
// `found` is the CMAcount of the last pass.
void segmentationBench(benchmark::State& state, bool single, void (*analyse)(), const char* found) {
  if (!Startbenchprogram()) return state.SkipWithError("no program");
  const FSSpec spec = specOf(parasiteFile());
  Cellsingleimage = single;
  CellsLoadFolder = Getfolderspec(spec);
  Startcmarun();
  SInt32 count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Closebenchimages();
    if (single) removeMaps();
    Openingcellrgbimage = ORVwindow = true;
    const bool opened = Openforrun(spec);
    state.ResumeTiming();
    if (!opened) return state.SkipWithError("the image did not open");
    Cmascale = 1.0 / kS;
    analyse();
    count = CMAcount;
  }
  Closebenchimages();
  Endcmarun();
  Cellsingleimage = Openingcellrgbimage = false;
  state.counters[found] = count;
  state.SetItemsProcessed(SInt64(state.iterations()) * kCw * kCh);
}

// The single-image segmentation: median, smoothing, unsharp mask, binary
// passes, skeletons, three particle analyses, seed fills and the type map.
void BM_Cmasingleimage(benchmark::State& state) {
  segmentationBench(state, true, [] { Analyseparasiteimage(1); }, "parasites");
}
BENCHMARK(BM_Cmasingleimage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The folder run's segmentation of one image, tails coded into the bodies.
void BM_Cmafolderimage(benchmark::State& state) {
  segmentationBench(state, false, [] { Analysefolderimage(2); }, "bodies");
}
BENCHMARK(BM_Cmafolderimage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain pass over the colour image's bytes: the three channels summed.
void BM_Cmaplainpass(benchmark::State& state) {
  const std::vector<UInt8> rgb = parasiteRgb();
  std::vector<UInt8> out(size_t(kCw) * kCh);
  for (auto _ : state) {
    for (size_t i = 0; i < out.size(); ++i) out[i] = UInt8(std::min(255, rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2]));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(SInt64(state.iterations()) * kCw * kCh);
}
BENCHMARK(BM_Cmaplainpass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Salt crystals, the line-by-line re-flattening and the bead detection.
void BM_Mfafindbeads(benchmark::State& state) {
  if (!Startbenchprogram()) return state.SkipWithError("no program");
  const FSSpec spec = specOf(chainFile());
  DoingBRISCA = true;
  Suppresscompensation();
  LineByLineFit = true;
  LineFitOrder = 1;
  SInt32 beads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Closebenchimages();
    ORVwindow = true;
    const bool opened = Openforrun(spec);
    state.ResumeTiming();
    if (!opened) return state.SkipWithError("the image did not open");
    if (!Mfafindbeads()) return state.SkipWithError("no beads");
    beads = Mfa.B;
  }
  Closebenchimages();
  Restorecompensation();
  DoingBRISCA = ORVwindow = false;
  state.counters["beads"] = beads;
  state.SetItemsProcessed(SInt64(state.iterations()) * kMw * kMh);
}
BENCHMARK(BM_Mfafindbeads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain pass over the height image: a 3 x 3 box sum of every pixel.
void BM_Mfaplainpass(benchmark::State& state) {
  const std::vector<UInt8> h = chainHeights();
  std::vector<UInt8> out(h.size());
  for (auto _ : state) {
    for (SInt32 y = 1; y + 1 < kMh; ++y)
      for (SInt32 x = 1; x + 1 < kMw; ++x) {
        SInt32 s = 0;
        for (SInt32 dy = -1; dy <= 1; ++dy)
          for (SInt32 dx = -1; dx <= 1; ++dx) s += h[size_t(y + dy) * kMw + size_t(x + dx)];
        out[size_t(y) * kMw + size_t(x)] = UInt8(s / 9);
      }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(SInt64(state.iterations()) * kMw * kMh);
}
BENCHMARK(BM_Mfaplainpass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

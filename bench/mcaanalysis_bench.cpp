// The whole analysis of one prepared 300-frame 720 x 576 microcirculation
// video (an own TIFF stack with six tubes of 5 and 6 pixels and several
// flow speeds), as a folder run does it: open, vessels, centre lines,
// space-time images, flow speeds, perfusion, densities, scores, flow map and
// the saved results. Against the plain reference: one pass that reads the
// file and sums its bytes. Goal: at most 5 s on one core.
//
// The analysis pauses 60 ticks after each of its three saves (the log and
// the two result images), as the per-video driver does: 3 s of the figure
// are those pauses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "bench/benchstart.h"
#include "display/newwindow.h"
#include "cells/cellrun.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcarun.h"
#include "platform/files/files.h"
#include "display/closing.h"
#include "text/logcontext.h"

namespace fs = std::filesystem;

namespace {

constexpr SInt16 kW = 720, kH = 576, kFrames = 300;

// A straight tube from (x0, y0) to (x1, y1): diameter d, cells moving at
// speed px per frame.
struct Tube {
  double x0, y0, x1, y1, d, speed;
};

const Tube kTubes[] = {{160, 100, 560, 100, 5, 1.2}, {160, 210, 560, 210, 6, 2.0}, {160, 330, 560, 330, 5, 0.8},
                       {160, 450, 560, 450, 6, 1.6}, {80, 60, 80, 516, 6, 1.0},    {640, 60, 640, 516, 5, -1.4}};

// The frame's pixel values: background 30, tubes darkest on their axis, red
// cells as irregular Gaussian blobs along each tube.
std::vector<UInt8> frame(SInt32 f, const std::vector<std::vector<double>>& cells) {
  std::vector<UInt8> px(size_t(kW) * kH, 30);
  for (size_t t = 0; t < std::size(kTubes); ++t) {
    const Tube& tb = kTubes[t];
    const double len = std::hypot(tb.x1 - tb.x0, tb.y1 - tb.y0), ux = (tb.x1 - tb.x0) / len, uy = (tb.y1 - tb.y0) / len;
    const SInt32 r = SInt32(tb.d / 2) + 1;
    const SInt32 xa = SInt32(std::min(tb.x0, tb.x1)) - r, xb = SInt32(std::max(tb.x0, tb.x1)) + r;
    const SInt32 ya = SInt32(std::min(tb.y0, tb.y1)) - r, yb = SInt32(std::max(tb.y0, tb.y1)) + r;
    for (SInt32 y = std::max(0, ya); y <= std::min<SInt32>(kH - 1, yb); ++y)
      for (SInt32 x = std::max(0, xa); x <= std::min<SInt32>(kW - 1, xb); ++x) {
        const double along = (x - tb.x0) * ux + (y - tb.y0) * uy, across = -(x - tb.x0) * uy + (y - tb.y0) * ux;
        const double q = std::fabs(across) / (tb.d / 2);
        if (q >= 1 || along < 0 || along > len) continue;
        double c = 0;
        for (size_t i = 0; i < cells[t].size(); i += 2) {
          const double dx = along - (cells[t][i] + tb.speed * f);
          if (std::fabs(dx) < 8) c = std::max(c, cells[t][i + 1] * std::exp(-dx * dx / (2 * 1.6 * 1.6)));
        }
        UInt8& p = px[size_t(y) * kW + size_t(x)];
        p = std::max<UInt8>(p, UInt8(std::lround(30 + std::sqrt(1 - q * q) * (80 + 130 * c))));
      }
  }
  return px;
}

struct Prepared {
  fs::path dir, file;
  bool ok = false;
};

// The prepared video, written once.
Prepared& prepared() {
  static Prepared v = [] {
    Prepared out;
    if (!Startbenchprogram()) return out;
    Registermcasteps();
    out.dir = fs::temp_directory_path() / ("orvane_mcabench_" + std::to_string(getpid()));
    fs::create_directories(out.dir);
    out.file = out.dir / "site.tif";
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> gap(4.4, 17.6), strength(0.5, 1.0);
    std::vector<std::vector<double>> cells;
    for (const Tube& t : kTubes) {
      std::vector<double> c;
      const double span = 800 + std::fabs(t.speed) * kFrames;
      for (double x = -span; x < span; x += gap(rng)) c.insert(c.end(), {x, strength(rng)});
      cells.push_back(std::move(c));
    }
    if (!Newpicwindow("site", kW, kH)) return out;
    PicInfo* p = Info;
    if (!Makestackfromwindow()) return out;
    for (SInt16 k = 2; k <= kFrames; ++k) {
      Selectslice(k - 1);
      p->StackInfo->CurrentSlice = SInt16(k - 1);
      if (!Addslice(false)) return out;
    }
    for (SInt16 k = 1; k <= kFrames; ++k) {
      const std::vector<UInt8> f = frame(k, cells);
      UInt8* base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[k]);
      for (SInt32 y = 0; y < kH; ++y) std::copy_n(&f[size_t(y) * kW], kW, base + size_t(y) * size_t(p->RowBytes));
    }
    p->StackInfo->CurrentSlice = 1;
    Selectslice(1);
    Setmcacalibration();
    Saveaswhat = 0;
    FSSpec spec;
    FSSpecFromPath(out.file.string(), &spec);
    Saveas(spec);
    p->Changes = false;
    Getridofwindow(p);
    out.ok = fs::exists(out.file);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(prepared().dir, ec);
    });
    return out;
  }();
  return v;
}

// Everything the analysis wrote beside the video.
void removeResults(const Prepared& v) {
  for (const auto& e : fs::directory_iterator(v.dir))
    if (e.path() != v.file) fs::remove(e.path());
}

void BM_Mcaanalysis(benchmark::State& state) {
  Prepared& v = prepared();
  if (!v.ok) return state.SkipWithError("no prepared video");
  FSSpec spec;
  FSSpecFromPath(v.file.string(), &spec);
  SInt32 vessels = 0;
  for (auto _ : state) {
    DoingMCA = Doingmcabatch = true;
    Abortanalysis = false;
    Analysevideo(spec);
    DoingMCA = Doingmcabatch = false;
    vessels = Numvessels;
    state.PauseTiming();
    removeResults(v);
    state.ResumeTiming();
  }
  state.counters["vessels"] = vessels;
}
BENCHMARK(BM_Mcaanalysis)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_Mcaanalysisreference(benchmark::State& state) {
  Prepared& v = prepared();
  if (!v.ok) return state.SkipWithError("no prepared video");
  std::vector<char> buf(1 << 20);
  for (auto _ : state) {
    std::ifstream in(v.file, std::ios::binary);
    UInt64 sum = 0;
    while (in.read(buf.data(), std::streamsize(buf.size())) || in.gcount() > 0) {
      for (std::streamsize i = 0; i < in.gcount(); ++i) sum += UInt8(buf[size_t(i)]);
      if (!in) break;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(SInt64(state.iterations()) * SInt64(fs::file_size(v.file)));
}
BENCHMARK(BM_Mcaanalysisreference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

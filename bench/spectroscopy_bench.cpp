// The tunnelling spectra of an Omicron scan of 256 x 256 pixels with a
// 512-point spectrum for every pixel, opened through File > Open:
// - one pass of the main loop's mouse tracking with the point tool moved to
//   another pixel: the spectrum fetched and processed, the STS window's
//   picture recorded again, the Info read-out (the goal is 0.2 ms);
// - Make STS Map at a bias as the macro command runs it: the map window
//   made, filled from the spectra and calibrated (the goal is 20 ms).
// The counters goal_ratio give the time over the goal.
#include <chrono>
#include <fstream>

#include "bench/readerbench.h"
#include "display/selections.h"
#include "display/tools.h"
#include "importers/testing/omicronspmgen.h"
#include "state/macro.h"
#include "platform/frontend/script.h"
#include "plots/spectroscopy.h"
#include "shell/tracking.h"
#include "display/records.h"

namespace {

constexpr int kSide = 256, kPoints = 512;

omspmgen::Scan scan() {
  omspmgen::Scan s;
  s.width = s.height = kSide;
  s.scanx = s.scany = s.incx * kSide;
  s.stspoints = kPoints;
  s.stsstart = -2;
  s.stsend = 2;
  return s;
}

void write(const std::string& path, const bingen::Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

Readerbench& program() {
  static Readerbench p("grid_ta1.dat", omspmgen::Data(scan()));
  return p;
}

// The program with the scan open and its spectra loaded: a window of the
// benchmark's own, which the harness closes after it.
PicInfo* opened() {
  PicInfo* image = [] {
    Readerbench& p = program();
    p.resume();
    write(p.dir + "/grid_tp1.dat", omspmgen::Param(scan()));
    write(p.dir + "/grid_ts1.dat", omspmgen::Spectra(scan()));
    AutoLoadSTS = AutoOpenSTS = true;
    FSSpec spec;
    FSSpecFromPath(p.path, &spec);
    Doopen(spec);
    return Npics == 1 && Info->hasSTS && Info->STSloaded ? Info : nullptr;
  }();
  return image;
}

// The mouse at g, as the main loop's event fetch leaves it for the tracking.
void moveTo(Point g) {
  ScriptAction a;
  a.kind = ScriptAction::Move;
  a.where = g;
  program().screen->queue(a);
  Mainevent.what = nullEvent;
  Mainevent.where = g;
  Mainevent.modifiers = 0;
}

void goal(benchmark::State& state, double total, double seconds) {
  if (state.iterations() > 0) state.counters["goal_ratio"] = total / double(state.iterations()) / seconds;
}

void BM_SpectrumUnderCursor(benchmark::State& state) {
  PicInfo* p = opened();
  if (!p) {
    state.SkipWithError("the scan did not open with its spectra");
    return;
  }
  Currenttool = kPointTool;
  SelectWindow(p->Wptr);
  Rect content;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &content);
  SInt16 k = 0;
  double total = 0;
  for (auto _ : state) {
    k = SInt16((k + 1) % 200);
    moveTo(MakePoint(SInt16(content.top + 20 + k / 2), SInt16(content.left + 20 + k)));
    const auto t0 = std::chrono::steady_clock::now();
    Trackmouse();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (!Stsplotwindow) state.SkipWithError("no spectrum was shown");
  goal(state, total, 0.2e-3);
}
BENCHMARK(BM_SpectrumUnderCursor)->Unit(benchmark::kMicrosecond);

void BM_MakeStsMap(benchmark::State& state) {
  PicInfo* p = opened();
  if (!p) {
    state.SkipWithError("the scan did not open with its spectra");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    Info = p;
    Macro = true;
    const auto t0 = std::chrono::steady_clock::now();
    Makestsmap(0.5);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Macro = false;
    state.PauseTiming();
    if (Npics != 2 || !Info->isSTSmap) state.SkipWithError("no map was made");
    Getridofwindow(Info);
    state.ResumeTiming();
  }
  goal(state, total, 20e-3);
}
BENCHMARK(BM_MakeStsMap)->Unit(benchmark::kMillisecond);

}  // namespace

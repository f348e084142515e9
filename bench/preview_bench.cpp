// The live video preview of the 640 x 480 test pattern (Video > Preview
// Window at full size) in the running event loop: each iteration is one pass
// of the main loop in which a frame is due, so it takes the event, then the
// idle pass grabs the frame and draws it in the preview. The pass time is
// how long an event can wait for the loop; 30 frames a second need it under
// 33 ms, and "frames/s" is the rate the loop could keep.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/readerbench.h"
#include "display/stackservices.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "platform/video/framesource.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "stacks/video/capture.h"
#include "stacks/video/seqgrab.h"
#include "base/resultrecords.h"

namespace {

constexpr int kPasses = 600;

void usePrivatePrefs() {
  static const auto dir = std::filesystem::temp_directory_path() / ("orvane_preview_bench_" + std::to_string(getpid()));
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
  PrefsFSpec = FSSpec{};
  Setdefaultsettings();
  Savesettings();
}

void BM_Livepreview640x480(benchmark::State& state) {
  // What earlier benchmarks of the run left open would be offered for saving
  // when the script quits: the preview starts from no windows, as start-up has.
  Closebenchwindows();
  Ownfrontend frontEnd(1280, 1024);
  usePrivatePrefs();
  // Start-up's splash takes its waits; then every pass gets two ticks, the
  // time of one frame at 30 a second, and a key (an event the loop must
  // answer) every tenth pass.
  std::string script;
  for (int i = 0; i < 200; ++i) script += "wait 1\n";
  for (int i = 0; i < kPasses + 1000; ++i) script += i % 10 == 9 ? "key f15\nwait 2\n" : "wait 2\n";
  frontEnd->setScript(ParseScript(script + "quit\n"));
  Startup();
  const UInt32 idleBefore = Idlepasses;
  bool running = true;
  while (running && Idlepasses == idleBefore) running = Mainlooppass();
  video::Chosensource = video::Sourcekind::Testpattern;
  SeqGrabSize = 0;
  Initializesequencegrabber();
  if (!Seqgrabwindow || NoVideoSignal) state.SkipWithError("the preview did not start");
  const uint32_t first = video::Framesgrabbed();
  double longest = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    running = Mainlooppass();
    longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (!running) {
      state.SkipWithError("the script ran out");
      break;
    }
  }
  const double frames = double(video::Framesgrabbed() - first);
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["frames/pass"] = frames / double(state.iterations());
  state.counters["longest_pass_ms"] = longest * 1000;
  Closebenchwindows();
  while (Mainlooppass()) {
  }
  // The preview's window lives on this benchmark's screen: it goes with it,
  // or the next benchmark's idle pass would draw into a screen that is gone.
  Closeseqgrabbersession();
}
BENCHMARK(BM_Livepreview640x480)->Unit(benchmark::kMillisecond)->Iterations(kPasses);

}  // namespace

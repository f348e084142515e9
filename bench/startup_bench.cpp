// Start-up: from the start of the program to its first idle pass of the
// event loop, headless. The script lets the program start, reach the loop
// and quit at once, so a run measures start-up plus a quit with nothing open.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/benchstart.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"

extern char** environ;

namespace {

// The splash watches the button, and each of its looks takes one `wait`, so
// the script cannot say how many waits start-up eats: it gives more than the
// splash's second needs, and the main loop's passes take the rest as idle
// passes before the quit.
std::string startupScript() {
  std::string s;
  for (int i = 0; i < 200; ++i) s += "wait 1\n";
  return s + "quit\n";
}

// The runs read a preferences file of their own, as a program that has run
// before does (a first run would stop at the message about the missing file).
void usePrivatePrefs() {
  // Named again at each call: a benchmark in between may have named its own.
  static const auto dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("orvane_bench_" + std::to_string(getpid()));
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("orvane_bench_" + std::to_string(getpid())), ec);
    });
    return d;
  }();
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  PrefsFSpec = FSSpec{};
  Setdefaultsettings();
  Savesettings();
}

// In the process: every run after the first finds the resources compiled.
// Timed from the start to the first idle pass; the quit after it is not.
void BM_StartupInProcess(benchmark::State& state) {
  // What earlier benchmarks left open would be offered for saving at the
  // script's quit: start-up starts from no windows, as at a person's start.
  Closebenchwindows();
  Ownfrontend frontEnd(1280, 1024);
  usePrivatePrefs();
  const std::string script = startupScript();
  for (auto _ : state) {
    frontEnd->setScript(ParseScript(script));
    const UInt32 idleBefore = Idlepasses;
    const auto t0 = std::chrono::steady_clock::now();
    Startup();
    bool running = true;
    while (running && Idlepasses == idleBefore) running = Mainlooppass();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (Idlepasses == idleBefore) {
      state.SkipWithError("the run ended before its first idle pass");
      break;
    }
    while (Mainlooppass()) {
    }
  }
}
BENCHMARK(BM_StartupInProcess)->Unit(benchmark::kMillisecond)->UseManualTime();

// A fresh process of the program itself, as a person starts it.
void BM_StartupProcess(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "orvane";
  if (!fs::exists(exe)) {
    state.SkipWithError("the orvane program is not built beside the benchmark");
    return;
  }
  usePrivatePrefs();
  const fs::path script = fs::temp_directory_path() / ("orvane_startup_" + std::to_string(getpid()) + ".txt");
  std::ofstream(script) << startupScript();
  const std::string exeText = exe.string(), scriptText = script.string();
  for (auto _ : state) {
    char* argv[] = {const_cast<char*>(exeText.c_str()), const_cast<char*>("--headless"),
                    const_cast<char*>("--script"), const_cast<char*>(scriptText.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, exeText.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("could not start the program");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not end cleanly");
      break;
    }
  }
  fs::remove(script);
}
BENCHMARK(BM_StartupProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

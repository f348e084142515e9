// Loading a macro file of 5,000 lines through the routine Macros > Load
// Macros... runs for the chosen file: reading, pre-scan, tokenizing, the
// declarations and the Macros menu with its 100 items.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "macro/files.h"
#include "state/macro.h"
#include "macro/run.h"
#include "platform/files/files.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {

// 5,000 short lines within the 32,767 bytes a macro file may hold: globals,
// procedures and 100 macros with keys, each a few statements long.
std::string fivethousandlines() {
  std::string t = "var a,b:integer;\n";
  int lines = 1;
  for (int m = 1; m <= 100; ++m) {
    t += "macro 'M" + std::to_string(m) + " [" + char('a' + m % 26) + "]';\nbegin\n";
    lines += 2;
    for (int i = 0; i < 46; ++i, ++lines) t += i % 5 == 0 ? "a:=b;\n" : "beep;\n";
    t += "end;\n";
    ++lines;
  }
  while (lines < 5000) {
    t += "\n";
    ++lines;
  }
  return t;
}

struct Program {
  std::unique_ptr<HeadlessFrontEnd> screen = std::make_unique<HeadlessFrontEnd>(1280, 1024);
  std::string path = "/tmp/orvane_macros_bench_" + std::to_string(getpid()) + ".txt";
  FSSpec spec;
  std::string prefs = "/tmp/orvane_macros_bench_prefs_" + std::to_string(getpid());
  Program() {
    SetFrontEnd(screen.get());
    // A preferences file of its own, so that start-up asks nothing.
    setenv("XDG_CONFIG_HOME", prefs.c_str(), 1);
    PrefsFSpec = FSSpec{};
    Setdefaultsettings();
    Savesettings();
    Init();
    InitMenus();
    Setupmenus();
    std::ofstream(path, std::ios::binary) << fivethousandlines();
    FSSpecFromPath(path, &spec);
  }
  ~Program() {
    std::remove(path.c_str());
    std::error_code ec;
    std::filesystem::remove_all(prefs, ec);
  }
};

void BM_LoadFiveThousandLines(benchmark::State& state) {
  static Program program;
  SetFrontEnd(program.screen.get());
  for (auto _ : state) {
    Loadmacrosfromfile(program.spec);
    benchmark::DoNotOptimize(Nmacros);
  }
  if (Nmacros != 100) state.SkipWithError("the file did not load");
}
BENCHMARK(BM_LoadFiveThousandLines)->Unit(benchmark::kMillisecond);

// Runs from the Macros menu's routine: a million passes of a loop with one
// assignment, and 100,000 calls of a user function with two locals.
struct Runs {
  Program& program;
  std::string path = "/tmp/orvane_macros_bench_runs_" + std::to_string(getpid()) + ".txt";
  explicit Runs(Program& p) : program(p) {
    std::ofstream(path, std::ios::binary)
        << "var x: real;\n"
           "function f(n: real): real;\nvar a, b: real;\nbegin f := n end;\n"
           "macro 'Loop';\nvar i: integer;\nbegin for i := 1 to 1000000 do x := x + i end;\n"
           "macro 'Calls';\nvar i: integer;\nbegin for i := 1 to 100000 do x := f(i) end;\n";
    load();
  }
  ~Runs() { std::remove(path.c_str()); }
  // The two macros in the Macros menu again and the program's front end,
  // whatever a benchmark in between loaded or set.
  void load() {
    SetFrontEnd(program.screen.get());
    FSSpec spec;
    FSSpecFromPath(path, &spec);
    Loadmacrosfromfile(spec);
  }
};

void BM_MillionPassLoop(benchmark::State& state) {
  static Program program;
  static Runs runs(program);
  runs.load();
  for (auto _ : state) Runmacro(1);
  if (Nmacros != 2 || Macrosp->Stack[1].Value <= 0) state.SkipWithError("the loop did not run");
}
BENCHMARK(BM_MillionPassLoop)->Unit(benchmark::kMillisecond);

void BM_UserFunctionCalls(benchmark::State& state) {
  static Program program;
  static Runs runs(program);
  runs.load();
  for (auto _ : state) Runmacro(2);
  state.SetItemsProcessed(state.iterations() * 100000);
  if (Macrosp->Stack[1].Value != 100000) state.SkipWithError("the calls did not run");
}
BENCHMARK(BM_UserFunctionCalls)->Unit(benchmark::kMillisecond);

}  // namespace

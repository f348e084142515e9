// The benchmark program's start: every benchmark runs and is reported as
// usual, and a run in which any benchmark stopped with an error (a sample
// that opened nothing, a command that made no image) ends with status 1
// after the whole report, naming the ones that failed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class Failurecount : public benchmark::ConsoleReporter {
 public:
  std::vector<std::string> failed;
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& r : reports)
      if (r.error_occurred) failed.push_back(r.benchmark_name() + ": " + r.error_message);
    ConsoleReporter::ReportRuns(reports);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Failurecount reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.failed.empty()) return 0;
  std::fprintf(stderr, "%zu benchmark(s) failed:\n", reporter.failed.size());
  for (const std::string& f : reporter.failed) std::fprintf(stderr, "  %s\n", f.c_str());
  return 1;
}

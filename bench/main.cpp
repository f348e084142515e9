// The benchmark program's start: every benchmark runs, in whatever order the
// filter leaves them, and is reported as usual, on the console in the form
// and the colours the output flags ask for (--benchmark_format,
// --benchmark_color, --benchmark_counters_tabular; --benchmark_out writes its
// file as the library does). A benchmark that stopped with an error (a
// sample that opened nothing, a command that made no image, an exception,
// bench/harness.h) is an error row of the report, and the run ends with
// status 1 after the whole report, naming the ones that failed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>


namespace {

// The library's own console, JSON or CSV reporter, as the flags make it,
// with the failed runs noted on their way.
class Failurecount : public benchmark::BenchmarkReporter {
 public:
  explicit Failurecount(benchmark::BenchmarkReporter* display) : display_(display) {}
  std::vector<std::string> failed;

  bool ReportContext(const Context& context) override {
    display_->SetOutputStream(&GetOutputStream());
    display_->SetErrorStream(&GetErrorStream());
    return display_->ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& r : reports)
      if (r.error_occurred) failed.push_back(r.benchmark_name() + ": " + r.error_message);
    display_->ReportRuns(reports);
  }
  void Finalize() override { display_->Finalize(); }

 private:
  benchmark::BenchmarkReporter* display_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The library keeps the reporter it makes for the flags.
  Failurecount reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.failed.empty()) return 0;
  std::fprintf(stderr, "%zu benchmark(s) failed:\n", reporter.failed.size());
  for (const std::string& f : reporter.failed) std::fprintf(stderr, "  %s\n", f.c_str());
  return 1;
}

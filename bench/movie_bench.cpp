// Movies and live video: a 100-frame 512 x 512 lossless movie opened as a
// stack (the routine File > Open calls) beside decoding its frames alone, and
// one live frame of the 640 x 480 test pattern grabbed and shown in the Camera
// window (the routine each main-loop pass calls while capturing); 30 frames a
// second leave 33 ms a frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchstart.h"
#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/stackservices.h"
#include "display/titles.h"
#include "fileio/movies/quicktime.h"
#include "platform/movies/movies.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/video/framesource.h"
#include "platform/windows/windows.h"
#include "stacks/video/capture.h"

namespace {

int gScreen = 0;  // when this file's screen was made (bench/benchstart.h)

// True when the screen was made now (the windows made before are gone).
bool screen() { return Benchscreen(gScreen); }

const std::string& moviefile() {
  static std::string path;
  if (!path.empty()) return path;
  const char* dir = std::getenv("TMPDIR");
  path = std::string(dir ? dir : "/tmp") + "/orvane_bench_movie.avi";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  movies::Writer w;
  std::string why;
  movies::Writeoptions o;
  w.Begin(fd, "avi", 512, 512, o, why);
  std::vector<uint8_t> f(512 * 512);
  for (int k = 0; k < 100; ++k) {
    for (size_t i = 0; i < f.size(); ++i) f[i] = uint8_t((i % 512) * 3 + (i / 512) + k * 5);
    w.Addframe(f.data(), 512, why);
  }
  w.Finish(why);
  ::close(fd);
  return path;
}

void BM_DecodeMovie(benchmark::State& state) {
  const std::string& path = moviefile();
  std::vector<uint8_t> f(512 * 512);
  for (auto _ : state) {
    movies::Reader r;
    std::string why;
    r.Openfile(path, why);
    int n = 0;
    while (r.Nextframe(f.data(), 512, why) == 1) ++n;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_DecodeMovie)->Unit(benchmark::kMillisecond);

void BM_Openquicktime(benchmark::State& state) {
  screen();
  FSSpec spec;
  FSSpecFromPath(moviefile(), &spec);
  for (auto _ : state) {
    Openquicktime(spec);
    state.PauseTiming();
    Getridofwindow(Info);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Openquicktime)->Unit(benchmark::kMillisecond);

void BM_Livetestpatternframe(benchmark::State& state) {
  screen();
  video::Chosensource = video::Sourcekind::Testpattern;
  Startdigitizing();
  for (auto _ : state) Captureanddisplayframe();
  Stopdigitizing();
}
BENCHMARK(BM_Livetestpatternframe)->Unit(benchmark::kMillisecond);

}  // namespace

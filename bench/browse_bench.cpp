// Browsing a folder of 100 of the program's own TIFF files of 512 x 512 as
// the program does it (each file opened, its thumbnail made, framed and
// labelled, the pages drawn), against reading the same files' bytes once
// through the file layer. The run is the one stepping to a sibling folder
// makes (no options dialog), from the program's own start-up state.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "fileio/browse/browser.h"
#include "fileio/browserecords.h"
#include "fileio/fileioglobals.h"
#include "fileio/tiff/tiffwriter.h"
#include "platform/files/files.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "text/logcontext.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 100, kSide = 512;

struct Folder {
  std::unique_ptr<HeadlessFrontEnd> screen = std::make_unique<HeadlessFrontEnd>(1280, 1024);
  std::string prefs = "/tmp/orvane_browse_bench_prefs_" + std::to_string(getpid());
  std::string dir = "/tmp/orvane_browse_bench_" + std::to_string(getpid());
  FSSpec folder;
  std::vector<FSSpec> files;
  bool ok = false;
  Folder() {
    SetFrontEnd(screen.get());
    setenv("XDG_CONFIG_HOME", prefs.c_str(), 1);
    PrefsFSpec = FSSpec{};
    Setdefaultsettings();
    Savesettings();
    Startup();
    fs::create_directories(dir);
    if (!Newpicwindow("bench", kSide, kSide)) return;
    PicInfo* p = Info;
    for (int i = 1; i <= kFiles; ++i) {
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char((x * i + y) & 0xFF);
      FSSpec s;
      FSSpecFromPath(dir + "/scan" + std::to_string(i) + ".tif", &s);
      FSpCreate(&s, FOUR_CHAR("Orvn"), FOUR_CHAR("TIFF"), smSystemScript);
      Info = p;
      if (!Writetifffile(s, 0, 0, false)) return;
      files.push_back(s);
    }
    Getridofwindow(p);
    FSSpecFromPath(dir, &folder);
    ok = true;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::remove_all(prefs, ec);
  }
};

Folder& folder() {
  static Folder f;
  SetFrontEnd(f.screen.get());  // whatever front end a benchmark in between set
  return f;
}

void BM_BrowseHundredTiffs(benchmark::State& state) {
  Folder& f = folder();
  if (!f.ok) {
    state.SkipWithError("the folder could not be made");
    return;
  }
  for (auto _ : state) {
    Numbrrecords = 0;
    BrFolderSpec = f.folder;
    NoBrowseDlog = true;
    Browseorv();
    NoBrowseDlog = false;
    state.PauseTiming();
    if (Numbrrecords != kFiles) state.SkipWithError("not every file was browsed");
    if (Npics > 0) Getridofwindow(Info);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * SInt64(kFiles) * kSide * kSide);
}
BENCHMARK(BM_BrowseHundredTiffs)->Unit(benchmark::kMillisecond);

// The yardstick: every byte of the hundred files read once.
void BM_ReadHundredTiffsBytes(benchmark::State& state) {
  Folder& f = folder();
  if (!f.ok) {
    state.SkipWithError("the folder could not be made");
    return;
  }
  std::vector<char> buffer;
  for (auto _ : state) {
    for (const FSSpec& s : f.files) {
      SInt16 ref = 0;
      if (FSpOpenDF(&s, fsRdPerm, &ref) != noErr) continue;
      SInt32 n = 0;
      GetEOF(ref, &n);
      buffer.resize(size_t(n));
      FSRead(ref, &n, buffer.data());
      FSClose(ref);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * SInt64(kFiles) * kSide * kSide);
}
BENCHMARK(BM_ReadHundredTiffsBytes)->Unit(benchmark::kMillisecond);

}  // namespace

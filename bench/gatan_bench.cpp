// File > Open of a 1,024 x 1,024 16-bit DigitalMicrograph 3 file, whole:
// identification, the tag tree with its preview, the import with its
// rescaling, the calibration and the window. Against one read of the
// file's bytes; the counter read_ratio is the open's time over the read's.
// And Dump All Parameters of a file of a thousand tags, as instruments
// write them: the listing's window with every line.
#include "bench/readerbench.h"
#include "importers/gatan/gatan.h"
#include "importers/testing/gatangen.h"

namespace {

const std::vector<uint8_t>& scan() {
  static const std::vector<uint8_t> b = [] {
    gatangen::Image im;
    im.width = im.height = 1024;
    im.step = 0.03;
    return gatangen::Make(im);
  }();
  return b;
}

Readerbench& program() {
  static Readerbench p("scan.dm3", scan(), true);
  return p;
}

// The record holding the scan again, whatever file the dump below left it.
Readerbench& scanprogram() {
  Readerbench& p = program();
  if (p.path != p.dir + "/scan.dm3") p.use("scan.dm3", scan());
  return p;
}

void BM_OpenGatan1024(benchmark::State& state) { scanprogram().run(state, 1); }
BENCHMARK(BM_OpenGatan1024)->Unit(benchmark::kMillisecond);

void BM_ReadGatanBytes(benchmark::State& state) { scanprogram().read(state); }
BENCHMARK(BM_ReadGatanBytes)->Unit(benchmark::kMillisecond);

void BM_DumpGatanParameters(benchmark::State& state) {
  gatangen::Image im;
  im.width = im.height = 64;
  std::vector<gatangen::Node> tree = gatangen::Imagetree(im);
  const gatangen::Order order;
  std::vector<gatangen::Node> tags;
  for (int i = 0; i < 1000; ++i) tags.push_back(gatangen::Simple(order, "Tag " + std::to_string(i), 7, i * 0.25));
  tree.push_back(gatangen::Group("Session Info", tags));
  Readerbench& p = program();
  p.use("tags.dm3", gatangen::Make(order, tree));
  p.resume();
  FSSpec spec;
  FSSpecFromPath(p.path, &spec);
  FileSpec = spec;
  SetAlertsAnsweredAtOnce(true);
  Doopen(FileSpec);
  if (Npics != 1) {
    SetAlertsAnsweredAtOnce(false);
    return state.SkipWithError("the file did not open");
  }
  PicInfo* image = Info;
  for (auto _ : state) {
    Info = image;
    Dogatanparamdump();
    state.PauseTiming();
    if (Textinforec* t = Textinfoof(Textwindow[Ntextwindows]); t && t != SessionLogInfo) {
      t->Changed = false;
      Closetextwindow(Textwindow[Ntextwindows]);
    }
    state.ResumeTiming();
  }
  Closebenchwindows();
  SetAlertsAnsweredAtOnce(false);
}
BENCHMARK(BM_DumpGatanParameters)->Unit(benchmark::kMillisecond);

}  // namespace

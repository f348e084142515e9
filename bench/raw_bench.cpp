// Camera raw frames of 12 megapixels (4,000 x 3,000 photosites): the
// Huffman decoding of a 14-bit lossless NEF frame against one pass over the
// same coded bytes (counter pass_ratio), the demosaicing and interpolation
// against one pass writing the three output planes (pass_ratio), and the
// whole File > Open of the frame against one read of the file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/demosaic.h"
#include "astro/rawdecode.h"
#include "astro/rawplanes.h"
#include "astro/testing/rawgen.h"
#include "bench/readerbench.h"
#include "fileio/tiff/tifftags.h"

namespace {

constexpr int kW = 4000, kH = 3000;

const rawgen::Nef& frame() {
  static const rawgen::Nef n = [] {
    rawgen::Nef f;
    f.width = kW;
    f.height = kH;
    // A sky with a gentle gradient and a little noise of every colour.
    f.value = [](int r, int c) { return 600 + r / 8 + (c % 2) * 150 + ((r * 7919 + c * 104729) % 23); };
    return f;
  }();
  return n;
}
const rawgen::Bytes& coded() {
  static const rawgen::Bytes b = [] {
    const int vp[4] = {100, 200, 300, 400};
    return rawgen::Encode(rawgen::Nef14table(), kW, kH, frame().value, [](int r, int c) { return 2 * (r & 1) + (c & 1); },
                          vp);
  }();
  return b;
}

double passOver(const rawgen::Bytes& b) {
  UInt32 sum = 0;
  for (const UInt8 v : b) sum = sum * 31 + v;
  return sum;
}

void BM_DecodeNef12MP(benchmark::State& state) {
  const rawgen::Bytes& b = coded();
  std::vector<SInt16> out(size_t(kW) * kH);
  OpeningNEF = true;
  Nikond = 7100;
  double passTotal = 0;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(passOver(b));
    passTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Filldecodearrays(kNef14Counts, kNef14Values);
    Makehuffdecoder();
    const SInt16 vp[4] = {100, 200, 300, 400};
    std::memcpy(Vpred, vp, sizeof vp);
    for (SInt16 i = 0; i <= 16384; ++i) Nefcurve[i] = i;
    Setrawdata(b.data(), SInt32(b.size()));
    Preparehuffrows();
    for (SInt32 r = 0; r < kH; ++r) Decodehuffrow(r, kW, out.data() + size_t(r) * kW);
    benchmark::DoNotOptimize(out.data());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  Setrawdata(nullptr, 0);
  OpeningNEF = false;
  if (out[size_t(kW) * 5 + 7] != frame().value(5, 7)) state.SkipWithError("decoded a wrong value");
  state.SetItemsProcessed(state.iterations() * SInt64(kW) * kH);
  if (state.iterations() > 0) state.counters["pass_ratio"] = total / double(state.iterations()) / (passTotal / 3);
}
BENCHMARK(BM_DecodeNef12MP)->Unit(benchmark::kMillisecond);

// LibRaw's unpack of the frame, as its dcraw emulator times it (the decoding
// alone, from a file already in memory).
void BM_LibrawUnpackNef12MP(benchmark::State& state) {
  const char* emu = "/usr/bin/dcraw_emu";
  if (!std::filesystem::exists(emu)) {
    state.SkipWithError("no LibRaw (libraw-bin)");
    return;
  }
  rawgen::Nef f = frame();
  f.bigEndian = true;  // the camera's own order, which LibRaw reads
  const std::string dir = std::filesystem::temp_directory_path() / ("orvane_libraw_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/DSC_0002.NEF", report = dir + "/timing.txt";
  {
    const rawgen::Bytes b = rawgen::Make(f);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  const std::string cmd = std::string(emu) + " -timing -disinterp -4 -mem -Z " + dir + "/out.ppm " + path + " >" + report +
                          " 2>&1";
  for (auto _ : state) {
    double ms = -1;
    if (std::system(cmd.c_str()) == 0) {
      std::ifstream in(report);
      for (std::string line; std::getline(in, line);)
        if (const size_t at = line.find("unpack():"); at != std::string::npos) ms = std::atof(line.c_str() + at + 9);
    }
    if (ms < 0) {
      state.SkipWithError("LibRaw gave no unpack time");
      break;
    }
    state.SetIterationTime(ms / 1000);
  }
  std::filesystem::remove_all(dir);
  state.SetItemsProcessed(state.iterations() * SInt64(kW) * kH);
}
BENCHMARK(BM_LibrawUnpackNef12MP)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

Readerbench& program() {
  static Readerbench p("DSC_0001.NEF", rawgen::Make(frame()));
  return p;
}

// The demosaicing of the 12 MP mosaic against one pass writing planeBytes
// output bytes; pass_ratio is the one's time over the other's.
void demosaicAgainstPass(benchmark::State& state, size_t planeBytes, bool (*demosaic)(SInt32, SInt32)) {
  program();
  OpeningNEF = true;
  Nikond = 7100;
  Setupmosaicarrays(kW, kH);
  for (SInt32 r = 0; r < kH; ++r)
    for (SInt32 c = 0; c < kW; ++c) Mosaic.at(r, c) = SInt16(frame().value(r, c));
  std::vector<UInt8> planes(planeBytes);
  double passTotal = 0;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t k = 0; k < planes.size(); ++k) planes[k] = UInt8(k);
    benchmark::DoNotOptimize(planes.data());
    passTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = demosaic(kW, kH);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    if (!ok) state.SkipWithError("no stack");
    Closebenchimages();
    state.ResumeTiming();
  }
  OpeningNEF = false;
  state.SetItemsProcessed(state.iterations() * SInt64(kW) * kH);
  if (state.iterations() > 0) state.counters["pass_ratio"] = total / double(state.iterations()) / (passTotal / 3);
}

void BM_DemosaicFullSize12MP(benchmark::State& state) {
  demosaicAgainstPass(state, size_t(kW) * kH * 3, Demosaicfull);
}
BENCHMARK(BM_DemosaicFullSize12MP)->Unit(benchmark::kMillisecond);

// Half size: one RGB pixel of each 2 x 2 cell, against one pass writing the
// three quarter-size planes.
void BM_DemosaicHalfSize12MP(benchmark::State& state) {
  demosaicAgainstPass(state, size_t(kW / 2) * (kH / 2) * 3, Demosaicathalfsize);
}
BENCHMARK(BM_DemosaicHalfSize12MP)->Unit(benchmark::kMillisecond);

void BM_OpenNef12MP(benchmark::State& state) { program().run(state, 1); }
BENCHMARK(BM_OpenNef12MP)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

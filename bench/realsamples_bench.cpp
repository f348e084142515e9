// File > Open of every real sample file beside the source tree (when
// present), found in the folder at run time: each as a user's first open has
// it (start-up's settings, levelling included; alerts given their default at
// once), whatever it opens as (images, stacks, curves), beside one read of
// its bytes (BM_ReadSample, and the open's counter read_ratio). The files
// stay where they are, so that a reader finds the files it reads beside them.
// Samples that File > Open refuses by design are not rows (the table below
// says why); a MATRIX parameter file's row opens the image file it belongs
// to, as the refusal of the parameter file itself tells a user to. Any other
// sample that opens nothing fails its row, and with it the run.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/readerbench.h"
#include "importers/testing/samplesdir.h"

namespace {

// The bytes the readers' program starts from; each sample is then opened
// from the samples folder itself.
Readerbench& program() { return Readerbench::programWith("start.bin", std::vector<uint8_t>(16, 0), true); }

void Opensample(benchmark::State& state, const std::string& path) {
  Readerbench& p = program();
  if (!p.useFile(path)) {
    state.SkipWithError("the sample is not there");
    return;
  }
  p.runAnything(state);
}

void Readsample(benchmark::State& state, const std::string& path) {
  Readerbench& p = program();
  if (!p.useFile(path)) {
    state.SkipWithError("the sample is not there");
    return;
  }
  p.read(state);
}

// What File > Open refuses with a message by design: no images in the file,
// or a form the readers leave out (README, "What Orvane does not do").
const char* const kRefusedByDesign[][2] = {
    {"bmp_rgb24.bmp", "a 24-bit bitmap"},
    {"asylum_forcecurve.ibw", "a force curve, no image"},
    {"jpk_force-save-example.jpk-force", "a force curve, no image"},
    {"nanoscope_forcecurve_TAP525.001", "a force curve, no image"},
    {"rhk_test_iv.SM4", "spectra, no image"},
    {"rhk_V_map1_0080.sm4", "spectra, no image"},
    {"nanonis_bias_spectroscopy.dat", "Nanonis spectra"},
    {"nanonis_sts_generic_5e.dat", "Nanonis spectra"},
    {"nanonis_grid_lockin.3ds", "a Nanonis grid of spectra"},
    {"fits_galsim_test_cubeI.fits", "a FITS cube (3-D data)"},
    {"stl_Star_ascii.stl", "a text STL file"},
    {"dicom_ExplVR_BigEnd.dcm", "DICOM, read through File > Import"},
    {"dicom_rtdose.dcm", "DICOM, read through File > Import"},
    {"di_corrupted.di", "a damaged file"},
};

bool refusedByDesign(const std::string& name) {
  for (const auto& r : kRefusedByDesign)
    if (name == r[0]) return true;
  return false;
}

// The image file of a MATRIX parameter file ("<run>_0001.mtrx"): the first
// "<run>--<scan>.Z_mtrx" beside it; empty when there is none.
std::string matrixImage(const std::string& name, const std::vector<std::string>& names) {
  const size_t at = name.rfind('_');
  if (name.size() < 5 || name.compare(name.size() - 5, 5, ".mtrx") != 0 || at == std::string::npos) return "";
  const std::string run = name.substr(0, at) + "--";
  for (const std::string& n : names)
    if (n.rfind(run, 0) == 0 && n.size() > 7 && n.compare(n.size() - 7, 7, ".Z_mtrx") == 0) return n;
  return "";
}

bool Registersamples() {
  const std::string dir = Samplesdir();
  if (dir.empty()) return false;
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name == "README.md" || name == "peer-readings.txt" || refusedByDesign(name)) continue;
    const std::string path = dir + name;
    const std::string image = matrixImage(name, names);
    if (!image.empty())
      benchmark::RegisterBenchmark(("BM_OpenSample/" + name + ">" + image).c_str(), Opensample, dir + image)
          ->Unit(benchmark::kMillisecond);
    else
      benchmark::RegisterBenchmark(("BM_OpenSample/" + name).c_str(), Opensample, path)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_ReadSample/" + name).c_str(), Readsample, path)->Unit(benchmark::kMillisecond);
  }
  return true;
}

[[maybe_unused]] const bool kRegistered = Registersamples();

}  // namespace

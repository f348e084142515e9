// Older Omicron SPM scans as File > Open reads them, on any bytes: the
// input's first byte chooses the settings (bit 0 spectra loaded, bit 1 the
// second image of a scan with spectra, bit 2 the friction file opened);
// the next 600 bytes are the parameter file, the rest the data file and,
// again, the spectroscopy file of the same scan.
#include <unistd.h>

#include <fstream>
#include <string>

#include "fuzz/fuzzprogram.h"
#include "fileio/identify/identify.h"
#include "plots/stsservices.h"
#include "text/logcontext.h"

namespace {

void save(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program("_ta1.dat");
  static const std::string stem = program.path.substr(0, program.path.size() - 8);
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  const size_t param = std::min<size_t>(size - 1, 600);
  const uint8_t* rest = data + 1 + param;
  const size_t restSize = size - 1 - param;
  save(stem + "_tp1.dat", data + 1, param);
  save(stem + "_ts1.dat", rest, restSize);
  save(stem + "_tb1.dat", rest, restSize);
  FSSpec spec;
  if (!program.write(rest, restSize, spec)) return 0;
  if (flags & 4) FSSpecFromPath(stem + "_tb1.dat", &spec);
  AutoLoadSTS = flags & 1;
  LoadSecondImage = flags & 2;
  FileSpec = spec;
  try {
    Openorvimage();
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  for (const char* s : {"_tp1.dat", "_ts1.dat", "_tb1.dat"}) unlink((stem + s).c_str());
  return 0;
}

// Omicron MATRIX data files as File > Open reads them, on any bytes: the
// frame sizes, the double-width import, the forward and backward images
// cut from it, and the session's parameter file beside it. The input's
// first two bytes (little-endian) give the length of the data file; the
// rest of the input is the parameter file.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "fuzz/fuzzprogram.h"
#include "fileio/identify/identify.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program("--1_1.Z_mtrx");
  static const std::string params = program.path.substr(0, program.path.size() - 12) + "_0001.mtrx";
  if (size < 2) return 0;
  const size_t n = std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8));
  {
    std::ofstream out(params, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 2 + n), std::streamsize(size - 2 - n));
  }
  FSSpec spec;
  if (!program.write(data + 2, n, spec)) return 0;
  FileSpec = spec;
  try {
    Openorvimage();
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  unlink(params.c_str());
  return 0;
}

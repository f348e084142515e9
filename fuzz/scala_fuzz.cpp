// Omicron SCALA scans as File > Open reads them, on any bytes. The input is
// cut into the scan's files: a 16-bit big-endian length and that many bytes
// of parameter text, a second length and the data file ".tf0", and the rest
// as both spectra files (".sf0" and ".cs0"). The partner option is on, so
// that a pair is tried whenever the text names one.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "fuzz/fuzzprogram.h"
#include "fileio/identify/identify.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace {

void put(const std::string& path, const uint8_t* p, size_t n) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (n) out.write(reinterpret_cast<const char*>(p), std::streamsize(n));
}

size_t take(const uint8_t*& data, size_t& size) {
  if (size < 2) return 0;
  const size_t n = std::min<size_t>((size_t(data[0]) << 8) | data[1], size - 2);
  data += 2;
  size -= 2;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A folder of its own, so that the scan's files have the names the text gives.
  static const bool folder = mkdir(("/tmp/orvane_fuzz_" + std::to_string(getpid()) + "_scala").c_str(), 0700) == 0;
  (void)folder;
  static Fuzzprogram program("_scala/scan.tf0");
  const std::string stem = program.path.substr(0, program.path.size() - 4);
  const size_t parLength = take(data, size);
  put(stem + ".par", data, parLength);
  data += parLength;
  size -= parLength;
  const size_t dataLength = take(data, size);
  FSSpec spec;
  if (!program.write(data, dataLength, spec)) return 0;
  data += dataLength;
  size -= dataLength;
  put(stem + ".sf0", data, size);
  put(stem + ".cs0", data, size);
  put(stem + ".tb0", data, size);
  FileSpec = spec;
  OmFwdOpensBack = AutoLoadSTS = true;
  try {
    Openorvimage();
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  for (const char* s : {".par", ".sf0", ".cs0", ".tb0"}) unlink((stem + s).c_str());
  return 0;
}

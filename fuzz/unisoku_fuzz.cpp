// Unisoku scans as File > Open reads them, on any bytes as the parameter
// file beside a data file of 64 x 64 pixels: its lookups, the size and
// dimension checks and the import.
#include <fstream>
#include <string>

#include "fuzz/fuzzprogram.h"
#include "fileio/identify/identify.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".HDR");
  static const std::string dataPath = program.path.substr(0, program.path.size() - 3) + "0001.dat";
  static const bool written = [] {
    std::ofstream(dataPath, std::ios::binary).write(std::string(64 * 64 * 2, '\x11').data(), 64 * 64 * 2);
    return true;
  }();
  (void)written;
  FSSpec header, spec;
  if (!program.write(data, size, header)) return 0;
  if (FSSpecFromPath(dataPath, &spec) != noErr) return 0;
  FileSpec = spec;
  try {
    Openorvimage();
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

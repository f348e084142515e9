// FTIR data cubes as File > Open reads them, on any bytes: the size at 24
// and 26, the whole planes after the header, the stack of planes and the
// spectra. The identification's first four bytes (0, 0x72, 0x47, 0) are
// written into every input; a metadata file with a range stands beside it.
#include <fstream>
#include <string>
#include <vector>

#include "fileio/identify/identify.h"
#include "fuzz/fuzzprogram.h"
#include "importers/testing/picturegen.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".cub");
  static const bool metadata = [] {
    const std::string bsp = program.path.substr(0, program.path.size() - 4) + ".bsp";
    bingen::Save(bsp, picturegen::Ftirmetadata("4000", "1000"));
    return true;
  }();
  (void)metadata;
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() < 4) bytes.resize(4, 0);
  bytes[0] = 0;
  bytes[1] = 0x72;
  bytes[2] = 0x47;
  bytes[3] = 0;
  FSSpec spec;
  if (!program.write(bytes.data(), bytes.size(), spec)) return 0;
  FileSpec = spec;
  try {
    Openorvimage();
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

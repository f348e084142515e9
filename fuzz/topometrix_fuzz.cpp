// TopoMetrix files as File > Open reads them, on any bytes: the preamble's
// version and data offset, both parameter blocks and the import.
#include <filesystem>

#include "fuzz/fuzzprogram.h"
#include "fileio/identify/identify.h"
#include "fileio/open/channels.h"
#include "text/logcontext.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".tfr");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  // Odd-sized inputs stack the images of a file, even ones stagger them.
  AutoStackSPM = size % 2 == 1;
  FileSpec = spec;
  try {
    Openorvimage();
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  AutoStackSPM = false;
  return 0;
}

// SDF files as File > Open reads them, on any bytes: the open's own steps
// (the file's size and kind, which the text import of the numbers reads),
// the identification, the reader's header checks and each image's import.
#include "fuzz/fuzzprogram.h"
#include "fileio/open/open.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".sdf");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  try {
    Doopen(spec);
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

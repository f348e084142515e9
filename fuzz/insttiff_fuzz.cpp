// Instrument TIFF files as File > Open reads them, on any bytes: the
// quiet look at the first directory that picks the instrument (Leica TCS,
// LEO SEM, Noran Vantage, JEOL 7001F, JEOL SPM), the TIFF open of the
// pixels and the instrument's parameter text, block or data bar. The
// ".tif" suffix sends every input through the TIFF branch of the open.
#include <string>

#include "fileio/open/open.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".tif");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  try {
    Doopen(spec);
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

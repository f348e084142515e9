// RHK SM2 files as File > Open reads them, on any bytes: the walk along the chain
// of text page headers, each image page's import and each line page's plot
// windows.
#include "fuzz/fuzzprogram.h"
#include "fileio/identify/identify.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".sm2");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  FileSpec = spec;
  try {
    Openorvimage();
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

// NanoScope force-curve files as File > Open reads them, on any bytes: the
// identification sends a "\*Force file list" header to the curve reader.
#include "fuzz/fuzzprogram.h"
#include "fileio/identify/identify.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".001");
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

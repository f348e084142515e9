// NT-MDT files as File > Open reads them, on any bytes: the file header,
// the walk over the chain of frames, each image frame's import and each
// force-curve frame's plots and curve windows.
#include "fuzz/fuzzprogram.h"
#include "fileio/identify/identify.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".mdt");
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

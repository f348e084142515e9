// The TIFF reader as File > Open runs it, on any bytes: header, directories,
// the private header, the colour map, the footer and the pixels.
#include "fuzz/fuzzprogram.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".tif");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  FileSpec = spec;
  Whattoopen = 2;
  try {
    Openfile(spec);
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

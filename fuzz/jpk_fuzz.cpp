// JPK TIFF files as File > Open reads them, on any bytes: the directories,
// the parameter records, the default slots and each channel's import. The
// ".jpk" suffix names the format, so every input reaches the reader.
#include <string>

#include "text/logcontext.h"
#include "fileio/identify/identify.h"
#include "fileio/open/channels.h"
#include "fuzz/fuzzprogram.h"
#include "importers/jpk.h"
#include "fileio/import/compensation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".jpk");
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

// Zeiss LSM files as File > Open reads them, on any bytes: the directories,
// the parameter block, the planes of every section and their stacks. The
// ".lsm" suffix sends every input to the identification, which hands TIFFs
// with the Zeiss tag to the reader.
#include <string>

#include "text/logcontext.h"
#include "fileio/identify/identify.h"
#include "fileio/open/channels.h"
#include "fuzz/fuzzprogram.h"
#include "importers/zeisslsm.h"
#include "fileio/import/compensation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".lsm");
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

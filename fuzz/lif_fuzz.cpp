// Leica LIF files as File > Open reads them, on any bytes: the description
// block, the XML tree, the memory blocks and each channel's import. The
// ".lif" suffix names the format, so every input reaches the reader.
#include <string>

#include "text/logcontext.h"
#include "fileio/identify/identify.h"
#include "fileio/open/channels.h"
#include "fuzz/fuzzprogram.h"
#include "importers/leicalif.h"
#include "fileio/import/compensation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".lif");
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

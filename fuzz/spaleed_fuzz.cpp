// SPA-LEED files as File > Open reads them, on any bytes: the scan's size
// and counts (".d2d"), or the spot profile's point count against the file,
// its values, the plot and its image (".d1d"). The input's first byte
// chooses which: even a scan, odd a profile; the rest is the file.
#include <string>
#include <vector>

#include "fileio/identify/identify.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram scan(".d2d");
  static Fuzzprogram profile(".d1d");
  if (size < 1) return 0;
  Fuzzprogram& program = data[0] & 1 ? profile : scan;
  FSSpec spec;
  if (!program.write(data + 1, size - 1, spec)) return 0;
  FileSpec = spec;
  try {
    Openorvimage();
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

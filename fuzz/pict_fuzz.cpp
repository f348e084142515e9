// PICT and PICS files as File > Open reads them, on any bytes: the first
// byte chooses the kind; a PICT file is the own header and a picture, a PICS
// file a resource map of 'PICT' resources, each drawn into a new window.
#include "fuzz/fuzzprogram.h"
#include "fileio/fileioglobals.h"
#include "fileio/pict/pict.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".pct");
  if (size < 1) return 0;
  FSSpec spec;
  if (!program.write(data + 1, size - 1, spec)) return 0;
  FileSpec = spec;
  try {
    if (data[0] & 1) Openpics(spec);
    else Openpict(spec, false);
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

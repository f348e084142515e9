// Wyko OPD files: the directory entries, their sizes and kinds, and the array, on any bytes. The reader is called as the open dispatch calls it.
#include "importers/wyko.h"
#include "state/activity.h"
#include "display/displayglobals.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formattable.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".wyko");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  FileSpec = spec;
  Filesize = SInt32(size);
  ORVwindow = true;
  Orvtoopen = 23;
  try {
    Openwykoimage();
  } catch (const ScriptExhausted&) {
  }
  ORVwindow = false;
  Orvtoopen = 0;
  program.reset();
  return 0;
}

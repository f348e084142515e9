// The four JEOL readers, the last byte choosing one: headers, comment lengths and the frames' places, on any bytes. The reader is called as the open dispatch calls it.
#include "importers/jeol.h"
#include "state/activity.h"
#include "display/displayglobals.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formattable.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".jeol");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  FileSpec = spec;
  Filesize = SInt32(size);
  ORVwindow = true;
  static const struct { SInt32 code; bool (*reader)(); } kReaders[] = {
      {12, Openjeolsemimage}, {1, Openjeolwinsemimage}, {40, Openjeoljsmimage}, {71, Openjsm35csemimage}};
  const auto& r = kReaders[size ? data[size - 1] % 4 : 0];
  Orvtoopen = r.code;
  try {
    r.reader();
  } catch (const ScriptExhausted&) {
  }
  ORVwindow = false;
  Orvtoopen = 0;
  program.reset();
  return 0;
}

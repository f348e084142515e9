// Gatan files as File > Open reads them, on any bytes: the identification,
// the tag tree of DigitalMicrograph files (or the older header and list),
// each image's import, and Dump All Parameters of what opened.
#include "fuzz/fuzzprogram.h"
#include "fileio/identify/identify.h"
#include "importers/gatan/gatan.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".dm3");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  FileSpec = spec;
  const SInt16 texts = Ntextwindows;
  try {
    Openorvimage();
    if (Info && Info != NoInfo && Info->OrvFormat == 13) Dogatanparamdump();
  } catch (const ScriptExhausted&) {
  }
  // The listing's window goes again with the images.
  while (Ntextwindows > texts) {
    if (Textinforec* t = Textinfoof(Textwindow[Ntextwindows])) t->Changed = false;
    if (Closetextwindow(Textwindow[Ntextwindows]) != 1) break;
  }
  program.reset();
  return 0;
}

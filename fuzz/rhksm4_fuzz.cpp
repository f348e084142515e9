// RHK XPM SM4 files as File > Open reads them, on any bytes: the object
// index in the header window, the page index entries, every page header
// and its strings, and each image page's import; then the parameter dump
// of the same bytes.
#include "fuzz/fuzzprogram.h"
#include "fileio/identify/identify.h"
#include "importers/rhksm4.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".sm4");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  FileSpec = spec;
  try {
    Openorvimage();
    FileSpec = spec;
    Dorhksm4paramdump();
  } catch (const ScriptExhausted&) {
  }
  // The dump's windows go again (the session log, if open, stays).
  for (SInt16 i = Ntextwindows; i >= 1; --i)
    if (Textwindow[i] && !(SessionLogInfo && Textwindow[i] == SessionLogInfo->Wptr)) Closetextwindow(Textwindow[i]);
  program.reset();
  return 0;
}

// The parameter dumps that read an image's own file again, on any bytes:
// the NanoScope and Nanotec header walks, the HIS frame comments and time
// stamps, and the Leica TCS directory walk and parameter block. The first
// byte chooses the dump (0 NanoScope, 1 Nanotec, 2 HIS, 3 Leica TCS); the
// rest is the file the front image (a three-slice stack) came from.
#include "display/newwindow.h"
#include "display/stacks.h"
#include "fuzz/fuzzprogram.h"
#include "spm/paramdump.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".dump");
  if (size < 1) return 0;
  FSSpec spec;
  if (!program.write(data + 1, size - 1, spec)) return 0;
  try {
    if (Newpicwindow("fuzz", 16, 8) && Makestackfromwindow() && Addslice(true) && Addslice(true)) {
      Info->SourceFile = spec;
      switch (data[0] % 4) {
        case 0: Dodiparamdump(); break;
        case 1: Donanotecparamdump(); break;
        case 2: Dohistimestampdump(); break;
        default: Doleicaparamdump(); break;
      }
    }
  } catch (const ScriptExhausted&) {
  }
  // The listings go again without the save question (the session log, if open, stays).
  for (SInt16 i = Ntextwindows; i >= 1; --i)
    if (Textwindow[i] && !(SessionLogInfo && Textwindow[i] == SessionLogInfo->Wptr)) {
      if (Textinforec* t = Textinfoof(Textwindow[i])) t->Changed = false;
      Closetextwindow(Textwindow[i]);
    }
  program.reset();
  return 0;
}

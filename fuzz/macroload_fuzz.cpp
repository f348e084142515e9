// Macro files from outside: any bytes load as a macro text. The load ends
// with a closed token stream inside the buffer, within every limit, and the
// Macros menu lists exactly the macros it registered.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzprogram.h"
#include "macro/files.h"
#include "macro/loader.h"
#include "state/macro.h"
#include "macro/tokens.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".txt");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  Loadmacrosfromfile(spec);
  if (Nmacros < 0 || Nmacros > MaxMacros) __builtin_trap();
  if (Macromenuh && CountMenuItems(Macromenuh) != 2 + Nmacros) __builtin_trap();
  if (Nsymbols > MaxSymbols || Topofstack > MaxMacroStackSize || Nglobals > Topofstack) __builtin_trap();
  if (Macrotext) __builtin_trap();  // the text lives only during the load
  if (Endmacros >= 0) {
    if (Endmacros >= kMacroBufBytes || Macrosp->Macrobuf[Endmacros] != DoneT) __builtin_trap();
    for (SInt16 i = 1; i <= Nmacros; ++i)
      if (Macrostart[i] < 0 || Macrostart[i] > Endmacros + 1) __builtin_trap();
  }
  program.reset();
  return 0;
}

// Any bytes as a macro text, loaded and then run, each of its first macros
// with a step budget: every run ends (no hang: loops, repeats and calls all
// count their steps), within the stack's bounds, and leaves the interpreter
// ready for the next run.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzprogram.h"
#include "macro/files.h"
#include "macro/interpreter.h"
#include "state/macro.h"
#include "macro/run.h"
#include "macro/tokens.h"
#include "text/textwindows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".txt");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  // Enough answers for the messages a run may show (each a Return).
  static const std::vector<ScriptAction> answers = [] {
    std::string s;
    for (int i = 0; i < 64; ++i) s += "key return\n";
    return ParseScript(s);
  }();
  program.screen->setScript(answers);
  Macrosteplimit = 20000;
  try {
    Loadmacrosfromfile(spec);
    for (SInt16 n = 1; n <= Nmacros && n <= 4; ++n) {
      Runmacro(n);
      if (Macro || Token != DoneT) __builtin_trap();
      if (Topofstack != Nglobals || Calldepth != 0 || Nestdepth != 0) __builtin_trap();
    }
  } catch (const ScriptExhausted&) {
    // More messages than answers: the harness's limit, not the program's.
    Macro = false;
  }
  while (Ntextwindows > 0) {
    if (Textinforec* t = Textinfoof(Textwindow[Ntextwindows])) t->Changed = false;
    if (Closetextwindow(Textwindow[Ntextwindows]) != 1) break;
  }
  program.reset();
  return 0;
}

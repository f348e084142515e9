// Text files from outside opened in a text window: any bytes, any line ends
// or none, any length. The window never holds more than a text window can,
// and the line-end conversions keep it within that limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzprogram.h"
#include "text/textfiles.h"
#include "text/textwindows.h"

namespace {

std::string windowText() {
  if (!TextInfo || !TextInfo->hTE || !(**TextInfo->hTE).hText) return {};
  return std::string(*(**TextInfo->hTE).hText, size_t((**TextInfo->hTE).teLength));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".txt");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  const SInt16 before = Ntextwindows;
  if (Opentextfile(spec)) {
    if (Ntextwindows != before + 1 || !TextInfo) __builtin_trap();
    if (SInt32(windowText().size()) > kMaxTextLength) __builtin_trap();
    Translatemactopc();
    if (SInt32(windowText().size()) > kMaxTextLength) __builtin_trap();
    Translatepctomac();
    Translateunixtomac();
    if (windowText().find('\n') != std::string::npos) __builtin_trap();
    Translatemactounix();
    if (windowText().find('\r') != std::string::npos) __builtin_trap();
    (void)Findintext(windowText(), "a", 0);
  } else if (Ntextwindows != before) {
    __builtin_trap();  // no half-made window
  }
  while (Ntextwindows > 0) {
    if (Textinforec* t = Textinfoof(Textwindow[Ntextwindows])) t->Changed = false;
    if (Closetextwindow(Textwindow[Ntextwindows]) != 1) break;
  }
  program.reset();
  return 0;
}

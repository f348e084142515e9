#include "macro/run.h"

#include <cstring>

#include "base/fspecs.h"
#include "display/displayglobals.h"
#include "display/selection.h"
#include "display/selections.h"
#include "fileio/fileioglobals.h"
#include "macro/commands/commands.h"
#include "macro/interpreter.h"
#include "macro/loader.h"
#include "macro/tokens.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"

namespace {

// The name of macro n as its header writes it: the string before its start.
Str255 macroName(SInt16 n) {
  const SInt32 end = Macrostart[n] - 1;  // the name's 0 byte
  SInt32 b = end - 1;
  // A name holds no line end, so the first StringLiteral byte before it is its kind byte.
  while (b >= 0 && Macrosp->Macrobuf[b] != StringLiteral) --b;
  if (b < 0 || end <= b) return Str255();
  return Str255(std::string_view(reinterpret_cast<const char*>(Macrosp->Macrobuf + b + 1), size_t(end - b - 1)));
}

}  // namespace

void Runmacro(SInt16 n) {
  if (!Macrosp || n < 1 || n > Nmacros || Macro) return;
  const SInt32 start = Macrostart[n];
  Token = NullT;
  Pc = Savepc = Pcstart = Runlinestart = start;
  Topofstack = Nglobals;
  std::memset(Macroorprocname, ' ', 12);
  Localstrings = false;
  Loopcount = 0;
  Optionpending = false;
  Nextcheckticks = TickCount() + 15;
  Lastpollticks = 0;
  Macroupdatesoff = false;
  Nestdepth = Calldepth = 0;
  Macrosteps = 0;
  DefaultFSpec = Emptyfspec;
  Resetmacrosaves();
  Resetplotcommands();
  Runningmacroname = macroName(n);
  Macro = true;
  PicInfo* const before = Info;
  Gettoken();
  Localsection();
  Docompound();
  // What the run leaves: the image it made in front, no empty selection,
  // a pending operation finished and the selection drawn anew.
  if (Info != before && Info != NoInfo && Info->Wptr) SelectWindow(Info->Wptr);
  if (Info != NoInfo) {
    const Rect& r = Info->RoiRect;
    if (r.right - r.left <= 0 || r.bottom - r.top <= 0) Killroi();
    if (Info->RoiShowing && !(OpPending && Currentop == 4)) {
      Killroi();
      Restoreroi();
    }
  }
  Macro = false;
  Macroupdatesoff = false;
  if (Topofstack > Nglobals) Freestringvars(SInt16(Nglobals + 1), Topofstack);
  Topofstack = Nglobals;
  Token = DoneT;
}

void Runkeymacro(UInt8 ch, UInt8 keycode) {
  if (ch == 0) return;
  if (ch >= 'A' && ch <= 'Z') ch = UInt8(ch - 'A' + 'a');
  if (ch == 16) {
    static const UInt8 codes[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113};
    for (int i = 0; i < 15; ++i)
      if (codes[i] == keycode) ch = UInt8('A' + i);
  }
  Macrokeyexists = false;
  for (SInt16 i = 1; i <= Nmacros; ++i) {
    if (UInt8(Macrokey[i]) == ch) {
      Macrokeyexists = true;
      Runmacro(i);
      return;
    }
  }
}

// The macro procedures of the cell analyses, registered here beside their
// menu commands (macro/registered.h).
#include <algorithm>

#include "cells/karyotype.h"
#include "cells/straighten.h"
#include "macro/commands/commands.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "macro/registered.h"

namespace {

SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32768, 32767)); }

}  // namespace

// straightencu(x1, y1, x2, y2): the ends in place of clicks.
void Straightenmacro() {
  Getlparen();
  const SInt16 x1 = clamp16(Getinteger());
  Getcomma();
  const SInt16 y1 = clamp16(Getinteger());
  Getcomma();
  const SInt16 x2 = clamp16(Getinteger());
  Getcomma();
  const SInt16 y2 = clamp16(Getinteger());
  Getrparen();
  if (Token != DoneT && Needimage()) Straightenobjcoords(x1, y1, x2, y2);
}
ORVANE_MACRO_COMMAND(straightencu, Straightenmacro);

// karyotype: the menu item's run, without its dialog.
void Karyotypemacro() {
  if (Needimage()) Displaykaryotype();
}
ORVANE_MACRO_COMMAND(karyotype, Karyotypemacro);

// The text window a parameter dump writes into, and the rules every dump
// keeps: Monaco 9 while it writes, the font put back however it ends, the
// size limit and Command-period, and the insertion point at the start.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

// Monaco 9 for the windows made while it lives; the font and size before
// it come back when it goes.
struct Dumpfont {
  SInt16 font, size;
  Dumpfont();
  ~Dumpfont();
  Dumpfont(const Dumpfont&) = delete;
  Dumpfont& operator=(const Dumpfont&) = delete;
};

// A new text window of that title and size; false when none could be made.
bool Opendumpwindow(const Str255& title, SInt16 width, SInt16 height);
// The height of the taller dump windows: three quarters of the screen.
SInt16 Dumpheight();
// Characters in the current text window.
SInt32 Dumplength();
// Past the dump limit: an empty line, the text and an empty line; true then.
bool Dumpfull(const char* text);
// Command-period held: an empty line and "Aborted"; true then.
bool Dumpstopped();
// The insertion point at the start and the window marked changed or not.
void Enddump(bool changed);
// "Error reading <what> from file "name"." for the source file's name.
void Dumpreaderror(const char* what, const Str63& name);

// The loader: reads a pre-scanned macro text token by token into the token
// buffer, declaring macros (with their menu items and keys), procedures,
// functions and global variables on the way.
#pragma once
#include "state/macro.h"

// The position at which the next token byte is written.
inline SInt32 Tokenindex = 0;
// Past this position the token buffer counts as full.
constexpr SInt32 kTokenbufferFull = 29744;

void Tokenizemacrotext();
void Declaremacro();
void Declareprocedure();
void Declarefunction();
void Globalsection();
void Declareglobals();
void Addsymbol();
void Getdecltoken();
void Putsymbolindex(SInt16 index);
void Putreal(single value);
void Putstring();
// Frees the texts of variable-stack entries first .. last (nil ones skipped).
void Freestringvars(SInt16 first, SInt16 last);
// A string text of its own for a variable: a Str255 in a handle; nil when
// there is no memory.
Handle Newstringtext(const Str255& s);
// The text a string variable's handle holds.
Str255 Stringtext(Handle h);
void Setstringtext(Handle h, const Str255& s);
// The key a macro's name binds: a-z or any other character after the first
// "[", "A" to "O" for F1 to F15, 0 for none.
char Macrokeyofname(const Str255& name);

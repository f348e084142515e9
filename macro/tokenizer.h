// The pre-scan that checks and normalises a macro text in place, and the
// tokenizer that reads it one token at a time for the loader.
#pragma once
#include "state/macro.h"

// Lower-cases the text of Macrotext (0 .. Endmacros) outside quotes, blanks
// its comments and checks its quotes and comments; false after a fault was
// reported.
bool Prescanmacros();
// The next token of Macrotext at Pc: Token and, by kind, Tokenstr,
// Tokensymbol, Symboltableloc, Macrocommand, Tokenloc. Nothing once DoneT.
void Gettexttoken();
void Putbacktexttoken();
// Tokensymbol looked up in the symbol table.
void Lookupsymbol();
// 1 plus the line ends of Macrotext at 0 .. Pc; Loadlinestart becomes the last.
SInt16 Sourcelinenumber();
// The source line after Loadlinestart, as messages show it: CR << text >>.
Str255 Getsourceline();
// Reports a load error with its line and ends the load (Token := DoneT);
// only the first error of a load is reported.
void Loaderror(const Str255& message);
// Writes the current token's kind to the session log (a trace of the tokenizer).
void Sessionlogtoken();

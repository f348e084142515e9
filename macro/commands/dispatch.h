// Where the interpreter hands over to the predefined vocabulary: procedures
// (Docommand), numeric functions (Numericfunction) and arrays (Arrayvalue,
// Arrayassign). Each reads its own arguments from the token stream with the
// interpreter's readers (Getinteger, Getreal, Getstringexpr, Gettextlist,
// Getlparen ...) and reports failures through Macroerror.
#pragma once
#include "state/macro.h"

// The statement names the predefined procedure whose code is in Macrocommand;
// the stream stands right after the name.
void Docommand();
// The value of the predefined numeric function whose code is in Macrocommand.
double Numericfunction();
// An element of the predefined array whose code is in Macrocommand (the
// stream stands after its name, before "[").
double Arrayvalue();
// The assignment statement to an element of that array.
void Arrayassign();
// A variable argument: the next token must name a numeric variable; its entry.
SInt16 Getvarref();

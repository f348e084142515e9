// The interpreter's run-time state and the entry points of its parts: the
// token reader and error report, expressions, string functions and text
// lists, statements, user routines. The interpreter runs a macro straight
// from its token stream; every reader and statement returns at once when
// Token is DoneT, the stop value.
#pragma once
#include "display/displayglobals.h"  // Macroupdatesoff
#include "state/macro.h"

// ---------------------------------------------------------------- reader state
inline SInt16 Tokenstackloc = 0;  // variable-stack entry of the current variable
inline SInt32 Runlinestart = 0;   // token position of the start of the current line
inline SInt32 Pcstart = 0;        // where the running macro's or routine's text starts
inline SInt32 Errorpc = 0;
// Where the next error lies when it is not the token just read (an operator
// whose operands have been read past); -1 for the token just read.
inline SInt32 Errorat = -1;
// Statements or passes since the last stop poll; shared by all loops of a run.
inline SInt32 Loopcount = 0;
// Texts were allocated by the current activation (string arguments, locals, result).
inline bool Localstrings = false;
// Set by setoption; the next procedure, string function or call consumes it.
inline bool Optionpending = false;
inline UInt32 Nextcheckticks = 0;
// The tick count of the last stop poll that asked the keyboard.
inline UInt32 Lastpollticks = 0;
// Nesting of expressions, statements and calls; a run that nests deeper
// than the machine's stack allows is stopped with a message.
inline SInt32 Nestdepth = 0;
inline SInt32 Calldepth = 0;
constexpr SInt32 kMaxNestdepth = 2000;
constexpr SInt32 kMaxCalldepth = 500;
// Steps (loop passes, statements of repeat bodies, calls) of the run; when
// Macrosteplimit is not 0 a run that takes more steps is stopped quietly.
inline SInt64 Macrosteps = 0;
inline SInt64 Macrosteplimit = 0;
// The name of the macro that runs, as its header writes it.
inline Str255 Runningmacroname;

// ---------------------------------------------------------------- token reader and errors
void Gettoken();
void Putbacktoken();
void Findvariable();
Str255 Tokentext();
// Reports a run-time error in alert 900 and stops the run (once per run).
void Macroerror(const Str255& message);
void Getlparen();
void Getrparen();
void Getcomma();
// The text of a string variable's entry ("Deallocated String" once freed).
Str255 Variabletext(SInt16 entry);

// ---------------------------------------------------------------- expressions
double Getexpression();
double Getreal();
SInt32 Getinteger();
// A command's arguments "(" a1, a2, ... ")": n integers, n reals, or n
// expressions. False when reading failed (the run is then stopped).
bool Getintegers(SInt32* out, int n);
bool Getreals(double* out, int n);
bool Getexpressions(double* out, int n);
void Checkboolean(double value);
bool Getboolean();
Str255 Getstringexpr();
double Stringvalue(Str255& s);

// ---------------------------------------------------------------- strings and text lists
// The string function whose code is in Macrocommand; the stream stands after its name.
Str255 Stringfunction();
// A write-style text list; pad: numbers padded with zeros (titles and file
// names); optional: writeln's list, which may be left out.
Str255 Gettextlist(bool pad, bool optional = false);
void Checkbyte(SInt32 n);

// ---------------------------------------------------------------- statements
void Dostatement();
void Skipstatement();
void Docompound();
// The stop poll of loops: counts a step and asks for Command-period (or
// Escape) now and then; stops the run quietly when the user asked.
void Stoppoll();

// ---------------------------------------------------------------- user routines
void Callprocedure();
void Callfunction();
void Localsection();
void Assignresult();

/*
 * Runs macro statements straight from the token stream, without building a tree. Dostatement and
 * Skipstatement both expect the statement's first token in Token and stop at its end, so that the
 * next Gettoken gives what follows; a token read too far goes back through Putbacktoken. Loops
 * repeat by setting Pc back to a remembered place. An error or a stop shows as DoneT in Token,
 * which the loops test to unwind, and Stoppoll sets it to end a run from outside.
 */
#include "base/keys.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/loader.h"
#include "macro/tokens.h"
#include "platform/events/events.h"
#include "display/titles.h"  // Digitizing
#include "stacks/video/capture.h"

namespace {

void badStatement() {
  Macroerror(Str255("Statement cannot begin with \"") + Tokentext() + "\"");
}

void expect(SInt32 kind, const char* message) {
  Gettoken();
  if (Token != kind) Macroerror(message);
}

// Nothing is evaluated: tokens are dropped up to one that can end an expression, and that one is
// put back for the caller to check.
void skipExpression() {
  for (;;) {
    Gettoken();
    switch (Token) {
      case EndT:
      case SemiColon:
      case DoT:
      case ThenT:
      case ElseT:
      case UntilT: Putbacktoken(); return;
      case BeginT:
      case ForT:
      case IfT:
      case WhileT:
      case RepeatT: Macroerror("end of statement expected"); return;
      case DoneT: return;
      default: break;
    }
  }
}

// Only begin and end are counted: an inner begin takes depth to 2, its end back to 1, the outer
// end to 0.
void skipCompound() {
  SInt32 depth = 1;
  while (depth > 0 && Token != DoneT) {
    Gettoken();
    if (Token == BeginT) ++depth;
    else if (Token == EndT) --depth;
  }
}

void skipIf() {
  Gettoken();
  skipExpression();
  expect(ThenT, "\"then\" expected");
  Gettoken();
  Skipstatement();
  Gettoken();
  // An else goes to the innermost if, which gets here first; any other token belongs to the
  // caller.
  if (Token == ElseT) {
    Gettoken();
    Skipstatement();
  } else {
    Putbacktoken();
  }
}

void skipForOrWhile() {
  Gettoken();
  skipExpression();
  expect(DoT, "\"do\" expected");
  Gettoken();
  Skipstatement();
}

void skipRepeat() {
  Gettoken();
  while (Token != UntilT && Token != DoneT) {
    Skipstatement();
    Gettoken();
    if (Token == SemiColon) Gettoken();
    else if (Token != UntilT) Macroerror("\"until\" expected");
  }
  Gettoken();
  skipExpression();
}

// The condition is read once, but both branches are walked, one run and one skipped, so Pc ends up
// past the whole statement.
void doIf() {
  const bool c = Getboolean();
  expect(ThenT, "\"then\" expected");
  Gettoken();
  if (c) Dostatement();
  else Skipstatement();
  Gettoken();
  if (Token == ElseT) {
    Gettoken();
    if (c) Skipstatement();
    else Dostatement();
  } else {
    Putbacktoken();
  }
}

// Both bounds are read once and the count is kept in i, so a body that assigns the variable
// changes no pass: for n := 1 to 3 do n := 10 runs three times and leaves 10.
void doFor() {
  const SInt16 v = Getvarref();
  expect(AssignOp, "\":=\" expected");
  const SInt64 first = Getinteger();
  expect(ToT, "\"to\" expected");
  const SInt64 last = Getinteger();
  expect(DoT, "\"do\" expected");
  if (Token == DoneT) return;
  const SInt32 loopStart = Pc;
  // An empty range leaves the variable as it was, but the body must still be passed over.
  if (last < first) {
    Gettoken();
    Skipstatement();
    return;
  }
  for (SInt64 i = first; i <= last; ++i) {
    Macrosp->Stack[v].Value = double(i);
    Pc = loopStart;
    Gettoken();
    Dostatement();
    Stoppoll();
    if (Token == DoneT) return;
    if (Digitizing) Keepvideolive();
  }
}

// The pass that finds the condition false still skips the body; otherwise the run would go on with
// the body itself after the loop.
void doWhile() {
  const SInt32 start = Pc;
  bool c = true;
  do {
    Pc = start;
    c = Getboolean();
    expect(DoT, "\"do\" expected");
    Gettoken();
    if (c) Dostatement();
    else Skipstatement();
    if (Digitizing) Keepvideolive();
    Stoppoll();
  } while (c && Token != DoneT);
}

void doRepeat() {
  const SInt32 start = Pc;
  bool c = false;
  do {
    Pc = start;
    Gettoken();
    while (Token != UntilT && Token != DoneT) {
      Dostatement();
      Gettoken();
      if (Token == SemiColon) Gettoken();
      Stoppoll();
    }
    if (Token == DoneT) return;
    if (Token != UntilT) {
      Macroerror("\"until\" expected");
      return;
    }
    c = Getboolean();
    if (Digitizing) Keepvideolive();
    // A body without statements still counts its passes.
    Stoppoll();
  } while (!c && Token != DoneT);
}

void doAssign() {
  // Noted before the right side is read, whose own variables go through the same token state.
  const SInt16 entry = Tokenstackloc;
  expect(AssignOp, "\":=\" expected");
  const double v = Getexpression();
  if (Token != DoneT) Macrosp->Stack[entry].Value = v;
}

void doStringAssign() {
  const SInt16 entry = Tokenstackloc;
  expect(AssignOp, "\":=\" expected");
  const Str255 s = Getstringexpr();
  if (Token != DoneT && Macrosp->Stack[entry].Str) Setstringtext(Macrosp->Stack[entry].Str, s);
}

// Keeps the machine's stack within bounds however deeply statements nest.
struct Nesting {
  bool ok;
  // The depth goes up even when the check fails, because the destructor lowers it in either case.
  Nesting() : ok(++Nestdepth <= kMaxNestdepth) {
    if (!ok) Macroerror("Expression or statement nested too deeply");
  }
  ~Nesting() { --Nestdepth; }
};

}  // namespace

// With a limit of 5 the sixth step ends the run; 0 means no limit. Every 20th call gets past
// Loopcount to the clock.
void Stoppoll() {
  ++Macrosteps;
  if (Macrosteplimit > 0 && Macrosteps > Macrosteplimit) Token = DoneT;
  if (++Loopcount <= 19) return;
  Loopcount = 0;
  // The keyboard is asked at most once a tick: a tight loop stays fast and
  // still stops within a tick of Command-period.
  const UInt32 now = TickCount();
  if (now == Lastpollticks) return;
  Lastpollticks = now;
  // A quit asked for from outside (SIGTERM) ends the macro as Command-period
  // does; the main loop then quits.
  if (Commandperiod() || QuitRequested()) Token = DoneT;
}

void Docompound() {
  if (Token != BeginT) {
    Macroerror("\"begin\" expected");
    return;
  }
  Gettoken();
  while (Token != EndT && Token != DoneT) {
    Dostatement();
    Gettoken();
    if (Token == SemiColon) Gettoken();
    else if (Token != EndT) Macroerror("\"end\" or \";\" expected");
  }
}

void Dostatement() {
  Nesting n;
  if (!n.ok) return;
  switch (Token) {
    case BeginT: Docompound(); break;
    case NumericVariable: doAssign(); break;
    case StringVariable: doStringAssign(); break;
    case ArrayT: Arrayassign(); break;
    case UserFunctionT: Assignresult(); break;
    case CommandT:
    case ORVcommandT: Docommand(); break;
    case ProcedureT: Callprocedure(); break;
    case IfT: doIf(); break;
    case ForT: doFor(); break;
    case WhileT: doWhile(); break;
    case RepeatT: doRepeat(); break;
    // An empty statement: the semicolon goes back so that the caller reads it as the separator.
    case SemiColon: Putbacktoken(); break;
    case Identifier: Macroerror("Undefined identifier"); break;
    case FunctionT:
    case StringFunctionT:
    case ORVfunctionT:
    case ORVstrFunctionT: Macroerror("Variable expected"); break;
    case ElseT: Macroerror("Statement expected"); break;
    case DoneT: break;
    default: badStatement(); break;
  }
}

void Skipstatement() {
  Nesting n;
  if (!n.ok) return;
  switch (Token) {
    case BeginT: skipCompound(); break;
    case EndT:
    case SemiColon:
    case ElseT:
    case UntilT: Putbacktoken(); break;
    case DoneT: break;
    case CommandT:
    case ArrayT:
    case NumericVariable:
    case ProcedureT:
    case StringVariable:
    case UserFunctionT:
    case ORVcommandT: skipExpression(); break;
    case ForT:
    case WhileT: skipForOrWhile(); break;
    case IfT: skipIf(); break;
    case RepeatT: skipRepeat(); break;
    // A plain Identifier ends here too, so an unknown name in a skipped branch gets this message,
    // not "Undefined identifier".
    default: badStatement(); break;
  }
}

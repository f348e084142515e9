/*
 * Runs the macro language's own procedures and functions, with their variables on the one stack in
 * Macrosp. A call evaluates its arguments in the caller, pushes them, moves Pc to the routine's
 * tokens and names the pushed entries after the formals; then the local declarations and the body
 * run. Both kinds of call go through enter and leave, and leave must follow even a failed enter,
 * which has already counted the depth. Variables are looked up from the top of the stack, so a
 * routine also sees its caller's locals.
 */
#include <cstring>

#include "base/keys.h"
#include "macro/interpreter.h"
#include "macro/loader.h"
#include "macro/tokens.h"

namespace {

constexpr SInt16 kMaxArguments = 25;

// An undeclared name is not listed, so it ends the argument list with the message that ")" is
// expected. The opening parenthesis is tested by pushActuals itself.
bool beginsArgument(SInt32 t) {
  switch (t) {
    case StringLiteral:
    case NumericLiteral:
    case FunctionT:
    case ArrayT:
    case NumericVariable:
    case MinusOp:
    case TrueT:
    case FalseT:
    case StringVariable:
    case StringFunctionT:
    case UserFunctionT:
    case ORVfunctionT:
    case ORVstrFunctionT: return true;
    default: return false;
  }
}

// A name that an outer variable already uses is read as a variable token; it must still count as a
// name so that a local or formal can reuse it.
bool isName(SInt32 t) { return t == Identifier || t == NumericVariable || t == StringVariable; }

// The result is stored as Extra in a stack entry, where Findvariable takes 3 for a string.
SInt32 kindOfType(SInt32 t) {
  switch (t) {
    case IntegerT: return 0;
    case RealT: return 1;
    case BooleanT: return 2;
    case StringT: return 3;
    default: return -1;
  }
}

// A new variable-stack entry; 0 (after "Stack overflow") when the stack is full.
SInt16 push(SInt16 symbol, double value, SInt32 kind, const Str255* text) {
  if (Topofstack >= MaxMacroStackSize) {
    Macroerror("Stack overflow");
    return 0;
  }
  Macrostackentry& e = Macrosp->Stack[++Topofstack];
  e.Symboltableloc = symbol;
  e.Value = value;
  e.Extra = kind;
  e.Str = nullptr;
  if (text) {
    e.Str = Newstringtext(*text);
    Localstrings = true;
    // The entry stays pushed and its index is returned all the same, so callers learn of this
    // failure from Token at DoneT.
    if (!e.Str) Macroerror("Out of memory");
  }
  return Topofstack;
}

// Reads the arguments after "(" and the closing ")", and pushes them.
SInt16 pushActuals() {
  double values[kMaxArguments + 1] = {};
  SInt16 stringAt = 0;  // the one string argument, 1-based; 0 for none
  Str255 text;
  SInt16 count = 0, strings = 0;
  Gettoken();
  while (Token == LeftParen || Token == comma || beginsArgument(Token)) {
    if (Token == comma) Gettoken();
    if (++count > kMaxArguments) {
      Macroerror("Too many arguments");
      return 0;
    }
    if (Token == StringLiteral || Token == StringVariable || Token == StringFunctionT || Token == ORVstrFunctionT) {
      text = Token == StringFunctionT || Token == ORVstrFunctionT ? Stringfunction() : Tokenstr;
      stringAt = count;
      ++strings;
    } else {
      // Getexpression reads its own first token, so the one already read goes back.
      Putbacktoken();
      values[count] = Getexpression();
    }
    if (strings > 1) {
      Macroerror("No more than one string argument allowed");
      return 0;
    }
    if (Token == DoneT) return 0;
    Gettoken();
  }
  if (Token != RightParen) {
    Macroerror("\")\" expected");
    return 0;
  }
  // Pushed once all are evaluated, still nameless (symbol 0). Numbers go in as real whatever the
  // formal's type. For p(1, 'a') stringAt is 2: the first entry gets the value 1 and kind 1, the
  // second the text and kind 3.
  for (SInt16 i = 1; i <= count; ++i) {
    const bool isString = i == stringAt;
    if (push(0, isString ? 0 : values[i], isString ? 3 : 1, isString ? &text : nullptr) == 0) return 0;
  }
  return count;
}

void declareLocals() {
  const SInt16 first = Topofstack;
  while (isName(Token)) {
    // The type follows the names, so they go in as kind 0 first. With Topofstack at 4, "a, b:
    // string" fills entries 5 and 6, and the loop below then gives both kind 3 and a text.
    if (push(Symboltableloc, 0, 0, nullptr) == 0) return;
    Gettoken();
    if (Token == comma) Gettoken();
    if (Token >= CommandT && Ispredefinedkind(Token)) {
      Macroerror("Predefined identifier");
      return;
    }
  }
  if (Token != colon) {
    Macroerror("\":\" expected");
    return;
  }
  Gettoken();
  const SInt32 kind = kindOfType(Token);
  if (kind < 0) {
    Macroerror("\"integer\", \"real\", \"boolean\" or \"string\" expected");
    return;
  }
  for (SInt16 i = SInt16(first + 1); i <= Topofstack; ++i) {
    Macrostackentry& e = Macrosp->Stack[i];
    e.Extra = kind;
    if (kind == 3) {
      e.Str = Newstringtext("Local String");
      Localstrings = true;
      if (!e.Str) {
        Macroerror("Out of memory");
        return;
      }
    }
  }
  Gettoken();
  if (Token == SemiColon) Gettoken();
}

// What a call keeps of its caller, to give back on return.
struct Frame {
  SInt16 stackTop = 0;
  SInt32 pcStart = 0, returnPc = 0;
  char name[12] = {};
  bool localStrings = false;
  bool jumped = false;  // the caller's position and names are kept here
};

// Steps 1 to 4 of a call: arguments pushed, the jump, the formals bound.
// False when the run stopped.
bool enter(Frame& f, SInt16& n) {
  ++Calldepth;
  // An argument may call another function, and reading its name overwrites Tokenloc and
  // Tokensymbol.
  const SInt32 start = Tokenloc;
  char name[12];
  std::memcpy(name, Tokensymbol, 12);
  f.localStrings = Localstrings;
  // From here the flag speaks for this call's entries alone; leave gives the caller's value back.
  Localstrings = false;
  f.stackTop = Topofstack;
  n = 0;
  if (Calldepth > kMaxCalldepth) {
    Macroerror("Procedures and functions nested too deeply");
    return false;
  }
  Stoppoll();
  if (Token == DoneT) return false;
  Gettoken();
  if (Token == LeftParen) n = pushActuals();
  else Putbacktoken();
  if (Token == DoneT) return false;
  Runlinestart = start - 1;
  f.pcStart = Pcstart;
  // Macroerror counts lines from Pcstart and shows Macroorprocname, so both change along with Pc.
  Pcstart = start;
  std::memcpy(f.name, Macroorprocname, 12);
  std::memcpy(Macroorprocname, name, 12);
  // Behind the closing parenthesis, or right behind the name when there are no arguments, since
  // the token read in search of "(" was put back.
  f.returnPc = Pc;
  f.jumped = true;
  Pc = start;
  if (n > 0) {
    Getlparen();
    SInt16 i = 0;
    Gettoken();
    while (isName(Token) || Token == comma || Token == colon || Token == SemiColon || kindOfType(Token) >= 0) {
      if (isName(Token)) {
        // With stackTop at 7 and the formals a and b, entry 8 becomes a and entry 9 becomes b. The
        // types are read over without being compared.
        if (i < n) Macrosp->Stack[f.stackTop + ++i].Symboltableloc = Symboltableloc;
        else Macroerror("Too many formal arguments");
      }
      Gettoken();
    }
    if (Token == VarT) Macroerror("VAR parameters not supported");
    else if (i < n) Macroerror("Too few formal arguments");
    else if (Token != RightParen) Macroerror("\")\" expected");
  }
  return Token != DoneT;
}

// The return (also of a call that could not start): the caller's position,
// stack and names back.
void leave(const Frame& f) {
  if (f.jumped) {
    Pc = f.returnPc;
    Pcstart = f.pcStart;
    std::memcpy(Macroorprocname, f.name, 12);
  }
  // The range to free ends at the body's Topofstack, so this comes before the stack is cut back.
  if (Localstrings) Freestringvars(SInt16(f.stackTop + 1), Topofstack);
  Localstrings = f.localStrings;
  Topofstack = f.stackTop;
  --Calldepth;
}

}  // namespace

void Localsection() {
  if (Token == SemiColon) Gettoken();
  // Token is now the first token of the body, where Docompound takes over.
  if (Token != VarT) return;
  Gettoken();
  if (Ispredefinedkind(Token)) {
    Macroerror("Predefined identifier");
    return;
  }
  while (isName(Token) && Token != DoneT) declareLocals();
}

void Callprocedure() {
  Frame f;
  SInt16 n = 0;
  if (!enter(f, n)) {
    leave(f);
    return;
  }
  Gettoken();
  if (Token == LeftParen && n == 0) Macroerror("Arguments not expected");
  Localsection();
  Docompound();
  leave(f);
}

void Callfunction() {
  Frame f;
  SInt16 n = 0;
  // Kept now because reading the arguments and formals changes Symboltableloc.
  const SInt16 symbol = Symboltableloc;
  if (!enter(f, n)) {
    leave(f);
    Tokenvalue = 0;
    Tokenstr = "No return string";
    return;
  }
  SInt16 result = 0;
  Gettoken();
  if (Token != colon) {
    Macroerror("\":\" expected");
  } else {
    Gettoken();
    const SInt32 kind = kindOfType(Token);
    if (kind < 0) {
      Macroerror("\"integer\", \"real\", \"boolean\" or \"string\" expected");
    } else {
      const Str255 empty;
      // The result sits above the arguments under the function's own symbol, where Assignresult
      // finds it, and each level of a recursion has its own. A string result gets an empty text at
      // once, as Assignresult treats an entry without one as a number.
      result = push(symbol, 0, kind, kind == 3 ? &empty : nullptr);
    }
  }
  Gettoken();
  if (Token == LeftParen && n == 0) Macroerror("Arguments not expected");
  Localsection();
  Docompound();
  // Copied out before leave, which frees the entry's text and drops the entry.
  if (result > 0 && Token != DoneT) {
    const Macrostackentry& r = Macrosp->Stack[result];
    if (r.Extra == 3 && r.Str) {
      Tokenstr = Stringtext(r.Str);
      Tokenvalue = 0;
    } else {
      Tokenvalue = r.Value;
      Tokenstr = "No return string";
    }
  } else {
    Tokenvalue = 0;
    Tokenstr = "No return string";
  }
  leave(f);
}

void Assignresult() {
  if (Optionpending) {
    Optionpending = false;
    OptionKeyWasDown = true;
  }
  const SInt16 function = Symboltableloc;
  // Findvariable does not touch Tokenstackloc when it finds nothing, so 0 has to be set beforehand
  // to show that.
  Tokenstackloc = 0;
  Findvariable();
  // Only a running activation's result may be written; a stray assignment
  // to the name writes nothing else.
  const SInt16 entry = Tokenstackloc;
  if (entry == 0 || Macrosp->Stack[entry].Symboltableloc != function) {
    Macroerror("Undefined identifier");
    return;
  }
  Gettoken();
  if (Token != AssignOp) {
    Macroerror("\":=\" expected");
    return;
  }
  Macrostackentry& e = Macrosp->Stack[entry];
  if (e.Extra == 3 && e.Str) {
    const Str255 s = Getstringexpr();
    // The expression may run other routines or fail, so the entry is looked up again by its index,
    // and a stopped run stores nothing.
    if (Token != DoneT && Macrosp->Stack[entry].Str) Setstringtext(Macrosp->Stack[entry].Str, s);
  } else {
    const double v = Getexpression();
    if (Token != DoneT) Macrosp->Stack[entry].Value = v;
  }
}

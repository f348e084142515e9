/*
 * Walks the tokenized macro in Macrobuf one token at a time and reports the error that ends a run.
 * Gettoken advances Pc and leaves what it read in globals such as Token, Tokenvalue and Tokenstr,
 * and Putbacktoken undoes the last read. Token doubles as the stop signal: once it is DoneT,
 * reading, putting back and reporting do nothing, so callers unwind without a separate error flag.
 * Macroerror runs the same reader again to find the error's line and rebuild its text, and so
 * overwrites Pc, Savepc and Runlinestart.
 */
#include <cmath>
#include <cstring>

#include "base/messages.h"
#include "base/numbers.h"
#include "macro/identifiers.h"
#include "macro/interpreter.h"
#include "macro/loader.h"
#include "macro/tokens.h"
#include "platform/dialogs/dialogs.h"

namespace {

constexpr SInt16 kMacroErrorAlert = 900;

inline UInt8 byteAt(SInt32 i) { return i >= 0 && i < kMacroBufBytes ? Macrosp->Macrobuf[i] : UInt8(DoneT); }

// A symbol index read from the stream; one outside the table reads as none.
SInt16 symbolAt(SInt32 i) {
  // High byte first: the bytes 1 and 4 give 256 + 4 = 260.
  const SInt16 s = SInt16((UInt16(byteAt(i)) << 8) | byteAt(i + 1));
  return s >= 1 && s <= Nsymbols ? s : 0;
}

std::string trimmed(std::string_view s) {
  size_t a = 0;
  while (a < s.size() && s[a] == ' ') ++a;
  // Semicolons go only from the end, where they may be mixed with blanks: "end; " gives "end".
  size_t b = s.size();
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == ';')) --b;
  return std::string(s.substr(a, b - a));
}

// The first entry with that kind (and, for routines, that code).
std::string firstNamed(SInt32 kind, bool byCode) {
  for (SInt16 i = 1; i <= Nsymbols; ++i) {
    const Macrosymbol& s = Macrosp->Symtab[i];
    if (s.Tokentype == kind && (!byCode || s.Code == Macrocommand)) return trimmed(Symboltext(i));
  }
  return {};
}

// Reads tokens from from until the token at Errorpc has been read; the line count.
SInt16 lineOfError(SInt32 from) {
  Pc = from;
  Macrolinenumber = 1;
  Runlinestart = from;
  // Gettoken returns at once while Token is DoneT, so the walk has to start from another value. It
  // counts the lines and leaves Runlinestart at the line of the error.
  Token = NullT;
  while (Errorpc >= Pc && Token != DoneT) Gettoken();
  return Macrolinenumber;
}

}  // namespace

Str255 Variabletext(SInt16 entry) {
  const Handle h = Macrosp->Stack[entry].Str;
  return h ? Stringtext(h) : Str255("Deallocated String");
}

void Findvariable() {
  const Macrostackentry* st = Macrosp->Stack;
  // From the top down, so the innermost variable of that name wins, and a caller's is found when
  // the routine declares none. Without a match Token and Tokenstackloc keep their values.
  for (SInt16 i = Topofstack; i >= 1; --i) {
    if (st[i].Symboltableloc != Symboltableloc) continue;
    Tokenvalue = st[i].Value;
    Tokenstackloc = i;
    if (st[i].Extra == 3) {
      Token = StringVariable;
      Tokenstr = Variabletext(i);
    } else {
      Token = NumericVariable;
    }
    return;
  }
}

void Gettoken() {
  if (Token == DoneT) return;
  // One step back is all that Putbacktoken can undo.
  Savepc = Pc;
  Savetoken = Token;
  const UInt8* buf = Macrosp->Macrobuf;
  if (Pc < 0 || Pc > Endmacros) {
    Token = DoneT;
    return;
  }
  Token = buf[Pc];
  while (Token == NewLineT) {
    Macrolinenumber = SInt16(Macrolinenumber + 1);
    ++Pc;
    Runlinestart = Pc;
    if (Pc > Endmacros) {
      Token = DoneT;
      return;
    }
    // The step back begins after the line end, so a token put back and read again does not count
    // its line twice.
    Savepc = Pc;
    Savetoken = NewLineT;
    Token = buf[Pc];
  }
  ++Pc;
  if (Pc > Endmacros) {
    Token = DoneT;
    return;
  }
  switch (Token) {
    case Identifier:
      Symboltableloc = symbolAt(Pc);
      Pc += 2;
      if (Topofstack > 0) Findvariable();
      break;
    case StringLiteral: {
      SInt32 n = 0;
      while (Pc <= Endmacros && buf[Pc] != 0) {
        // Characters past the 255th are dropped but still read over, so that Pc gets past the
        // closing 0.
        if (n < 255) Tokenstr.data[++n] = buf[Pc];
        ++Pc;
      }
      Tokenstr.data[0] = UInt8(n);
      ++Pc;
      break;
    }
    case NumericLiteral: {
      single v;
      std::memcpy(&v, buf + Pc, 4);
      Tokenvalue = v;
      Pc += 4;
      break;
    }
    case CommandT:
    case FunctionT:
    case ArrayT:
    case StringFunctionT: Macrocommand = buf[Pc++]; break;
    case ORVcommandT:
    case ORVfunctionT:
    case ORVstrFunctionT: Macrocommand = buf[Pc++] + Lasthldmacroc; break;
    case ProcedureT:
    case UserFunctionT: {
      Symboltableloc = symbolAt(Pc);
      Pc += 2;
      const Macrosymbol& s = Macrosp->Symtab[Symboltableloc];
      // The routine's start and name, which enter in macro/routines.cpp copies before it reads
      // another token.
      Tokenloc = s.Loc;
      std::memcpy(Tokensymbol, s.Name, 12);
      break;
    }
    default: break;
  }
  if (Pc > Endmacros + 1) Token = DoneT;  // a payload cut off by the end
}

void Putbacktoken() {
  if (Token == DoneT) return;
  Pc = Savepc;
  Token = Savetoken;
}

Str255 Tokentext() {
  std::string t;
  switch (Token) {
    case Identifier:
    case NumericVariable:
    case StringVariable:
    case ProcIdT:
    case UserFuncIDT: t = trimmed(Symboltext(Symboltableloc)); break;
    case StringLiteral: t = "'" + Tokenstr.str() + "'"; break;
    case NumericLiteral:
      // Whole numbers show no decimals and others one: 2 gives 2, and 2.5 gives 2.5.
      t = Realtostring(Tokenvalue, 1, Tokenvalue == std::floor(Tokenvalue) ? 0 : 1).str();
      break;
    case LeftParen: t = "("; break;
    case RightParen: t = ")"; break;
    case LeftBracket: t = "["; break;
    case RightBracket: t = "]"; break;
    case comma: t = ","; break;
    case colon: t = ":"; break;
    case SemiColon: t = ";"; break;
    case AssignOp: t = ":="; break;
    case PlusOp: t = "+"; break;
    case MinusOp: t = "-"; break;
    case MulOp: t = "*"; break;
    case SlashOp: t = "/"; break;
    case EqOp: t = "="; break;
    case LtOp: t = "<"; break;
    case GtOp: t = ">"; break;
    case NeOp: t = "<>"; break;
    case LeOp: t = "<="; break;
    case GeOp: t = ">="; break;
    case OrOp: t = "or"; break;
    case DivOp: t = "div"; break;
    case ModOp: t = "mod"; break;
    case AndOp: t = "and"; break;
    case NotOp: t = "not"; break;
    case CommandT:
    case FunctionT:
    case ArrayT:
    case StringFunctionT:
    case ORVcommandT:
    case ORVfunctionT:
    case ORVstrFunctionT: t = firstNamed(Token, true); break;
    case UserFunctionT:
    case ProcedureT: t = trimmed(Symboltext(Symboltableloc)); break;
    default: t = firstNamed(Token, false); break;
  }
  return Str255(t);
}

void Macroerror(const Str255& message) {
  if (Token == DoneT) return;
  if (Topofstack > Nglobals) Freestringvars(SInt16(Nglobals + 1), Topofstack);
  // Taken before the walks below, whose reads move Savepc. An Errorat of 0 or more replaces the
  // start of the last token read, for this one report.
  Errorpc = Errorat >= 0 ? Errorat : Savepc;
  Errorat = -1;
  std::string name;
  // Runmacro blanks this name and enter fills it, so all blanks means that the error is in the
  // macro itself.
  if (std::string_view(Macroorprocname, 12) == std::string_view("            ", 12)) {
    name = Runningmacroname.str().substr(0, 12);
    name.resize(12, ' ');
  } else {
    name.assign(Macroorprocname, 12);
  }
  if (name[11] != ' ') name[11] = '\xC9';
  name = trimmed(name);
  const SInt16 relative = lineOfError(Pcstart);
  // The text of the error's line, the failing token marked.
  std::string line;
  // The walk from Pcstart left Runlinestart at this line; the walk from 0 further down moves it
  // again, so the text is built between the two.
  Pc = Runlinestart;
  for (int guard = 0; Token != DoneT && byteAt(Pc) != NewLineT && guard < 4096; ++guard) {
    Gettoken();
    if (Token == DoneT) break;
    std::string t = Tokentext().str();
    if (Savepc == Errorpc) t = "\xC7" + t + "\xC8";
    if (line.size() < 255) line += " " + t;
  }
  Token = NullT;
  InitCursor();
  const SInt16 absolute = lineOfError(0);
  const Str255 where = Long2str(relative) + " (" + Long2str(absolute) + ")";
  const Str255 nameText(name), lineText(line);
  // The walks leave a live token behind; DoneT is what stops the run and silences later errors.
  Token = DoneT;
  ParamText(message.pascal(), where.pascal(), nameText.pascal(), lineText.pascal());
  Alert(kMacroErrorAlert, nullptr);
}

void Getlparen() {
  // A mismatch leaves Token at DoneT, which callers test in place of a result.
  Gettoken();
  if (Token != LeftParen) Macroerror("\"(\" expected");
}

void Getrparen() {
  Gettoken();
  if (Token != RightParen) Macroerror("\")\" expected");
}

void Getcomma() {
  Gettoken();
  if (Token != comma) Macroerror("\",\" expected");
}

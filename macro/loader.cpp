/*
 * Turns macro text into a stream of token bytes in Macrobuf, recording macros, routines and
 * globals as it goes. Tokenizemacrotext runs the loop: Gettexttoken sets Token, its byte goes to
 * Tokenindex, and the switch appends operand bytes or calls a declaring function. Operand writers
 * step Tokenindex before each byte, so after a token it stands on the last byte written and the
 * loop moves it on. Token set to DoneT ends the load, so callers test it after a step that may
 * fail.
 */
#include "macro/loader.h"

#include <cstring>

#include "base/messages.h"
#include "base/numbers.h"
#include "macro/identifiers.h"
#include "macro/tokenizer.h"
#include "macro/tokens.h"
#include "generated/menuitems.h"
#include "platform/memory/memory.h"
#include "platform/menus/menus.h"
#include "shell/menubar.h"

namespace {

constexpr SInt16 kFirstMacroItem = Menu::Macros::kItems + 1;
bool declaredAny = false;     // a macro, procedure or function was met
bool tooManyReported = false;  // "Too many macros." is said once a load
bool overflowed = false;

// Bytes outside the buffer are dropped while Tokenindex still advances, so a position alone does
// not prove that its byte was stored.
inline void putByte(SInt32 at, UInt8 b) {
  if (at >= 0 && at < kMacroBufBytes) Macrosp->Macrobuf[at] = b;
}

// The menu shows the name as it is written: no character of it is taken as
// an instruction to the menu.
void appendMacroItem(const Str255& name) {
  if (!Macromenuh) return;
  AppendMenu(Macromenuh, Str255(" ").pascal());
  const SInt16 item = CountMenuItems(Macromenuh);
  SetMenuItemText(Macromenuh, item, name.pascal());
  MenuItem& it = (**Macromenuh).items[size_t(item - 1)];
  // A name with a leading dash, like -Dash, must stay a selectable item, so a separator mark is
  // taken back.
  if (it.separator) {
    it.separator = false;
    it.enabled = true;
  }
}

void removeLastMacroItem() {
  if (Macromenuh && Nmacros > 0) DeleteMenuItem(Macromenuh, SInt16(kFirstMacroItem + Nmacros - 1));
}

// The token buffer is full: the macro being read goes, and the load ends.
void bufferFull() {
  if (Nmacros > 0) {
    // The item number is computed from Nmacros, so the item goes before the count is lowered.
    removeLastMacroItem();
    Macrokey[Nmacros] = 0;
    --Nmacros;
  }
  overflowed = true;
  Token = DoneT;
  Puterror("Macro file is too large.");
}

}  // namespace

Handle Newstringtext(const Str255& s) {
  // A full 256 bytes, whatever the length, lets Setstringtext overwrite the text in place later.
  Handle h = NewHandle(256);
  if (h) std::memcpy(*h, s.pascal(), 256);
  return h;
}

Str255 Stringtext(Handle h) { return h ? Str255::fromPascal(reinterpret_cast<const unsigned char*>(*h)) : Str255(); }

void Setstringtext(Handle h, const Str255& s) {
  if (h) std::memcpy(*h, s.pascal(), 256);
}

void Freestringvars(SInt16 first, SInt16 last) {
  if (!Macrosp) return;
  for (SInt16 i = std::max<SInt16>(first, 1); i <= last && i <= MaxMacroStackSize; ++i) {
    Macrostackentry& e = Macrosp->Stack[i];
    if (e.Str) {
      DisposeHandle(e.Str);
      e.Str = nullptr;
    }
  }
}

char Macrokeyofname(const Str255& name) {
  const std::string_view n = name.view();
  const size_t b = n.find('[');
  if (b == std::string_view::npos || b + 1 >= n.size()) return 0;
  char key = n[b + 1];
  // Letters become lower case, which leaves A to O free to stand for function keys.
  if (key >= 'A' && key <= 'Z') key = char(key - 'A' + 'a');
  if (key == 'f' && b + 2 < n.size() && n[b + 2] >= '1' && n[b + 2] <= '9') {
    int f = n[b + 2] - '0';
    if (b + 3 < n.size() && n[b + 3] >= '0' && n[b + 3] <= '5') f = f * 10 + (n[b + 3] - '0');
    // [F12] gives 1, then 12, and 64 + 12 is L. [F20] gives 20, out of range, so the key stays f.
    if (f >= 1 && f <= 15) key = char(64 + f);
  }
  return key;
}

void Putsymbolindex(SInt16 index) {
  // High byte first: symbol 413 is written as 1 and 157.
  putByte(++Tokenindex, UInt8(UInt16(index) >> 8));
  putByte(++Tokenindex, UInt8(index & 0xFF));
}

void Putreal(single value) {
  UInt8 b[4];
  std::memcpy(b, &value, 4);  // the machine's order is least significant first
  for (UInt8 x : b) putByte(++Tokenindex, x);
}

void Putstring() {
  for (int i = 1; i <= Tokenstr.length(); ++i) putByte(++Tokenindex, Tokenstr[i]);
  putByte(++Tokenindex, 0);
}

void Addsymbol() {
  if (Nsymbols >= MaxSymbols) {
    Loaderror("Symbol table overflow");
    return;
  }
  ++Nsymbols;
  Macrosymbol& s = Macrosp->Symtab[Nsymbols];
  std::memcpy(s.Name, Tokensymbol, 12);
  s.Tokentype = Identifier;
  s.Code = kPlainCode;
  s.Loc = SInt16(std::min<SInt32>(Tokenindex, 32767));
  Indexsymbol(Nsymbols);
}

// Skips line ends for the caller but still writes them to the stream. Other tokens read here are
// not written, so a global section leaves only var and its line ends there.
void Getdecltoken() {
  Gettexttoken();
  while (Token == NewLineT) {
    if (++Tokenindex > kTokenbufferFull) {
      bufferFull();
      return;
    }
    putByte(Tokenindex, NewLineT);
    Gettexttoken();
  }
}

void Declaremacro() {
  declaredAny = true;
  Gettexttoken();
  putByte(++Tokenindex, UInt8(Token));
  if (Token != StringLiteral) {
    Loaderror("Macro command name not found");
    return;
  }
  Putstring();
  // Past MaxMacros the text is still tokenized, but the macro gets no menu item, start or key.
  const bool registered = Nmacros < MaxMacros;
  if (!registered) {
    if (!tooManyReported) Puterror("Too many macros.");
    tooManyReported = true;
  } else {
    appendMacroItem(Tokenstr);
    ++Nmacros;
  }
  if (Pc <= Endmacros && Macrotext[Pc] == ';') ++Pc;
  if (!registered) return;
  // Tokenindex stands on the zero that ends the name, so the body begins one further. Tokenstr
  // still holds the name, as no token was read since.
  Macrostart[Nmacros] = Tokenindex + 1;
  Macrokey[Nmacros] = Macrokeyofname(Tokenstr);
}

namespace {
void declareRoutine(SInt32 kind, const char* message, bool skipSemicolon) {
  declaredAny = true;
  Gettexttoken();
  if (Token != UnknownID) {
    Loaderror(message);
    return;
  }
  if (Nsymbols >= MaxSymbols) {
    Loaderror("Symbol table overflow");
    return;
  }
  ++Nsymbols;
  ++Nprocedures;
  Macrosymbol& s = Macrosp->Symtab[Nsymbols];
  std::memcpy(s.Name, Tokensymbol, 12);
  s.Tokentype = kind;
  s.Code = kPlainCode;
  // Entered before the body is read, so the routine can call itself.
  Indexsymbol(Nsymbols);
  if (skipSemicolon && Pc <= Endmacros && Macrotext[Pc] == ';') ++Pc;
  // The name is not written, so Tokenindex is still on the procedure or function token and the
  // next token follows directly: for p(n: integer), Loc points at the left parenthesis.
  s.Loc = SInt16(Tokenindex + 1);
}
}  // namespace

void Declareprocedure() { declareRoutine(ProcedureT, "Procedure name missing or previously defined", true); }

void Declarefunction() { declareRoutine(UserFunctionT, "Function name missing or previously defined", false); }

void Declareglobals() {
  // The type comes after the names, so the old top is remembered and the type given to first + 1
  // and up. With a and b already declared, c: string touches entry 3 alone.
  const SInt16 first = Topofstack;
  while ((Token == Identifier || Token == UnknownID) && Token != DoneT) {
    if (Token == UnknownID) {
      Addsymbol();
      if (Token == DoneT) return;
      Token = Identifier;
      Symboltableloc = Nsymbols;
    }
    if (Topofstack >= MaxMacroStackSize) {
      Loaderror("Stack overflow");
      return;
    }
    ++Topofstack;
    ++Nglobals;
    Macrostackentry& e = Macrosp->Stack[Topofstack];
    e.Symboltableloc = Symboltableloc;
    e.Value = 0;
    e.Extra = 0;
    e.Str = nullptr;
    Getdecltoken();
    if (Token == comma) Getdecltoken();
    if (Ispredefinedkind(Token)) {
      Loaderror("Predefined identifier");
      return;
    }
  }
  if (Token == DoneT) return;
  if (Token != colon) {
    Loaderror("\":\" expected");
    return;
  }
  Getdecltoken();
  SInt32 kind = -1;
  switch (Token) {
    case IntegerT: kind = 0; break;
    case RealT: kind = 1; break;
    case BooleanT: kind = 2; break;
    case StringT: kind = 3; break;
    default: break;
  }
  if (Token == DoneT) return;
  if (kind < 0) {
    Loaderror("\"integer\", \"real\", \"boolean\" or \"string\" expected");
    return;
  }
  for (SInt16 i = SInt16(first + 1); i <= Topofstack; ++i) {
    Macrostackentry& e = Macrosp->Stack[i];
    e.Extra = kind;
    if (kind == 3) {
      e.Str = Newstringtext("Global String");
      if (!e.Str) {
        Loaderror("Out of memory");
        return;
      }
    }
  }
  Getdecltoken();
  if (Token == SemiColon) Getdecltoken();
}

void Globalsection() {
  Getdecltoken();
  if (Ispredefinedkind(Token)) {
    Loaderror("Predefined identifier");
    return;
  }
  while ((Token == Identifier || Token == UnknownID) && Token != DoneT) Declareglobals();
  // The token that ended the section, such as macro, was not written; the main loop reads it
  // again.
  Putbacktexttoken();
}

void Tokenizemacrotext() {
  for (SInt16 i = 1; i <= Nmacros; ++i) {
    // Deleting moves later items up, so the same position is deleted each time.
    if (Macromenuh) DeleteMenuItem(Macromenuh, kFirstMacroItem);
    Macrokey[i] = 0;
  }
  Nmacros = Nprocedures = Nglobals = 0;
  // Must run while Topofstack still tells how many entries may own a text.
  if (Topofstack > 0) Freestringvars(1, Topofstack);
  Topofstack = 0;
  std::memset(Macroorprocname, ' ', 12);
  Tokenindex = 0;
  Pc = 0;
  Token = NullT;
  Symboltableloc = 0;
  Macrolinenumber = 1;
  Loadlinestart = 0;
  declaredAny = tooManyReported = overflowed = false;
  bool ended = false;  // a DoneT byte closes the stream
  while (Token != DoneT) {
    Gettexttoken();
    putByte(Tokenindex, UInt8(Token));
    // Noted at once, since a later error may also leave Token at DoneT when the byte just written
    // is a different token.
    ended = Token == DoneT;
    switch (Token) {
      case MacroT: Declaremacro(); break;
      case Identifier:
      case ProcedureT:
      case UserFunctionT: Putsymbolindex(Symboltableloc); break;
      case UnknownID:
        Addsymbol();
        if (Token == DoneT) break;
        putByte(Tokenindex, Identifier);
        Putsymbolindex(Nsymbols);
        break;
      case StringLiteral: Putstring(); break;
      case NumericLiteral: Putreal(single(Stringtoreal(Tokenstr))); break;
      case VarT:
        if (!declaredAny) Globalsection();
        break;
      case CommandT:
      case FunctionT:
      case ArrayT:
      case StringFunctionT: putByte(++Tokenindex, UInt8(Macrocommand)); break;
      case ORVcommandT:
      case ORVfunctionT:
      // Example: code 279 with Lasthldmacroc 253 is stored as 26.
      case ORVstrFunctionT: putByte(++Tokenindex, UInt8(Macrocommand - Lasthldmacroc)); break;
      case ProcIdT: Declareprocedure(); break;
      case UserFuncIDT: Declarefunction(); break;
      default: break;
    }
    if (Token == DoneT || overflowed) break;
    if (++Tokenindex > kTokenbufferFull) {
      bufferFull();
      break;
    }
  }
  // A load that stopped at an error or a full buffer still ends its stream
  // with DoneT right after what it wrote, so that no run reads past it.
  // (A full buffer has moved past its last byte already.)
  if (overflowed) putByte(Tokenindex, DoneT);
  else if (!ended) putByte(++Tokenindex, DoneT);
  Endmacros = Tokenindex;
  Token = DoneT;
  // A full buffer may have dropped the only macro and has already been reported.
  if (Nmacros == 0 && !overflowed) Puterror("No macros found.");
}

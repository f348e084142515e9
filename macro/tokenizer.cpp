/*
 * Checks and normalises a macro text in place, then cuts it into tokens on demand. Prescanmacros
 * must run first: Gettexttoken knows no comments and takes only a to z as letters, so it relies on
 * the blanking and lower-casing done there. Token, Pc and the rest of the reading state are shared
 * globals, and a caller picks up a token's value there before asking for the next. DoneT is a
 * final state, entered at the text's end or by Loaderror; from then on reading, putting back and
 * reporting do nothing.
 */
#include "macro/tokenizer.h"

#include <cstring>

#include "base/messages.h"
#include "base/numbers.h"
#include "macro/identifiers.h"
#include "macro/loader.h"
#include "macro/tokens.h"
#include "text/textwindows.h"

namespace {

constexpr char CR = '\r';
constexpr UInt8 kLeftQuote = 0xD4;  // the curly opening quote, in Mac Roman
constexpr char kGrave = '`';

// i must lie in 0 .. Endmacros, the last index included. The unsigned result lets 0xD4 match
// kLeftQuote even where char is signed.
inline UInt8 at(SInt32 i) { return UInt8(Macrotext[i]); }
inline bool isLetter(UInt8 c) { return c >= 'a' && c <= 'z'; }
inline bool isDigit(UInt8 c) { return c >= '0' && c <= '9'; }
// Whether a line start was passed: line 1 starts at the text's first character.
bool lineStartKnown = false;

// The source line that starts at start, as messages show it.
Str255 sourceLineFrom(SInt32 start) {
  std::string t;
  // A bar ends the line as CR does, because Gettexttoken turns the line ends it passes into bars.
  // At most 61 characters are taken.
  for (SInt32 i = start; i <= Endmacros && t.size() < 61; ++i) {
    const UInt8 c = at(i);
    if (c == CR || c == '|') break;
    t += char(c);
  }
  size_t lead = 0;
  while (lead < t.size() && t[lead] == ' ') ++lead;
  return Str255(std::string("\r<<") + t.substr(lead) + ">>");
}

// The line of position pos (1 plus the line ends before it) and the start of that line.
SInt16 lineOf(SInt32 pos, SInt32& start) {
  SInt32 lines = 1;
  start = 0;
  for (SInt32 i = 0; i < pos && i <= Endmacros; ++i)
    if (at(i) == CR) {
      ++lines;
      start = i + 1;
    }
  return SInt16(std::min<SInt32>(lines, 32767));
}

void prescanFault(const char* before, SInt32 pos, const char* after) {
  SInt32 start = 0;
  const SInt16 line = lineOf(pos, start);
  Str255 m(before);
  if (after) {
    m += Long2str(line);
    m += after;
  }
  m += sourceLineFrom(start);
  Puterror(m);
}

}  // namespace

// The names stand in the order of the enum's numbers, so a new kind needs its name at the same
// place here.
const char* Tokenkindname(SInt32 kind) {
  static const char* const names[] = {
      "NullT", "MacroT", "NewLineT", "BeginT", "EndT", "Identifier", "UnknownID", "DoneT", "LeftParen",
      "RightBracket", "comma", "colon", "SemiColon", "StringLiteral", "NumericLiteral", "VarT", "IntegerT",
      "RealT", "BooleanT", "CommandT", "FunctionT", "ArrayT", "AssignOp", "ForT", "ToT", "DoT", "IfT", "ThenT",
      "ElseT", "WhileT", "RepeatT", "UntilT", "NumericVariable", "PlusOp", "MinusOp", "MulOp", "SlashOp", "EqOp",
      "LtOp", "GtOp", "NeOp", "LeOp", "GeOp", "OrOp", "DivOp", "ModOp", "AndOp", "NotOp", "ProcedureT", "ProcIdT",
      "TrueT", "FalseT", "RightParen", "LeftBracket", "StringT", "StringVariable", "StringFunctionT",
      "UserFunctionT", "UserFuncIDT", "ORVcommandT", "ORVfunctionT", "ORVstrFunctionT"};
  return kind >= 0 && kind <= kLastTokenKind ? names[kind] : "";
}

namespace {
// One walk over the text: with apply false it only looks for faults (so that
// a message shows the line as it was written), with apply true it lower-cases
// and blanks the comments.
bool prescanWalk(bool apply) {
  bool inQuote = false, inComment = false;
  SInt32 quoteStart = 0, commentStart = 0;
  for (SInt32 i = 0; i <= Endmacros; ++i) {
    UInt8 c = at(i);
    if (inQuote && c == CR) {
      prescanFault("The quoted string in line ", quoteStart, " of the macro file is not terminated. ");
      return false;
    }
    if (!inQuote && !inComment && c == '{') {
      inComment = true;
      commentStart = i;
    }
    // The opening brace falls through to here and is blanked in the same step; commentStart keeps
    // it from counting as nested.
    if (inComment) {
      if (c == '{' && i != commentStart) {
        prescanFault("Comments cannot be nested. ", i, nullptr);
        return false;
      }
      if (c == '}') inComment = false;
      // One space per character keeps positions unchanged and still parts the words on both sides;
      // CR stays so that line numbers hold.
      if (c != CR && apply) Macrotext[i] = ' ';
      continue;
    }
    if (c == kLeftQuote || c == kGrave) {
      prescanFault("Bad quote (\"\xD4\" or \"`\") in line ", i, " of macro file. ");
      return false;
    }
    if (c == '\'') {
      inQuote = !inQuote;
      if (inQuote) quoteStart = i;
    } else if (apply && !inQuote && c >= 'A' && c <= 'Z') {
      Macrotext[i] = char(c - 'A' + 'a');
    }
  }
  if (inComment) {
    prescanFault("The comment starting in line ", commentStart, " of the macro file is not terminated. ");
    return false;
  }
  return true;
}
}  // namespace

bool Prescanmacros() {
  if (!prescanWalk(false)) return false;
  prescanWalk(true);
  lineStartKnown = false;
  return true;
}

void Lookupsymbol() {
  const SInt16 i = Findsymbol(Tokensymbol);
  // Index 0 means not found; Macrocommand, Tokenloc and Symboltableloc then keep the values of an
  // earlier name.
  if (i == 0) {
    Token = UnknownID;
    return;
  }
  const Macrosymbol& s = Macrosp->Symtab[i];
  Token = s.Tokentype;
  Macrocommand = s.Code;
  Tokenloc = s.Loc;
  Symboltableloc = i;
}

void Gettexttoken() {
  if (Token == DoneT) return;
  // Pc is saved before separators are skipped, and only one step is kept: Putbacktexttoken can
  // undo the latest token, not two.
  Savepc = Pc;
  Savetoken = Token;
  UInt8 c = 0;
  for (;;) {
    if (Pc > Endmacros) {
      Token = DoneT;
      return;
    }
    c = at(Pc);
    if (c == CR) {
      Macrotext[Pc] = '|';
      c = '|';
      break;
    }
    if (isLetter(c) || isDigit(c)) break;
    // strchr also finds the string's closing zero, hence the test of c. Whatever is not listed,
    // such as a space or an underscore, separates tokens: my_var reads as my and var.
    if (std::strchr("|.':<>()[],;+-*/=", c) && c != 0) break;
    ++Pc;
  }
  const auto peek = [](UInt8 want) { return Pc + 1 <= Endmacros && at(Pc + 1) == want; };
  switch (c) {
    case '|':
      Token = NewLineT;
      if (Macrolinenumber < 32767) ++Macrolinenumber;
      Loadlinestart = Pc;
      lineStartKnown = true;
      ++Pc;
      return;
    case '\'': {
      std::string s;
      ++Pc;
      while (Pc <= Endmacros && at(Pc) != '\'') {
        // Past 255 characters the rest is read over but dropped, so Pc still reaches the closing
        // quote.
        if (s.size() < 255) s += char(at(Pc));
        ++Pc;
      }
      if (Pc > Endmacros) {
        Token = DoneT;
        return;
      }
      ++Pc;  // the closing quote
      Tokenstr = s;
      Token = StringLiteral;
      return;
    }
    case ':':
      Token = peek('=') ? AssignOp : colon;
      Pc += Token == AssignOp ? 2 : 1;
      return;
    case '<':
      Token = peek('>') ? NeOp : peek('=') ? LeOp : LtOp;
      Pc += Token == LtOp ? 1 : 2;
      return;
    case '>':
      Token = peek('=') ? GeOp : GtOp;
      Pc += Token == GtOp ? 1 : 2;
      return;
    case '(': Token = LeftParen; break;
    case ')': Token = RightParen; break;
    case '[': Token = LeftBracket; break;
    case ']': Token = RightBracket; break;
    case ',': Token = comma; break;
    case ';': Token = SemiColon; break;
    case '+': Token = PlusOp; break;
    case '-': Token = MinusOp; break;
    case '*': Token = MulOp; break;
    case '/': Token = SlashOp; break;
    case '=': Token = EqOp; break;
    default:
      if (isLetter(c)) {
        char name[12];
        int n = 0;
        // Characters after the twelfth are consumed but not kept, so analyzeparticles is looked up
        // as analyzeparti; shorter names are padded with blanks to the fixed 12.
        while (Pc <= Endmacros && (isLetter(at(Pc)) || isDigit(at(Pc)))) {
          if (n < 12) name[n++] = char(at(Pc));
          ++Pc;
        }
        // The text ended inside the word: the word is lost.
        if (Pc > Endmacros) {
          Token = DoneT;
          return;
        }
        while (n < 12) name[n++] = ' ';
        std::memcpy(Tokensymbol, name, 12);
        Lookupsymbol();
        return;
      }
      // A number: digits and points, no sign and no exponent.
      {
        std::string s;
        // The digits are gathered unconverted, and a leading point comes here as well: .5 gives
        // the string .5.
        while (Pc <= Endmacros && (isDigit(at(Pc)) || at(Pc) == '.')) {
          if (s.size() < 255) s += char(at(Pc));
          ++Pc;
        }
        Tokenstr = s;
        Token = NumericLiteral;
        // For 2y, Loaderror replaces the NumericLiteral just set with DoneT, which ends the load.
        if (Pc <= Endmacros && isLetter(at(Pc))) Loaderror("Operator or delimiter expected");
      }
      return;
  }
  ++Pc;
}

void Putbacktexttoken() {
  if (Token == DoneT) return;
  Pc = Savepc;
  Token = Savetoken;
}

SInt16 Sourcelinenumber() {
  SInt32 start = 0;
  // Pc + 1 takes in a line end at Pc itself. If start is 0 no line end was passed, and
  // Getsourceline must begin at 0 rather than at Loadlinestart + 1.
  const SInt16 n = lineOf(Pc + 1, start);
  Loadlinestart = start > 0 ? start - 1 : 0;
  lineStartKnown = start > 0;
  return n;
}

Str255 Getsourceline() { return sourceLineFrom(lineStartKnown ? Loadlinestart + 1 : 0); }

void Loaderror(const Str255& message) {
  if (Token == DoneT) return;
  // A load that fails leaves no string texts behind.
  if (Topofstack > 0) Freestringvars(1, Topofstack);
  Str255 m(message);
  m += " in line ";
  // The running count serves here because lineOf counts CR only, and the line ends read so far are
  // bars by now.
  m += Long2str(Macrolinenumber);
  m += " of macro file.";
  m += Getsourceline();
  Token = DoneT;
  Puterror(m);
}

void Sessionlogtoken() {
  if ((Token >= ArrayT && Token <= NotOp) || Token == TrueT || Token == FalseT) return;
  Sessionlog(Tokenkindname(Token));
}

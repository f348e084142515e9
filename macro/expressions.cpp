/*
 * Evaluates macro expressions directly from the token stream by recursive descent, with doubles as
 * values: booleans are 1 and 0, and a string operand becomes a number. Getexpression handles
 * relations and descends through getSimple and getTerm to getFactor, which returns to
 * Getexpression for a parenthesis. The inner levels share the global Token and normally leave in
 * it the first token past their operand; Getexpression and Getreal put that token back for the
 * caller to read again. DoneT in Token cuts evaluation short, and the value returned then is no
 * result.
 */
#include <cmath>
#include <limits>

#include "base/strings.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"

namespace {

double getSimple();

// Doubles to whole numbers for div and mod: truncated toward zero. Every
// whole number of the 64-bit range is taken as it is; a value beyond it (or
// no number at all) has no such form, and the operation says so.
bool truncated(double v, SInt64& out) {
  const double t = std::trunc(v);
  // 2^63 is exact as a double but one past the largest SInt64, hence the strict upper bound. The
  // negated test also refuses NaN, for which both comparisons are false.
  if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) return false;
  out = SInt64(t);
  return true;
}

// Both operands of div or mod as whole numbers, or the error at the operator.
bool wholeOperands(double a, double b, SInt64& x, SInt64& y) {
  if (truncated(a, x) && truncated(b, y)) return true;
  Macroerror("div and mod take numbers within the 64-bit range (about \xB1" "9.22E18)");
  return false;
}

// Keeps the machine's stack within bounds however deeply a text nests.
struct Nesting {
  bool ok;
  Nesting() : ok(++Nestdepth <= kMaxNestdepth) {
    if (!ok) Macroerror("Expression or statement nested too deeply");
  }
  // Runs for a refused level too, since the constructor counts before it tests; the depth stays
  // balanced.
  ~Nesting() { --Nestdepth; }
};

// Relies on the relation tokens being contiguous from EqOp to GeOp.
bool isRelation(SInt32 t) { return t >= EqOp && t <= GeOp; }

double operandValue() {
  switch (Token) {
    case FunctionT:
    case ORVfunctionT: return Numericfunction();
    case ArrayT: return Arrayvalue();
    case TrueT: return 1;
    case FalseT: return 0;
    case StringFunctionT:
    case ORVstrFunctionT: {
      // Stringvalue takes a modifiable reference, so the result needs a variable to live in.
      Tokenstr = Stringfunction();
      return Stringvalue(Tokenstr);
    }
    case StringLiteral:
    case StringVariable: return Stringvalue(Tokenstr);
    case UserFunctionT:
      Callfunction();
      return Tokenvalue;
    default: return Tokenvalue;  // number literal, numeric variable
  }
}

double getFactor() {
  Nesting n;
  if (!n.ok) return 0;
  Gettoken();
  SInt32 prefix = NullT;
  if (Token == MinusOp || Token == NotOp) {
    prefix = Token;
    Gettoken();
  }
  double value = 0;
  switch (Token) {
    case LeftParen:
      value = Getexpression();
      Getrparen();
      break;
    case StringLiteral:
    case NumericLiteral:
    case FunctionT:
    case ArrayT:
    case NumericVariable:
    case TrueT:
    case FalseT:
    case StringVariable:
    case StringFunctionT:
    case UserFunctionT:
    case ORVfunctionT:
    case ORVstrFunctionT: value = operandValue(); break;
    default: Macroerror("Undefined identifier"); break;
  }
  // The prefix binds to this factor alone, before any operator: - 2 * 3 is (-2) * 3. For not,
  // everything except 1 counts as false, so not 5 gives 1.
  if (prefix == MinusOp) value = -value;
  else if (prefix == NotOp) value = value != 1 ? 1 : 0;
  Gettoken();
  return value;
}

double getTerm() {
  double value = getFactor();
  while (Token == MulOp || Token == SlashOp || Token == DivOp || Token == ModOp || Token == AndOp) {
    // Saved now because reading the right operand moves both Token and Savepc on.
    const SInt32 op = Token, opAt = Savepc;
    const double right = getFactor();
    if (Token == DoneT) return value;
    // An error of the operation is shown at its operator, on its own line,
    // not at the token read after its right operand.
    Errorat = opAt;
    switch (op) {
      case MulOp: value *= right; break;
      case SlashOp:
        if (right == 0) Macroerror("Divide by zero");
        else value /= right;
        break;
      case DivOp: {
        SInt64 a = 0, b = 0;
        if (!wholeOperands(value, right, a, b)) break;
        if (b == 0) Macroerror("Divide by zero");
        else if (b == -1) value = -double(a);  // -2^63 div -1 is 2^63, beyond 64 bits but a double
        else value = double(a / b);
        break;
      }
      case ModOp: {
        SInt64 a = 0, b = 0;
        if (!wholeOperands(value, right, a, b)) break;
        if (b == 0) {
          Macroerror("Divide by zero");
        } else if (b < 0) {
          Macroerror("mod needs a positive right operand");
        } else {
          SInt64 r = a % b;
          // C++ gives the remainder the sign of the left operand; this shifts it into 0..b-1. -7
          // mod 3: -1 + 3 = 2.
          if (r < 0) r += b;
          value = double(r);
        }
        break;
      }
      default:  // and
        Checkboolean(value);
        Checkboolean(right);
        value = value == 1 && right == 1 ? 1 : 0;
        break;
    }
    Errorat = -1;
  }
  return value;
}

double getSimple() {
  double value = getTerm();
  while (Token == PlusOp || Token == MinusOp || Token == OrOp) {
    const SInt32 op = Token, opAt = Savepc;
    const double right = getTerm();
    if (Token == DoneT) return value;
    if (op == PlusOp) {
      value += right;
    } else if (op == MinusOp) {
      value -= right;
    } else {
      Errorat = opAt;
      Checkboolean(value);
      Checkboolean(right);
      Errorat = -1;
      value = value == 1 || right == 1 ? 1 : 0;
    }
  }
  return value;
}

}  // namespace

// Reads the lower-cased string as base-102 digits, the first character weighing least: 'ab' is 71
// + 72 * 102 = 7415. Lower-casing frees codes 65 to 90, so moving later codes down by 26 causes no
// clash. The caller's string is changed.
double Stringvalue(Str255& s) {
  Makelowercase(s);
  long double sum = 0, weight = 1;
  for (int i = 1; i <= s.length(); ++i) {
    const int c = s[i];
    const int w = c <= 90 ? c : c <= 127 ? c - 26 : 101;
    sum += w * weight;
    weight *= 102;
  }
  return double(sum);
}

void Checkboolean(double value) {
  if (value != 1 && value != 0) Macroerror("Boolean expression expected");
}

double Getexpression() {
  double value = getSimple();
  // Relations chain from the left on 1 or 0: 3 > 2 > 1 becomes 1 > 1, which is 0.
  while (isRelation(Token)) {
    const SInt32 op = Token;
    const double right = getSimple();
    if (Token == DoneT) break;
    bool holds = false;
    switch (op) {
      case EqOp: holds = value == right; break;
      case LtOp: holds = value < right; break;
      case GtOp: holds = value > right; break;
      case NeOp: holds = value != right; break;
      case LeOp: holds = value <= right; break;
      default: holds = value >= right; break;
    }
    value = holds ? 1 : 0;
  }
  Putbacktoken();
  return value;
}

// Stops before a relation, which stays in the stream for the caller.
double Getreal() {
  const double v = getSimple();
  Putbacktoken();
  return v;
}

SInt32 Getinteger() {
  const double v = Getreal();
  if (Token == DoneT || std::isnan(v)) return 0;
  const double r = std::round(v);  // halves away from zero
  // Clamped before the cast, as converting an out-of-range double to an integer is undefined.
  if (r >= double(std::numeric_limits<SInt32>::max())) return std::numeric_limits<SInt32>::max();
  if (r <= double(std::numeric_limits<SInt32>::min())) return std::numeric_limits<SInt32>::min();
  return SInt32(r);
}

namespace {
// Reads exactly n values in parentheses, separated by commas. Errors don't end the loop, so out
// may be used only when the result is true.
template <typename T, typename Read>
bool argumentlist(T* out, int n, Read read) {
  Getlparen();
  for (int k = 0; k < n; ++k) {
    if (k > 0) Getcomma();
    out[k] = read();
  }
  Getrparen();
  return Token != DoneT;
}
}  // namespace

bool Getintegers(SInt32* out, int n) { return argumentlist(out, n, Getinteger); }
bool Getreals(double* out, int n) { return argumentlist(out, n, Getreal); }
bool Getexpressions(double* out, int n) { return argumentlist(out, n, Getexpression); }

bool Getboolean() {
  const double v = Getexpression();
  Checkboolean(v);
  return v == 1;
}

// Takes a single token or call and reads nothing beyond it, so there is no token to put back.
Str255 Getstringexpr() {
  Gettoken();
  switch (Token) {
    case StringFunctionT:
    case ORVstrFunctionT: return Stringfunction();
    case UserFunctionT:
      Callfunction();
      return Tokenstr;
    case StringLiteral:
    case StringVariable: return Tokenstr;
    default: Macroerror("String expected"); return Str255();
  }
}

/*
 * Fills the macro language's symbol table with its predefined words and keeps a hashed lookup over
 * the names. Initmacroidentifiers writes the entries into Macrosp->Symtab, sets Nsymbols, then
 * clears the slots and indexes the entries in ascending order. Findsymbol and Indexsymbol walk the
 * same probe sequence, so both need the 12-character blank-padded names that Symbolname makes.
 * Names added during a load join the same table and lookup until the next rebuild drops them.
 */
#include "macro/identifiers.h"

#include <cstring>
#include <vector>

#include "macro/codes.h"
#include "macro/tokens.h"

namespace {

struct Word {
  const char* name;
  SInt32 code;
};
// Keeps the word and its code and drops Name. The trailing comma lets a whole list expand into
// array elements.
#define WORD(word, Name, code) {#word, code},

// Keywords and type names, with the table entry each stands at.
struct Keyword {
  const char* name;
  SInt32 kind;
  SInt16 entry;
};
constexpr Keyword kKeywords[] = {
    {"begin", BeginT, 1},     {"end", EndT, 51},        {"var", VarT, 53},          {"for", ForT, 54},
    {"integer", IntegerT, 55}, {"to", ToT, 56},         {"do", DoT, 57},            {"or", OrOp, 69},
    {"and", AndOp, 70},       {"div", DivOp, 71},       {"mod", ModOp, 72},         {"if", IfT, 76},
    {"then", ThenT, 77},      {"else", ElseT, 78},      {"while", WhileT, 79},      {"repeat", RepeatT, 80},
    {"until", UntilT, 81},    {"not", NotOp, 82},       {"real", RealT, 84},        {"macro", MacroT, 105},
    {"procedure", ProcIdT, 106}, {"boolean", BooleanT, 122}, {"true", TrueT, 123}, {"false", FalseT, 124},
    {"string", StringT, 252}, {"function", UserFuncIDT, 291},
};

constexpr Word kProcedures[] = {ORVANE_MACRO_PROCEDURES(WORD)};
constexpr Word kFunctions[] = {ORVANE_MACRO_FUNCTIONS(WORD)};
constexpr Word kArrays[] = {ORVANE_MACRO_ARRAYS(WORD)};
constexpr Word kStringFunctions[] = {ORVANE_MACRO_STRING_FUNCTIONS(WORD)};
constexpr Word kAddedProcedures[] = {ORVANE_MACRO_ADDED_PROCEDURES(WORD)};
constexpr Word kAddedFunctions[] = {ORVANE_MACRO_ADDED_FUNCTIONS(WORD)};
constexpr Word kAddedStringFunctions[] = {ORVANE_MACRO_ADDED_STRING_FUNCTIONS(WORD)};

#undef WORD

// An open-addressed table from names to the first entry of each name, so
// that tokenizing a long text does not compare every word with every entry.
constexpr size_t kSlots = 4096;  // a power of two well above MaxSymbols
// Holds Symtab indexes; 0 marks a free slot, which works because entries start at 1.
SInt16 slots[kSlots];

// Reads exactly 12 bytes without looking for a terminator, so the name has to be padded first.
size_t hashOf(const char* name12) {
  UInt64 h = 1469598103934665603ull;
  for (int i = 0; i < 12; ++i) h = (h ^ UInt8(name12[i])) * 1099511628211ull;
  return size_t(h) & (kSlots - 1);
}

void setEntry(SInt16 index, const char* name, SInt32 kind, SInt32 code) {
  Macrosymbol& s = Macrosp->Symtab[index];
  Symbolname(name, s.Name);
  s.Tokentype = kind;
  s.Code = code;
  s.Loc = 0;
  s.Loc2 = 0;
}

}  // namespace

void Symbolname(std::string_view word, char* name12) {
  for (size_t i = 0; i < 12; ++i) name12[i] = i < word.size() ? word[i] : ' ';
}

// The view points into the table itself, so it changes when the entry is rewritten. A bad index or
// a missing table gives an empty view.
std::string_view Symboltext(SInt16 index) {
  if (!Macrosp || index < 1 || index > MaxSymbols) return {};
  const char* n = Macrosp->Symtab[index].Name;
  size_t len = 12;
  while (len > 0 && n[len - 1] == ' ') --len;
  return std::string_view(n, len);
}

SInt16 Findsymbol(const char* name12) {
  for (size_t slot = hashOf(name12);; slot = (slot + 1) & (kSlots - 1)) {
    const SInt16 i = slots[slot];
    // A free slot ends the chain. One is sure to be met, as there are far more slots than entries.
    if (i == 0) return 0;
    if (i <= Nsymbols && std::memcmp(Macrosp->Symtab[i].Name, name12, 12) == 0) return i;
  }
}

void Indexsymbol(SInt16 index) {
  const char* name = Macrosp->Symtab[index].Name;
  for (size_t slot = hashOf(name);; slot = (slot + 1) & (kSlots - 1)) {
    const SInt16 i = slots[slot];
    if (i == 0) {
      slots[slot] = index;
      return;
    }
    if (std::memcmp(Macrosp->Symtab[i].Name, name, 12) == 0) return;  // the first keeps its place
  }
}

void Initmacroidentifiers() {
  if (!Macrosp) return;
  for (SInt16 i = 1; i <= MaxSymbols; ++i) setEntry(i, "", CommandT, kPlainCode);
  // Entries 1 .. 310: the keywords at their places, the inherited routines
  // and arrays, list by list, in the places between.
  std::vector<std::pair<Word, SInt32>> inherited;
  // The procedures come last, so that entry 310 is the last inherited
  // procedure, whose code is the highest inherited code.
  for (const Word& w : kFunctions) inherited.push_back({w, FunctionT});
  for (const Word& w : kArrays) inherited.push_back({w, ArrayT});
  for (const Word& w : kStringFunctions) inherited.push_back({w, StringFunctionT});
  for (const Word& w : kProcedures) inherited.push_back({w, CommandT});
  size_t next = 0;
  for (SInt16 e = 1; e <= kInheritedSymbols; ++e) {
    const Keyword* k = nullptr;
    for (const Keyword& kw : kKeywords)
      if (kw.entry == e) k = &kw;
    // Example: entry 1 is begin, so the 37 functions land in 2 to 38 and the first 12 arrays in 39
    // to 50, before end at 51.
    if (k) {
      setEntry(e, k->name, k->kind, kPlainCode);
    } else if (next < inherited.size()) {
      setEntry(e, inherited[next].first.name, inherited[next].second, inherited[next].first.code);
      ++next;
    }
  }
  Lasthldmacro = kInheritedSymbols;
  // The loader subtracts this from the codes of the added words to fit them in one byte, so it
  // must be the highest inherited code.
  Lasthldmacroc = SInt16(Macrosp->Symtab[kInheritedSymbols].Code);
  for (SInt16 i = kInheritedSymbols + 1; i <= MaxSymbols; ++i) Macrosp->Symtab[i].Tokentype = ORVcommandT;
  SInt16 e = kInheritedSymbols + 1;
  for (const Word& w : kAddedProcedures) setEntry(e++, w.name, ORVcommandT, w.code);
  for (const Word& w : kAddedFunctions) setEntry(e++, w.name, ORVfunctionT, w.code);
  for (const Word& w : kAddedStringFunctions) setEntry(e++, w.name, ORVstrFunctionT, w.code);
  SInt32 code = kFirstregisteredmacrocode;
  for (const Macroregistration* r = kRegisteredmacrocommands; r->word; ++r) setEntry(e++, r->word, ORVcommandT, code++);
  Nsymbols = SInt16(e - 1);
  // Old slots refer to names of the previous load and must go before the new entries are indexed.
  std::memset(slots, 0, sizeof slots);
  // Ascending order makes the lowest entry win when a name occurs twice.
  for (SInt16 i = 1; i <= Nsymbols; ++i) Indexsymbol(i);
}

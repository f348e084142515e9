// The words the macro language knows by itself: keywords, type names and the
// predefined procedures, functions and arrays, as the first entries of the
// symbol table, rebuilt before every load.
#pragma once
#include <string_view>

#include "macro/codes.h"
#include "macro/registered.h"
#include "state/macro.h"

constexpr SInt16 kInheritedSymbols = 310;
// The program's own words after them: those macro/codes.h lists, then those
// the folders register (macro/registered.h).
#define ORVANE_MACRO_ONE(word, Name, code) +1
constexpr SInt16 kListedaddedsymbols = 0 ORVANE_MACRO_ADDED_PROCEDURES(ORVANE_MACRO_ONE)
    ORVANE_MACRO_ADDED_FUNCTIONS(ORVANE_MACRO_ONE) ORVANE_MACRO_ADDED_STRING_FUNCTIONS(ORVANE_MACRO_ONE);
#undef ORVANE_MACRO_ONE
constexpr SInt16 kPredefinedSymbols = kInheritedSymbols + kListedaddedsymbols + kRegisteredmacrowords;
static_assert(kPredefinedSymbols <= MaxSymbols, "the predefined words fit the symbol table");
// The registered procedures' codes follow the highest listed code. The token
// stream keeps a code of the program's own words as one byte above the last
// inherited procedure's (253).
#define ORVANE_MACRO_CODEOF(word, Name, code) code,
constexpr SInt32 kFirstregisteredmacrocode = [] {
  SInt32 top = 0;
  for (SInt32 c : {ORVANE_MACRO_PROCEDURES(ORVANE_MACRO_CODEOF) ORVANE_MACRO_ADDED_PROCEDURES(ORVANE_MACRO_CODEOF)
                       ORVANE_MACRO_STRING_FUNCTIONS(ORVANE_MACRO_CODEOF)
                       ORVANE_MACRO_FUNCTIONS(ORVANE_MACRO_CODEOF) ORVANE_MACRO_ADDED_FUNCTIONS(ORVANE_MACRO_CODEOF)
                           ORVANE_MACRO_ADDED_STRING_FUNCTIONS(ORVANE_MACRO_CODEOF)})
    top = c > top ? c : top;
  return top + 1;
}();
#undef ORVANE_MACRO_CODEOF
static_assert(kFirstregisteredmacrocode + kRegisteredmacrowords - 1 <= 253 + 255,
              "every registered macro procedure's code fits the token stream's byte");
// The code every identifier that is no predefined routine carries.
constexpr SInt32 kPlainCode = 89;

// Builds entries 1 .. kPredefinedSymbols and sets Lasthldmacro, Lasthldmacroc and Nsymbols.
void Initmacroidentifiers();
// The first entry of 1 .. Nsymbols whose name is the 12-character, blank-padded
// name; 0 when there is none.
SInt16 Findsymbol(const char* name12);
// Enters entry index (already filled) into the lookup; an earlier entry of the
// same name keeps its place, so lookups always find the first.
void Indexsymbol(SInt16 index);
// The blank-padded 12-character form of a word (cut to 12).
void Symbolname(std::string_view word, char* name12);
// The name of entry index without its trailing blanks.
std::string_view Symboltext(SInt16 index);

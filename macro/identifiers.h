// The words the macro language knows by itself: keywords, type names and the
// predefined procedures, functions and arrays, as the first entries of the
// symbol table, rebuilt before every load.
#pragma once
#include <string_view>

#include "state/macro.h"

constexpr SInt16 kInheritedSymbols = 310;
constexpr SInt16 kPredefinedSymbols = 412;
// The code every identifier that is no predefined routine carries.
constexpr SInt32 kPlainCode = 89;

// Builds entries 1 .. 412 and sets Lasthldmacro, Lasthldmacroc and Nsymbols.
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

// Macro procedures a folder registers in its own files, beside its menu
// commands, with one line at namespace scope:
//
//   ORVANE_MACRO_COMMAND(karyotype, Karyotypemacro);
//
// The word is the procedure's name as the symbol table keeps it (lower case,
// letters and digits, at most 12 characters); the routine takes nothing,
// reads its own arguments from the token stream with the interpreter's
// readers (macro/interpreter.h), checks for an image itself (Needimage,
// macro/commands/commands.h) and reports through Macroerror.
// cmake/command_registry.cmake collects the lines of every folder into the
// table below and counts them (generated/macrowords.h); a word registered
// twice, or one that macro/codes.h lists already, stops the build.
#pragma once
#include <type_traits>

#include "generated/macrowords.h"
#include "platform/types.h"

using Macroroutine = void (*)();
struct Macroregistration {
  const char* word;
  Macroroutine run;
};
// The registrations (generated file), ending in {nullptr, nullptr}; the k-th
// has the code kFirstregisteredmacrocode + k.
extern const Macroregistration kRegisteredmacrocommands[];

#define ORVANE_MACRO_COMMAND(word, routine) \
  static_assert(std::is_same_v<decltype(&routine), Macroroutine>, "a macro procedure takes nothing and gives nothing")

// The macro interpreter's run state as the rest of the program sees it.
#pragma once
#include "platform/types.h"

// True while a macro runs; cleared by Abortmacro so that the macro stops at
// its next statement.
inline bool Macro = false;
// The number of the macro command being run (188 dispose, 189 disposeall).
inline SInt16 Macrocommand = 0;

constexpr SInt16 kMacroDisposeCommand = 188;
constexpr SInt16 kMacroDisposeAllCommand = 189;

// F1 to F4 run their macros instead of Undo, Cut, Copy and Paste (a setting).
inline bool F1F4macros = false;
// Whether the last key looked up had a macro bound to it; while set the
// single-key commands of image windows stay quiet.
inline bool Macrokeyexists = false;

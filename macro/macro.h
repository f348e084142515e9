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

// The seed a macro gives the random LUT (0: none); its low 32 bits are used.
inline SInt64 Randomseed = 0;

// Running a loaded macro from the Macros menu or by its key.
#pragma once
#include "platform/types.h"

// Runs macro n (1 .. Nmacros): the interpreter's state set for the run, the
// macro's locals and body, then the windows and selection tidied.
void Runmacro(SInt16 n);
// Runs the first macro bound to the key of a key-down event (ch, keycode);
// Macrokeyexists tells whether one was.
void Runkeymacro(UInt8 ch, UInt8 keycode);

// The key-down dispatch and the key commands that act on the selection.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

// The diagnostics mode: every key also shows which keys of the key map are down.
inline bool Diagnosticson = false;
// Set by the cursor tracking while the mouse is over a handle of a grid
// overlay; Roimode then says which of the grid's dimensions a digit sets
// (2 the m cells, 3 the n cells).
inline bool Overgridhandle = false;
inline SInt32 Roimode = 0;

// The whole dispatch of a key-down or auto-key event that no dialog took.
void Dokeydown(UInt8 ch, UInt8 keyCode);
// Moves the current selection one image pixel for an arrow character (28 to
// 31); with Option a rectangle grows or shrinks at its right or bottom edge.
void Nudgeroi(SInt16 ch);
// What a key shows in the Info window when no window is open: its
// character and codes and the latched Command, Shift, Caps Lock, Option and
// Control keys (built in Tempstr).
Str255 Keycodestext(UInt8 ch, UInt8 keyCode);
// Draws the centre marks of the current image in XOR; a second call erases them.
void Togglecentremarks();

// Runs the diagnostics of the Command-Control-Shift chord when those keys
// are down; false otherwise.
bool Diagnosticschord(UInt8 keyCode);

// The machine's and the system's facts, gathered at start-up and shown on
// demand in the system-configuration dialog.
#pragma once
#include "base/progress.h"
#include "display/tools.h"
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt16 kSysconfigDialog = 1501;

inline Str255 Macstr;
inline Str255 Cpustr;
inline Str255 Fpustr;
inline Str255 Procclockstr;
inline Str255 Busclockstr;
inline Str255 Ramstr;
inline Str255 Virtualramstr;
inline Str255 Screenstr;
inline Str255 Macosstr;
inline Str255 Quickdrawstr;
inline Str255 Quicktimestr;
inline Str255 Carbonstr;
inline bool VirtualMemory = false;  // logical memory exceeds physical memory
inline bool G3 = false;
inline bool G5 = false;
// G4 lives with the tools, Totalorvmem and Orvmemmb with the memory box.

// Quiet: gather only (start-up); else gather and show the dialog.
void Getsysconfig(bool quiet);
// A packed version (0x1049) as text ("10.4.9"); 0 gives "n/a".
Str255 Formatversion(SInt32 value);
// A clock in hertz as text: "? MHz" when unknown, MHz below 1 GHz, else
// GHz with two decimals.
Str255 Formatclock(double hz);

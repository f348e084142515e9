// The start-up routines of the base library's shared state, which is declared
// in state/init.h.
#pragma once
#include "state/init.h"

// Megabytes of memory for a byte count as Gestalt gives it: a count of 2 GB
// or more that wrapped negative gains 4,096 megabytes.
SInt32 Actualramfrom(SInt32 bytes);
// The floating windows' positions, as the preferences left them, made safe:
// positions of an older system moved to this one's, and every window kept
// on a screen of width sw and height sh.
void Repairwindowpositions(SInt16 sw, SInt16 sh);
// The version globals: the letter, "203-1X", the version date.
void Setorvflags();
// The trigonometric tables of state/init.h.
void Maketrigtables();
// Sets the defaults of state/init.h and those of the base library (scratch region,
// screen pixel map, cursors, FSSpecs, kinds, Info-window layout).
// Safe to call again: what it makes once it keeps.
void Initbase();

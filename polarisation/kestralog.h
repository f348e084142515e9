// The polarisation module's own log window, its lines and its file, and the
// time-stamped output folder of a run.
#pragma once
#include "platform/types.h"
#include "text/textwindows.h"

// Line kinds: plain, indented by ten spaces, time-stamped.
enum : SInt16 { kLogPlain = 0, kLogIndent = 1, kLogTime = 2 };
// The log holds no more than this; one last line says so.
constexpr SInt32 kKestraLogLimit = 32000;

// The module log's record, nil while none is open (closing the window by any
// path closes the log).
Textinforec* Kestraloginfo();
// Tick count at the start of the current azimuth/inclination run.
inline UInt32 Kestraclock = 0;

void Kestralog(SInt16 kind, const Str255& text);
// A text of 64 em dashes.
Str255 Kestrarule();
void Makenewlogwindow();
void Savekestralog();
void Closekestralog();
// Makes the run's output folder prefix-MMDD-HHMM (with "+" added while the
// name is taken) in KestraSaveFSpec and points the log's file into it; false,
// with a message, when no folder could be made.
bool Makekestratimefspec(const Str255& prefix);

// The run log of the parasite count and the particulate-matter analysis:
// the log header of a folder run, the start and end of a run, the header of
// each folder, and the two log files in the save folder, "Log-Crash.txt"
// rewritten after each folder and the dated final log. The pieces a run of
// any cell-morphology analysis shares (option rows, number fields, the crash
// log) are general so that other analyses log the same way.
#pragma once
#include "cells/cellrun.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

constexpr SInt16 kPcaVersion = 5;
constexpr SInt16 kPmaVersion = 7;
inline const Str63 kCrashLogName = "Log-Crash.txt";

// Run state of a parasite or particulate-matter run.
inline UInt32 Cellsstartticks = 0;
inline SInt16 Cellsnumfiles = 0;           // images of the current folder
inline Str255 Cellsfileprefix;             // the current file name without its suffix
inline Rect Dummyrect{};                   // the analysed image's bounds, for the timing report
inline FSSpec Thisinfolder;
inline FSSpec Thisoutfolder;
// Run totals (32 bits: a run may hold more than 32,767 of each).
inline SInt32 Totalimagecount = 0, Totalcellcount = 0, Totalerrorcount = 0, Totalvetocount = 0;
inline SInt32 Totalnotparcount = 0, Totaltouchcount = 0;
inline SInt16 Pmarungrey = 0;
// True while the run on hand is a folder run whose log array was restarted.
inline bool Cellsfolderlog = false;
// Regions of the image analyses, made at the start of a run, released at its end.
inline RgnHandle Cellrgn = nullptr, Nuclrgn = nullptr, Ptclrgn = nullptr;
inline RgnHandle Ptcloutlinergn = nullptr, Ptclinteriorrgn = nullptr;
inline RgnHandle Pmaoutlinergn = nullptr, Pmainteriorrgn = nullptr, Pmaoverlaprgn = nullptr;

// ------------------------------------------------------------ shared pieces
// v right-aligned in at least w places.
Str255 Numw(SInt64 v, int w);
// "+", the name padded or cut to 26 characters, then "On" or "   Off".
void Writeflagrow(const Str255& name, bool on);
// The same with "Veto" for on.
void Writevetorow(const Str255& name, bool on);
// Points SLogArrayFSpec at "Log-Crash.txt" in the save folder.
void Pointattrashlog();
// Saves the log array as the crash log (after each folder but the last).
void Savecrashlog();
// base + ext in folder, or base-2, base-3 ... + ext when that file exists, so
// that an earlier result is never overwritten; "/" and ":" become "-".
FSSpec Freshfspec(const FSSpec& folder, const Str255& base, const char* ext);
// Deletes "Log-Crash.txt" in the save folder (the code goes to Err).
void Deletecrashlog();
// The final log of a run: the array to "Log-" + suffix + ".txt" in the save
// folder, and the crash log deleted only when this save wrote something.
// False when nothing was saved.
bool Savefinallog(const Str255& suffix);

// ------------------------------------------------------------ the two runs
void Writepcaheader();
void Writepmaheader();
void Startpcarun();
void Startpmarun();
// k the folder index of the run, -1 in a single-image run.
void Writepcafolderheader(SInt16 k);
void Writepmafolderheader(SInt16 k);
void Endpcarun();
void Endpmarun();

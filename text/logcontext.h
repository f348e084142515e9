// State of other parts of the program that the session log reads to place
// its window and fill its Image column. Each owner sets these; they live
// here until their owners' own headers take them over.
#pragma once
#include "base/fspecs.h"    // FileSpec
#include "base/progress.h"  // Progdialog
#include "cells/cellrun.h"
#include "morphology/mfarun.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/pstring.h"

// Analysis runs that place the log beside their own windows.
inline bool DoingMCA = false;
// The microcirculation analysis's comment that framed copies of its images carry.
inline Str255 Mcacomment;
inline bool Doingmna = false;
inline bool DoingBMC = false;
inline bool DoingBMA = false;
inline bool Doinghca = false;
inline bool Suppressdiagnostics = false;

// The bottom of the Info window on the screen (its left and top are Rleft
// and Rtop of shell/shell.h) and the width of the whole desktop.
inline SInt16 Rbottom = 812;
inline SInt16 Fullscreenwidth = 1200;

// What some events name in the Image column (and FileSpec, the file last
// opened or dumped, of base/fspecs.h).
inline FSSpec BrFolderSpec;     // the folder being browsed
inline Str255 Selectionsavedas;  // the file the selection was saved as


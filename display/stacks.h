// Stacks: images holding several slices of the same size, one shown at a
// time, each with its own record of title, units and calibration.
#pragma once
#include "display/picinfo.h"
#include "display/stackinfo.h"

// Set while a stack is being built from several windows.
inline bool MakingStack = false;
// Stepping through a stack also takes each slice's title.
inline bool UpdateSliceTitle = true;
// Set while the polarisation analysis runs.
inline bool Doingkestra = false;
inline Str255 Kestraprefix;  // the polarisation stack's file-name prefix, ending in "."
// The images just read from one instrument file, for Makeorvstack mode 1.
inline PicInfo* Orvscaninfoptr[MaxOrvStack + 1] = {};  // 1-based
// What plots take from the slice shown.
inline double Plotxscale = 1.0;
inline Str11 Plotxunits;
inline Str11 Plotyunits;

// Closes an image window the stack has taken the pixels of (set by the window code).
inline void (*Closestackedwindowproc)(WindowPtr w) = nullptr;

bool Makestackfromwindow();
// Adds a slice after the current one (erased when clear) and makes it
// current. False when the stack is full, or when memory is short: then
// "Not enough memory available to add a slice to this stack." (counted in
// Memoryfailures), or nothing when quiet, for a caller that says it in its
// own words once its window is gone (an open that reads a file's slices).
bool Addslice(bool clear, bool quiet = false);
void Setslicerec(PicInfo* source, PicInfo* owner, SInt32 n);
void Getslicerec(PicInfo* dest, const PicInfo* owner, SInt32 n);
void Getsliceparams();
void Selectslice(SInt32 n);
void Resettoslice(SInt32 n);
void Resettocolour(SInt32 n);
void Resettosliceblind(SInt32 n);
void Resettocolourblind(SInt32 n);
void Makeorvstack(SInt16 mode, SInt16 count);
// Frees a stack's slice blocks other than the one the record shows, and the stack record.
void Disposestack(PicInfo* info);

// The prestack preparation (a raw stack becomes a corrected, registered and
// saved prestack), the saving of prestacks and KVP stacks, and a KVP stack
// made from an open stack.
#pragma once
#include "display/picinfo.h"

// Kestra > Prepare KVP Stack…
void Prepkvpstack();
// The raw stack opened and checked; false when there is none to prepare
// (cancelled, unreadable, wrong slice count, no output folder).
bool Openrawstack();
void Correctrawstack();
// The prestack window from the raw stack; false when it could not be built.
bool Makeprestack();
void Copyrawslice(SInt16 raw, SInt16 pre);
// The crop margin the last registration asked for.
inline SInt16 Kestraborder = 0;
// A prestack has been saved in this run.
inline bool Prestacksaved = false;

// Mark the current image as a prestack or a KVP stack and save it as
// name + the suffix in the folder of FileSpec; false when it was not saved.
bool Saveasprestack(const Str255& name);
bool Saveaskvpstack(const Str255& name);
// Closes the prestack and makes the KVP stack of an azimuth/inclination run
// from entries 1 to count of Orvstackinfoptr (2 is filled with the chosen
// inclination image), its active-mask slice added, and saves it; false (and
// nothing made) when the chosen inclination image is neither of the run's.
bool Saveimagesaskvpstack(const Str255& name, SInt16 count);
// value = factor x pixel - offset in unit, on record (the current image).
void Calibratezscale(PicInfo* record, double factor, double offset, const Str255& unit);

// Kestra > Create Azi/Inc Stack with Option: the current stack trimmed or
// extended to the five slices of a KVP stack, named and saved.
void Makestackanazincstack();
void Recreateazincstack();

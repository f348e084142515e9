// The calibration bar: a scale bar of a round physical length with its
// label, painted into a spatially calibrated image.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

// No label under the bar.
inline bool SupprBarLabel = false;
// The bar is drawn by itself after a preset scale is applied.
inline bool AutoDCBafterPS = false;
// Shown in the dialog only.
inline bool Useangstroms = false;

// The three candidate lengths of the last call: bars in pixels, labels and
// the dialog's texts; the middle candidate in units; the label's best size.
inline single Nummicrons = 1;
inline single Pixpermicron = 1;
inline SInt16 Barsizearray[3] = {};
inline Str31 Calibstrarray[3];
inline Str31 Dialogstrarray[3];
inline Str31 Labelsizearray[2];
inline SInt16 Optimumlabelsize = 12;
inline bool UsingOnlyMicrons = false;

// Works out the candidates for an image width pixels wide at pixpermicron
// pixels per unit (the unit's text), as the command does before it draws.
void Choosecalibbarlength(SInt32 width, double pixpermicron, const Str255& unit);
// Draws the bar (dialog 1400 first unless a macro runs or Option is down).
void Displaycalibbar();

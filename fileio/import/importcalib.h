// How a reader finishes an image: the pixel size, Z scale and units it put
// into the record become the image's spatial scale and density
// calibration; the compensation the import applied goes into the title;
// Set Z Scale; the tilt and surface normal of three clicked points. Declared
// here, below the readers that call them; defined in measure/importcalib.cpp.
#pragma once

#include "fileio/import/compensation.h"  // Setcomptype
#include "platform/pstring.h"
#include "platform/types.h"

// Inputs of Set Z Scale: the values of black and white and their unit.
inline single Setblack = 1.0f;
inline single Setwhite = 254.0f;
inline Str255 Setunits;

// Clicked points, 1-based: vertical and horizontal coordinate; for the
// three-point compensation the raw value there and, on the first, a height
// factor; for the four-click commands the angle about the clicks' centre.
struct Clickpoint {
  SInt16 v = 0;
  SInt16 h = 0;
  SInt32 value = 0;
  double heightFactor = 1.0;
  double angle = 0;
};
inline Clickpoint Click[5];

void Doxycalib();
// A Z scale that is no finite number (a damaged header) leaves the image
// calibrated in XY only, with one caution for the file (FileSpec).
void Doxyzcalib();
// A reader begins a file: its Z scale cautions start afresh.
void Newzscalecautions();
void Donocalib();
void Dozonlycalib();
// Set Z Scale: dialog 2900 unless a macro runs or Option was down.
void Setzscale();
void Removezcalib();
void Calctiltfromclicks(double& xtilt, double& ytilt);
void Surfnormfromclicks(single& x, single& y, single& z);

// What the electron-microscope readers share: the scale from a
// magnification, Resize (a stretched copy that gives the pixels their true
// shape) and the SEM options dialog.
#pragma once
#include "measure/calibbar.h"  // Pixpermicron: the readers' scale is the bar's too
#include "platform/pstring.h"
#include "platform/types.h"

// The microscope's display is 123 mm wide: pixels per micrometre of an
// image width pixels wide taken at magnification m.
double Pixelspermicron(double magnification, SInt32 width);

// Replaces the current image by a copy stretched by h across and v down,
// titled title, through the Process menu's nearest-neighbour scaler; the
// spatial scale follows. False, with the image kept, when no image is open
// or the copy could not be made.
bool Resize(const Str255& title, single h, single v);

// Runs one of the calibrations (Doxycalib, Doxyzcalib, Donocalib) for an
// image whose pixels no load-time compensation touched: its title gets no
// compensation suffix.
void Calibrateuncompensated(void (*calibration)());

// Dialog 1600: the JEOL frame-store standard and the window size after load.
void Semoptionsbox();

// What is drawn around a plot's curve each time its window is drawn: the
// frame, ticks, grid, zero line, tick labels, units, the title of a plot
// image, the force-curve arrows, the FTIR label and the drop shadow. The
// routines publish the drawn axes' origin (the image's PlotAxisValues[0] and
// [1]) and their pixels per unit (Tempxscale, Tempyscale).
#pragma once
#include "platform/types.h"
#include "state/settings.h"  // DispApproachFC, DispRetractFC

// The FTIR cross-hair position.
inline SInt16 Ftirx = 0;
inline SInt16 Ftiry = 0;

// variant 0: profile-type plots (kinds 90, 103, 105, 106); 2: the
// autocorrelation window; 3: an FTIR spectrum (kind 111). The port, font and
// size are the caller's.
void Drawplotframe(SInt32 variant);
// The same for the FFT-of-profile window.
void Drawfftplotframe();
// Decimals of tick labels for an axis of that extent.
SInt16 Tickdecimals(double extent);
void Drawapproacharrow(SInt16 row);
void Drawretractarrow(SInt16 row);

// The Info window and its layout; Showinfo draws the current measurement (or a
// message) below the live read-outs. The window itself is made at start-up.
#pragma once
#include "platform/windows/windows.h"

inline WindowPtr Infowindow = nullptr;
inline bool ShowCount = true;
inline SInt16 Infohstart = 4;
inline SInt16 Infovstart = 11;
inline SInt16 Vlocspacing = 11;
inline SInt16 Infocolumnwidth = 150;
inline SInt16 Infowidth = 6;
inline SInt16 Rwidth = 200;
inline SInt16 Rheight = 346;
inline bool HorizontalInfoWindow = false;
inline bool DoingKaryotype = false;
inline bool Doingkestrahistogram = false;
inline single Belowslice = 0.0f;
inline single Aboveslice = 0.0f;
inline SInt16 Tempint = 0;

// Draws the read-outs of row Mcount of the results, one line for each chosen
// measurement, or the message in Infomessage; completes the row's integrated
// density and background, and tells whether user column 5 holds a unit.
void Showinfo();
// The background level of the integrated density: the calibrated value of the
// most frequent level between the lowest counted level and the rounded mean,
// on a smoothed copy of the histogram (unsmoothed with Option held).
double Integrateddensitybackground(bool smooth);

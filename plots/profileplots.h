// The plots made from a line profile: its power spectrum (the FFT plot) and
// its autocorrelation, each shown as a fixed plot in an image window of its
// own that a new plot of the same kind replaces.
#pragma once
#include <vector>

#include "platform/types.h"
#include "platform/windows/windows.h"

inline std::vector<single> Fftplotdata(16384, 0.0f);
inline SInt32 Fftplotcount = 0;
inline double Actualfftplotmin = 0.0;
inline double Actualfftplotmax = 1.0;
inline std::vector<single> Avgplotdata(16384, 0.0f);
inline std::vector<single> Acplotdata(16384, 0.0f);
inline SInt32 Acplotcount = 0;
inline double Actualacplotmin = 0.0;
inline double Actualacplotmax = 1.0;
// The windows of the two plots; nil when none is open.
inline WindowPtr Profilefftwindow = nullptr;
inline WindowPtr Acplotwindow = nullptr;

// Shows the first Fftplotcount values of Fftplotdata between
// Actualfftplotmin and Actualfftplotmax, frequencies along x in the units of
// the current image (n, the transform's length, gives the scale).
void Setupfftplot(SInt32 n);
// Shows the first Acplotcount values of Acplotdata between Actualacplotmin and Actualacplotmax.
void Setupacplot();
// Whether w is one of the two plots' windows still open.
bool Isprofileplotwindow(WindowPtr w);

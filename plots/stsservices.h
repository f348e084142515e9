// What the shell needs of the spectroscopy windows.
#pragma once
#include "platform/windows/windows.h"

// The STS plot window, nil while closed.
inline WindowPtr Stsplotwindow = nullptr;
// The plot shows dI/dV (else I/V).
inline bool dIdV = false;
// The reference spectrum is subtracted; a reference spectrum is kept.
inline bool SubtractRefSTS = false;
inline bool SavedRefSTS = false;
// The second image of a two-image file with spectra is read as well.
inline bool LoadSecondImage = false;

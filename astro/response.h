// The spectral response of the Nikon D7100, from a text file beside the
// preferences, for the spectroscopy of star trails.
#pragma once
#include "platform/types.h"

// Element k: the response at 400 + k / 5 nm, times 10.
inline SInt16 D7100response[1501] = {};
inline bool D7100responseloaded = false;

void Loadd7100responsecurve();

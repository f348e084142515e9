// FFT > FFT Filter: keeps the strong spatial frequencies between the lowest
// one the image holds (found as the bright spot of the power spectrum nearest
// to zero frequency) and eight times it, removing the long-range background
// and the noise. The result is a new window, "<title> RLF"; the source stays.
#pragma once
#include "display/picinfo.h"
#include "platform/types.h"

// The radii of the mask for a lowest spot at r0 in a spectrum of half side c:
// everything inside r and beyond R goes.
void Lowfreqradii(double r0, SInt32 c, SInt32& r, SInt32& R);
// The level above which at least 257 pixels lie (searched from 255 down to
// the most populated bin b); 128 when none.
SInt16 Spotthreshold(const SInt32* histogram, SInt32 b);
// The distance of the lowest-frequency spot from the centre of the current
// power spectrum (its changes stay in it).
double Lowestspot();
// The filter; on success the filtered image is current. Callable by the
// analyses that start from it.
bool Filterusingfft();
void Filterusingfftcommand();

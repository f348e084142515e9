// The discrete Hartley transform of square power-of-two images (and of
// profiles), H(u, v) = sum f(x, y) cas(2 pi (ux + vy) / N), cas t = cos t + sin t,
// in single precision. FFTW's real transforms do the work; the rows and the
// columns of one transform are spread over the cores.
#pragma once
#include "platform/types.h"

// At most this many cores for one transform (0: as many as help).
inline SInt32 Fftcores = 0;
// Set by a transform or a spectrum display the user stopped with Command-period.
inline bool Fftaborted = false;
// Whether the transforms report their progress in the meter.
inline bool Fftshowmeter = false;

// The cores for n rows of transform work, at most Fftcores.
SInt32 Fftworkers(SInt64 n);

// At most one of bits 0..14 of |n| is set (0 counts).
bool Ispowerof2(SInt32 n);

// Prepares the transforms of size n (a work block of n x (n/2 + 1) complex
// values); "Out of Memory" and false when it cannot be had.
bool Maketrigtables(SInt32 n);
void Releasetrigtables();

// In place, n values; scaled divides every result by n.
void Fht(single* data, bool scale, SInt32 n);
// In place, an n x n array row by row; inverse divides by n x n, which
// makes it the inverse. Needs Maketrigtables(n). Progress in the meter when
// Fftshowmeter is set; Command-period sets Fftaborted and leaves the array
// half done.
void Fht2d(single* data, bool inverse, SInt32 n);

// The power (H(r, c)^2 + H(-r, -c)^2) / 2 of row r of an n x n Hartley array.
void Powerrow(const single* data, SInt32 n, SInt32 r, single* out);
// The smallest and the largest of those powers as a scan from column 0 with
// std::min and std::max takes them: NaNs after the first are passed over, a
// NaN first stays. Apart from the sign of a zero (powers have none), the
// order of the scan does not matter, and the powers are taken in lanes.
void Powerrange(const single* data, SInt32 n, SInt32 r, single& lo, single& hi);

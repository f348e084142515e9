// Images that carry a real-valued array beside their 8-bit pixels: making
// and filling the array, showing it through its range, the power spectrum
// of a Hartley array, the quadrant swap, and the titles of transform windows.
#pragma once
#include "display/picinfo.h"
#include "process/neighbourhood.h"  // Pixelplane

// The filter whose inverse transform is under way: 0 none, 1 high-pass,
// 2 low-pass, 3 band-pass; it names the result (" HP", " LP", " BP").
inline SInt32 Passfilterkind = 0;
// Makefftwindow swaps the quadrants of the copy before it fills the array
// (diffraction patterns, whose centre is the zero frequency).
inline bool Swapbeforefilling = false;

// A new image window of the size whose array is not yet filled.
bool Newrealwindow(const Str255& title, SInt32 width, SInt32 height);
// The current image's pixels as reals, into its array (made when needed).
bool Converttoreal();
// Gives the current image the real-valued array block (width x height reals).
void Attachrealdata(PicInfo* p, Handle block);

// Writes the current image's pixels from data (its size) mapped from
// [min, max] onto 0..255 (inverted when asked) and calibrates the image so
// that its values are the reals.
void Displayrealimage(const single* data, single min, single max, bool invert);
// An n x n array scaled onto 1..254, without calibration.
void Scalerealimage(const single* data);
// The same mapping of a plane's size of reals into the plane.
void Scalerealplane(const single* data, const Pixelplane& out);
// The power spectrum of the current image's n x n Hartley array, its
// logarithm onto 1..254, zero frequency at the centre.
void Displaypowerspectrum(const single* data);
// The display level 1..254 of v: v rounded half away from zero, plus one,
// clamped; what lround gives out of its range (NaN, infinities, beyond a
// long) shows as 1.
UInt8 Powerlevel(single v);
// Exchanges the diagonal quadrants of the current square image.
void Swapimagequadrants();

// A square of power-of-two side of at least 4 (the selection's when it is
// a shown rectangle, else the image's); silent.
bool Checkpowerof2size();
// The same with the message and the macro stopped.
bool Powerof2size();

// A frequency-domain window "FFT n" of the selection, its array filled with the pixels.
bool Makefftwindow();
// Titles the current transform window "FFT n" or "Inverse FFT n" (with the filter's suffix).
void Setfftwindowname(bool inverse);

// The angle of (x, y) in [0, 2 pi).
double Arctan2(double x, double y);

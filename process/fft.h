// The frequency-domain commands: forward and inverse transforms of the
// current image, masks painted on its spectrum and the pass filters, the
// spectrum redisplayed and its quadrants swapped, diffraction patterns as
// spectra, products of transforms and the autocorrelation.
#pragma once
#include "display/picinfo.h"

// Set while a mosaic is assembled: its transforms report no time.
inline bool DoingMosaic = false;

// 0 forward; 1 inverse; 2 inverse through the black and white areas painted
// on the spectrum; 3 inverse weighted by the displayed values as they stand.
void Dofft(SInt32 kind);
void Highpassfilter();
void Lowpassfilter();
void Bandpassfilter();
void Lowpassfftat(SInt32 radius);
void Highpassfftat(SInt32 radius);
void Redisplaypowerspectrum();
void Doswapquadrants();
void Makeleedintofft();
void Doifftofleed();
// The power spectrum of the current line profile in the FFT plot.
void Dofftofprofile();

// R's coefficients from A's and B's by Currentmathop (2 multiply, 3 divide,
// 9 conjugate multiply, anything else none); R becomes current
// and shows its spectrum.
void Dofftmath(PicInfo* A, PicInfo* B, PicInfo* R);
// The same product of two n x n Hartley arrays into out (which may be a or b).
void Fftproduct(const single* a, const single* b, single* out, SInt32 n, SInt32 op);
void Doautocorrimage();
void Doautocorrprofile();
void Doautocorrelation();

// The FFT menu's items; item 1 reads "FFT and Show Phase" with Option.
void Dofftitem(SInt16 item);
bool Fftitemavailable(SInt16 item);
void Updatefftmenu();
// Command-Option-H, B and L on a frequency-domain image; true when it ran.
bool Dofftkey(UInt8 keyCode);

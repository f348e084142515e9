// The tunnelling spectra of an image as the user sees them: the spectrum
// of the pixel under the cursor processed by the display options, the STS
// window that draws it, the Spectroscopy submenu, and current maps and
// stacks of maps made from the spectra (plots/spectra.h keeps the data).
#pragma once
#include "plots/spectra.h"
#include "plots/stsservices.h"
#include "platform/pictures/pictures.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

constexpr SInt16 kStsWindowKind = 99;

inline Stsspectrum Refstsspec;
inline Point Stspixel = {0, 0};
inline Point Refstspixel = {0, 0};
inline SInt16 Numstspix = 0;
inline PicHandle Stsplotpict = nullptr;
inline SInt16 Stsplotl = 0, Stsplott = 0, Stsplotw = 0, Stsploth = 0;
inline SInt16 Stsplotlm = 10, Stsplottm = 10, Stsplotrm = 10, Stsplotbm = 10;
inline SInt32 Stsplotmin = -1, Stsplotmax = 1;
inline SInt32 Actualstsplotmin = 0, Actualstsplotmax = 0;
// The image whose spectra the last maps came from (Nextstsmap finds it
// again by its identity number).
inline PicInfo* Stssourceinfo = nullptr;
inline SInt32 Stsmapstep = 1;
inline double Stsmapcurrent = 0;

// Raw spectrum samples of image p and nanoamperes.
double Valtoi(const PicInfo* p, double raw);
SInt32 Valfromi(const PicInfo* p, double nA);
// The bias (V) of point i of Stsspec (points run from the low bias up).
double Stsbias(const PicInfo* p, SInt32 i);
// Smoothing, current zeroed at 0 V, dI/dV and the reference subtracted, in
// that order, on the n points of s.
void Processsts(const PicInfo* p, Stsspectrum& s, SInt32 n);
// After a fetch with show: the position message, the Option-key running
// average and the STS window redrawn.
void Showfetchedsts(PicInfo* p, SInt32 gx, SInt32 gy);
// The same after a fetch that has set Messagestr itself.
void Showfetchedspectrum(PicInfo* p);

// The STS window: Plotsts draws Stsspec of the current image (nothing when
// it has no spectra), Updatestswindow redraws it, Showstscursor is its
// read-out for the cursor at pt (global), Closestswindow closes it.
void Plotsts();
void Updatestswindow();
void Showstscursor(Point pt);
void Zoomstswindow();
// While the button is held over the STS window: a cross on the image at the
// spectrum's pixel and "R" at the reference's, until it is released.
void Markstspixels();
void Closestswindow();
// The spectroscopy options (dialog 1750).
void Stsoptionsbox();
// Follows the cursor over image p at pixel q: with the point tool (or the
// STS window open) a new pixel fetches its spectrum.
void Trackspectra(PicInfo* p, Point q);
// A click with the rectangle tool at pixel q of an image with spectra.
void Clickspectra(PicInfo* p, Point q);
// The point spectrum of image p nearest to pixel pt (the last of those
// within 8 pixels) into Stsspec, shown; false when none is that near.
bool Showsps(PicInfo* p, Point pt);
// Frames the boxes of the point spectra on the current image, inverting, so
// that a second use takes them off again.
void Showspsrgn();

void Saveasref();
void Subtractrefspectrum();
void Changestsmode();
void Replotpixelsts();

// Raw sample k (from the low-bias end) of pixel (x, y) of Stssourceinfo.
SInt16 Getstssample(const PicInfo* s, SInt32 x, SInt32 y, SInt32 k);
// The map of bias point k into the current image.
void Fillstsmap(const PicInfo* s, SInt32 k);
// A map at a bias (asked for unless a macro runs or Option was held), the
// map of the neighbouring bias point of the current map, a stack of maps.
void Makestsmap(double bias);
void Nextstsmap(SInt16 step);
void Makestsstack();

// The Spectroscopy submenu.
void Dospectramenu(SInt16 item);

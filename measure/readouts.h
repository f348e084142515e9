// The Info window's live read-outs: the label column, the text primitives that
// draw numbers into it, one read-out per kind of image, and the choice of
// labels and read-out for the window under the cursor.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"
#include "platform/windows/windows.h"

inline SInt16 Xvalueloc = 4;
inline SInt16 Yvalueloc = 4;
inline SInt16 Zvalueloc = 4;
inline Str31 Xlabel;
inline Str31 Ylabel;
inline Str31 Zlabel;
// A calibrated value of this means there is none.
constexpr double kNoCalibratedValue = -808080.0;

void Drawreal(double value, SInt16 width, SInt16 decimals);
void Drawjreal(SInt16 right, SInt16 baseline, double value, SInt16 decimals);
void Drawlong(SInt32 n);
void Drawbstring(const Str255& s);
void Drawunitandvalue(const Str255& unit, double raw, SInt16 rawdecimals = 0);
void Drawxdimension(double v, SInt16 decimals);
void Drawydimension(double v, SInt16 decimals);

void Clearinfowindow();
void Tidyupinfowindow();
void Drawlabels(const Str31& x, const Str31& y, const Str31& z);
void Show2values(SInt32 x, SInt32 y);
void Show1value(double raw, double calibrated);
void Show1zvalue(double raw, double calibrated);
// x, y in image pixels; v the pixel value, negative for none.
void Show3values(SInt32 x, SInt32 y, SInt32 v);
void Showfftvalues(SInt32 x, SInt32 y, SInt32 v);
void Showlatlongcoords(SInt32 x, SInt32 y, SInt32 v, bool hemispheres);
void Showdxdy(double dx, double dy);
void Drawrgb(SInt16 index);
// Point i of the profile plot with its value y; with Caps Lock (or
// Rezeroplotvalues) relative to the point where it went down.
void Show2plotvalues(double x, double y);
// Point i of the FFT and of the autocorrelation of a profile, with its value.
void Show2fftplotvalues(double x, double y);
void Show2acplotvalues(double x, double y);
// The bin under h (plot-window coordinates) of a histogram plot: its value and count.
void Showhistoplotvalues(SInt16 h);
// Pixel (h, v) of an image that holds plot data, in the plot's units.
void Showlinescanvalues(SInt32 h, SInt32 v);
// Bias (V) and current (nA) of the point under the cursor in the STS window.
void Show2stsvalues(double bias, double current);
// The level (0-255) under the cursor in the histogram window: its value and count.
void Showhistogramvalues(SInt32 level);
// The wavelength at column x of an astronomical spectrum.
void Showastrospecvalues(SInt32 x);

// The read-out for the mouse at `where` (global): labels and values of the
// image under it. Called by the main loop's idle pass.
void Trackinforeadout(Point where);
struct PicInfo;
// The read-out rows for image point (x, y) of p; drawn only when something changed.
void Showimagereadout(PicInfo* p, SInt32 x, SInt32 y);
// A module's own read-out of image point (x, y) with pixel value v (negative
// outside); true when it drew one.
inline bool (*Modulereadout)(PicInfo* p, SInt32 x, SInt32 y, SInt32 v) = nullptr;
// A label and a text on line k (1 the first) of the Info window.
void Drawinfoline(int k, const Str31& label, const Str255& text);
// The next read-out is drawn even when nothing changed (a drag wrote over it).
void Forgetreadout();

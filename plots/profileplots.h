// The FFT and the autocorrelation of a line profile, each in a plot window
// of its own beside the profile plot: Profilefftwindow (kind 102, "FFT of
// Profile") and Profileacwindow (kind 104, "Autocorrelation"). The FFT
// commands fill the data, their counts and ranges and call the setups.
#pragma once
#include <vector>

#include "display/picinfo.h"  // Str11
#include "platform/pictures/pictures.h"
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

// The FFT window: axis range and steps, x units per point and points per
// x unit, units and decimals, place and size, margins and picture.
inline double Fftplotmin = 0, Fftplotmax = 1, Fftplotxinc = 1, Fftplotyinc = 0.2;
inline double Fftplotscale = 1.0;
inline double Fftplotxscale = 1.0;
inline Str11 Fftplotxunits = "/pix";
inline Str11 Fftplotyunits;
inline SInt16 Fftplotprecx = 2;
inline SInt16 Fftplotprecz = 3;
inline SInt16 Fftplotl = 100, Fftplott = 100, Fftplotw = 0, Fftploth = 0;
inline SInt16 Fftplotlm = 58, Fftplottm = 34, Fftplotbm = 34, Fftplotrm = 58;
inline PicHandle Fftplotpict = nullptr;

// The autocorrelation window; it shares the profile plot's margins and units.
inline double Acplotmin = 0, Acplotmax = 1, Acplotxinc = 1, Acplotyinc = 0.2;
inline double Acplotscale = 1.0;
inline double Acplotxscale = 1.0;
inline SInt16 Acplotprecx = 0;
inline SInt16 Acplotprecz = 3;
inline SInt16 Acplotl = 100, Acplott = 100, Acplotw = 0, Acploth = 0;
inline PicHandle Acplotpict = nullptr;

inline WindowPtr Profilefftwindow = nullptr;
inline WindowPtr Profileacwindow = nullptr;

// Shows Fftplotdata (from point 1; the constant term is left out).
void Setupfftplot();
// Shows Acplotdata.
void Setupacplot();
void Makefftwindow(SInt16 left, SInt16 top, SInt16 width, SInt16 height);
void Makeacwindow(SInt16 left, SInt16 top, SInt16 width, SInt16 height);
void Updatefftwindow();
void Updateacwindow();
void Drawfftwindow(bool full);
void Drawacwindow(bool full);
// Closes either window with its picture.
void Closefftwindow();
void Closeacwindow();
// Whether w is one of the two windows, open.
bool Isprofileplotwindow(WindowPtr w);

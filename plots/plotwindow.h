// The profile plot window and its data: profiles along line selections,
// the plot drawn from Plotdata, and the fixed plots of user data sets
// (distribution histograms) in image windows of their own.
#pragma once
#include "shell/settings.h"  // the settings kept in the preferences
#include <vector>

#include "display/drawing.h"  // Plotwindow
#include "display/picinfo.h"
#include "display/records.h"  // AutoscalePlots
#include "display/stacks.h"   // Plotxscale, Plotxunits, Plotyunits
#include "platform/pstring.h"
#include "platform/types.h"

// Longest profile, in points.
constexpr SInt32 kMaxPlotPoints = 16383;
constexpr SInt16 kPlotWindowKind = 90;  // 'Z'
constexpr SInt16 kCalibPlotWindowKind = 95;  // '_'

inline std::vector<single> Plotdata(size_t(kMaxPlotPoints), 0.0f);
inline std::vector<single> Tempplotdata(1025, 0.0f);
inline SInt32 Plotcount = 0;
inline Point Plotstart;
inline SInt16 Plotangle = 0;
inline bool Plotisuserdata = false;
// The profile was taken across a Fourier transform.
inline bool ProfileOfFFT = false;
inline double Spanx = 0.0;
inline SInt16 Plotprecx = 2;
inline SInt16 Plotprecz = 2;
inline Str255 Plottitle = "Plot";
inline double Actualplotmin = 0.0;
inline double Actualplotmax = 255.0;
// Pixels of the plot frame per x unit and per y unit, from the last drawing.
inline double Tempxscale = 1.0;
inline double Tempyscale = 1.0;
inline bool InvertPlots = false;
inline bool Rezeroplotvalues = false;
inline SInt16 Profiledefaultvalue = 0;

// Profile-plot settings.
inline double ProfilePlotMin = 0.0;

// The window's margins around the plot frame and its place on the screen.
inline SInt16 Plotlm = 56;
inline SInt16 Plottm = 14;
inline SInt16 Plotbm = 34;
inline SInt16 Plotrm = 16;
inline SInt16 Plotleft = 420;
inline SInt16 Plottop = 80;
inline SInt16 Plotwidth = 0;
inline SInt16 Plotheight = 0;

// Mirrors Plotdata with InvertPlots, then finds its range for the axes.
void Computeplotminandmax();
// Creates the plot window (Plotwindow stays nil on failure).
void Makeplotwindow(SInt16 left, SInt16 top, SInt16 width, SInt16 height);
// Draws the plot into the current port's rectangle r.
void Drawplot(const Rect& r);
void Updateplotwindow();
void Closeplotwindow();
// Shows Plotdata in the plot window; start is the bottom-left corner of
// the averaged rectangle, vertical true for row averages.
void Setupplot(Point start, bool vertical);
// The profile of the current straight line, Linewidth wide.
void Plotlineprofile();
// The profile along the points of a free, segmented, polygon or traced selection.
void Plotarbitraryline();
void Plottoolongmsg();
// Bilinear interpolation of the current image's values at (x, y); beyond
// the last row or column every corner is Profiledefaultvalue.
double Getinterpolatedpixel(double x, double y);
// A fixed plot of counts in a new image window: bins of width binWidth
// starting at first × binWidth, titled title.
bool Plotuserfixed(const Str255& title, const SInt32* counts, SInt32 bins, double binWidth, double firstValue,
                   const Str11& xunit, const Str11& yunit);

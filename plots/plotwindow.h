// The plot window: one series of values, Plotdata[0 .. Plotcount - 1],
// drawn as dots, a line or bars inside a labelled frame. There is one plot
// window at a time (Plotwindow); a new plot replaces its content and keeps
// its size. See docs/plots.md for how a command makes a plot.
#pragma once
#include "state/settings.h"  // the settings kept in the preferences
#include <vector>

#include "display/drawing.h"  // Plotwindow
#include "display/picinfo.h"
#include "display/records.h"  // AutoscalePlots
#include "display/stacks.h"   // Plotxscale, Plotxunits, Plotyunits
#include "measure/particles.h"  // DoingHough
#include "platform/pictures/pictures.h"
#include "platform/pstring.h"
#include "platform/types.h"

// Room for the values; a profile holds at most kMaxPlotPoints - 1 of them.
constexpr SInt32 kMaxPlotPoints = 16383;
// The window kinds of the plot windows.
constexpr SInt16 kPlotWindowKind = 90;          // 'Z' profile plot
constexpr SInt16 kCalibPlotWindowKind = 95;     // '_' density calibration
constexpr SInt16 kFftPlotWindowKind = 102;      // 'f' FFT of a profile
constexpr SInt16 kUserPlotWindowKind = 103;     // 'g' user data, radial and azimuthal distributions
constexpr SInt16 kAcPlotWindowKind = 104;       // 'h' autocorrelation of a profile
constexpr SInt16 kHistoPlotWindowKind = 105;    // 'i' histogram as bars
constexpr SInt16 kUserHistoWindowKind = 106;    // 'j' user data histogram
constexpr SInt16 kFtirPlotWindowKind = 111;     // 'o' FTIR spectrum

// The values and their range.
inline std::vector<single> Plotdata(size_t(kMaxPlotPoints) + 1, 0.0f);
inline std::vector<single> Tempplotdata(1025, 0.0f);
inline SInt32 Plotcount = 0;
inline double Actualplotmin = 0.0;
inline double Actualplotmax = 255.0;
// The rounded y range of the axis, the tick steps, x units per point and the x extent.
inline double Plotmin = 0.0;
inline double Plotmax = 255.0;
inline double Plotyinc = 1.0;
inline double Plotxinc = 1.0;
inline double Plotscale = 1.0;
inline double Span = 0.0;
inline SInt16 Plotprecx = 2;
inline SInt16 Plotprecz = 2;
inline Str255 Plottitle = "Plot";
// The profile's start (image coordinates), its angle in degrees, its line.
inline Point Plotstart;
inline double Plotangle = 0;
inline const Point Zeropos{0, 0};

// Set by callers before Setupplot.
inline bool Plotisuserdata = false;  // a user array, not a profile of the image
// The calibrated length between two points of a profile taken straight
// along one direction, where the image's pixels are not square (a line
// down a column of pixels half as high as wide steps half as far as one
// along a row); 0: the image's x scale. Setupplot takes it and clears it.
inline double Profilestep = 0;
inline bool PlotAsHistogram = false; // bars, Numbinsinhistoplot of them
inline bool StepHeightProfile = false;
inline bool Plotisftir = false;
// Set by Setupplot: the profile was taken across an FFT; the first point drawn.
inline bool ProfileOfFFT = false;
inline SInt32 Userdataplotstart = 0;

// Written by the frame drawing: the axes' extents and their pixels per unit.
inline double Spanx = 0.0;
inline double Spany = 0.0;
inline double Tempxscale = 1.0;
inline double Tempyscale = 1.0;

inline bool InvertPlots = false;
inline bool Rezeroplotvalues = false;
inline SInt16 Profiledefaultvalue = 0;
inline double ProfilePlotMin = 0.0;

// The margins around the frame, the window's content size and its place.
inline SInt16 Plotlm = 56;
inline SInt16 Plottm = 34;
inline SInt16 Plotbm = 34;
inline SInt16 Plotrm = 46;
inline SInt16 Plotleft = 420;
inline SInt16 Plottop = 80;
inline SInt16 Plotwidth = 0;
inline SInt16 Plotheight = 0;

// The recorded curves; the plot window owns both.
inline PicHandle Plotpict = nullptr;
inline PicHandle Secondplotpict = nullptr;
// The frame the curve was recorded in, its units per point and per value.
inline Rect Plotframe;
inline double Plothscale = 1.0;
inline double Plotvscale = 1.0;
inline double Histohalfbin = 0.0;
inline SInt16 Firstprofilecolour = 255;
inline SInt16 Secondprofilecolour = 255;
inline bool Plotdrawnflag = false;
inline double Plotsourcescale = 1.0;

// Mirrors Plotdata within the calibrated range when InvertPlots, then finds
// Actualplotmin and Actualplotmax.
void Computeplotminandmax();
// Creates the plot window, or retitles the one there is, with Plottitle.
void Makeplotwindow(SInt16 left, SInt16 top, SInt16 width, SInt16 height);
// Shows Plotdata: sizes and places the window (under start, an image point,
// or at the home column when atleft), chooses the scales and units, rounds
// the y range and records the curve. The window is redrawn by its update.
void Setupplot(Point start, bool atleft);
// Draws the plot window into the current port; full false only erases the frame.
void Drawplot(bool full);
void Updateplotwindow();
// Closes the plot window and disposes of its pictures.
void Closeplotwindow();
// The pen colour of the first curve.
void Setplotcolour();
// Plots user column array (1-9; 6 the particle distribution named by the
// title) with count points, xscale x units per point.
void Plotuserarray(const Str255& title, SInt16 array, SInt32 count, double xscale, const Str11& xunits,
                   const Str11& yunits);
// A fixed plot of counts in a new image window: bins of width binWidth
// starting at firstValue, titled title.
bool Plotuserfixed(const Str255& title, const SInt32* counts, SInt32 bins, double binWidth, double firstValue,
                   const Str11& xunit, const Str11& yunit);
// Value per pixel and pixel origin of the front plot window (or plot image,
// or image); false when the front window is a plot kind without scales.
bool Getplotscales(double& xscale, double& yscale, SInt16& x0, SInt16& y0);
void Getxyfrompix(Point pt, double& x, double& y);
void Getpixfromxy(double x, double y, Point& pt);
// The x units of an image's spatial unit as the plots write them.
Str11 Plotunitname(const PicInfo* p);

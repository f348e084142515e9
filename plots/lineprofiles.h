// Line profiles: the active image sampled along its line selection, one
// value a pixel of length, into Plotdata, and shown through Setupplot.
// Straight lines may be wider than a pixel (the samples across are
// averaged); segmented and freehand lines are followed segment by segment.
// Samples are bilinear, in calibrated values unless the image has no
// density calibration or is an FFT.
#pragma once
#include <vector>

#include "platform/types.h"

// The samples of one segment of a segmented or freehand line.
inline std::vector<single> Rline;

// The profile of the straight line selection; with Option held and a plot
// open, a second curve over the first.
void Plotlineprofile();
// The profile along the coordinates of a segmented or freehand line.
void Plotarbitraryline();
// count samples from (x, y), starting offset pixels along angle (degrees,
// counter-clockwise, y down), one pixel apart.
void Getobliqueline(double x, double y, double offset, double angle, SInt32 count, single* values);
// Bilinear raw pixel value at (x, y); the last column and row count as outside.
double Getinterpolatedpixel(double x, double y);
// Bilinear calibrated value at (x, y).
double Getinterpolatedcvalue(double x, double y);
// count samples of a line Linewidth pixels wide.
void Getwideline(double x, double y, double angle, SInt32 count, single* values);
// Samples along the line selection's coordinates into values (room for
// kMaxPlotPoints); false when there are none.
bool Getarbitraryline(SInt32& count, single* values);
// Records the current Plotdata as a second curve of the plot there is.
void Plotsecondprofile();
void Setsecondprofilecolour();
void Plottoolongmsg();
bool Coordinatesavailablemsg();

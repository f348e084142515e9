// Scale and Rotate: the selection (or the whole image) resampled by a
// horizontal and a vertical factor and turned about its centre, with
// nearest-neighbour, bilinear or bicubic (cubic B-spline) resampling, in
// place or into a new window. Rshscale, Rsvscale, Rsmethod and
// rsCreateNewWindow are settings (state/settings.h).
#pragma once
#include <functional>

#include "display/picinfo.h"
#include "process/neighbourhood.h"
#include "state/processsettings.h"

// Six times the cubic B-spline, for -2 < t <= 2.
double Bsplineweight(double t);
// The B-spline sample of a 4 x 4 table [column + 1][row + 1] at (fx, fy) in [0, 1).
SInt32 Bicubicvalue(const SInt16 table[4][4], double fx, double fy);

struct Resample {
  double hscale = 1, vscale = 1, angle = 0;
  SInt32 method = kRsBilinear;
  UInt8 background = 0;  // nearest neighbour outside the source
};

// The pixel routines the command runs: src rectangle sr onto the rectangle
// dr of dst (clipped to dst). done(y) after each destination row y; false
// stops (the rotating resampler goes on).
void Copyscaledplane(const Pixelplane& src, Rect sr, const Pixelplane& dst, Rect dr);
void Scalelinesplane(const Pixelplane& src, Rect sr, const Pixelplane& dst, Rect dr, const Resample& rs,
                     const Rowdone& done = nullptr);
void Rotateplane(const Pixelplane& src, Rect sr, const Pixelplane& dst, Rect dr, const Resample& rs,
                 const Rowdone& done = nullptr);

// Where a destination pixel (x, y) takes its value from: the point (sx, sy)
// of the source. Called from several cores at once, so it keeps no state.
using Warpmap = std::function<void(double x, double y, double& sx, double& sy)>;
// Every pixel of rectangle dr of dst (clipped to dst) from the source at the
// point the map gives, by the bilinear rule of Rotateplane; points outside the
// source take background. The map is asked at the ends and middle of short
// runs of a row, and at every pixel of a run that bends. done(y) after each
// row; false stops the rows not yet begun.
void Warpplane(const Pixelplane& src, const Pixelplane& dst, Rect dr, const Warpmap& map, UInt8 background,
               const Rowdone& done = nullptr);

void Scaleandrotate();
// The dialog; true unless Cancel was pressed.
bool Scalerotatedialog();
// A copy scaled by factor in a new window, which becomes current.
void Scaleby(single factor, SInt32 method);
// Turns the whole image so that the straight-line selection becomes horizontal.
void Rotatetohoriz();

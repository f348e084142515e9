// The lattice calibration from clicked spots: each set of four clicks
// found and stored at the energy now shown, the surface spots indexed, the
// screen's radius measured.
#pragma once
#include "diffraction/leed.h"

// Radii of the spots found since the calibration began, for the mean.
inline SInt32 Leedradiussum = 0;
inline SInt32 Leedradiuscount = 0;
// And the sum of their profiles' radii, for Leedspotextent.
inline SInt32 Leedextentsum = 0;
// The distortion warning of the last stored set (empty when none).
inline Str255 Leeddistortion;

// Finds the four spots clicked (Leedclick[1..4]) and makes them set n
// (2 low, 3 high, 1 surface) at Currentenergy.
void Storecalibrationset(int n);
// How far beyond the low and high sets the pattern may be scaled, in steps
// of the change between them: the spots are found to the whole pixel, and a
// prediction carries their error times its distance from the sets.
constexpr double kLeedFarthestReach = 1.5;
// Whether the low and high sets, both clicked, lie far enough apart in
// energy to scale the pattern over every frame of the stack: at no frame
// may the spot +A's distance from the centre lie beyond the sets' by more
// than kLeedFarthestReach times its change between them. False for two
// sets of one energy or of one length, whose scaling divides by nothing;
// true while either set is missing.
bool Calibrationsetsscale();
// The index of surface spot i (1..4) from its click, through the low set.
void Indexsurfacespot(int i);
// The mean radius of the spots found; the current value when none were.
void Setmeanspotradius();
// The lit LEED screen of the frame shown: its centre and radius, found
// from its edge round the low set's centre; when no edge is seen (a screen
// filling the frame) the whole frame is taken, and the Info window and the
// session log say so.
void Measurescreenradius();
struct Leedscreen {
  bool found = false;
  Leedpoint centre;
  double radius = 0;
};
// The circle of a screen's edge in a frame of pixels (0 white), seen from
// a point of the pattern (centre) round which the screen is lit to at
// least inner pixels; not found when no edge shows (the screen fills the
// frame or its surround is not darker) or the edge shown does not fix a
// circle round that point.
Leedscreen Findscreencircle(const UInt8* pixels, int width, int height, SInt32 rowbytes, Leedpoint centre,
                            double inner);

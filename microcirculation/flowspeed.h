// Red-cell flow speeds from space-time images: the image is cut into 64 x 64
// windows, the streak direction of each window is the orientation of the
// central peak of its autocorrelation, and the slope becomes a signed speed.
#pragma once
#include "microcirculation/spacetime.h"
#include "platform/types.h"

constexpr double kRejectedspeed = 9999;
constexpr double kUsablespeed = 1500;  // µm/s; magnitudes below it count
constexpr SInt32 kMaxspeedrows = 64, kMaxspeedcols = 3;

struct Streak {
  double angle = 1.5707963267949;  // radians, from the orientation of the ellipse fit
  double elongation = 0;           // major / minor axis; 0 when no central peak was found
};

struct Flowspeeds {
  SInt32 cols = 0, rows = 0;
  double speed[kMaxspeedcols + 1][kMaxspeedrows + 1] = {};  // [column 1..3][row 1..64], µm/s
  bool hasflow = false;  // more than one usable window
  double absmean = 0, geomean = 0, mean = 0;  // set only when hasflow
};

// Rows of windows a space-time image of that height has room for (before the cap of 64).
SInt32 Speedwindowrows(SInt32 timesteps);
// Columns of windows across an image of that width: width / 64 to the nearest, 1..3.
SInt32 Speedwindowcols(SInt32 width);
// The left edge of window column c of k on an image of that width.
SInt32 Speedwindowleft(SInt32 c, SInt32 k, SInt32 width);

// Smoothed three times, unsharp-masked 11 x 11 and contrast-stretched, in place.
void Enhancespacetime(Spacetimeimage& st);
// The streak of one 64 x 64 window (row by row, 64 bytes a row).
Streak Findstreakangle(const UInt8* window);
// µm/s from a streak (9999 when its peak is not elongated enough).
double Streakspeed(const Streak& s, double pixelspermicron);

// The window speeds of an enhanced space-time image and the vessel speed
// from them. pixelspermicron is the video's spatial scale.
Flowspeeds Measureflowspeeds(const Spacetimeimage& enhanced, double pixelspermicron);

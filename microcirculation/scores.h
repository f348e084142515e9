// Perfusion classes, flow scores, vessel densities and the heterogeneity of
// a folder: the arithmetic of the per-video and per-folder results, on the
// window speeds of a vessel and on the skeleton image.
#pragma once
#include <vector>

#include "microcirculation/flowspeed.h"
#include "platform/quickdraw/quickdraw.h"
#include "process/neighbourhood.h"

constexpr double kFlowingspeed = 100;  // µm/s: a window flows above it
constexpr double kFastvessel = 250;    // µm/s: flow score 3 from it on

// Usable windows (|s| < 1500) and, of them, the flowing ones (|s| > 100).
struct Windowcounts {
  SInt32 usable = 0, flowing = 0;
};
Windowcounts Countwindows(const Flowspeeds& fs);

// 0 no window flows, 1 at most half, 3 all, 2 otherwise.
SInt16 Perfusionclass(const Windowcounts& w);
inline bool Perfused(SInt16 perfusionclass) { return perfusionclass >= 2; }
// 0 at most a quarter flows, 1 at most two thirds, then 2 or 3 by the vessel speed.
SInt16 Flowscore(const Windowcounts& w, double meanspeed);

// part / whole in percent; -1 when whole is 0.
double Percentof(SInt32 part, SInt32 whole);
// The perfused vessel density from the length density and the PPV; -1 without a PPV.
double Perfuseddensity(double avd, double ppv);
// The nearest multiple of 10, halves away from zero.
double Roundtoten(double x);

// Skeleton pixels (255) on the three horizontal and three vertical grid lines
// inside the valid rectangle (inclusive edges), per mm of grid line.
double Countgridcrossings(const Pixelplane& skel, Rect valid, double pixelspermicron);
// The length of the one-pixel lines of 255 in pixels, from their steps and
// corners: a step to the side counts 1, a diagonal one sqrt(2), less 0.089
// at each pixel where the line changes direction. Without the corners a
// line between the axes and the diagonals read up to 8 % long (22.5
// degrees); with them every direction reads within 3 %.
double Skeletonpixellength(const Pixelplane& skel);
// The share of that length of the skeleton pixel (y, x).
double Skeletonstep(const Pixelplane& skel, SInt32 y, SInt32 x);
// That length in µm, the nearest multiple of 10.
double Measureskeletonlength(const Pixelplane& skel, double pixelspermicron);

// The per-video values the heterogeneity of a folder is made from, one entry
// per video of the folder (as many as it has; the table grows with the folder).
struct Videoscores {
  double speed20 = -1, speed10 = -1, ppv20 = -1, ppv10 = -1, mfi20 = -1, mfi10 = -1;
};
struct Folderscores {
  std::vector<Videoscores> videos;
  void reset() { videos.clear(); }
  // Entry index (1-based) of the folder := s.
  void set(SInt32 index, const Videoscores& s);
};
// The spread of the positive values relative to their mean, in percent; -1
// when no value is positive.
double Heteroindex(const std::vector<double>& values);
struct Heterogeneity {
  double shi20 = -1, shi10 = -1, phi20 = -1, phi10 = -1, mhi20 = -1, mhi10 = -1;
};
Heterogeneity Calcheterogeneity(const Folderscores& f);

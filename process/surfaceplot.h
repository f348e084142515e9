// Analyze > Surface Plot: the selection (or image) drawn as a stack of
// oblique profiles, one for every few rows, each rising by its calibrated
// values; near profiles hide far ones. Wire frames, grey-scale sections or
// both.
#pragma once
#include "platform/types.h"

inline bool GrayscaleSurfacePlots = false;
constexpr SInt16 kSurfacePlotDialog = 190;

void Plotsurface();

// The fitting of the profiles into a W x H window for a selection of w x h
// pixels: in hmax and ystep, out ybase, step (rows a profile, at least 1),
// ystep and xstep.
struct Surfacefit {
  double ybase = 0, ystep = 2, xstep = 1;
  SInt32 step = 1;
};
Surfacefit Fitsurfaceplot(double hmax, double ystep, SInt32 w, SInt32 h, SInt32 W, SInt32 H, double xinc, double yskew);

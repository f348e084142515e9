// The force-curve frames of NT-MDT files: every curve a plot copied into an
// image window of its own, its values kept as a line-scan record, the
// curve windows of a frame stacked when automatic stacking is on.
#pragma once
#include "importers/ntmdt.h"

constexpr SInt32 kMaxMdtCurvePoints = 4096;   // 8,192 bytes a curve
constexpr SInt32 kMdtCurvePointsRead = 1024;  // of a longer curve
constexpr SInt32 kMaxMdtCurves = 128;

// The curves of frame f, whose header the walk read: false ends the walk.
bool Loadmdtcurveframe(const Mdtframe& f);

// Mineral Phase Analysis: the grains of an image found by thresholding a
// smoothed copy at every level, everything outside their interiors masked
// out of the image, and the grey values left fitted by two Gaussians.
#pragma once
#include "platform/types.h"

// The decision a threshold scan leads to (counts[T] for T = 19..235).
struct Grainstats {
  SInt32 M = 0, L = 20, U = 235, N = 0, Hi = 0;
  bool maskout = false;
};
Grainstats Graincountstats(const SInt32* counts);

// The percentage of the phase of lower grey values (also in the session log
// and the Info window); 0 when the working copy cannot be made.
double Mineralphaseanalysis();

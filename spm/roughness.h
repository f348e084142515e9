// Measurements of a height image: the surface area under the selection, its
// roughness, and the copy of the image eroded by a spherical tip.
#pragma once
#include "platform/types.h"

inline double Zrms = 0;
inline double Zra = 0;

// Of the current image: the pixel size in x-y units, the height of one grey
// level in the same unit, and their ratio.
void Getxyzscales(double& pixel, double& zstep, double& ratio);
// The true area of the surface under the selection (0 when nothing was measured).
double Surfacearea();
// Z range, rms and Ra of the selection; sets Zrms and Zra.
void Surfaceroughness();
// A copy of the image (" TLE") with a tip of Tipradius nm taken out.
void Tiplocuseffect();

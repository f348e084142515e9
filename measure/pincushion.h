// Pincushion and barrel correction: a radial distortion about a centre,
// estimated from clicks on the vertices and the middles of the sides of a
// feature with straight sides, and taken out of an image or a stack.
#pragma once
#include "platform/types.h"
#include "process/neighbourhood.h"  // Pixelplane, Rowdone

struct Radialmodel {
  SInt32 ch = 0, cv = 0;  // centre
  double s = 1;           // mean ratio of observed to straight-line side-point radius
  double k = 0;           // per squared pixel; negative for pincushion
};

// The estimate from n (3 or 4) vertices and side points (h, v pairs, image
// coordinates); false when no side gives a usable estimate. warn is set to
// the distance between the centres of vertices and of sides.
bool Estimatepincushion(const SInt32 vh[], const SInt32 vv[], const SInt32 sh[], const SInt32 sv[], SInt32 n,
                        Radialmodel& m, double& centresapart);
// Resamples the source's rows and columns into dst (clipped to it).
void Correctpincushionplane(const Pixelplane& src, const Pixelplane& dst, const Radialmodel& m, UInt8 background,
                            const Rowdone& done = nullptr);

void Pincushiondistortion();
void Setpincushionoptions();

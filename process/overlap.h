// Overlap: two pictures of one scene joined at features clicked in both,
// blended where they overlap with weights that fall off toward each
// picture's edges, so that no seam shows.
#pragma once
#include "display/picinfo.h"
#include "process/neighbourhood.h"

// The blending weight of a pixel at (a, b) inside a w x h picture.
double Overlapweight(SInt32 a, SInt32 b, SInt32 w, SInt32 h);
// The joined picture of first and second (second at (dx, dy) in first's
// coordinates) into out, which is (W1 + |dx|) x (H1 + |dy|).
void Overlapplanes(const Pixelplane& first, const Pixelplane& second, SInt32 dx, SInt32 dy, const Pixelplane& out);
// The Astro menu's Overlap: the clicks, then the joined image.
void Dooverlap();

// The LEED spot read-out of the L key: two clicked spots snapped to their
// brightest pixel and refined, their box sums against the box border, and
// their separation and angle in the Info window and the results.
#pragma once
#include <string>

#include "platform/types.h"

struct Leedboxsums {
  SInt32 total = 0, background = 0, net = 0;
};

// The brightest pixel of the box of half-width Leedboxsize around p (the
// first in row order; p itself when every pixel is 0).
void Findmax(Point& p);
// The centre weighted by 1/distance of the rows' and columns' maxima.
void Findmean(Point& p);
Leedboxsums Measureleedbox(Point p);
std::string Leedspotreport(Point a, Point b, const Leedboxsums& sa, const Leedboxsums& sb);
void Doleedspots();
// The tools, map and LUT redrawn, the Info window's labels and message
// cleared: the calibration dialogs start from a quiet display.
void Resetleeddisplay();

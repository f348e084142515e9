// The facet calculator (SPM > Calculations > Facet Calculator…): the miscut
// of a vicinal surface from its nominal plane, the step and miscut
// directions, and the two low-index facets that make up the surface.
#pragma once
#include <array>

#include "platform/pstring.h"
#include "platform/types.h"

using Millerindex = std::array<SInt32, 3>;

// Removes approximate common divisors 299 down to 2: (100 200 301) -> (1 2 3).
Millerindex Facetreduce(Millerindex u);
// The acute angle between two planes, radians; 2 when either is (0 0 0).
double Facetangle(const Millerindex& u, const Millerindex& v);
Millerindex Facetcross(const Millerindex& u, const Millerindex& v);
// "h k l"; missing pieces count 0, and a text with fewer than two blanks puts its last piece third.
Millerindex Facetparse(const Str255& text);
Str255 Facettext(const Millerindex& u);
// The surface tilted by theta (radians) from n towards d.
Millerindex Facetfromangle(const Millerindex& n, const Millerindex& d, double theta);

struct Facetstate {
  Millerindex n{}, a{};
  double theta = 0;  // degrees
  Millerindex t{}, d{}, f1{}, f2{};
  SInt32 p = 0, q = 0;
  Str255 message;  // the facet solution's failure, empty when it succeeded
};
// The miscut angle, t and d from n and a (t and d kept when the angle is 0).
void Facetgeometry(Facetstate& s);
// f1 := n, the best second facet containing t, and a = p f1 + q f2.
void Facetsolve(Facetstate& s);
// a := reduce(p f1 + q f2).
void Facetcombine(Facetstate& s);

void Facetcalculator();

// The background compensation commands of the SPM menu: a tilt plane, a
// quadratic bowl, a polynomial fitted to every row or the plane through three
// clicked points, taken out either by re-importing the image's file (whose
// import compensates the raw data by the same switches) or from the 8-bit
// pixels in place.
#pragma once
#include "platform/types.h"

// kind: 1 tilt, 3 quadratic, 5 line by line (LineFitOrder), 7 three points,
// any other none.
void Docompensation(SInt32 kind);
// Re-imports the image's file, compensated over the selection's rectangle.
void Recompensate();
// The compensation margins from the active image's selection rectangle, in
// the rows and columns of the file as stored.
void Setrecompmargins();
// False only for a point outside a shown area selection while the line fit runs.
bool Pointinfitregion(SInt32 x, SInt32 y);
// The row polynomial of LineFitOrder, fitted to every fourth pixel of the
// row and taken out around grey level 128; false when the row has too few
// points to fit (fewer than five in the fit region) and is left as it was.
bool Fitandsubtractline(SInt32 row, UInt8* line, SInt32 width);
// A row's polynomial a0 + a1 u + a2 u², u the column / 512, in grey levels / 256.
struct Rowpolynomial {
  double a0 = 0, a1 = 0, a2 = 0;
};
// The least-squares polynomial of order 0 to 2 through every fourth pixel of
// the row, leaving out the pixels outside the fit region when `region`; false
// when fewer than five pixels or a singular system leave nothing to fit.
bool Fitrowpolynomial(SInt32 row, const UInt8* line, SInt32 width, SInt16 order, bool region, Rowpolynomial& fit);
// Takes the polynomial out of every column around grey level 128, each
// fitted value rounded half away from zero.
void Subtractrowpolynomial(UInt8* line, SInt32 width, const Rowpolynomial& fit);
void Compensateeightbit();
// The three clicks of the three-point plane into Click[1..3]: false after
// a click outside the image or on points that lie on one line.
bool Getthreeclicks();

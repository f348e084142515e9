// Registration of the slices of a stack with its current slice: by the
// peak of their cross-correlation (Auto Register), by one clicked feature
// per slice (manual), or by fiducial points that also give a rotation.
#pragma once
#include <vector>

#include "display/picinfo.h"
#include "process/fiducials.h"
#include "process/neighbourhood.h"

// The area that holds data in every slice after the last registration.
inline Rect Roverlaprect{};

// The peak of the circular cross-correlation of two n x n transforms
// (forward Hartley arrays; work may be fa) as its 8-bit image shows it
// with the zero shift in the middle: the first highest pixel, row by row.
// total is the sum of that image's pixels.
void Correlationpeak(const single* fa, const single* fb, single* work, SInt32 n, std::vector<UInt8>& bytes,
                     SInt32& px, SInt32& py, SInt64& total);
// The plane moved by (dx, dy) in place; what comes in is background.
void Shiftplane(const Pixelplane& plane, SInt32 dx, SInt32 dy, UInt8 background);
// The common area after a slice of w x h moved by (dx, dy).
void Narrowoverlap(Rect& overlap, SInt32 dx, SInt32 dy, SInt32 w, SInt32 h);
// "+ s  dX = ...  dY = ...": the shift in the image's units when it is
// spatially calibrated, else in pixels.
Str255 Registrationlogline(SInt32 slice, SInt32 dx, SInt32 dy, const PicInfo* p);

// The rotation (radians) that brings slice s's points onto the reference
// slice c's: the mean angle between their point pairs; false when no pair is
// in both.
bool Fiducialrotation(const Fiducialdata& d, SInt32 s, SInt32 c, double& theta);
// The shift after that rotation, in work-image pixels (x right, y up).
void Fiducialtranslation(const Fiducialdata& d, SInt32 s, SInt32 c, double theta, SInt32 W, SInt32 H, SInt32 W2,
                         SInt32 H2, SInt32& dx, SInt32& dy);
// The work image's side for a stack's side: x 1.414, made even.
SInt32 Fiducialworksize(SInt32 side);

// Stacks > Auto Register.
void Autoregister();
// Stacks > Register with Option: one click per slice.
void Manualregister();
// Stacks > Register: by fiducial points (dialog 129).
void Doregister();

// Images of thin strands (DNA imaged by a force microscope, fibres):
// Process > Curvature turns an image into the sum of the positive responses
// of four directional second-derivative kernels; Specialist > DNA Strand
// Lengths thresholds that, rejoins broken strands and measures each one as
// a stadium (a rectangle with round ends) of the same perimeter and area.
#pragma once
#include "process/convolve.h"

// Kernel k (1 vertical, 2 first diagonal, 3 horizontal, 4 second diagonal), 5 x 5.
Kernel Curvaturekernel(SInt32 k);
// The 5 x 5 Gaussian that rejoins broken strand fragments.
Kernel Rejoinkernel();
// One pixel of the curvature image from the four responses, clamped to 255.
UInt8 Curvaturesum(UInt8 p1, UInt8 p2, UInt8 p3, UInt8 p4);
// The length L and the ratio L / W of the stadium of perimeter P and area A
// (ratio 0 when no elongated stadium has them).
void Strandstadium(double perimeter, double area, double& length, double& ratio);

// False when a copy could not be made (SOK false too).
bool Curvature();
void Strandlengths();
// Dialog 3100; false on Cancel (the values typed stay).
bool Strandlengthsdialog();

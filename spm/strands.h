// Images of thin strands (DNA imaged by a force microscope, fibres):
// Process > Curvature turns an image into the sum of the positive responses
// of four directional second-derivative kernels; Specialist > DNA Strand
// Lengths takes that of the image smoothed first, thresholds it, rejoins
// broken strands and measures each one along its centre line.
#pragma once
#include "process/convolve.h"

struct PicInfo;

// Kernel k (1 vertical, 2 first diagonal, 3 horizontal, 4 second diagonal), 5 x 5.
Kernel Curvaturekernel(SInt32 k);
// The 5 x 5 Gaussian that rejoins broken strand fragments.
Kernel Rejoinkernel();
// One pixel of the curvature image from the four responses, clamped to 255.
UInt8 Curvaturesum(UInt8 p1, UInt8 p2, UInt8 p3, UInt8 p4);
// The length L and the ratio L / W of the stadium of perimeter P and area A
// (ratio 0 when no elongated stadium has them).
void Strandstadium(double perimeter, double area, double& length, double& ratio);
// Whether the strands of an image lie below its background in pixel values
// (darker than it as grey levels count, as raised strands are in a height
// image whose highest value is grey 1): the long tail of its values lies
// below the median. The strands cover a small part of the image, and its
// noise is even about the background.
bool Strandsbelowbackground(const PicInfo* p);
// The lowest threshold (0-254) that keeps the noise of a smoothed curvature
// image out of its strands: its median plus eight times the median's spread
// over the lower quartile. The strands cover far less than half of such an
// image, so the lower half is the noise's alone; 0 for an image with none.
SInt32 Curvaturenoisefloor(const PicInfo* p);

// False when a copy could not be made (SOK false too).
bool Curvature();
void Strandlengths();
// Dialog 3100; false on Cancel (the values typed stay).
bool Strandlengthsdialog();

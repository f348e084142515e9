// Convolution of the current image with a square kernel of integer weights,
// to the image's edges (partial kernels there), and the Gaussian and
// unsharp-mask commands that build their kernels in memory.
#pragma once
#include <vector>

#include "process/neighbourhood.h"
#include "state/processsettings.h"

struct Kernel {
  SInt32 n = 0;
  std::vector<SInt16> w;  // n x n, row by row
};

// Weights of the Gaussian of size n (odd) and of the unsharp mask.
Kernel Gaussiankernel(SInt32 n);
Kernel Unsharpkernel(SInt32 n);

// Convolves rectangle r of src into dst (same geometry; they may not be the
// same buffer). Weights outside the image drop out and the partial sum is
// divided by the partial weight; scale maps the results as the preference says.
bool Convolveplane(const Pixelplane& src, const Pixelplane& dst, Rect r, const Kernel& k, bool scale,
                   const Rowdone& done = nullptr);

// The engine as a command on the current image's selection (or whole image).
// Convolves the rectangle r of the current image with k, reading a copy of
// its pixels as they were, with the timing report; stopped by the user, the
// window is redrawn with a beep. mca: refresh rows as a multi-channel run does.
void Convolverect(const Kernel& k, const Rect& r, bool mca);
void Doconvolutiontoedge(const Kernel& k);
// A square selection of odd side under 100.
bool Convolveusingroi();
void Convolvewithgaussian();
void Unsharpmask();
void Unsharpmask7x7();
void Unsharpmask11x11();
void Unsharpmask15x15();
void Unsharpmask31x31();

// FTIR imaging data cubes (format code 70): one plane of 32-bit reals per
// wavenumber, read into a stack of one slice per plane, and every pixel's
// spectrum kept beside the stack, so that with the point tool the spectrum
// under the cursor (the mean of the 3 x 3 pixels around it) is plotted on
// every pass of the main loop that finds the cursor on a new pixel. The
// wavenumber range comes from the ".bsp" metadata file beside the cube.
#pragma once
#include <vector>

#include "platform/types.h"

// The spectra of a cube: values[(y * width + x) * planes + k - 1] is the
// value of pixel (x, y) in plane k, in the order of the file.
struct Ftirspectra {
  SInt32 width = 0, height = 0, planes = 0;
  SInt16 rangeStart = 0, rangeEnd = 0;
  double step = 0;   // wavenumbers per slice
  double start = 0;  // the first slice's wavenumber
  std::vector<single> values;
};

// The cube's own spectra are kept for at most this size of image and count
// of planes.
constexpr SInt32 kFtirMaxSide = 128;
constexpr SInt32 kFtirMaxPlanes = 2048;

bool Openftirimage();
// The spectrum under the cursor, from the main loop while the point tool is
// current: nothing unless the current image is a cube with its spectra and
// the cursor is over it on another pixel than the last one plotted.
void Docrosshairinftir();

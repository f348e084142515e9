// Convolution with kernels of integer weights read from text files (the
// "Kernels" folder) or typed into the front text window, and the engine
// that convolves only where the whole kernel lies inside the image.
#pragma once
#include "platform/files/files.h"
#include "process/convolve.h"

// Reads a kernel file: one row a line, numbers rounded to whole weights.
// False when the file cannot be opened. A count of numbers that makes no
// square gives n = 0 and the counts in the Info window.
bool Readkernelfile(const FSSpec& spec, Kernel& k);
// The rule over the numbers of successive lines: the columns are counted on
// the line after the first holding numbers; rows and elements as counted.
struct Kernelcounts {
  SInt32 rows, cols, elements;
  bool square;
};
Kernelcounts Readkerneltext(const std::vector<std::vector<double>>& lines, Kernel& k);

// The engine's 32-bit sums can hold the kernel's weights over any pixels.
bool Kernelweightsfit(const Kernel& k);

// Convolves the current image with the kernel of the file; an empty name asks for the file.
void Convolve(const FSSpec& spec);
// Convolves with the front text window's text.
void Convolveusingtext();
// Convolves only the part of the selection where the whole kernel lies inside the image.
void Doconvolution(const Kernel& k);

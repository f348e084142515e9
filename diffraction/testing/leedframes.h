// Generated LEED patterns: Gaussian spots on a square lattice about a
// centre whose spacing shrinks as 1/sqrt(E), each spot with a known
// intensity curve, on a flat background with optional noise. Bright spots
// are low pixel values (0 is white), as the analysis expects.
#pragma once
#include <functional>
#include <string>

#include "platform/types.h"

struct PicInfo;

struct Leedpattern {
  double cx = 128, cy = 128;   // pattern centre
  double a = 40;               // lattice spacing at energy e0, pixels
  double e0 = 100;
  double sigma = 2.0;          // spot width
  double background = 10;      // brightness between spots
  double noise = 0;            // uniform noise amplitude
  unsigned seed = 1;
  int maxorder = 2;
  double screen = 0;           // radius of the lit screen (0: the whole frame)
  double sdx = 0, sdy = 0;     // the screen's centre less the pattern's (a tilted sample)
  // Spots at 1/sub of the lattice (a reconstruction): spot (h, k) lies at
  // (h/sub, k/sub) of the lattice, for h and k up to sub * maxorder.
  int sub = 1;
  // Peak brightness of spot (h, k) at energy E.
  std::function<double(int h, int k, double e)> peak = [](int, int, double) { return 120.0; };
  double spacing(double e) const;
  double spotx(int h, int k, double e) const;  // +A to the right, +B upwards
  double spoty(int h, int k, double e) const;
};

// Draws the pattern of energy e into the current image (slice).
void Drawleedpattern(const Leedpattern& lp, double e);
// A new stack window "title" of width x height with one slice per energy
// first, first + step, ...; null when it could not be made.
// Frames of energies first, first + step, ... saved as TIFF files
// "frame 01.tif", ... into the folder (which must exist); false when one
// could not be saved.
bool Saveleedframes(const std::string& folder, int width, int height, const Leedpattern& lp, double first,
                    double step, int count);
PicInfo* Makeleedstack(const char* title, int width, int height, const Leedpattern& lp, double first, double step,
                        int slices);

// Generated fluorescence images of rod-shaped bacteria: capsules of known
// length, width and angle, a membrane stain in the red channel and GFP along
// the membrane in the green one, and compartments (spots of GFP) at known
// places inside them, with blur and noise; written as RGB TIFF.
#pragma once
#include <filesystem>
#include <vector>

#include "platform/types.h"

namespace rods {

// A compartment: along the rod from the tip at its angle's back (0) to the
// other tip (1), across as a signed fraction of the width from the axis.
struct Spot {
  double lon = 0.5, tran = 0;
};
struct Rod {
  double cx = 0, cy = 0;  // centre, pixels
  double length = 60;     // end to end, pixels
  double width = 20;      // pixels
  double angle = 0;       // degrees, anticlockwise from the x axis
  double gfp = 100;       // peak GFP brightness on the membrane
  std::vector<Spot> spots = {};
};
struct Image {
  SInt32 width = 256, height = 256;
  std::vector<Rod> rods;
  double sigma = 2.5;  // membrane blur (Gaussian SD), pixels: a light microscope's
  double noise = 4;    // peak-to-peak noise
  unsigned seed = 1;
  double membrane = 200;   // peak of the membrane stain above the background
  double inside = 0;       // the stain inside a rod above the background
  double spotpeak = 190;   // peak GFP of a compartment
  double spotsigma = 2;    // its blur, pixels
};
// The same rods on an image of any size and scale: rods given in
// micrometres (centre, length and width) become pixels at scale pixels a
// micrometre, and so do the membrane's and the compartments' blur (a light
// microscope's, sigma and spotsigma micrometres); the rest is im's.
Image Atscale(const Image& im, const std::vector<Rod>& micrometres, double scale, double sigma = 0.125,
              double spotsigma = 0.1);
// Rods of micrometre sizes laid out on a w x h micrometre field: spread
// over a grid of its whole area, each in a cell of its own, turned by
// angles from `turn` on; lengths and widths are kept, centres replaced.
std::vector<Rod> Spreadover(const std::vector<Rod>& rods, double w, double h, double turn = 0);
// Where a spot of a rod lies, pixels.
void Spotat(const Rod& r, const Spot& s, double& x, double& y);
// The rods' bodies (inside their membranes) 255 on 0, one byte a pixel.
std::vector<UInt8> Bodies(const Image& im);
// Interleaved RGB bytes, 0 black.
std::vector<UInt8> Rgb(const Image& im);
void Writetiff(const std::filesystem::path& path, const Image& im);

}  // namespace rods

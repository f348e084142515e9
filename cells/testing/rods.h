// Generated fluorescence images of rod-shaped bacteria: capsules of known
// length, width and angle, a membrane stain in the red channel and GFP along
// the membrane in the green one, with blur and noise; written as RGB TIFF.
#pragma once
#include <filesystem>
#include <vector>

#include "platform/types.h"

namespace rods {

struct Rod {
  double cx = 0, cy = 0;  // centre, pixels
  double length = 60;     // end to end, pixels
  double width = 20;      // pixels
  double angle = 0;       // degrees, anticlockwise from the x axis
  double gfp = 100;       // peak GFP brightness on the membrane
};
struct Image {
  SInt32 width = 256, height = 256;
  std::vector<Rod> rods;
  double sigma = 2.5;  // membrane blur (Gaussian SD), pixels: a light microscope's
  double noise = 4;    // peak-to-peak noise
  unsigned seed = 1;
};
// Interleaved RGB bytes, 0 black.
std::vector<UInt8> Rgb(const Image& im);
void Writetiff(const std::filesystem::path& path, const Image& im);

}  // namespace rods

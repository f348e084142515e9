// Generated images of the morphology analyses, written as TIFF files:
// parasites with tails, calibration targets, microneedle disks with a scale
// bar, and beaded microfibril height images.
#pragma once
#include <filesystem>
#include <vector>

#include "platform/types.h"

namespace morphimages {

// Parasites on a light field at 9 pixels a micrometre, 420 x 240 RGB:
// elliptic bodies 8 x 3 µm centred at (70, 60), (70, 170) and (300, 60), with
// horizontal tails of 6, 12 and 0 µm from their right ends.
constexpr double kParasitePixelsPerMicron = 9.0;
void Parasites(const std::filesystem::path& path);
// Parasites of given body sizes, 9 pixels a micrometre unless said: elliptic
// bodies of length x width micrometres centred at (cx, cy) pixels with a
// tail of `tail` micrometres from the right end (0: none), three pixels
// wide, rising `slant` degrees from the horizontal (counter-clockwise as
// the image is seen), on a field whose grain spreads over 2 x grain + 1 levels.
struct Body {
  double cx, cy, length, width, tail;
  double slant = 0;
};
// With `blur`, the optics blur the scene by a Gaussian of that sigma (pixels)
// before the grain.
void Parasites(const std::filesystem::path& path, const std::vector<Body>& bodies, SInt32 w, SInt32 h, SInt32 grain = 12,
               double pixelsPerMicron = kParasitePixelsPerMicron, double blur = 0);
// A plane of w x h values (row by row) blurred by a Gaussian of sigma pixels,
// the edges continued; sigma 0 leaves it.
void Blur(std::vector<double>& plane, SInt32 w, SInt32 h, double sigma);
// A calibration target, side x side RGB: stripes repeating every `period` pixels.
void Target(const std::filesystem::path& path, SInt32 side, double period);
// A bright disk of radius 40 centred at (150, 130) on a dark 400 x 300 RGB
// field whose greys spread over `spread` levels, and (barLength > 0) a black
// bar of barLength pixels, six rows high, at (260, 230).
constexpr SInt32 kNeedleW = 400, kNeedleH = 300, kNeedleR = 40;
void Needle(const std::filesystem::path& path, SInt32 barLength, SInt32 spread = 7);
// A bright disk of radius r at (cx, cy) with dark holes (each at (dx, dy) from
// the disk's centre, turned by `degrees` and mirrored left to right first when
// asked, of radius hr) on a dark w x h field, and a black bar of barLength
// pixels, six rows high, whose right end lies `right` pixels from the
// image's right edge and whose top row `bottom` rows above its bottom edge.
struct Needlehole {
  double dx, dy, r;
};
struct Needlescene {
  SInt32 w = kNeedleW, h = kNeedleH;
  double cx = 150, cy = 130, r = kNeedleR;
  std::vector<Needlehole> holes;
  double degrees = 0;
  bool mirror = false;
  SInt32 barLength = 81, right = 59, bottom = 70;
};
void Needle(const std::filesystem::path& path, const Needlescene& scene);
// The pixels of the scene's needle: the disk, holes and all.
SInt64 Needlepixels(const Needlescene& scene);
// A 200 x 128 height image at 5 nm a pixel of one chain of 12 beads
// `spacing` pixels apart along row 64 from x = 30, a salt crystal in a
// corner and a tilt along the rows.
constexpr SInt32 kChainW = 200, kChainH = 128, kChainBeads = 12;
constexpr double kChainNmPerPixel = 5.0;
void Chain(const std::filesystem::path& path, double spacing);
// A height image at 5 nm a pixel of beads (each a Gaussian 150 levels high,
// sigma 1.6 pixels) at the given places on a ground of 40 levels tilted by
// tiltx and tilty levels a pixel, with a salt crystal (a 25 x 25 block at
// 250) at (crystalx, crystaly) when asked.
struct Fibrilscene {
  SInt32 w = kChainW, h = kChainH;
  std::vector<std::pair<double, double>> beads;
  double tiltx = 0.1, tilty = 0;
  bool crystal = true;
  SInt32 crystalx = 150, crystaly = 10;
  SInt32 noise = 0;  // each pixel off by up to this many levels
};
void Fibrils(const std::filesystem::path& path, const Fibrilscene& scene);

}  // namespace morphimages

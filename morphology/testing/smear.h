// Generated blood smears for the morphology tests: red cells on a pale
// ground with dark round parasites inside them, written as RGB TIFF files.
// Edges are drawn as a camera records them, each pixel the share of it that
// an object covers, so a scene turned or shifted by any amount is the same
// scene.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/types.h"

namespace smear {

struct Disc {
  double x, y, r;
};
struct Smear {
  SInt32 width = 480, height = 360;
  std::vector<Disc> cells, parasites;
  // The parasites of each grouping Clumps drew, in its order.
  std::vector<SInt32> groupings;
  // Pale centres (the cells' colour) drawn over parasites: pale-centred objects.
  std::vector<Disc> holes;
  bool pale = false;  // faintly stained cells
  SInt32 noise = 0;   // camera noise: each channel off by up to this much
  double noisesd = 0;  // camera noise: each channel off by a normal spread of this SD
  // The greyscale image's cells (0 black), and whether the grey is that of
  // the colour smear (its luminance: cells 119 on a ground of 247).
  double greycell = 226;
  bool greyofcolour = false;
};
// Cells of radius 52 on a grid, with parasites[k] parasites of radius 5 in cell k.
Smear Make(const std::vector<SInt32>& parasitesPerCell, SInt32 width = 480, SInt32 height = 360);
// The same cells on a grid of the given steps (at least 110 apart), in an
// image just big enough for them.
Smear Grid(const std::vector<SInt32>& parasitesPerCell, SInt32 cols, SInt32 stepx, SInt32 stepy);
// Cells of radius rmin..rmax (none of 44..51) at random places that do not
// overlap, each with 0..3 lone parasites of radius 5..7 inside, well apart
// and at least 20 pixels inside the rim.
Smear Random(unsigned seed, SInt32 width, SInt32 height, SInt32 cells, SInt32 rmin, SInt32 rmax);

// The groupings of touching parasites (centres two radii apart).
enum class Clump {
  Lone, Pair, Row3, Row4, Ell, Triangle, Square, Cross, Ring, Row5, Block6,
  // Chains that turn by a right angle at every parasite, and by 60 degrees
  // (each parasite touching the next two), a triangle of six (rows of
  // three, two and one), two rows of three offset by a radius, and a centre
  // in its ring of six (seven).
  Zigzag4, Zigzag5, Tightzigzag4, Tightzigzag5, Triangle6, Staggered6, Flower7,
  // A T of four, a Y of four (a centre and three about it) and a V of five
  // (arms 60 degrees apart).
  Tee4, Wye4, Vee5
};
// The groupings the first tests drew, the compact ones drawn since, and
// branched ones.
std::vector<Clump> Allclumps();
std::vector<Clump> Moreclumps();
std::vector<Clump> Branchedclumps();
std::string Clumpname(Clump c);
// The disc centres of a grouping in radii, about its middle.
std::vector<std::pair<double, double>> Clumpshape(Clump c);
// Groupings of one shape, of parasites of radius rmin..rmax, inside cells of
// radius 52 to 70 at random places that do not overlap, 1 to 3 a cell, well
// apart and inside the rim (up to 6 pixels from it). Each grouping lies at
// `degrees` (below 0: a random direction per grouping). The parasites are
// listed one by one. `pale` stains the cells faintly (as a thin smear shows
// them).
Smear Clumps(unsigned seed, SInt32 width, SInt32 height, SInt32 cells, Clump shape, double rmin, double rmax,
             double degrees = -1, bool pale = false);
// The same with each grouping of a shape drawn at random from `shapes`.
Smear Clumps(unsigned seed, SInt32 width, SInt32 height, SInt32 cells, const std::vector<Clump>& shapes, double rmin,
             double rmax, double degrees = -1, bool pale = false);
// The former name of the lone, pair and row-of-three groupings.
Smear Groups(unsigned seed, SInt32 width, SInt32 height, SInt32 cells, SInt32 group, SInt32 rmin, SInt32 rmax, bool pale = false);

// The same scene turned by `degrees` about its middle, in a frame just large
// enough to hold the turned frame.
Smear Turned(const Smear& s, double degrees);
// The same scene mirrored left to right.
Smear Mirrored(const Smear& s);
// The same scene at (dx, dy) in a frame of width x height (which must hold it).
Smear Framed(const Smear& s, SInt32 width, SInt32 height, double dx, double dy);

// Interleaved RGB bytes of the smear.
std::vector<UInt8> Rgb(const Smear& s);
void Writergbtiff(const std::filesystem::path& path, const Smear& s);
// The same scene as a greyscale image (0 black): pale ground, faint cells, dark parasites.
std::vector<UInt8> Grey(const Smear& s);
void Writegreytiff(const std::filesystem::path& path, const Smear& s);

}  // namespace smear

// Generated blood smears for the morphology tests: red cells on a pale
// ground with dark round parasites inside them, written as RGB TIFF files.
#pragma once
#include <filesystem>
#include <vector>

#include "platform/types.h"

namespace smear {

struct Disc {
  SInt32 x, y, r;
};
struct Smear {
  SInt32 width = 480, height = 360;
  std::vector<Disc> cells, parasites;
  bool pale = false;  // faintly stained cells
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
// Groups of `group` touching parasites (1 lone, 2 pairs, 3 rows of three;
// centres 2 r apart along a random direction) of radius rmin..rmax inside
// cells of radius 52 to 70 at random places that do not overlap, 1 to 3
// groups a cell, well apart and inside the rim; the parasites listed one by
// one. `pale` stains the cells faintly (as a thin smear shows them).
Smear Groups(unsigned seed, SInt32 width, SInt32 height, SInt32 cells, SInt32 group, SInt32 rmin, SInt32 rmax, bool pale = false);
// Interleaved RGB bytes of the smear.
std::vector<UInt8> Rgb(const Smear& s);
void Writergbtiff(const std::filesystem::path& path, const Smear& s);
// The same scene as a greyscale image (0 black): pale ground, faint cells, dark parasites.
void Writegreytiff(const std::filesystem::path& path, const Smear& s);

}  // namespace smear

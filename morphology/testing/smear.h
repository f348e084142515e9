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
};
// Cells of radius 52 on a grid, with parasites[k] parasites of radius 5 in cell k.
Smear Make(const std::vector<SInt32>& parasitesPerCell, SInt32 width = 480, SInt32 height = 360);
// Interleaved RGB bytes of the smear.
std::vector<UInt8> Rgb(const Smear& s);
void Writergbtiff(const std::filesystem::path& path, const Smear& s);
// The same scene as a greyscale image (0 black): pale ground, faint cells, dark parasites.
void Writegreytiff(const std::filesystem::path& path, const Smear& s);

}  // namespace smear

// Parasite counting: in a stained blood smear (an RGB stack, or a greyscale
// image with CellsGreyscale) the cells and the parasites in them are
// thresholded and measured, pale interiors are taken out, clumps of touching
// parasites are counted by their relative area, thin objects are dropped,
// and a colour-coded map of the result is left.
#pragma once
#include <array>

#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

struct PicInfo;

constexpr SInt16 kMaxParasiterecs = 999;

struct Parasiterec {
  // The parasites the object holds: its area over the area of one of them
  // (the round parasites it is made of, measured along its outline).
  double relarea = 0;
  double shape = 0;      // perimeter squared over area
  double axisratio = 0;  // major over minor axis
  Point centre{};
  Point inside{};
  bool ringed = false;
  bool small = false;    // under kParasiteshapearea pixels: no shape to judge
  // Narrower than half the image's typical parasite (a stained rim, a
  // streak): no parasite, whatever its area.
  bool thin = false;
  double filledrel = 0;  // relarea with the pale areas it encloses filled
};
// The least area (pixels of the working image) whose outline tells a clump
// from a single parasite.
constexpr double kParasiteshapearea = 12;
// The working image holds the parasites at the image's own size; the
// ground under them is what an octagon of this radius (in pixels) finds
// about them, so objects up to that radius are parasites or their clumps.
constexpr SInt32 kParasitegroundradius = 20;
inline std::array<Parasiterec, kMaxParasiterecs + 1> Parasiterecs{};  // 1-based
inline SInt16 Numparasiterecs = 0;
// The final count of the current image, negative when the user vetoed it.
inline SInt32 Imageresult = 0;
inline SInt16 Threshcell = 0, Threshptcl = 0;
// The result map of the last image (kept on screen after a single-image run).
inline PicInfo* Mapinfo = nullptr;

SInt16 Getpcaver();
// Menu entries: one image the user picks, or the load folder and its sub-folders.
void Parasitecountsingle();
void Parasitecount();

// The count of the current image as image n of its folder, colour or grey
// path by CellsGreyscale; then the finishing step (title mark, log row,
// saved map). False when a working image could not be made or the user
// stopped the run; the image's entries then stay Absent.
bool Countparasiteimage(SInt16 n);

// The extra parasites a clump of relative area r stands for (1 to 5).
SInt32 Clumpextra(double r);
// The parasites a clump stands for (2 to 6), by its relative area.
SInt32 Clumpparasites(const Parasiterec& rec);
// The map's classes of one record: a clump, a thin object or neither.
enum class Parasiteclass { Single, Clump, Thin };
Parasiteclass Classifyparasite(const Parasiterec& rec);
// "Time remaining = ..." text part for ticks left.
Str255 Remainingtext(double ticksLeft);

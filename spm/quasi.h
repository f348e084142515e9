// Specialist > Quasicrystal Symmetry: the sites of an atomically resolved
// image where five (or ten) atoms lie on a ring, found by folding 40 samples
// of a circle into the sums of regular pentagons (decagons) of every
// orientation. Each site is one centre row of the results and one row per atom.
#pragma once
#include <functional>

#include "platform/types.h"

inline bool DoingQuasi = false;
inline SInt16 QuasiAtomRadius = 3;
inline SInt16 NQuasiSites = 0;
inline double QuasiMaxContrast = 0;

// The site test's sampling and folding at one point, on pixels read through px
// (any coordinates): the orientation index p (QuasiInvert applied) and the contrast.
struct Quasifold {
  SInt32 p = 0;
  double contrast = 0;
};
using Quasipixel = std::function<SInt32(SInt32 x, SInt32 y)>;
Quasifold Quasisample(const Quasipixel& px, SInt32 x, SInt32 y, SInt32 r, SInt32 sym, SInt32 avg, bool invert);

void Quasisymmetry();
// Dialog 1250; false on Cancel (the options are given back).
bool Quasisymmetrydialog();
void Sortresults();
void Showquasisymmetry();

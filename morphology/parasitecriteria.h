// The parasite shape test that the particle analysis applies while the
// parasite count runs.
#pragma once
#include "platform/types.h"

// Particles refused by the shape test during the current particle analysis
// (32 bits: an image can hold more than 32,767 of them).
inline SInt32 Numparasiterejects = 0;

// The longest object the shape test lets through, as major over minor axis:
// a row of three touching parasites (3.42, up to 4 with its waists taken by
// the threshold), short of a row of four (4.6) and of the thin crescents
// that the background subtraction leaves at cells' rims (4.5). Objects
// from 3 on are parasites only as rows (Classifyparasite).
constexpr double kParasitemaxaxisratio = 4.25;
constexpr double kParasiterowaxisratio = 3.0;

// Row Mcount of the results passes: (CellsGreyscale, or perimeter² / area
// below 100) and major / minor axis below kParasitemaxaxisratio. A zero area
// or minor axis fails.
bool Meetsparasitecriteria();

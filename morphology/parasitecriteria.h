// The parasite shape test that the particle analysis applies while the
// parasite count runs.
#pragma once
#include "platform/types.h"

// Particles refused by the shape test during the current particle analysis
// (32 bits: an image can hold more than 32,767 of them).
inline SInt32 Numparasiterejects = 0;

// Row Mcount of the results passes: (CellsGreyscale, or perimeter² / area
// below 100) and major / minor axis below 3. A zero area or minor axis fails.
bool Meetsparasitecriteria();

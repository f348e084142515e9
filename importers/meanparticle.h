// The mean particle size of an electron-microscope image, from the width
// of the central peak of its autocorrelation (SEM > Mean Particle Size).
#pragma once
#include "platform/pstring.h"

// Measures the active image: one 512-pixel square (the selection when it
// is one, else a centred one), or eight fixed squares of a large image
// without a shown selection; reports "Mean Size = ..." as the operation of
// the timing report.
void Calcmeanparticlesize();
// The text of the last report.
inline Str255 Meanparticlesizetext;

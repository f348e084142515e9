// Astro > Spectral Response Graph: a printed graph of a camera's spectral
// response read from its picture (an RGB stack) by clicks: the 400 and 700 nm
// marks, the zero line, then each colour's curve at every tenth column. The
// points go to a text window of their own.
#pragma once

void Spectralresponsegraph();

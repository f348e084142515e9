// Particulate-matter analysis: in an RGB image of stained cells, the cells,
// optionally the nuclei, and the particles inside the cells are segmented,
// and the particle area is reported as a percentage of the cell area outside
// the nuclei, with six automatic vetoes on untrustworthy segmentations.
#pragma once
#include "platform/types.h"

struct Pmaareas {
  SInt64 cell = 0, cyto = 0, nucl = 0, ptcl = 0, overlap = 0;
};
inline Pmaareas Pmaarea{};
inline double Pmafuzzyedge = 0;
// The shoulder grey of the current cells image (the running one of the run).
inline SInt16 Pmacellgrey = 0;
inline double Pmaresult = 0;
inline SInt16 Threshnucl = 0;
inline bool Histogramsaturated = false, Histogramoverexp = false;
inline bool Cytozeroveto = false, Cytoedgeveto = false, Nucleiloveto = false, Nucleihiveto = false,
            Nuptclidveto = false, Ptclthrveto = false;

SInt16 Getpmaver();
void Particmatteranalysissingle();
void Particmatteranalysis();

// The background grey of a cells image from its smoothed histogram and the
// fullest of its bins 4..252. After the background subtraction the ground is
// the palest class, so where cells cover more of the image than the ground's
// tail, the fullest bin is the cells' own grey: the ground is then the
// fullest bin below the deepest valley that parts the two.
SInt16 Pmabackgroundgrey(const SInt32* smoothed, SInt16 fullest);
// The areas from the map's counts of the four colours; the overlap goes to
// the larger of nuclei and particles.
Pmaareas Pmaareasfromcounts(SInt64 hc, SInt64 hn, SInt64 hp, SInt64 ho, bool nuclei);
// The six vetoes and the result of areas (every ratio false when its divisor is 0).
void Pmavetoes(const Pmaareas& a, double fuzzyedge, bool saturated, bool userveto);
// The histogram-only measurement of a pre-processed image from its
// differential histogram d[0..255] and its counts h[0..255]: the result
// and the threshold, -1 for an error image.
double Measurepmahistogram(const double* d, const SInt32* h, SInt16 offset, SInt16& threshold);

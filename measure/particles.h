// Analyze Particles: every particle of a thresholded, density-sliced or binary
// image traced, measured, kept or rejected by size, edge contact and
// selection, and marked in the image; the particle label.
#pragma once
#include "state/settings.h"  // the settings kept in the preferences
#include <vector>

#include "base/infowindow.h"  // DoingKaryotype
#include "display/thresholding.h"  // DoingMineral
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"
#include "text/logcontext.h"  // DoingBRISCA, DoingMCA, Doingmna

inline bool OutlineParticles = false;
inline bool APstopAtMax = false;
// Set only by the fixed-option entries: kept particles become 254, rejected 0.
inline bool Clearinvalidparticles = false;

// Flags of the specialised analyses that call the particle analysis.
inline bool DoingHough = false;

// The particles kept by the last run of a cell analysis (DoingBRISCA) and of
// the microcirculation analysis (DoingMCA), united; emptied by every run.
inline RgnHandle Pmargn = nullptr;
inline RgnHandle Mcargn = nullptr;

// Where each particle was found (a pixel inside it), by row.
inline std::vector<single> Xinside, Yinside;
// The analysed rectangle's size, for random-distribution statistics.
// Particles of the last analysis left out for their size alone (inside the
// image and the selection, outside MinParticleSize..MaxParticleSize).
inline SInt32 Sizerejects = 0;
inline SInt32 Oversizerejects = 0;  // of them, those above MaxParticleSize
inline SInt32 Poissonx = 0;
inline SInt32 Poissony = 0;
inline SInt16 Nhoughparticles = 0;

constexpr SInt16 kParticleDialog = 220;

// The options dialog; false when cancelled.
bool Doapdialog();
void Analyzeparticles();
// Draws the number n on the image: at row n's centroid during an analysis,
// else at the centre of the selection, which is framed unless the image is
// binary.
void Markselection(SInt32 n);
// The analysis with fixed options for other analyses: level 0-255 thresholds
// first, a negative level clears rejected particles to 0. count gets Mcount.
void Doparticleanalysisxy(SInt32 level, SInt32 minSize, SInt32 maxSize, SInt32& count);
void Dopartanalysisellipse(SInt32 level, SInt32 minSize, SInt32 maxSize, SInt32& count);

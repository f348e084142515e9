// The 3x3 and 5x5 neighbourhood filters as commands on the current image:
// each asks nothing, records one undo step on its first pass, filters the
// selection (the whole image when none) in place, refreshes the window while
// it runs, stops on Command-period and reports its time.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"
#include "process/neighbourhood.h"
#include "state/processsettings.h"

// Pixels removed by the skeleton (kind 19) and prune (kind 26) passes since
// their commands last reset the counts.
inline SInt32 Skeletonremovals = 0;
inline SInt32 Pruneremovals = 0;

// The name of a kind for undo and the time report.
Str255 Filtername(SInt32 kind);

// One pass of kind over the current selection; pass 0 records the undo step.
// table is the skeleton table of kind 19. False when the pass did not run to
// its end (guards or Command-period).
bool Filter(SInt32 kind, SInt16 pass, const SInt16* table = nullptr);
bool Filter5x5(SInt32 kind, SInt16 pass);

void Smooth();
void Smoothmore();
void Smoothless();
void Sharpen();
void Dofindedges();
void Medianfilter();
void Hybridmedianfilter();
void Dofindedges5x5();

// The Rank Filters dialog (260; skipped while a macro runs) and its passes.
void Dorankfilter();
// The Shadows dialog (270) and the chosen direction.
void Doshadowfilter();

constexpr SInt16 kRankFilterDialog = 260;
constexpr SInt16 kShadowDialog = 270;

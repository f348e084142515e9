/*
 * Gives seven analysis routines one shared void(SInt16) signature, each wrapper making a single
 * argument-free call and handing nothing back.
 */
#include "spm/researchcommands.h"

#include "spm/displacements.h"
#include "spm/facets.h"
#include "spm/quasi.h"
#include "spm/shapes.h"
#include "spm/strands.h"
#include "spm/tangle.h"

// The parameter stays unnamed because its value is ignored here and below; passing 1 or 5 makes
// the same call.
void Researchcurvature(SInt16) { Curvature(); }
void Researchstrandlengths(SInt16) { Strandlengths(); }
void Researchquasisymmetry(SInt16) { Quasisymmetry(); }
void Researchentanglement(SInt16) { Calctanglecoeff(); }
void Researchmatchingshapes(SInt16) { Findmatchingshapes(); }
void Researchdisplacements(SInt16) { Findxydisplacements(); }
void Researchfacets(SInt16) { Facetcalculator(); }

// The Binary submenu's commands on black objects (255) on white (0):
// erosion, dilation, opening and closing with the neighbour count and the
// passes, the two dialogs that set them, skeletonising and pruning.
#pragma once
#include "platform/types.h"

void Doerosion();
void Dodilation();
void Doopening();
void Doclosing();
void Doerosionwithcount(SInt16 count);
void Dodilationwithcount(SInt16 count);
void Doopeningwithcount(SInt16 count);
void Doclosingwithcount(SInt16 count);
void Doerosionwithcountiter(SInt16 count, SInt16 iterations);
void Dodilationwithcountiter(SInt16 count, SInt16 iterations);
void Doopeningwithcountiter(SInt16 count, SInt16 iterations);
void Doclosingwithcountiter(SInt16 count, SInt16 iterations);
void Setbinarycount();
void Setiterations();
void Makeskeleton();
void Pruneskeleton();
// Removes every skeleton object that has a branch point; logs how many.
void Cleanskeleton();
// The thinning table indexed by the neighbour code (entry 255 is 0).
const SInt16* Skeletontable();

// Selections in the windows of a polarisation set as measuring tools: an
// area selection gives the mean orientation of its pixels (and their dots in
// the set's pole figure), a straight line in the KVP stack or the COI the
// misorientation profile along it.
#pragma once
#include "platform/types.h"

// The mouse point (image coordinates) the last plot was made for.
inline Point Kestramousepoint = {0, 0};

// While an area selection is drawn in a module image.
void Domakeroiinkestra();
// While a selection of a module image is dragged.
void Dodragroiinkestra();
// After an arrow-key nudge of a selection of a module image.
void Donudgeroiinkestra();
// The brush in the KVP stack, COI or MOI: a hidden circle round the mouse.
void Dobrushinkestra();
// After a straight line has been drawn in the KVP stack or the COI.
void Domakelineinkestra();
void Showmisorientprofile();
// The mean orientation of the selected pixels (Meanazi, Meaninc) and their
// dots in the pole figure when one is open.
void Plotroiorientations();

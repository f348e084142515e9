// The look-up tables of the open height images of one unit rescaled to one
// height range, so that equal heights show equal grey levels.
#pragma once
#include "platform/types.h"

inline single Changelozval = 0;
inline single Changehizval = 0;

// Every image of the active image's z unit shows the widest range among them.
void Matchluts();
// Every image of that unit shows the range asked for (or, in a macro, the
// one in Changelozval and Changehizval).
void Changeluts();

// The flow map of a video: a copy of the vessel skeleton on which every
// vessel thinner than 20 µm with flow is painted in a colour of its speed,
// calibrated to read as µm/s, and the figure made from it with axes, a colour
// bar and a caption of the video's main results.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

// The speed of colour index 0 (µm/s); index 254 is still.
constexpr double kFlowmapTopspeed = 1400.0;

// The colour index of a speed: 1..254, the faster the lower.
SInt32 Flowmapindex(double speed);
// The figure's caption from the video's name and its class results.
Str255 Flowmapcaption();
// Right after vessel finding: the skeleton copied into "Flow Map".
void Makeflowmap();
// After the scores: the map painted and calibrated, and its figure made.
void Fillflowmap();

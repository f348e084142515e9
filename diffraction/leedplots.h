// The I-V curves shown: a stack of plots (one slice a spot) after the
// extraction of all spots, one plot after a one-spot extraction; and the
// circles of the tracked spots drawn into the frames.
#pragma once
#include "diffraction/leed.h"

// Circles of the found spots of energy e into the image shown (Info). The
// pixels they cover are kept, so that no later measurement of the stack
// reads the circles: Removetrackingcircles gives them back to the stack p
// (any stack when p is null) before its frames are measured again.
void Drawtrackingcircles(int e);
void Removetrackingcircles(PicInfo* p);
// The stack of plots, made the active image; null when nothing was plotted.
PicInfo* Plotivstack();
bool Plotoneivcurve();

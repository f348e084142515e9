// The triage pass: the longest run of tested frames without large drift.
#pragma once
#include "platform/types.h"

void Triagepass();
// Set by the pass when a square of its reference window has no texture to
// follow (the pass then keeps no frames).
inline bool Triageuntextured = false;
// The mean drift of frame f (after Measurequadrantshifts): shown in the Info
// window; true when both components stay below 25 pixels.
bool Checktriagedrift(SInt32 f);

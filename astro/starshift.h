// The shift between two frames of a star-field stack, and two cosmetic
// corrections of bright stars: their glow rings dimmed and smoothed (Pin
// Pricks) and the blue fringe lenses leave around them (Reduce Blue Haloes).
// 8-bit levels: 0 is the brightest; the sky is the histogram's peak.
#pragma once
#include "platform/types.h"

struct PicInfo;

// The correlation peak (x, y) between slices a and b of the current stack,
// from edge-enhanced transforms of a centred square of the given side;
// false, with (0, 0), when the transforms could not be made.
bool Findastroshift(SInt16 a, SInt16 b, SInt16 side, SInt16& x, SInt16& y);
// The same between slice n of two stacks of one size: (x, y) brings frame's
// content onto ref's. Info is ref afterwards.
bool Findframeshift(PicInfo* ref, PicInfo* frame, SInt16 n, SInt16 side, SInt16& x, SInt16& y);

// Astro > Pinpricks: the active image (the blue slice of an RGB stack).
void Pinpricks();
// Astro > Reduce Blue Haloes: RGB stacks only.
void Reducebluehaloes();

// One pass of the pin-prick correction (mode 1 reshapes the halo, mode 2
// smooths it) of the w x h levels src into dst (same stride), peak the sky.
// False when Command-period stopped it.
bool Sharpenband(SInt32 mode, const UInt8* src, UInt8* dst, SInt32 w, SInt32 h, SInt32 stride, SInt32 peak);

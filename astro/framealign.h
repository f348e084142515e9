// The alignment state of the frames of a co-add, one entry a frame: its
// shift and rotation against the reference frame and whether it is vetoed;
// and the two moves that bring a frame onto the reference.
#pragma once
#include "platform/types.h"

constexpr SInt16 kMaxAstroFrames = 1000;
inline SInt16 Framedx[kMaxAstroFrames + 1] = {};  // 1-based
inline SInt16 Framedy[kMaxAstroFrames + 1] = {};
inline double Framerotation[kMaxAstroFrames + 1] = {};  // degrees
inline bool Frameveto[kMaxAstroFrames + 1] = {};
inline SInt16 Refframe = 1;
inline SInt16 Numrefstars = 0;

// Moves the current slice of the current image by (-dx, -dy); the border
// uncovered becomes the background colour's level. As the selection the
// move is made from ends one pixel inside the image, its last column and
// row are never copied.
void Shiftframe(SInt16 dx, SInt16 dy);
// Turns the current slice of the current image by -angle degrees; nothing
// below 0.01 degree.
void Rotateframe(double angle);

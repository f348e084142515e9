// Perspective remap of a video frame: the quadrilateral of the four warp
// points becomes the rectangle of the square centres.
#pragma once
#include <array>

#include "microcirculation/mcarun.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

// The intersection of the line P-Q with the line R-S.
Mcapoint Intersectlines(Mcapoint p, Mcapoint q, Mcapoint r, Mcapoint s);
// Remaps src (w x h, rowBytes) into dst by the warp points (1 top-left, 2
// top-right, 3 bottom-left, 4 bottom-right; index 0 unused) and the centre
// rectangle; pixels without a source take background.
void Remapplane(const UInt8* src, UInt8* dst, SInt32 w, SInt32 h, SInt32 rowBytes, const std::array<Mcapoint, 5>& warp,
                const Rect& centre, UInt8 background);

// The warp points and the centre rectangle of the stabilisation.
inline std::array<Mcapoint, 5> Warppoint{};
inline Rect Centrerect{0, 0, 0, 0};

// Remaps the current frame of the video in place.
void Remapframe();

// Space-time images of vessels: one row per video frame, one column per
// centre-line point, the row being the vessel's cross profile where the
// vessel lies in that frame; red cells moving along the vessel draw slanted
// streaks, whose slope the flow-speed step measures.
#pragma once
#include <vector>

#include "platform/types.h"

constexpr double kSpacetimestretch = 2.56;
// Tests: the image made without the vector instructions.
inline bool Spacetimeplainpath = false;

// A video held as frames of one size.
struct Videoframes {
  SInt32 width = 0, height = 0, rowBytes = 0;
  std::vector<const UInt8*> frames;
};

struct Centreline {
  std::vector<single> x, y;  // video-frame pixels, x the column
};

struct Spacetimeimage {
  SInt32 width = 0, height = 0;
  std::vector<UInt8> pixels;  // row by row, width bytes a row
  UInt8 at(SInt32 x, SInt32 y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// round(n x 2.56), rounding half away from zero.
SInt32 Stretchedsize(SInt32 n);

// The direction across the centre line at point k (1-based, 3 .. n - 2), radians.
double Getcentrenormal(const Centreline& line, SInt32 k);

// The frame rows of the space-time image before its stretch: Numframes rows
// of n columns, each the mean of the three strip rows about the row where
// the vessel lies in that frame.
Spacetimeimage Buildspacetimeblock(const Videoframes& video, const Centreline& line);

// The space-time image of a vessel: the block stretched 2.56 times both ways
// (bicubic). Empty when the line has fewer than 5 points or there are no frames.
Spacetimeimage Makespacetimeimage(const Videoframes& video, const Centreline& line);

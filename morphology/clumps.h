// Pixel work of the parasite count that knows nothing of windows: the
// background under small dark objects (a grey opening), and for each object
// of a mask the radius of the round parasites it is made of, from which a
// clump of touching parasites is counted by its area.
#pragma once
#include <utility>
#include <vector>

#include "platform/types.h"

// The grey opening of a w x h plane (row by row) by an octagon of the given
// radius: every part of the image narrower than the octagon is brought down
// to what surrounds it, while wider plateaus (cells) keep their level up to
// their rims. The octagon is within 3 % of a disc in every direction.
void Greyopening(std::vector<SInt32>& plane, SInt32 w, SInt32 h, SInt32 radius);

// The lattice points strictly inside a circle of squared radius r2 about a
// pixel.
SInt64 Discpixels(SInt32 r2);

// One object of a mask (its 8-connected pixels). A clump of touching round
// parasites is a union of discs of about one size, and every pixel of its
// outline lies on the largest disc inside the object that holds it, which is
// one of those parasites: `disc` is the median over the outline of that
// disc's pixels, whatever the clump's shape or direction, and `count` the
// object's pixels over a disc's.
struct Clumpmeasure {
  SInt64 pixels = 0;
  SInt64 disc = 0;
  SInt64 filledpixels = 0;  // with the holes it encloses
  SInt64 filleddisc = 0;
  double count() const;
  double filledcount() const;
};

// The objects of mask (1 object, 0 ground) that hold the start points, one
// measure for each start (an empty one where the start is ground). labels
// receives, for every pixel, 1 + the index of the start whose object holds
// it, else 0.
//
// With `levels` (w x h, how far each pixel stands above the ground under
// the objects, unfiltered), each object is measured as a camera draws it:
// its pixels and those next to it that stand at least half as high as the
// object's own top (the highest 3 x 3 mean in it). A mask taken from a
// smoothed image at one level for the whole image fills the notches between
// touching parasites, and the more so the more of them touch each other,
// so that a compact clump of small ones looks like a few large ones.
std::vector<Clumpmeasure> Measureclumps(const std::vector<UInt8>& mask, SInt32 w, SInt32 h,
                                        const std::vector<std::pair<SInt32, SInt32>>& starts,
                                        std::vector<SInt32>& labels, const std::vector<SInt32>* levels = nullptr);

// Specialist > Find Matching Shapes: the objects of an image sorted into
// types by their likeness to reference objects the user clicks. The image
// is filtered (FFT > FFT Filter) into a binary map; each object's
// neighbourhood is compared pixel by pixel within a disc with each
// reference's, and the map is coloured by type.
#pragma once
#include <functional>

#include "platform/types.h"

constexpr SInt32 kMaxReferenceShapes = 16;
constexpr SInt32 kMaxShapeObjects = 2048;

// The number of offsets (|d| < 16) at which the map differs around two centres;
// probe(x, y) is the map pixel (255 outside the image).
using Shapeprobe = std::function<SInt32(SInt32 x, SInt32 y)>;
SInt32 Shapedifference(const Shapeprobe& probe, SInt32 ax, SInt32 ay, SInt32 bx, SInt32 by);
// The type of an object from its differences d[1..n] to the references:
// the first of the smallest below 128, else 0.
SInt32 Shapetype(const SInt32* d, SInt32 n);
// The fill colour of a type on the map.
SInt32 Shapecolour(SInt32 type);
// The map threshold from the smoothed histogram h with peak m.
SInt16 Shapethreshold(const SInt32* h, SInt32 m);

void Findmatchingshapes();

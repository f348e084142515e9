// Specialist > Find XY Displacements: how far each feature of a periodic
// image lies from the ideal lattice that the image's own strongest periodic
// components define. The lattice points are indexed by a walk from the
// centre, each feature is paired with its nearest lattice point, and a map
// shows the size of each displacement (with Option, the height).
#pragma once
#include <vector>

#include "platform/types.h"

constexpr SInt32 kMaxLatticePoints = 2048;
constexpr SInt32 kLatticeHalf = 64;

struct Latticepoint {
  SInt32 x = 0, y = 0;
};
// The indexing of grid points: I and J of each point (indices from 1, as the
// points; kNoIndex when the walk did not reach it), and the basis found.
constexpr SInt32 kNoIndex = 9999;
struct Latticeindex {
  std::vector<SInt32> I, J;
  SInt32 ax = 0, ay = 0, bx = 0, by = 0, t = 0;
  SInt32 centre = 0;  // 0: no start found
};
// points[0] is unused. label(k, i, j) is told of each point indexed.
template <typename F>
Latticeindex Indexlattice(const std::vector<Latticepoint>& points, SInt32 width, SInt32 height, F&& label);
Latticeindex Indexlattice(const std::vector<Latticepoint>& points, SInt32 width, SInt32 height);

void Findxydisplacements();

// Walking the spans of a region row by row, for pixel loops over a selection.
#pragma once
#include <algorithm>

#include "platform/quickdraw/quickdraw.h"

// Calls f(x0, x1) for each span [x0, x1) of the region on row y, clipped to [left, right).
template <typename F>
void Forregionrow(RgnHandle rgn, SInt32 y, SInt32 left, SInt32 right, F&& f) {
  if (!rgn || !*rgn) return;
  const Region& r = **rgn;
  for (const auto& b : r.bands) {
    if (y < b.top) break;
    if (y >= b.bottom) continue;
    for (UInt32 k = 0; k + 1 < b.count; k += 2) {
      size_t i = size_t(b.first) + k;
      if (i + 1 >= r.xs.size()) return;
      SInt32 x0 = std::max<SInt32>(r.xs[i], left), x1 = std::min<SInt32>(r.xs[i + 1], right);
      if (x0 < x1) f(x0, x1);
    }
    return;
  }
}

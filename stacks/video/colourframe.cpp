/*
 * Turns a 24-bit RGB frame into an 8-bit image with a colour table built from that frame.
 * Mediancut counts pixels in 15-bit bins, splits the occupied bins into boxes and averages each
 * box into one table entry; Showframeincolour loads that table and then writes the pixels through
 * the bin index returned with it. Table and index belong together: pixels mapped with one frame's
 * index show wrong colours under another's table.
 */
#include "stacks/video/colourframe.h"

#include <algorithm>

#include "display/colortables.h"

Colourframetable Mediancut(const std::vector<UInt32>& frame) {
  Colourframetable out;
  std::vector<UInt32> count(32768, 0);
  // Must pack bits exactly as Entry does. 0xFF8040 gives 31, 16 and 8, so bin 32264.
  for (UInt32 c : frame) ++count[((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F)];
  std::vector<UInt16> bins;
  for (UInt32 b = 0; b < 32768; ++b)
    if (count[b]) bins.push_back(UInt16(b));
  struct Box {
    size_t first, last;  // into bins
  };
  auto channel = [](UInt16 b, int k) { return int((b >> (10 - 5 * k)) & 31); };
  std::vector<Box> boxes;
  if (!bins.empty()) boxes.push_back({0, bins.size()});
  while (boxes.size() < 254) {
    // Split the box with the widest channel range that holds two bins or more.
    int best = -1, bestRange = 0, bestChannel = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].last - boxes[i].first < 2) continue;
      for (int k = 0; k < 3; ++k) {
        int lo = 31, hi = 0;
        for (size_t j = boxes[i].first; j < boxes[i].last; ++j) {
          lo = std::min(lo, channel(bins[j], k));
          hi = std::max(hi, channel(bins[j], k));
        }
        // Distinct bins differ in some channel, so best stays -1 only when each box holds one bin.
        if (hi - lo > bestRange) {
          bestRange = hi - lo;
          best = int(i);
          bestChannel = k;
        }
      }
    }
    if (best < 0) break;
    Box& b = boxes[size_t(best)];
    std::sort(bins.begin() + ptrdiff_t(b.first), bins.begin() + ptrdiff_t(b.last),
              [&](UInt16 x, UInt16 y) { return channel(x, bestChannel) < channel(y, bestChannel); });
    // At the median pixel, not the median bin.
    UInt64 total = 0, half = 0;
    for (size_t j = b.first; j < b.last; ++j) total += count[bins[j]];
    size_t cut = b.first + 1;
    // Stopping before the last bin leaves the second box at least one. Counts 10, 1, 1 cut after
    // the first bin.
    for (size_t j = b.first; j < b.last - 1; ++j) {
      half += count[bins[j]];
      cut = j + 1;
      if (2 * half >= total) break;
    }
    // Copied before b shrinks; push_back may reallocate and invalidate b.
    const Box second{cut, b.last};
    b.last = cut;
    boxes.push_back(second);
  }
  out.index.assign(32768, 0);
  for (int i = 0; i < 256; ++i) out.table[i] = ColorSpec{SInt16(i), RGBColor{0, 0, 0}};
  out.table[0].rgb = RGBColor{65535, 65535, 65535};
  for (size_t i = 0; i < boxes.size(); ++i) {
    UInt64 sum[3] = {0, 0, 0}, n = 0;
    for (size_t j = boxes[i].first; j < boxes[i].last; ++j) {
      const UInt16 b = bins[j];
      // Bin centres, weighted by pixels: level 31 counts as 252.
      for (int k = 0; k < 3; ++k) sum[k] += UInt64(channel(b, k) * 8 + 4) * count[b];
      n += count[b];
      out.index[b] = UInt8(i + 1);
    }
    auto c16 = [&](int k) { return UInt16(std::min<UInt64>(255, n ? sum[k] / n : 0) * 257); };
    out.table[i + 1].rgb = RGBColor{c16(0), c16(1), c16(2)};
  }
  return out;
}

void Showframeincolour(PicInfo* p, const std::vector<UInt32>& frame) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  if (frame.size() != size_t(w) * size_t(h)) return;
  const Colourframetable t = Mediancut(frame);
  std::copy(t.table, t.table + 256, p->CTable);
  p->LutMode = 4;
  p->IdentityFunction = false;
  Loadlut(p->CTable);
  Setuppseudocolor();
  for (SInt32 y = 0; y < h; ++y) {
    UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    const UInt32* src = frame.data() + size_t(y) * size_t(w);
    for (SInt32 x = 0; x < w; ++x) row[x] = t.Entry(src[x]);
  }
}

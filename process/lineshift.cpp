/*
 * Finds how far one image row is shifted against another, and merges a three-slice stack into one
 * grey image by local contrast. For the shift, two rows of the current image are copied out and
 * correlated at every circular offset. The merge runs in two passes: the first writes the number
 * of the most detailed channel (1 to 3) into a map image, the second weights the three slices by
 * the map values around each pixel. The second pass depends on the map, and both switch the global
 * current image as they go.
 */
#include "process/lineshift.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/stacks.h"
#include "platform/events/events.h"
#include "process/processing.h"
#include "text/timing.h"

// Tries all w offsets, so the time grows with the square of the width. Returns 0 for an empty row.
SInt32 Lineshiftof(const UInt8* l1, const UInt8* l2, SInt32 w) {
  if (w <= 0) return 0;
  SInt32 best = 0;
  double most = 0;
  for (SInt32 k = 0; k < w; ++k) {
    double sum = 0;
    // (j + k) mod w in two runs, without a division per pixel.
    for (SInt32 j = 0; j < w - k; ++j) sum += double(l1[j]) * l2[j + k];
    for (SInt32 j = w - k; j < w; ++j) sum += double(l1[j]) * l2[j + k - w];
    // The strict comparison keeps the smallest offset among equal sums, and leaves 0 when a row is
    // all zeros.
    if (sum > most) {
      most = sum;
      best = k;
    }
  }
  // Offsets past half the width are read as shifts to the left: with w = 10, k = 7 becomes -3
  // while k = 5 stays 5.
  return best > w / 2 ? best - w : best;
}

// Returns 0 without an image, which can't be told from two rows that match unshifted.
SInt16 Calclineshift(SInt16 row1, SInt16 row2) {
  const PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase || p->ImageWidth <= 0 || p->ImageHeight <= 0) return 0;
  const SInt32 w = p->ImageWidth, last = p->ImageHeight - 1;
  std::vector<UInt8> l1(static_cast<size_t>(w)), l2(static_cast<size_t>(w));
  Getline(0, std::clamp<SInt32>(row1, 0, last), w, l1.data());
  Getline(0, std::clamp<SInt32>(row2, 0, last), w, l2.data());
  return SInt16(Lineshiftof(l1.data(), l2.data(), w));
}

namespace {

constexpr SInt32 kSpacing = 2;

// The detail around (x, y) of one channel: the summed differences to the
// eight neighbours at the spacing, the centre kept off the edges.
SInt32 contrastat(const Pixelplane& c, SInt32 x, SInt32 y) {
  const SInt32 W = c.width, H = c.height, s = kSpacing;
  // Keeps the centre 3 pixels from the edge, so the samples 2 pixels away miss the outermost
  // column: at W = 32, x = 0 moves to 3 and columns 1, 3 and 5 are read. A width of 7 is the least
  // for which the range isn't empty (3 to 3).
  if (W >= 2 * s + 3) x = std::clamp<SInt32>(x, s + 1, W - s - 2);
  if (H >= 2 * s + 3) y = std::clamp<SInt32>(y, s + 1, H - s - 2);
  const SInt32 centre = c.row(y)[x];
  SInt32 sum = 0;
  for (SInt32 i = -1; i <= 1; ++i) {
    const UInt8* r = c.row(std::clamp<SInt32>(y + i * s, 0, H - 1));
    for (SInt32 j = -1; j <= 1; ++j) sum += std::abs(SInt32(r[std::clamp<SInt32>(x + j * s, 0, W - 1)]) - centre);
  }
  return sum;
}

// The plane points straight at slice n (counted from 1) and copies no pixels; size and row length
// are those of the stack.
Pixelplane sliceplane(const PicInfo* p, SInt32 n) {
  Pixelplane pl = Planeof(p);
  pl.base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[n]);
  return pl;
}

Str255 rowtext(const char* what, SInt32 y, SInt32 h) {
  return Str255(std::string(what) + std::to_string(y) + "/" + std::to_string(h));
}

}  // namespace

void Combinergb() {
  PicInfo* stack = Info;
  // Three slices are taken as red, green and blue, as the RGB conversions take them.
  if (stack == NoInfo || !stack->StackInfo || stack->StackInfo->nSlices != 3) return;
  for (SInt32 c = 1; c <= 3; ++c)
    if (!stack->StackInfo->PicBaseH[c] || !*stack->StackInfo->PicBaseH[c]) return;
  const SInt32 start = SInt32(TickCount());
  Rgbinfo = stack;
  Str255 t1 = Str255(stack->Title) + " MaxCon", t2 = Str255(stack->Title) + " Wmean";
  Truncatestring(t1, MaxTitle);
  Truncatestring(t2, MaxTitle);
  if (!Duplicate(t1, false)) return;
  PicInfo* map = Info;
  // Duplicate works on the current image and leaves its copy current, so the stack must be put
  // back before the second copy.
  Info = stack;
  if (!Duplicate(t2, false)) return;
  PicInfo* out = Info;
  const SInt32 W = stack->ImageWidth, H = stack->ImageHeight;
  const Pixelplane ch[3] = {sliceplane(stack, 1), sliceplane(stack, 2), sliceplane(stack, 3)};
  const Pixelplane m = Planeof(map), o = Planeof(out);

  Openprogressbox("Calculating contrast on line ", true);
  Info = map;
  {
    Rowrefresh refresh(map->PicRect, false);
    for (SInt32 y = 0; y < H; ++y) {
      if (y % 10 == 0) {
        Changeprogresstext(rowtext("Calculating Contrast ", y, H));
        Updateprogressbar(SInt16(y * 50 / std::max<SInt32>(H, 1)), 100);
      }
      UInt8* row = m.row(y);
      for (SInt32 x = 0; x < W; ++x) {
        const SInt32 c1 = contrastat(ch[0], x, y), c2 = contrastat(ch[1], x, y), c3 = contrastat(ch[2], x, y);
        UInt8 v = 0;
        // The three tests run in turn and a later one overwrites, so ties go to the higher channel
        // number: equal contrast everywhere gives 3. One channel is always the largest, so v
        // doesn't stay 0.
        if (c1 >= c2 && c1 >= c3) v = 1;
        if (c2 >= c3 && c2 >= c1) v = 2;
        if (c3 >= c1 && c3 >= c2) v = 3;
        row[x] = v;
      }
      if (!refresh(y)) break;
    }
    refresh.finish();
  }
  Info = out;
  {
    Rowrefresh refresh(out->PicRect, false);
    for (SInt32 y = 0; y < H; ++y) {
      if (y % 10 == 0) {
        Changeprogresstext(rowtext("Calculating Weighted Mean ", y, H));
        Updateprogressbar(SInt16(50 + y * 50 / std::max<SInt32>(H, 1)), 100);
      }
      const UInt8 *R = ch[0].row(y), *G = ch[1].row(y), *B = ch[2].row(y);
      UInt8* row = o.row(y);
      for (SInt32 x = 0; x < W; ++x) {
        SInt32 n[4] = {0, 0, 0, 0};
        for (SInt32 i = -2; i <= 2; ++i) {
          const UInt8* mr = m.row(std::clamp<SInt32>(y + i, 0, H - 1));
          // Capped at 3 because rows the first pass didn't reach after an early stop may hold
          // larger values, which would index past n. Clamped coordinates count edge pixels
          // repeatedly, so there are 25 votes everywhere.
          for (SInt32 j = -2; j <= 2; ++j) ++n[std::min<UInt8>(mr[std::clamp<SInt32>(x + j, 0, W - 1)], 3)];
        }
        const SInt32 total = n[1] + n[2] + n[3];
        // With 20 votes for a red of 200 and 5 for a blue of 90 the result is (4000 + 450) / 25 =
        // 178. Votes of 0 carry no weight; if there are no others, red is taken.
        const double v = total > 0 ? double(n[1] * R[x] + n[2] * G[x] + n[3] * B[x]) / total : R[x];
        row[x] = Roundawaybyte(v);
      }
      if (!refresh(y)) break;
    }
    refresh.finish();
  }
  Closeprogressbox();
  out->Changes = map->Changes = true;
  Rgbinfo = out;
  Info = out;
  Resettoslice(1);
  Showtime(start, "Combine RGB for max contrast", out->PicRect);
}

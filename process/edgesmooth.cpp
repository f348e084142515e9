#include "process/edgesmooth.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/filetypes.h"
#include "base/progress.h"
#include "base/windowplacement.h"
#include "display/displayglobals.h"
#include "display/records.h"
#include "measure/distributions.h"
#include "platform/events/events.h"
#include "process/copies.h"
#include "text/textwindows.h"
#include "text/timing.h"

SInt32 Epsilonsize(SInt32 n) {
  if (n % 2 == 0) --n;
  return std::clamp<SInt32>(n, 3, 63);
}

void Epsilonplane(const UInt8* src, SInt32 sb, UInt8* dst, SInt32 db, SInt32 w, SInt32 h, SInt32 n) {
  const SInt32 r = (n - 1) / 2;
  if (w - r <= r || h - r <= r) return;
  const float area = float(n * n);
  // Column sums over the window's rows, moved down one row at a time, give
  // each window sum without re-adding all n² pixels.
  std::vector<SInt32> col(static_cast<size_t>(w), 0);
  for (SInt32 y = r; y < h - r; ++y) {
    if (y == r) {
      for (SInt32 j = 0; j < n; ++j)
        for (SInt32 x = 0; x < w; ++x) col[x] += src[j * sb + x];
    } else {
      const UInt8* add = src + (y + r) * sb;
      const UInt8* sub = src + (y - r - 1) * sb;
      for (SInt32 x = 0; x < w; ++x) col[x] += add[x] - sub[x];
    }
    SInt32 sum = 0;
    for (SInt32 x = 0; x < n; ++x) sum += col[x];
    for (SInt32 x = r; x < w - r; ++x) {
      if (x > r) sum += col[x + r] - col[x - r - 1];
      const float mean = float(sum) / area;
      SInt32 upn = 0, ups = 0;
      for (SInt32 j = -r; j <= r; ++j) {
        const UInt8* row = src + (y + j) * sb + x - r;
        for (SInt32 i = 0; i < n; ++i)
          if (float(row[i]) > mean) {
            ++upn;
            ups += row[i];
          }
      }
      const SInt32 lown = n * n - upn, lows = sum - ups;
      // Class means rounded half up; the lower class is never empty.
      const SInt32 v = upn > lown ? (2 * ups + upn) / (2 * upn) : (2 * lows + lown) / (2 * lown);
      dst[y * db + x] = UInt8(v);
    }
    Updateprogressbar(SInt16(std::min<SInt32>(y, 32767)), SInt16(std::min<SInt32>(h, 32767)));
  }
}

void Epsilon(SInt16 requested) {
  if (!Info || Info == NoInfo) return;
  const SInt32 n = Epsilonsize(requested);
  const SInt32 start = SInt32(TickCount());
  PicInfo* source = Info;
  OrigInfo = source;
  SInt32 top = 0, left = 0;
  if (source->RoiShowing && source->RoiType == 1) {
    top = source->RoiRect.top;
    left = source->RoiRect.left;
  }
  const UInt8* origin = reinterpret_cast<const UInt8*>(source->PixelBase) + top * source->RowBytes + left;
  ORVwindow = true;
  SuppressLog = true;
  const Str255 title(std::string(Removesuffix(source->Title).str()) + " EPS" + std::to_string(n));
  if (!Duplicateoffscreen(title)) {
    ORVwindow = false;
    SuppressLog = false;
    return;
  }
  PicInfo* copy = Info;
  NeedProgress = Biggerthanmpix(0);
  Openprogressbox("Edge-Preserving Smoothing...", NeedProgress);
  Epsilonplane(origin, source->RowBytes, reinterpret_cast<UInt8*>(copy->PixelBase), copy->RowBytes,
               copy->ImageWidth, copy->ImageHeight, n);
  Closeprogressbox();
  ORVwindow = false;
  SuppressLog = false;
  Movebacktohome();
  Showtime(start, "Edge-Preserving Smooth", copy->PicRect);
}

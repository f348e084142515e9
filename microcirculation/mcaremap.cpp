// Perspective remap of a video frame.
#include "microcirculation/mcaremap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"

// Warps a frame so that the quadrilateral of four warp points fills the centre rectangle.
// Remapframe hands Remapplane a copy of the current frame; for each output pixel Remapplane finds
// the source position as the crossing of two lines through the vanishing points, then interpolates
// between four source pixels. Warppoint and Centrerect must be set before Remapframe is called.
Mcapoint Intersectlines(Mcapoint p, Mcapoint q, Mcapoint r, Mcapoint s) {
  // A vertical line gets the slope 1e9 in place of a division by zero.
  const double m1 = p.x == q.x ? 1e9 : (q.y - p.y) / (q.x - p.x);
  const double m2 = r.x == s.x ? 1e9 : (s.y - r.y) / (s.x - r.x);
  if (m1 == m2) return Mcapoint{1e10, 1e10 * m1};
  return Mcapoint{(m1 * p.x - m2 * r.x + r.y - p.y) / (m1 - m2), (m1 * r.y - m2 * p.y + m1 * m2 * (p.x - r.x)) / (m1 - m2)};
}

void Remapplane(const UInt8* src, UInt8* dst, SInt32 w, SInt32 h, SInt32 rowBytes, const std::array<Mcapoint, 5>& P,
                const Rect& c, UInt8 background) {
  // The first vanishing point is where the top and bottom sides meet, the second where the left
  // and right sides meet.
  const Mcapoint v1 = Intersectlines(P[1], P[2], P[3], P[4]);
  const Mcapoint v2 = Intersectlines(P[1], P[3], P[2], P[4]);
  const double du = c.right - c.left, dv = c.bottom - c.top;
  // A rectangle without width or height would divide by zero below, so the frame is passed on
  // unchanged.
  if (du == 0 || dv == 0) {
    for (SInt32 r = 0; r < h; ++r) std::memcpy(dst + size_t(r) * size_t(rowBytes), src + size_t(r) * size_t(rowBytes), size_t(w));
    return;
  }
  // The line A-V2 depends on the column only, the line B-V1 on the row only:
  // their points and slopes are computed once, and each pixel needs one
  // intersection of the two (the arithmetic of Intersectlines).
  auto slope = [](Mcapoint p, Mcapoint q) { return p.x == q.x ? 1e9 : (q.y - p.y) / (q.x - p.x); };
  std::vector<Mcapoint> a(static_cast<size_t>(w));
  std::vector<double> m1(static_cast<size_t>(w));
  for (SInt32 col = 0; col < w; ++col) {
    // 0 at the left edge of the rectangle and 1 at the right, below 0 or above 1 outside it:
    // between 128 and 592, column 360 gives 0.5.
    const double u = (col - c.left) / du;
    a[size_t(col)] = Mcapoint{P[1].x + u * (P[2].x - P[1].x), P[1].y + u * (P[2].y - P[1].y)};
    m1[size_t(col)] = slope(a[size_t(col)], v2);
  }
  for (SInt32 r = 0; r < h; ++r) {
    UInt8* out = dst + size_t(r) * size_t(rowBytes);
    const double v = (r - c.top) / dv;
    const Mcapoint b{P[1].x + v * (P[3].x - P[1].x), P[1].y + v * (P[3].y - P[1].y)};
    const double m2 = slope(b, v1);
    for (SInt32 col = 0; col < w; ++col) {
      const Mcapoint& ac = a[size_t(col)];
      const double k = m1[size_t(col)];
      Mcapoint s;
      if (k == m2) {
        s = Mcapoint{1e10, 1e10 * k};
      } else {
        const double d = k - m2;
        s = Mcapoint{(k * ac.x - m2 * b.x + b.y - ac.y) / d, (k * b.y - m2 * ac.y + k * m2 * (ac.x - b.x)) / d};
      }
      // Tested before the conversion to integers, which is undefined for huge values such as 1e10.
      // The negated form also rejects NaN.
      if (!(s.x > -1.0 && s.y > -1.0 && s.x < double(w) && s.y < double(h))) {
        out[col] = background;
        continue;
      }
      const SInt32 sx = SInt32(s.x), sy = SInt32(s.y);
      // Interpolation reads the pixel to the right and the row below, so the last usable column is
      // w - 2 and the last row h - 2.
      if (sx < 0 || sy < 0 || sx > w - 2 || sy > h - 2) {
        out[col] = background;
        continue;
      }
      const double fx = s.x - sx, fy = s.y - sy;
      const UInt8* r0 = src + size_t(sy) * size_t(rowBytes) + size_t(sx);
      const UInt8* r1 = r0 + rowBytes;
      const double upper = r0[0] + fx * (r0[1] - r0[0]);
      const double lower = r1[0] + fx * (r1[1] - r1[0]);
      const double value = upper + fy * (lower - upper);
      // A sample just before column or row 0 extrapolates: kept within the grey range.
      out[col] = UInt8(std::clamp(Roundaway(value), 0, 255));
    }
  }
}

void Remapframe() {
  PicInfo* p = Info;
  // Interpolation needs at least two columns and two rows.
  if (p == NoInfo || !p->PixelBase || p->ImageWidth < 2 || p->ImageHeight < 2) return;
  std::vector<UInt8> copy(size_t(p->RowBytes) * size_t(p->ImageHeight));
  // The source is a separate copy because output pixels may read places that have already been
  // written. Despite its name, copy receives the result.
  std::vector<UInt8> src(reinterpret_cast<UInt8*>(p->PixelBase), reinterpret_cast<UInt8*>(p->PixelBase) + copy.size());
  Remapplane(src.data(), copy.data(), p->ImageWidth, p->ImageHeight, p->RowBytes, Warppoint, Centrerect,
             UInt8(BackgroundIndex));
  std::memcpy(p->PixelBase, copy.data(), copy.size());
}

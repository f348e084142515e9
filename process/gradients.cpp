#include "process/gradients.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "measure/distributions.h"
#include "measure/units.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "process/hotloops.h"
#include "process/pointops.h"
#include "state/settings.h"
#include "display/stackservices.h"
#include "text/timing.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Sums over m = 1..N of the pixels along the eight directions, for one row
// of w pixels starting at c (the centre of the first): each m adds a whole
// row, which the compiler turns into vector adds.
struct Rowsums {
  std::vector<SInt32> down, up, right, left, dr, ul, ur, dl;
  explicit Rowsums(SInt32 w)
      : down(size_t(w)), up(size_t(w)), right(size_t(w)), left(size_t(w)), dr(size_t(w)), ul(size_t(w)),
        ur(size_t(w)), dl(size_t(w)) {}
  void make(const UInt8* c, SInt32 sb, SInt32 w, SInt32 N, bool diagonals) {
    std::fill(down.begin(), down.end(), 0);
    std::fill(up.begin(), up.end(), 0);
    std::fill(right.begin(), right.end(), 0);
    std::fill(left.begin(), left.end(), 0);
    if (diagonals) {
      std::fill(dr.begin(), dr.end(), 0);
      std::fill(ul.begin(), ul.end(), 0);
      std::fill(ur.begin(), ur.end(), 0);
      std::fill(dl.begin(), dl.end(), 0);
    }
    for (SInt32 m = 1; m <= N; ++m) {
      const UInt8* b = c + ptrdiff_t(m) * sb;
      const UInt8* a = c - ptrdiff_t(m) * sb;
      SInt32 *D = down.data(), *U = up.data(), *R = right.data(), *L = left.data();
      for (SInt32 x = 0; x < w; ++x) {
        D[x] += b[x];
        U[x] += a[x];
        R[x] += c[x + m];
        L[x] += c[x - m];
      }
      if (!diagonals) continue;
      SInt32 *DR = dr.data(), *UL = ul.data(), *UR = ur.data(), *DL = dl.data();
      for (SInt32 x = 0; x < w; ++x) {
        DR[x] += b[x + m];
        UL[x] += a[x - m];
        UR[x] += a[x + m];
        DL[x] += b[x - m];
      }
    }
  }
  // The sums of the next row (c its first centre) from those of the row
  // above: each moves by one pixel in and one out, so the work no longer
  // grows with N. The integers are the ones make() would add up.
  void slide(const UInt8* c, SInt32 sb, SInt32 w, SInt32 N, bool diagonals) {
    const ptrdiff_t r = sb;
    const UInt8* above = c - r;  // row y - 1
    {
      SInt32 *D = down.data(), *U = up.data();
      const UInt8 *in = c + N * r, *upin = above, *upout = above - N * r;
      for (SInt32 x = 0; x < w; ++x) {
        D[x] += in[x] - c[x];
        U[x] += upin[x] - upout[x];
      }
    }
    // Along the row: sums of N neighbours from a running prefix.
    prefix.resize(size_t(w + 2 * N + 1));
    SInt32 acc = 0;
    prefix[0] = 0;
    for (SInt32 i = 0; i < w + 2 * N; ++i) prefix[size_t(i + 1)] = acc += c[i - N];
    // prefix[i] = sum of c[-N .. i-N-1].
    for (SInt32 x = 0; x < w; ++x) {
      right[size_t(x)] = prefix[size_t(x + 2 * N + 1)] - prefix[size_t(x + N + 1)];
      left[size_t(x)] = prefix[size_t(x + N)] - prefix[size_t(x)];
    }
    if (!diagonals) return;
    shifted.resize(size_t(w));
    // DR(x, y) = DR(x-1, y-1) - p(x, y) + p(x+N, y+N); UL(x, y) = UL(x-1, y-1)
    // + p(x-1, y-1) - p(x-1-N, y-1-N); column 0 is summed afresh.
    auto fresh = [&](SInt32 x, SInt32 dx, SInt32 dy) {
      SInt32 t = 0;
      for (SInt32 m = 1; m <= N; ++m) t += c[ptrdiff_t(m) * dy * r + x + m * dx];
      return t;
    };
    {
      SInt32* t = shifted.data();
      const UInt8* far = c + N * r + N;
      t[0] = fresh(0, 1, 1);
      for (SInt32 x = 1; x < w; ++x) t[x] = dr[size_t(x - 1)] - c[x] + far[x];
      dr.swap(shifted);
    }
    {
      SInt32* t = shifted.data();
      const UInt8* far = above - N * r - 1 - N;
      t[0] = fresh(0, -1, -1);
      for (SInt32 x = 1; x < w; ++x) t[x] = ul[size_t(x - 1)] + above[x - 1] - far[x];
      ul.swap(shifted);
    }
    // UR(x, y) = UR(x+1, y-1) + p(x+1, y-1) - p(x+1+N, y-1-N); DL(x, y) =
    // DL(x+1, y-1) - p(x, y) + p(x-N, y+N); the last column is summed afresh.
    {
      SInt32* t = shifted.data();
      const UInt8* far = above - N * r + 1 + N;
      for (SInt32 x = 0; x < w - 1; ++x) t[x] = ur[size_t(x + 1)] + above[x + 1] - far[x];
      t[w - 1] = fresh(w - 1, 1, -1);
      ur.swap(shifted);
    }
    {
      SInt32* t = shifted.data();
      const UInt8* far = c + N * r - N;
      for (SInt32 x = 0; x < w - 1; ++x) t[x] = dl[size_t(x + 1)] - c[x] + far[x];
      t[w - 1] = fresh(w - 1, -1, 1);
      dl.swap(shifted);
    }
  }
  std::vector<SInt32> prefix, shifted;
};

}  // namespace

namespace {

// The slope and direction pixels are monotone functions of one number each
// (the steepness S; the ratio r of the uphill vector's parts within its
// quadrant). Tables of buckets of those numbers give the pixel where a
// whole bucket yields one value, computed at the bucket's (slightly widened)
// edges by the very formulas the rest takes; pixels in a bucket that holds
// a step are computed directly. The results are the formulas' own. The
// buckets are widened by kMargin on each side, far more than the rounding of
// the single-precision bucket numbers (below 4e-7), so a pixel whose number
// lands in a bucket of one value has that value by the formulas too.
constexpr SInt32 kBuckets = 32768;
constexpr double kMargin = 1e-6;
constexpr UInt8 kMixed = 255;  // a bucket with a step in it

struct Slopetables {
  UInt8 mag[kBuckets];
  // Getangle's three branches: dx > 0 and dy >= 0; dx < 0; dx > 0 and dy < 0;
  // the fourth row is dx = 0, by the sign of dy: Getangle's 90° or 270°.
  UInt8 dir[4][kBuckets];
};

double tomag() { return 360 / kPi; }
SInt32 magpixel(double S) { return Roundaway(std::atan(S) * tomag()); }
// The direction pixel of branch q for the ratio r = dy / dx.
SInt32 dirpixel(SInt32 q, double r) {
  const double a = q == 1 ? Getangle(-1.0, -r) : Getangle(1.0, r);
  return Roundaway(a * 0.5);
}

const Slopetables& slopetables() {
  static const Slopetables t = [] {
    Slopetables tb{};
    for (SInt32 b = 0; b < kBuckets; ++b) {
      tb.dir[3][b] = UInt8(Roundaway(Getangle(0.0, b == 1 ? -1.0 : 1.0) * 0.5));
      // u = S / (1 + S) in [b, b + 1) / kBuckets.
      const double u0 = std::max(double(b) / kBuckets - kMargin, 0.0), u1 = double(b + 1) / kBuckets + kMargin;
      if (u1 >= 1) {
        tb.mag[b] = kMixed;
      } else {
        const double s0 = u0 / (1 - u0), s1 = u1 / (1 - u1);
        const SInt32 m0 = magpixel(s0), m1 = magpixel(s1);
        tb.mag[b] = m0 == m1 ? UInt8(m0) : kMixed;
      }
      // w = r / (1 + |r|) in [2b / kBuckets - 1, 2(b + 1) / kBuckets - 1).
      const double w0 = 2.0 * b / kBuckets - 1 - kMargin, w1 = 2.0 * (b + 1) / kBuckets - 1 + kMargin;
      for (SInt32 q = 0; q < 3; ++q) {
        if (w0 <= -1 || w1 >= 1) {
          tb.dir[q][b] = kMixed;
          continue;
        }
        const double r0 = w0 / (1 - std::fabs(w0)), r1 = w1 / (1 - std::fabs(w1));
        const SInt32 d0 = dirpixel(q, r0), d1 = dirpixel(q, r1);
        tb.dir[q][b] = d0 == d1 ? UInt8(d0) : kMixed;
      }
    }
    return tb;
  }();
  return t;
}

inline UInt8 magnitude(const Slopetables& t, double S) {
  const SInt32 b = std::min<SInt32>(SInt32(S / (1 + S) * kBuckets), kBuckets - 1);
  const UInt8 v = t.mag[b];
  return v != kMixed ? v : UInt8(magpixel(S));
}

// Getangle(dx, dy) halved and rounded.
inline UInt8 direction(const Slopetables& t, double dx, double dy) {
  if (dx == 0.0) return UInt8(Roundaway(Getangle(dx, dy) * 0.5));
  const SInt32 q = dx > 0.0 && dy >= 0.0 ? 0 : dx < 0.0 ? 1 : 2;
  const double r = dy / dx;
  const double w = r / (1 + std::fabs(r));
  const SInt32 b = std::clamp<SInt32>(SInt32((w + 1) * 0.5 * kBuckets), 0, kBuckets - 1);
  const UInt8 v = t.dir[q][b];
  return v != kMixed ? v : UInt8(Roundaway(Getangle(dx, dy) * 0.5));
}

#if defined(__SSE2__)
// The bucket numbers of a row, four pixels at a time in single precision:
// the steepness bucket into mb, the direction's branch and bucket into db
// (3 · kBuckets, or one more where dy < 0, where dx = 0). kf is |k| / √2; the reference direction and
// the sign of k only swap and negate the integer differences.
ORV_HOT void bucketrow(const SInt32* down, const SInt32* up, const SInt32* right, const SInt32* left,
                       const SInt32* dr, const SInt32* ul, const SInt32* ur, const SInt32* dl, SInt32 w, float kf,
                       bool swap, bool nega, bool negb, SInt32* mb, SInt32* db) {
  auto ld = [](const SInt32* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  const __m128i zero = _mm_setzero_si128(), ma = _mm_set1_epi32(nega ? -1 : 0), mb2 = _mm_set1_epi32(negb ? -1 : 0);
  const __m128 c = _mm_set1_ps(float(1 / (1.4142 * 1.4142))), kv = _mm_set1_ps(kf), one = _mm_set1_ps(1.0f);
  const __m128 nb = _mm_set1_ps(float(kBuckets)), last = _mm_set1_ps(float(kBuckets - 1)), half = _mm_set1_ps(0.5f);
  const __m128 absmask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128i q1 = _mm_set1_epi32(kBuckets), q2 = _mm_set1_epi32(2 * kBuckets), q3 = _mm_set1_epi32(3 * kBuckets);
  for (SInt32 x = 0; x + 4 <= w; x += 4) {
    const __m128i DX = _mm_sub_epi32(ld(right + x), ld(left + x)), DY = _mm_sub_epi32(ld(down + x), ld(up + x));
    const __m128 fx = _mm_cvtepi32_ps(DX), fy = _mm_cvtepi32_ps(DY);
    const __m128 f1 = _mm_cvtepi32_ps(_mm_sub_epi32(ld(dr + x), ld(ul + x)));
    const __m128 f2 = _mm_cvtepi32_ps(_mm_sub_epi32(ld(ur + x), ld(dl + x)));
    const __m128 ss = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, fx), _mm_mul_ps(fy, fy)),
                                 _mm_mul_ps(_mm_add_ps(_mm_mul_ps(f1, f1), _mm_mul_ps(f2, f2)), c));
    const __m128 S = _mm_mul_ps(kv, _mm_sqrt_ps(ss));
    const __m128 u = _mm_div_ps(S, _mm_add_ps(one, S));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mb + x), _mm_cvttps_epi32(_mm_min_ps(_mm_mul_ps(u, nb), last)));
    __m128i A = swap ? DY : DX, B = swap ? DX : DY;
    A = _mm_sub_epi32(_mm_xor_si128(A, ma), ma);
    B = _mm_sub_epi32(_mm_xor_si128(B, mb2), mb2);
    const __m128 fa = _mm_cvtepi32_ps(A), fb = _mm_cvtepi32_ps(B);
    const __m128 aa = _mm_and_ps(fa, absmask), ab = _mm_and_ps(fb, absmask);
    // w = r / (1 + |r|) with r = B / A, that is B · sign(A) / (|A| + |B|).
    const __m128 signa = _mm_andnot_ps(absmask, fa);
    const __m128 wv = _mm_div_ps(_mm_xor_ps(fb, signa), _mm_max_ps(_mm_add_ps(aa, ab), one));
    const __m128 bf = _mm_max_ps(_mm_min_ps(_mm_mul_ps(_mm_mul_ps(_mm_add_ps(wv, one), half), nb), last),
                                 _mm_setzero_ps());
    const __m128i an = _mm_cmplt_epi32(A, zero), bn = _mm_andnot_si128(an, _mm_cmplt_epi32(B, zero));
    const __m128i az = _mm_cmpeq_epi32(A, zero);
    __m128i idx = _mm_add_epi32(_mm_cvttps_epi32(bf), _mm_add_epi32(_mm_and_si128(an, q1), _mm_and_si128(bn, q2)));
    const __m128i zerorow = _mm_sub_epi32(q3, _mm_cmplt_epi32(B, zero));
    idx = _mm_or_si128(_mm_andnot_si128(az, idx), _mm_and_si128(az, zerorow));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(db + x), idx);
  }
}
#endif

}  // namespace

void Gradientplanes(const UInt8* src, SInt32 sb, SInt32 w, SInt32 h, SInt32 N, double k, SInt32 dir, bool invert,
                    UInt8* mag, UInt8* dirout, SInt32 ob, bool (*row)(SInt32 y)) {
  if (w < 1 || h < 1 || N < 1) return;
  Rowsums s(w);
  const Slopetables& t = slopetables();
  const double kd = k / 1.4142;
  // The single-precision bucket numbers need k and the slopes well inside
  // float's range; other factors take the double path throughout.
  SInt32 quick = 0;
  std::vector<SInt32> mb, db;
#if defined(__SSE2__)
  const bool usequick = std::fabs(k) >= 1e-15 && std::fabs(k) <= 1e15 && N <= 8192;
  if (usequick) {
    mb.resize(size_t(w));
    db.resize(size_t(w));
  }
  const float kf = float(std::fabs(k) / std::sqrt(2.0));
  // (dx, dy) handed to Getangle: (-gy, gx), (gx, gy), (gy, -gx), (-gx, -gy)
  // for N, E, S, W; a negative k negates both.
  const bool swap = dir != 1 && dir != 3, nega = (dir == 0 || dir == 3) != (k < 0),
             negb = (dir == 2 || dir == 3) != (k < 0);
#endif
  const UInt8* dflat = &t.dir[0][0];
  for (SInt32 y = 0; y < h; ++y) {
    if (y == 0) s.make(src, sb, w, N, true);
    else s.slide(src + ptrdiff_t(y) * sb, sb, w, N, true);
    UInt8* mo = mag + ptrdiff_t(y) * ob;
    UInt8* dout = dirout + ptrdiff_t(y) * ob;
#if defined(__SSE2__)
    if (usequick) {
      bucketrow(s.down.data(), s.up.data(), s.right.data(), s.left.data(), s.dr.data(), s.ul.data(), s.ur.data(),
                s.dl.data(), w, kf, swap, nega, negb, mb.data(), db.data());
      quick = w & ~3;
      for (SInt32 x = 0; x < quick; ++x) {
        UInt8 m = t.mag[mb[size_t(x)]];
        UInt8 d = dflat[db[size_t(x)]];
        if (m == kMixed || d == kMixed) {
          const double gy = k * (s.down[x] - s.up[x]), gx = k * (s.right[x] - s.left[x]);
          if (m == kMixed) {
            const double g1 = kd * (s.dr[x] - s.ul[x]), g2 = kd * (s.ur[x] - s.dl[x]);
            m = UInt8(magpixel(std::sqrt((gx * gx + gy * gy + g1 * g1 + g2 * g2) / 2)));
          }
          if (d == kMixed) {
            switch (dir) {
              case 1: d = direction(t, gx, gy); break;
              case 2: d = direction(t, gy, -gx); break;
              case 3: d = direction(t, -gx, -gy); break;
              default: d = direction(t, -gy, gx); break;
            }
          }
        }
        mo[x] = UInt8(invert ? 255 - m : m);
        dout[x] = d;
      }
    }
#endif
    for (SInt32 x = quick; x < w; ++x) {
      const double gy = k * (s.down[x] - s.up[x]), gx = k * (s.right[x] - s.left[x]);
      const double g1 = kd * (s.dr[x] - s.ul[x]), g2 = kd * (s.ur[x] - s.dl[x]);
      const double S = std::sqrt((gx * gx + gy * gy + g1 * g1 + g2 * g2) / 2);
      const UInt8 m = magnitude(t, S);
      mo[x] = UInt8(invert ? 255 - m : m);
      switch (dir) {
        case 1: dout[x] = direction(t, gx, gy); break;
        case 2: dout[x] = direction(t, gy, -gx); break;
        case 3: dout[x] = direction(t, -gx, -gy); break;
        default: dout[x] = direction(t, -gy, gx); break;
      }
    }
    if (row && !row(y)) return;
  }
}

void Gradhistplane(const UInt8* src, SInt32 sb, SInt32 w, SInt32 h, SInt32 N, double k, double res, SInt32 P,
                   UInt8* out, SInt32 ob, bool (*row)(SInt32 y)) {
  if (w < 1 || h < 1 || N < 1 || P < 1 || res <= 0) return;
  Rowsums s(w);
  const SInt32 c = P / 2;
  const double toBin = 180 / kPi / res;
  auto binof = [&](SInt32 d) { return Roundaway(std::atan(k * d) * toBin) + c; };
  // A difference of N-pixel sums lies within ±255·N: the bin of each is
  // worked out once, by the same arithmetic, while the table stays small.
  const SInt32 span = 255 * N;
  std::vector<SInt32> bins;
  if (span <= 65536) {
    bins.resize(size_t(2 * span + 1));
    for (SInt32 d = -span; d <= span; ++d) bins[size_t(d + span)] = binof(d);
  }
  for (SInt32 y = 0; y < h; ++y) {
    if (y == 0) s.make(src, sb, w, N, false);
    else s.slide(src + ptrdiff_t(y) * sb, sb, w, N, false);
    for (SInt32 x = 0; x < w; ++x) {
      const SInt32 dx = s.right[x] - s.left[x], dy = s.down[x] - s.up[x];
      const SInt32 col = bins.empty() ? binof(dx) : bins[size_t(dx + span)];
      const SInt32 rw = bins.empty() ? binof(dy) : bins[size_t(dy + span)];
      if (col < 0 || col >= P || rw < 0 || rw >= P) continue;
      UInt8& bin = out[ptrdiff_t(rw) * ob + col];
      if (bin < 255) ++bin;
    }
    if (row && !row(y)) return;
  }
}

namespace {

SInt32 progressspan = 1;
bool rowprogress(SInt32 y) {
  Updateprogressbar(SInt16(std::min<SInt32>(y, 32767)), SInt16(std::min<SInt32>(progressspan, 32767)));
  return true;
}

bool nvalid(SInt32 n) { return n > 0 && n < GradHistPixels / 2; }

// Dialog 1785; false on Cancel, the settings then as they were.
bool valuesdialog() {
  const SInt32 keepDir = GradDir;
  const bool keepInvert = InvertGradDisplay;
  const SInt16 keepN = GradAvgPixels;
  DialogPtr d = Getgreydialog(kGradValuesDialog);
  if (!d) return false;
  HideDialogItem(d, UseORVdlogs && !Macosx ? 8 : 21);
  Setdnum(d, 17, GradAvgPixels);
  SelectDialogItemText(d, 17, 0, 32767);
  do {
    for (SInt16 i = 0; i < 4; ++i) Setdlogitem(d, SInt16(9 + i), GradDir == i);
    Setdlogitem(d, 14, !InvertGradDisplay);
    Setdlogitem(d, 15, InvertGradDisplay);
    if (nvalid(GradAvgPixels)) Enablenmdlogcon(d, 1);
    else Disablenmdlogcon(d, 1);
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 9: case 10: case 11: case 12: GradDir = Itemhit - 9; break;
      case 14: InvertGradDisplay = false; break;
      case 15: InvertGradDisplay = true; break;
      case 17: GradAvgPixels = SInt16(std::clamp<SInt32>(Getdnum(d, 17), -32768, 32767)); break;
      case 22: Dohelpbutton(); break;
      default: break;
    }
  } while (!(Itemhit == 1 && nvalid(GradAvgPixels)) && Itemhit != 2);
  const bool ok = Itemhit == 1;
  DisposeDialog(d);
  if (!ok) {
    GradDir = keepDir;
    InvertGradDisplay = keepInvert;
    GradAvgPixels = keepN;
  }
  return ok;
}

void showres(DialogPtr d) { Setdreal(d, 11, GradHistRes, 2); }
void derivres() {
  if (GradHistPixels > 0) GradHistRes = single(2.0 * GradHistRange / GradHistPixels);
}

// Dialog 1790; false on Cancel, the settings then as they were.
bool histdialog() {
  const SInt16 keepRange = GradHistRange, keepPixels = GradHistPixels, keepN = GradAvgPixels;
  const single keepRes = GradHistRes;
  const bool keepAxes = GradHistAxes, keepInvert = InvertGradDisplay;
  DialogPtr d = Getgreydialog(kGradHistDialog);
  if (!d) return false;
  Setdnum(d, 10, GradHistRange);
  showres(d);
  Setdnum(d, 12, GradHistPixels);
  Setdnum(d, 19, GradAvgPixels);
  SelectDialogItemText(d, 10, 0, 32767);
  auto num = [&](SInt16 item) { return SInt16(std::clamp<SInt32>(Getdnum(d, item), -32768, 32767)); };
  do {
    Setdlogitem(d, 15, GradHistAxes);
    Setdlogitem(d, 16, InvertGradDisplay);
    if (nvalid(GradAvgPixels)) Enablenmdlogcon(d, 1);
    else Disablenmdlogcon(d, 1);
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 10:
        GradHistRange = num(10);
        derivres();
        showres(d);
        break;
      case 11: {
        double r = Getdreal(d, 11);
        if (!(r >= 0.01)) r = 1.0;
        GradHistRes = single(r);
        GradHistPixels = SInt16(std::clamp<double>(std::round(2.0 * GradHistRange / r), 0, 32767));
        Setdnum(d, 12, GradHistPixels);
        break;
      }
      case 12:
        GradHistPixels = num(12);
        derivres();
        showres(d);
        break;
      case 15: GradHistAxes = !GradHistAxes; break;
      case 16: InvertGradDisplay = !InvertGradDisplay; break;
      case 19: GradAvgPixels = num(19); break;
      case 23: Dohelpbutton(); break;
      default: break;
    }
  } while (!(Itemhit == 1 && nvalid(GradAvgPixels)) && Itemhit != 2);
  const bool ok = Itemhit == 1;
  DisposeDialog(d);
  if (!ok) {
    GradHistRange = keepRange;
    GradHistPixels = keepPixels;
    GradAvgPixels = keepN;
    GradHistRes = keepRes;
    GradHistAxes = keepAxes;
    InvertGradDisplay = keepInvert;
  }
  return ok;
}

// The common preparation: the clipped rectangle and the slope factor;
// false (with the message shown) when there is nothing to compute.
struct Gradarea {
  PicInfo* src = nullptr;
  Rect r{};
  SInt32 N = 0;
  double k = 0;
  bool temporary = false;
};

bool prepare(Gradarea& g, const char* notrect) {
  PicInfo* p = Info;
  if (!p || p == NoInfo || !p->PixelBase) return false;
  if (Is24bit(p)) {
    Putmessage("This command works only with 8-bit images.");
    return false;
  }
  g.src = p;
  g.N = std::max<SInt32>(GradAvgPixels, 1);
  const SInt32 N = g.N, W = p->ImageWidth, H = p->ImageHeight;
  const double s = p->SpatiallyCalibrated && p->XScale > 0 ? 1.0 / p->XScale : 1.0;
  double z = 1;
  if (p->DensityFunction != 10) {
    SInt32 code;
    double lengthPerCm;
    Getunitskind(code, lengthPerCm);
    const double densityPerCm = Unitfactor(p->ZUnit);
    // A length unit of no size (pixel) or a density unit of none leaves the
    // calibration's slope as it is rather than making every slope 0 or infinite.
    z = p->Coefficients[1] * (lengthPerCm > 0 && densityPerCm > 0 ? lengthPerCm / densityPerCm : 1.0);
  }
  g.k = z / s / double(N * (N + 1));
  if (!p->RoiShowing) {
    Selectall(false);
    g.temporary = true;
    InsetRect(&p->RoiRect, SInt16(N), SInt16(N));
  } else if (p->RoiType != 1) {
    Putmessage(notrect);
    return false;
  }
  Rect& r = p->RoiRect;
  r.left = SInt16(std::max<SInt32>(r.left, N));
  r.right = SInt16(std::min<SInt32>(r.right, W - N - 1));
  r.top = SInt16(std::max<SInt32>(r.top, N));
  r.bottom = SInt16(std::min<SInt32>(r.bottom, H - N - 1));
  p->RoiType = 1;
  p->RoiShowing = true;
  Makeregion();
  Showroi();
  g.r = r;
  if (r.right - r.left < 2 * N || r.bottom - r.top < 2 * N) {
    Putmessage("Selection is smaller than the number of pixels over which the gradient is calculated.");
    if (g.temporary) Killroi();
    return false;
  }
  return true;
}

void finish(const Gradarea& g) {
  Closeprogressbox();
  if (g.temporary) {
    PicInfo* keep = Info;
    Info = g.src;
    Killroi();
    Info = keep;
  }
}

}  // namespace

void Gradientvalues() {
  if (!Macro && !OptionKeyWasDown && !valuesdialog()) return;
  const SInt32 start = SInt32(TickCount());
  Startticks = start;
  Gradarea g;
  if (!prepare(g, "Gradient calculation requires a rectangular selection.")) return;
  PicInfo* src = g.src;
  ORVwindow = true;
  const bool made = Duplicate(Appendbeforesuffix(src->Title, " Grad"), false);
  ORVwindow = false;
  if (!made) {
    finish(g);
    return;
  }
  PicInfo* st = Info;
  if (!Makestackfromwindow()) {
    finish(g);
    return;
  }
  st = Info;
  st->isGradient = true;
  st->DensityFunction = 0;
  st->NCoefficients = 2;
  st->Coefficients[0] = InvertGradDisplay ? 127.5 : 0;
  st->Coefficients[1] = InvertGradDisplay ? -0.5 : 0.5;
  st->ZUnit = "\xA1";  // a degree sign
  st->CompType = 0;
  st->isSPM = false;
  st->SPMstack = true;
  Setslicerec(st, st, 1);
  if (!Addslice(false)) {
    finish(g);
    return;
  }
  st->Title = Str31(Appendbeforesuffix(src->Title, " Dir").view().substr(0, 31));
  st->Coefficients[0] = 0;
  st->Coefficients[1] = 2;
  Setslicerec(st, st, 2);
  Showfirstorlastslice(1);
  const Rect& r = g.r;
  const SInt32 w = r.right - r.left, h = r.bottom - r.top;
  NeedProgress = Selectionbiggerthan(75);
  Openprogressbox("Calculating Gradients...", NeedProgress);
  progressspan = h;
  UInt8* mag = reinterpret_cast<UInt8*>(*st->StackInfo->PicBaseH[1]);
  UInt8* dir = reinterpret_cast<UInt8*>(*st->StackInfo->PicBaseH[2]);
  const UInt8* origin = reinterpret_cast<const UInt8*>(src->PixelBase) + ptrdiff_t(r.top) * src->RowBytes + r.left;
  Gradientplanes(origin, src->RowBytes, w, h, g.N, g.k, std::clamp<SInt32>(GradDir, 0, 3), InvertGradDisplay, mag,
                 dir, st->RowBytes, NeedProgress ? rowprogress : nullptr);
  finish(g);
  Info = st;
  if (st->Wptr) SelectWindow(st->Wptr);
  // The stretch goes into the look-up table only: written into the pixels it
  // would break the degrees the slices are calibrated in.
  Enhancecontrast();
  Movebacktohome();
  st->Changes = false;
  Showtime(start, "Gradient Calculation", r);
}

void Gradhistogram() {
  if (!Macro && !OptionKeyWasDown && !histdialog()) return;
  const SInt32 start = SInt32(TickCount());
  Startticks = start;
  Gradarea g;
  if (!prepare(g, "Calculation of a gradient histogram requires a rectangular selection.")) return;
  PicInfo* src = g.src;
  const Rect r = g.r;
  if ((r.right - r.left) * (r.bottom - r.top) <= 499) {
    Putmessage("Selection is too small to produce a meaningful gradient histogram.");
    finish(g);
    return;
  }
  const SInt32 P = GradHistPixels;
  if (P < 1 || !(GradHistRes > 0)) {
    finish(g);
    return;
  }
  ORVwindow = true;
  SOK = Newpicwindow(Str255(std::string(src->Title.view()) + " GH"), SInt16(P), SInt16(P));
  ORVwindow = false;
  if (!SOK) {
    finish(g);
    return;
  }
  PicInfo* gh = Info;
  gh->isGradHistogram = true;
  gh->XScale = gh->YScale = 1.0 / GradHistRes;
  gh->SpatiallyCalibrated = true;
  gh->XYUnit = "\xA1";
  Removedensitycalibration();
  gh->ZUnit = "";
  gh->isSPM = false;
  gh->CompType = 0;
  Info = src;
  NeedProgress = Selectionbiggerthan(50);
  Openprogressbox("Calculating Histogram...", NeedProgress);
  // Left to right and top to bottom inclusive: one more than the values image.
  const SInt32 w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  progressspan = h;
  const UInt8* origin = reinterpret_cast<const UInt8*>(src->PixelBase) + ptrdiff_t(r.top) * src->RowBytes + r.left;
  Gradhistplane(origin, src->RowBytes, w, h, g.N, g.k, GradHistRes, P, reinterpret_cast<UInt8*>(gh->PixelBase),
                gh->RowBytes, NeedProgress ? rowprogress : nullptr);
  finish(g);
  Info = gh;
  if (gh->Wptr) SelectWindow(gh->Wptr);
  if (InvertGradDisplay) Invertlut();
  Applyenhancecontrast();
  if (P < 64) Resizeorvwindow(-1);
  else if (P < 128) Resizeorvwindow(0);
  Movebacktohome();
  if (GradHistAxes && gh->OffscreenPort) {
    CGrafPtr savePort;
    GDHandle saveDevice;
    GetGWorld(&savePort, &saveDevice);
    SetGWorld(gh->OffscreenPort, Osgdevice);
    RGBForeColor(&Shadowgreyrgb);
    const SInt16 c = SInt16(P / 2), e = SInt16(P - 1);
    MoveTo(0, c);
    LineTo(e, c);
    MoveTo(c, 0);
    LineTo(c, e);
    RGBForeColor(&Blackrgb);
    SetGWorld(savePort, saveDevice);
    Updatepicwindow();
  }
  gh->Changes = false;
  Showtime(start, "Gradient Histogram", r);
}

#include "process/rotatingmask.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/filetypes.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/progress.h"
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/flips.h"
#include "display/records.h"
#include "measure/distributions.h"
#include "platform/events/events.h"
#include "process/copies.h"
#include "process/hotloops.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "text/timing.h"

std::vector<Rotmask> Nxnmasks(SInt32 n) {
  const SInt32 r = (n - 1) / 2;
  std::vector<Maskoffset> pairs;
  auto add = [&](SInt32 a, SInt32 b) {
    if (pairs.empty() || pairs.back().dy != a || pairs.back().dx != b) pairs.push_back({SInt16(a), SInt16(b)});
  };
  for (SInt32 a = -r; a <= r; ++a) add(a, -r);
  for (SInt32 b = -r; b <= r; ++b) add(r, b);
  for (SInt32 a = r; a >= -r; --a) add(a, r);
  for (SInt32 b = r; b >= -r; --b) add(-r, b);
  if (pairs.size() > 1 && pairs.back().dy == pairs.front().dy && pairs.back().dx == pairs.front().dx) pairs.pop_back();
  std::vector<Rotmask> masks;
  for (const Maskoffset& ab : pairs) {
    Rotmask m;
    for (SInt32 dy = -r; dy <= r; ++dy)
      for (SInt32 dx = -r; dx <= r; ++dx) {
        const long double s = (ab.dy + 0.5L) * dy - (ab.dx + 0.01L) * dx;
        if (s < 0) continue;
        const bool corner = std::abs(dy) == r && std::abs(dx) == r;
        const bool nextto = (std::abs(dy) == r && std::abs(dx) == r - 1) || (std::abs(dy) == r - 1 && std::abs(dx) == r);
        if (n >= 5 && corner) continue;
        if (n >= 9 && nextto) continue;
        m.push_back({SInt16(dy), SInt16(dx)});
      }
    masks.push_back(m);
  }
  Diagnosticlog(Str255("+Num masks = " + std::to_string(masks.size())));
  return masks;
}

namespace {

enum : int { NW, N_, NE, W_, C_, E_, SW, S_, SE };
constexpr Maskoffset kCompass[9] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

// What each of the eight 3 x 3 masks leaves out, for masks of 5, 6, 7 and 8 pixels.
const std::vector<std::vector<int>> kLeftout[4] = {
    {{W_, SW, S_, SE}, {NW, W_, SW, S_}, {NW, N_, W_, SW}, {NW, N_, NE, W_},
     {NW, N_, NE, E_}, {N_, NE, E_, SE}, {NE, E_, S_, SE}, {E_, SW, S_, SE}},
    {{W_, SW, S_}, {NW, W_, SW}, {NW, N_, W_}, {NW, N_, NE}, {N_, NE, E_}, {NE, E_, SE}, {E_, S_, SE}, {SW, S_, SE}},
    {{W_, SW}, {NW, W_}, {NW, N_}, {N_, NE}, {NE, E_}, {E_, SE}, {S_, SE}, {SW, S_}},
    {{W_}, {NW}, {N_}, {NE}, {E_}, {SE}, {S_}, {SW}},
};

}  // namespace

std::vector<Rotmask> Threemasks(SInt32 size) {
  std::vector<Rotmask> masks;
  for (const auto& out : kLeftout[std::clamp<SInt32>(size, 5, 8) - 5]) {
    Rotmask m;
    for (int c = 0; c < 9; ++c)
      if (std::find(out.begin(), out.end(), c) == out.end()) m.push_back(kCompass[c]);
    masks.push_back(m);
  }
  return masks;
}

std::vector<Rotmask> Fivemasks() {
  auto block = [](SInt16 y0, SInt16 y1, SInt16 x0, SInt16 x1) {
    Rotmask m;
    for (SInt16 y = y0; y <= y1; ++y)
      for (SInt16 x = x0; x <= x1; ++x) m.push_back({y, x});
    return m;
  };
  return {block(-2, -1, -1, 1),
          {{-2, 0}, {-1, 0}, {-1, 1}, {0, 1}, {0, 2}},
          block(-1, 1, 1, 2),
          {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}},
          block(1, 2, -1, 1),
          {{0, -2}, {0, -1}, {1, -1}, {1, 0}, {2, 0}},
          block(-1, 1, -2, -1),
          {{-2, 0}, {-1, -1}, {-1, 0}, {0, -2}, {0, -1}}};
}

namespace {

// What turns the sums of mask k - 1 into those of mask k: the pixels to add
// and to take away (mask 0 adds all of its own; so does any mask that
// shares less with its predecessor than it would cost to start afresh).
struct Maskstep {
  bool fresh = true;
  Rotmask add, sub;
};

std::vector<Maskstep> masksteps(const std::vector<Rotmask>& masks) {
  auto has = [](const Rotmask& m, const Maskoffset& o) {
    for (const Maskoffset& p : m)
      if (p.dy == o.dy && p.dx == o.dx) return true;
    return false;
  };
  std::vector<Maskstep> steps(masks.size());
  for (size_t k = 0; k < masks.size(); ++k) {
    Maskstep& st = steps[k];
    st.add = masks[k];
    if (k == 0) continue;
    Rotmask add, sub;
    for (const Maskoffset& o : masks[k])
      if (!has(masks[k - 1], o)) add.push_back(o);
    for (const Maskoffset& o : masks[k - 1])
      if (!has(masks[k], o)) sub.push_back(o);
    if (add.size() + sub.size() < masks[k].size()) {
      st.fresh = false;
      st.add = add;
      st.sub = sub;
    }
  }
  return steps;
}

ORV_HOT void addrow(SInt32* s, SInt32* q, const UInt8* v, const UInt16* v2, SInt32 n) {
  for (SInt32 i = 0; i < n; ++i) {
    s[i] += v[i];
    q[i] += v2[i];
  }
}
ORV_HOT void subrow(SInt32* s, SInt32* q, const UInt8* v, const UInt16* v2, SInt32 n) {
  for (SInt32 i = 0; i < n; ++i) {
    s[i] -= v[i];
    q[i] -= v2[i];
  }
}
// The integer scatter n·Σv² − (Σv)², exact in 32 bits while n²·255² fits.
ORV_HOT void keepleast(const SInt32* s, const SInt32* q, SInt32 n, SInt32 k, SInt32* best, SInt32* bestsum,
                       SInt32* bestk, SInt32 cols) {
  for (SInt32 i = 0; i < cols; ++i) {
    const SInt32 sc = n * q[i] - s[i] * s[i];
    const bool less = sc < best[i];
    best[i] = less ? sc : best[i];
    bestsum[i] = less ? s[i] : bestsum[i];
    bestk[i] = less ? k : bestk[i];
  }
}

#if defined(__SSE2__)
// Small masks of one size, eight pixels at a time with every mask's sums in
// registers. The rows hold v and n·v² as floats; while every sum stays below
// 2^24 (checked by the caller) all of it is exact integer arithmetic, so the
// chosen mask and its mean are those of the integer form. Step k adds the
// pixels at the next na[k] offsets and takes away those at the ns[k] after
// them (from v + offset, q + offset); fresh steps start from zero. Returns
// the columns done (a multiple of eight).
struct Flatsteps {
  std::vector<SInt32> offs;
  std::vector<UInt8> na, ns, fresh;
};

ORV_HOT SInt32 leastbyeight(const float* v, const float* q, const Flatsteps& f, SInt32 n, SInt32 cols, UInt8* out) {
  const __m128 huge = _mm_set1_ps(std::numeric_limits<float>::max());
  const __m128 twon = _mm_set1_ps(float(2 * n)), nn = _mm_set1_ps(float(n));
  const size_t steps = f.na.size();
  SInt32 i = 0;
  for (; i + 8 <= cols; i += 8) {
    __m128 best0 = huge, best1 = huge, bsum0 = _mm_setzero_ps(), bsum1 = bsum0;
    __m128 s0 = bsum0, s1 = bsum0, q0 = bsum0, q1 = bsum0;
    const SInt32* o = f.offs.data();
    const float *vi = v + i, *qi = q + i;
    for (size_t k = 0; k < steps; ++k) {
      if (f.fresh[k]) s0 = s1 = q0 = q1 = _mm_setzero_ps();
      for (const SInt32* e = o + f.na[k]; o < e; ++o) {
        s0 = _mm_add_ps(s0, _mm_loadu_ps(vi + *o));
        s1 = _mm_add_ps(s1, _mm_loadu_ps(vi + *o + 4));
        q0 = _mm_add_ps(q0, _mm_loadu_ps(qi + *o));
        q1 = _mm_add_ps(q1, _mm_loadu_ps(qi + *o + 4));
      }
      for (const SInt32* e = o + f.ns[k]; o < e; ++o) {
        s0 = _mm_sub_ps(s0, _mm_loadu_ps(vi + *o));
        s1 = _mm_sub_ps(s1, _mm_loadu_ps(vi + *o + 4));
        q0 = _mm_sub_ps(q0, _mm_loadu_ps(qi + *o));
        q1 = _mm_sub_ps(q1, _mm_loadu_ps(qi + *o + 4));
      }
      const __m128 sc0 = _mm_sub_ps(q0, _mm_mul_ps(s0, s0)), sc1 = _mm_sub_ps(q1, _mm_mul_ps(s1, s1));
      const __m128 less0 = _mm_cmplt_ps(sc0, best0), less1 = _mm_cmplt_ps(sc1, best1);
      best0 = _mm_min_ps(sc0, best0);
      best1 = _mm_min_ps(sc1, best1);
      bsum0 = _mm_or_ps(_mm_and_ps(less0, s0), _mm_andnot_ps(less0, bsum0));
      bsum1 = _mm_or_ps(_mm_and_ps(less1, s1), _mm_andnot_ps(less1, bsum1));
    }
    // The mean rounded half up, floor((2s + n) / 2n): the quotient is an
    // integer or at least 1 / 2n from one, far beyond float rounding.
    const __m128i m0 = _mm_cvttps_epi32(_mm_div_ps(_mm_add_ps(_mm_add_ps(bsum0, bsum0), nn), twon));
    const __m128i m1 = _mm_cvttps_epi32(_mm_div_ps(_mm_add_ps(_mm_add_ps(bsum1, bsum1), nn), twon));
    const __m128i b = _mm_packus_epi16(_mm_packs_epi32(m0, m1), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), b);
  }
  return i;
}
#endif

}  // namespace

bool Rotatingmaskplane(const Rmplane& p, const std::vector<Rotmask>& masks, SInt32 r, Rmscatter kind, bool minmax,
                       double mean, bool (*stop)(SInt32 row)) {
  const SInt32 x0 = r, x1 = p.w - r;  // columns x0 .. x1-1
  if (x1 <= x0 || p.h - r <= r || masks.empty()) return true;
  const SInt32 cols = x1 - x0;
  // Sums of the current mask and the best so far, one entry per column, so
  // that the inner loops run along a row and vectorise.
  std::vector<SInt32> sum(cols), sq(cols), bestsum(cols), bestk(cols), best32(cols);
  std::vector<double> best(cols), scat(cols);
  // The squares of the rows round the current one, each row made once.
  const SInt32 span = 2 * r + 1;
  std::vector<UInt16> squares(size_t(span) * size_t(p.w));
  auto squarerow = [&](SInt32 y) { return squares.data() + size_t(((y % span) + span) % span) * size_t(p.w); };
  auto makesquares = [&](SInt32 y) {
    const UInt8* v = p.src + y * p.sb;
    UInt16* o = squarerow(y);
    for (SInt32 i = 0; i < p.w; ++i) o[i] = UInt16(v[i] * v[i]);
  };
  for (SInt32 y = 0; y < 2 * r; ++y) makesquares(y);
  const std::vector<Maskstep> steps = masksteps(masks);
  bool equalsize = true;
  for (const Rotmask& m : masks) equalsize = equalsize && m.size() == masks[0].size();
  const SInt64 n0 = SInt64(masks[0].size());
  const bool int32 = kind == Rmscatter::Integer && equalsize && n0 * n0 * 65025 < (SInt64(1) << 31);
  // Float sums are exact while the largest partial sum of n·v² (a mask and
  // the pixels added before those taken away) stays below 2^24.
  SInt64 most = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    const SInt64 before = steps[k].fresh ? 0 : SInt64(masks[k - 1].size());
    most = std::max(most, before + SInt64(steps[k].add.size()));
  }
  const bool quick = int32 && !minmax && most * n0 * 65025 < (SInt64(1) << 24) && n0 * n0 * 65025 < (SInt64(1) << 24);
  std::vector<float> fvrows(quick ? size_t(span) * size_t(p.w) : 0), fqrows(fvrows.size());
  auto makefloats = [&](SInt32 y) {
    const size_t at = size_t(((y % span) + span) % span) * size_t(p.w);
    const UInt8* v = p.src + y * p.sb;
    for (SInt32 i = 0; i < p.w; ++i) {
      fvrows[at + size_t(i)] = float(v[i]);
      fqrows[at + size_t(i)] = float(n0 * v[i] * v[i]);
    }
  };
  if (quick)
    for (SInt32 y = 0; y < 2 * r; ++y) makefloats(y);
#if defined(__SSE2__)
  Flatsteps flat;
  if (quick)
    for (const Maskstep& st : steps) {
      flat.na.push_back(UInt8(st.add.size()));
      flat.ns.push_back(UInt8(st.sub.size()));
      flat.fresh.push_back(st.fresh);
      flat.offs.resize(flat.offs.size() + st.add.size() + st.sub.size());
    }
#endif
  for (SInt32 y = r; y < p.h - r; ++y) {
    makesquares(y + r);
    SInt32 done = 0;
#if defined(__SSE2__)
    if (quick) {
      makefloats(y + r);
      // The offsets of this row's pixels in the ring of float rows.
      SInt32* o = flat.offs.data();
      auto at = [&](const Maskoffset& m) { return (((y + m.dy) % span + span) % span) * p.w + x0 + m.dx; };
      for (const Maskstep& st : steps) {
        for (const Maskoffset& m : st.add) *o++ = at(m);
        for (const Maskoffset& m : st.sub) *o++ = at(m);
      }
      done = leastbyeight(fvrows.data(), fqrows.data(), flat, SInt32(n0), cols, p.dst + y * p.db + x0);
      if (done == cols) {
        if (stop && stop(y)) return false;
        continue;
      }
    }
#endif
    std::fill(best.begin(), best.end(), 1e20);
    std::fill(best32.begin(), best32.end(), 0x7FFFFFFF);
    for (size_t k = 0; k < masks.size(); ++k) {
      const Maskstep& st = steps[k];
      // Only the columns the quick kernel left.
      const SInt32 c0 = done, cn = cols - done, xa = x0 + done;
      SInt32 *su = sum.data() + c0, *qu = sq.data() + c0;
      if (st.fresh) {
        std::fill(su, su + cn, 0);
        std::fill(qu, qu + cn, 0);
      }
      for (const Maskoffset& o : st.add)
        addrow(su, qu, p.src + (y + o.dy) * p.sb + xa + o.dx, squarerow(y + o.dy) + xa + o.dx, cn);
      for (const Maskoffset& o : st.sub)
        subrow(su, qu, p.src + (y + o.dy) * p.sb + xa + o.dx, squarerow(y + o.dy) + xa + o.dx, cn);
      if (int32) {
        keepleast(su, qu, SInt32(n0), SInt32(k), best32.data() + c0, bestsum.data() + c0, bestk.data() + c0, cn);
        continue;
      }
      const double n = double(masks[k].size());
      const SInt64 ni = SInt64(masks[k].size());
      for (SInt32 i = c0; i < cols; ++i) {
        // Integer form: exact, and orders masks of one size as the real form does.
        scat[i] = kind == Rmscatter::Integer ? double(ni * sq[i] - SInt64(sum[i]) * sum[i])
                                             : sq[i] - double(sum[i]) * sum[i] / n;
      }
      for (SInt32 i = done; i < cols; ++i)
        if (scat[i] < best[i]) {
          best[i] = scat[i];
          bestsum[i] = sum[i];
          bestk[i] = SInt32(k);
        }
    }
    UInt8* out = p.dst + y * p.db + x0;
    if (int32 && !minmax) {
      const SInt32 n = SInt32(n0);
      for (SInt32 i = done; i < cols; ++i) out[i] = UInt8((2 * bestsum[i] + n) / (2 * n));  // mean rounded half up
    } else {
      for (SInt32 i = done; i < cols; ++i) {
        const Rotmask& m = masks[size_t(bestk[i])];
        const SInt32 n = SInt32(m.size());
        SInt32 v = (2 * bestsum[i] + n) / (2 * n);  // mean rounded half up
        if (minmax) {
          const double mm = double(bestsum[i]) / n;
          if (mm != mean) {
            SInt32 lo = 999, hi = 0;
            for (const Maskoffset& o : m) {
              const SInt32 pv = p.src[(y + o.dy) * p.sb + x0 + i + o.dx];
              lo = std::min(lo, pv);
              hi = std::max(hi, pv);
            }
            v = mm < mean ? lo : hi;
          }
        }
        out[i] = UInt8(v);
      }
    }
    if (stop && stop(y)) return false;
  }
  return true;
}

namespace {

// The source pixels that the copy's pixel (0, 0) corresponds to.
const UInt8* sourceorigin(const PicInfo* src) {
  SInt32 top = 0, left = 0;
  if (src->RoiShowing && src->RoiType == 1) {
    top = src->RoiRect.top;
    left = src->RoiRect.left;
  }
  return reinterpret_cast<const UInt8*>(src->PixelBase) + top * src->RowBytes + left;
}

SInt32 progressheight = 1;
bool stopat(SInt32 y) {
  Updateprogressbar(SInt16(std::min<SInt32>(y, 32767)), SInt16(std::min<SInt32>(progressheight, 32767)));
  return Commandperiod();
}

// The copy of the current image titled with suffix after its name, filtered
// with masks; the copy is current afterwards.
void runfilter(const std::vector<Rotmask>& masks, SInt32 r, Rmscatter kind, const std::string& suffix,
               const std::string& label, bool nxn, bool minmax) {
  if (!Info || Info == NoInfo) return;
  const SInt32 start = SInt32(TickCount());
  PicInfo* source = Info;
  OrigInfo = source;
  const double mean = minmax ? Imagemeanpixval(source) : 0;
  const UInt8* origin = sourceorigin(source);
  if (nxn) SuppressLog = true;
  ORVwindow = true;
  Str255 title = Removesuffix(source->Title);
  title = Str255(std::string(title.str()) + suffix);
  if (!Duplicateoffscreen(title)) {
    ORVwindow = false;
    SuppressLog = false;
    return;
  }
  PicInfo* copy = Info;
  const Rmplane plane{origin, source->RowBytes, reinterpret_cast<UInt8*>(copy->PixelBase), copy->RowBytes,
                      copy->ImageWidth, copy->ImageHeight};
  if (nxn) {
    NeedProgress = Biggerthanmpix(0);
    Openprogressbox(Str255(label + "..."), NeedProgress);
    progressheight = copy->ImageHeight;
    (void)Rotatingmaskplane(plane, masks, r, kind, minmax, mean, stopat);
    copy->Changes = true;
    Closeprogressbox();
  } else {
    (void)Rotatingmaskplane(plane, masks, r, kind);
  }
  ORVwindow = false;
  SuppressLog = false;
  Movebacktohome();
  Showtime(start, Str255(label), copy->PicRect);
}

void nxnrun(SInt16 n, bool dornel) {
  if (n < 3 || n > 31) {
    Putmessage("NxN Rotating Mask requires 2 < N < 32.");
    return;
  }
  if (n % 2 == 0) ++n;
  const SInt32 r = (n - 1) / 2;
  const std::string nn = std::to_string(n);
  const std::string label = "Rotating Mask " + nn + "x" + nn;
  const bool minmax = dornel && Capslockkeywasdown;
  runfilter(Nxnmasks(n), r, Rmscatter::Integer, " RM" + nn + (minmax ? "mm" : ""), label, true, minmax);
}

}  // namespace

void Rotatingmasknxn(SInt16 n) { nxnrun(n, false); }
void Rotatingmaskdornel(SInt16 n) { nxnrun(n, true); }

void Rotatingmaskfrommenu() {
  SInt16 n = 11;
  if (OptionKeyWasDown && ShiftKeyWasDown) n = 31;
  else if (OptionKeyWasDown) n = 7;
  else if (ShiftKeyWasDown) n = 15;
  OptionKeyWasDown = ShiftKeyWasDown = false;
  Rotatingmasknxn(n);
}

void Rotatingmask5x5() { runfilter(Fivemasks(), 2, Rmscatter::Real, " RM", "Rotating mask 5x5", false, false); }
void Rotatingmask5() { runfilter(Threemasks(5), 1, Rmscatter::Integer, " RM5", "Rotating mask 3x3", false, false); }
void Rotatingmask6() { runfilter(Threemasks(6), 1, Rmscatter::Integer, " RM6", "Rotating mask 3x3", false, false); }
void Rotatingmask7() { runfilter(Threemasks(7), 1, Rmscatter::Integer, " RM7", "Rotating mask 3x3", false, false); }
void Rotatingmask8() { runfilter(Threemasks(8), 1, Rmscatter::Integer, " RM8", "Rotating mask 3x3", false, false); }

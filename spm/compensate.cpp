#include "spm/compensate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/closing.h"
#include "fileio/identify/formattable.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/titles.h"
#include "display/undo.h"
#include "display/pixels.h"
#include "fileio/open/channels.h"
#include "fileio/open/open.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "process/hotloops.h"
#include "process/realimage.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/timing.h"

namespace {

bool flipsRows(const PicInfo* p) {
  return p->PictureType == 4 && p->RawDataDepth != 0 && p->OrvFormat >= 0 && p->OrvFormat < kFormatCodes &&
         Needsvertflip[size_t(p->OrvFormat)];
}
bool flipsColumns(const PicInfo* p) {
  return p->PictureType == 4 && p->RawDataDepth != 0 && p->OrvFormat >= 0 && p->OrvFormat < kFormatCodes &&
         Needshorizflip[size_t(p->OrvFormat)];
}

// The image as it is, for Undo to give back: pixels, calibration, title,
// compensation type, how its raw values became levels and its Z scale.
void keepforundo(PicInfo* p) {
  Setupundo("Compensate");
  Whattoundo = 15;
  p->UndoTitle = p->Title;
  p->UndoCompType = p->CompType;
  p->UndoRawlevels = Keeprawlevels(*p);
}

std::vector<PicInfo*> openimages() {
  std::vector<PicInfo*> v;
  for (SInt32 i = 1; i <= Npics; ++i)
    if (PicInfo* q = Getinfoforwin(Picwindow[i])) v.push_back(q);
  return v;
}

// The windows the open made, and among them the one that is the channel p
// shows (the same channel of the file, of the same name and size).
struct Reread {
  std::vector<PicInfo*> made;
  PicInfo* same = nullptr;
};

Reread rereadfile(const PicInfo* p, SInt16 onlyChannel) {
  const std::vector<PicInfo*> before = openimages();
  Reimportchannel = onlyChannel;
  RereadingFile = true;
  Reread r;
  SOK = Doopen(FileSpec);
  RereadingFile = false;
  Reimportchannel = 0;
  for (PicInfo* q : openimages())
    if (std::find(before.begin(), before.end(), q) == before.end()) r.made.push_back(q);
  // The channel by its own number; an image that has none is found only
  // where one window alike was made, never by taking the first of several.
  SInt32 alike = 0;
  for (PicInfo* q : r.made) {
    const bool sized = q->ImageWidth == p->ImageWidth && q->ImageHeight == p->ImageHeight &&
                       q->ImageSize == p->ImageSize && q->RowBytes == p->RowBytes && !q->StackInfo;
    const bool named = q->Instrument.ImageData.view() == p->Instrument.ImageData.view();
    if (!sized || !named) continue;
    if (p->SourceChannel > 0 && q->SourceChannel == p->SourceChannel) {
      r.same = q;
      return r;
    }
    if (p->SourceChannel == 0 && ++alike == 1) r.same = q;
  }
  if (p->SourceChannel > 0 || alike != 1) r.same = nullptr;
  return r;
}

void closeall(const std::vector<PicInfo*>& v) {
  for (PicInfo* q : v) Getridofwindow(q);
}

// The compensated channel read from the file goes into the image's own
// window, as any change of an image does: in its place, with Undo, and no
// other channel of the file is opened again. Where the file no longer holds
// that channel as it was, the windows the open made stay as they are.
void reimportcompensated(PicInfo* p) {
  const bool single = !p->StackInfo && p->SourceChannel > 0;
  Reread r = rereadfile(p, single ? p->SourceChannel : 0);
  bool alone = single && r.same;
  if (!r.same && single && (!r.made.empty() || Channelsdeclined())) {
    // The reader numbers its channels otherwise: the whole file once more.
    closeall(r.made);
    r = rereadfile(p, 0);
    alone = false;
  }
  if (!r.same || p->StackInfo) return;
  PicInfo* q = r.same;
  Info = p;
  keepforundo(p);
  std::memcpy(p->PixelBase, q->PixelBase, size_t(p->ImageSize));
  p->DensityFunction = q->DensityFunction;
  p->NCoefficients = q->NCoefficients;
  std::memcpy(p->Coefficients, q->Coefficients, sizeof p->Coefficients);
  p->ZeroClip = q->ZeroClip;
  p->ZUnit = q->ZUnit;
  p->ZScaleFactor = q->ZScaleFactor;
  p->ZOffset = q->ZOffset;
  p->ZOffsetValue = q->ZOffsetValue;
  p->RawMin = q->RawMin;
  p->RawMax = q->RawMax;
  p->RescaleLow = q->RescaleLow;
  p->RescaleHigh = q->RescaleHigh;
  p->FoundMin = q->FoundMin;
  p->FoundMax = q->FoundMax;
  p->PrevScaleMin = q->PrevScaleMin;
  p->PrevScaleMax = q->PrevScaleMax;
  p->DataMin = q->DataMin;
  p->DataMax = q->DataMax;
  p->DataRange = q->DataRange;
  p->Missingsamples = q->Missingsamples;
  p->Missinglines = q->Missinglines;
  p->Infinitesamples = q->Infinitesamples;
  // A channel read alone may be titled as a file of one image is: the
  // image keeps its own title, with the suffix of the new levelling.
  if (alone) {
    Str255 title = Removecompsuffix(p->Title, p->CompType);
    const Str15 suffix = ShowCompSuffix ? Compsuffix(q->CompType, LineFitOrder) : Str15();
    if (!suffix.empty()) title = Appendbeforesuffix(title, suffix);
    p->Title = title;
  } else {
    p->Title = q->Title;
  }
  p->CompType = q->CompType;
  Attachrealdata(p, nullptr);
  closeall(r.made);
  // The image's own window in front again; being the current image already,
  // its activation keeps the Undo just set up.
  Info = p;
  if (p->Wptr) SelectWindow(p->Wptr);
  Nknownvalues = 0;
  Generatevalues();
  Changedisplayprecision();
  Updatetitlebar();
  Updatewindowsmenuitem();
  Updatepicwindow();
  SOK = true;
}

bool areaSelection(const PicInfo* p) {
  const SInt32 t = p->RoiType;
  return p->RoiShowing && (t == kRoiRectangle || t == kRoiOval || t == kRoiPolygon || t == kRoiFreehand);
}

// Rows of an image start on pages of their own, where the processor does not
// fetch ahead by itself: the passes ask for the next row while on this one.
void prefetchrow(const UInt8* r, SInt32 n) {
  for (SInt32 x = 0; x < n; x += 64) __builtin_prefetch(r + x);
}

// The smallest and largest of a[x] - xc[x] over n columns (n > 0); 16 bits
// hold them for 8-bit data less offsets that fit.
ORV_HOT void rowrange16(const UInt8* __restrict a, const SInt16* __restrict xc, SInt32 n, SInt16& lo, SInt16& hi) {
  SInt16 l = INT16_MAX, h = INT16_MIN;
  for (SInt32 x = 0; x < n; ++x) {
    const SInt16 v = SInt16(SInt16(a[x]) - xc[x]);
    l = std::min(l, v);
    h = std::max(h, v);
  }
  lo = l;
  hi = h;
}

ORV_HOT void byterange(const UInt8* __restrict a, SInt32 n, UInt8& lo, UInt8& hi) {
  UInt8 l = 255, h = 0;
  for (SInt32 x = 0; x < n; ++x) {
    l = std::min(l, a[x]);
    h = std::max(h, a[x]);
  }
  lo = l;
  hi = h;
}

// The levels by the look-up table, a pixel at a time: where no whole-number
// form below gives every entry. The output may be the input row (in place).
void applytable(const UInt8* a, const SInt16* xc, SInt32 k, SInt32 top, const UInt8* t, UInt8* out, SInt32 n,
                UInt16* v) {
  for (SInt32 x = 0; x < n; ++x) v[x] = UInt16(std::clamp(SInt32(a[x]) - SInt32(xc[x]) - k, 0, top));
  for (SInt32 x = 0; x < n; ++x) out[x] = t[v[x]];
}

// The levels as whole numbers in 16-bit lanes: level(v) = base + q v +
// ((v m + b) >> (16 + s)), for v the value less its offsets clamped to
// 0 .. top and b = bh 65536 + bl; the high half of v m + b is the high half
// of the unsigned 16-bit product, bh and the carry out of the low half. Taken
// only where it gives every entry of the table (`fixedtable`).
struct Fixedlevels {
  UInt16 base = 0, q = 0, m = 0, bh = 0, bl = 0;
  SInt32 s = 0;
};

UInt8 fixedlevel(SInt32 v, const Fixedlevels& f) {
  const UInt32 h = (UInt32(v) * f.m + (UInt32(f.bh) << 16) + f.bl) >> (16 + f.s);
  return UInt8(f.base + f.q * v + SInt32(h));
}

#if defined(__x86_64__)
// The carry of lo + b is lo > 65535 - b, compared signed with the sign bit flipped.
__m128i fixedlanes(__m128i a16, __m128i xc, __m128i k, __m128i top, __m128i q, __m128i m, __m128i carryabove,
                   __m128i bh, __m128i s, __m128i base) {
  __m128i v = _mm_sub_epi16(_mm_sub_epi16(a16, xc), k);
  v = _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), top);
  const __m128i lo = _mm_xor_si128(_mm_mullo_epi16(v, m), _mm_set1_epi16(SInt16(0x8000)));
  const __m128i hi = _mm_sub_epi16(_mm_add_epi16(_mm_mulhi_epu16(v, m), bh), _mm_cmpgt_epi16(lo, carryabove));
  return _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(v, q), _mm_srl_epi16(hi, s)), base);
}

SInt16 carryabove(const Fixedlevels& f) { return SInt16(UInt16((65535 - f.bl) ^ 0x8000)); }

// Sixteen pixels a step; the caller does the last n % 16.
SInt32 applyfixedsse2(const UInt8* a, const SInt16* xc, SInt16 k16, SInt16 top16, const Fixedlevels& f, UInt8* out,
                      SInt32 n) {
  const __m128i k = _mm_set1_epi16(k16), top = _mm_set1_epi16(top16), q = _mm_set1_epi16(SInt16(f.q)),
                m = _mm_set1_epi16(SInt16(f.m)), c = _mm_set1_epi16(carryabove(f)),
                bh = _mm_set1_epi16(SInt16(f.bh)), s = _mm_cvtsi32_si128(f.s),
                base = _mm_set1_epi16(SInt16(f.base)), zero = _mm_setzero_si128();
  SInt32 x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xc + x));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xc + x + 8));
    const __m128i r0 = fixedlanes(_mm_unpacklo_epi8(b, zero), x0, k, top, q, m, c, bh, s, base);
    const __m128i r1 = fixedlanes(_mm_unpackhi_epi8(b, zero), x1, k, top, q, m, c, bh, s, base);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(r0, r1));
  }
  return x;
}

__attribute__((target("avx2"))) inline __m256i fixedlanesavx2(__m256i a16, __m256i xc, __m256i k, __m256i top,
                                                              __m256i q, __m256i m, __m256i carryabove,
                                                              __m256i bh, __m128i s, __m256i base) {
  __m256i v = _mm256_sub_epi16(_mm256_sub_epi16(a16, xc), k);
  v = _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), top);
  const __m256i lo = _mm256_xor_si256(_mm256_mullo_epi16(v, m), _mm256_set1_epi16(SInt16(0x8000)));
  const __m256i hi =
      _mm256_sub_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(v, m), bh), _mm256_cmpgt_epi16(lo, carryabove));
  return _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(v, q), _mm256_srl_epi16(hi, s)), base);
}

__attribute__((target("avx2"))) SInt32 applyfixedavx2(const UInt8* a, const SInt16* xc, SInt16 k16, SInt16 top16,
                                                      const Fixedlevels& f, UInt8* out, SInt32 n) {
  const __m256i k = _mm256_set1_epi16(k16), top = _mm256_set1_epi16(top16), q = _mm256_set1_epi16(SInt16(f.q)),
                m = _mm256_set1_epi16(SInt16(f.m)), c = _mm256_set1_epi16(carryabove(f)),
                bh = _mm256_set1_epi16(SInt16(f.bh)), base = _mm256_set1_epi16(SInt16(f.base));
  const __m128i s = _mm_cvtsi32_si128(f.s);
  SInt32 x = 0;
  for (; x + 32 <= n; x += 32) {
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x + 16));
    const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xc + x));
    const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xc + x + 16));
    const __m256i r0 = fixedlanesavx2(_mm256_cvtepu8_epi16(b0), x0, k, top, q, m, c, bh, s, base);
    const __m256i r1 = fixedlanesavx2(_mm256_cvtepu8_epi16(b1), x1, k, top, q, m, c, bh, s, base);
    // The pack works within 128-bit halves: put the quarters back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_permute4x64_epi64(_mm256_packus_epi16(r0, r1), 0xD8));
  }
  return x;
}
#endif

void applyfixed(const UInt8* a, const SInt16* xc, SInt32 k, SInt32 top, const Fixedlevels& f, UInt8* out, SInt32 n) {
  SInt32 x = 0;
#if defined(__x86_64__)
  // 32 pixels at a time where the processor can, then 16, then one by one.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) x = applyfixedavx2(a, xc, SInt16(k), SInt16(top), f, out, n);
  x += applyfixedsse2(a + x, xc + x, SInt16(k), SInt16(top), f, out + x, n - x);
#endif
  for (; x < n; ++x) out[x] = fixedlevel(std::clamp(SInt32(a[x]) - SInt32(xc[x]) - k, 0, top), f);
}

// Levels in whole numbers equal to the table: the step q is the table's
// smallest; the multiplier m is the rest of the scale a level in units of
// 2^-(16 + s), s as large as m allows, tried at a few values around it; for
// each, the bias b that keeps every level v lies where the ranges
// [g u - v m, (g + 1) u - v m) of the levels' rests g meet (u = 2^(16 + s)).
// Checked through `applyfixed` itself. Ties the table broke one way here and
// the other way there fit no line and keep the look-up.
bool fixedtable(const std::vector<UInt8>& table, double scale, Fixedlevels& out) {
  const SInt32 top = SInt32(table.size()) - 1;
  if (top < 1 || top > 4000) return false;
  SInt32 q = 255;
  for (SInt32 v = 0; v < top; ++v) q = std::min<SInt32>(q, SInt32(table[size_t(v) + 1]) - table[size_t(v)]);
  const double frac = scale - q;
  if (q < 0 || !(frac >= 0 && frac < 1)) return false;
  SInt32 s = 0;
  while (s < 15 && frac * std::ldexp(1.0, 17 + s) < 65536) ++s;
  const SInt64 unit = SInt64(1) << (16 + s);
  const SInt32 m0 = Roundaway(frac * double(unit));
  std::vector<UInt8> zero(table.size(), 0), got(table.size());
  std::vector<SInt16> level(table.size());
  for (SInt32 v = 0; v <= top; ++v) level[size_t(v)] = SInt16(-v);
  for (SInt32 dm = 0; dm <= 16; ++dm) {
    const SInt32 m = m0 + (dm % 2 ? -(dm + 1) / 2 : dm / 2);  // m0, m0 - 1, m0 + 1, ...
    if (m < 0 || m > 65535) continue;
    SInt64 blo = 0, bhi = unit - 1;
    for (SInt32 v = 0; v <= top && blo <= bhi; ++v) {
      const SInt64 g = SInt64(table[size_t(v)]) - table[0] - SInt64(q) * v;
      blo = std::max<SInt64>(blo, g * unit - SInt64(v) * m);
      bhi = std::min<SInt64>(bhi, (g + 1) * unit - SInt64(v) * m - 1);
    }
    if (blo > bhi) continue;
    const SInt64 b = (blo + bhi) / 2;
    if (((SInt64(top) * m + b) >> 16) > 65535) continue;  // the high half must fit its lane
    Fixedlevels f;
    f.base = table[0];
    f.q = UInt16(q);
    f.m = UInt16(m);
    f.bh = UInt16(b >> 16);
    f.bl = UInt16(b & 0xFFFF);
    f.s = s;
    applyfixed(zero.data(), level.data(), 0, top, f, got.data(), top + 1);
    if (got != table) continue;
    out = f;
    return true;
  }
  return false;
}

// The offset that order 0 of the line fit takes out of a row (the mean of
// every fourth pixel, scaled to the fit's units), or false where the row has
// fewer than five samples and stays as it is. The samples are whole
// multiples of 1/256 whose sum single precision holds exactly, so one
// integer sum gives the float sum of the fit.
ORV_HOT UInt32 sumeveryfourth(const UInt8* __restrict line, SInt32 words) {
  UInt32 s = 0;
  for (SInt32 i = 0; i < words; ++i) {
    UInt32 w;
    std::memcpy(&w, line + 4 * size_t(i), 4);
    s += w & 0xFF;
  }
  return s;
}

bool rowoffset(const UInt8* line, SInt32 width, SInt32& f) {
  const SInt32 n = width >= 2 ? (width + 2) / 4 : 0;  // the columns 0, 4, 8, ... below width - 1
  if (n < 5) return false;
  const UInt32 sum = sumeveryfourth(line, n - 1) + line[4 * size_t(n - 1)];
  const single sz = single(sum) / 256.0f;
  const double a0 = sz / single(n);
  const double v = 256.0 * a0;
  f = SInt32(std::clamp(v + std::copysign(0.5, v), -1e6, 1e6));
  return true;
}

}  // namespace

void Setrecompmargins() {
  PicInfo* p = Info;
  ReCompensating = true;
  const Rect r = p->RoiRect;
  Rcleftmargin = r.left;
  Rcrightmargin = r.right;
  Rctopmargin = r.bottom;
  Rcbotmargin = r.top;
  if (flipsRows(p)) {
    Rctopmargin = p->ImageHeight - r.top;
    Rcbotmargin = p->ImageHeight - r.bottom;
  }
  if (flipsColumns(p)) {
    Rcleftmargin = p->ImageWidth - r.right;
    Rcrightmargin = p->ImageWidth - r.left;
  }
}

bool Pointinfitregion(SInt32 x, SInt32 y) {
  const PicInfo* p = Info;
  if (!LineByLineFit || !areaSelection(p)) return true;
  const Point pt{SInt16(y), SInt16(x)};
  if (p->RoiType == kRoiRectangle) return PtInRect(pt, &p->RoiRect);
  return p->RoiRgn && PtInRgn(pt, p->RoiRgn);
}

bool Fitrowpolynomial(SInt32 row, const UInt8* line, SInt32 width, SInt16 order, bool region, Rowpolynomial& fit) {
  single n = 0, su = 0, su2 = 0, su3 = 0, su4 = 0, sz = 0, suz = 0, su2z = 0;
  for (SInt32 x = 0; x < width - 1; x += 4) {
    if (region && !Pointinfitregion(x, row)) continue;
    const single u = single(x) / 512.0f, z = single(line[x]) / 256.0f;
    n += 1;
    su += u;
    su2 += u * u;
    su3 += u * u * u;
    su4 += u * u * u * u;
    sz += z;
    suz += u * z;
    su2z += u * u * z;
  }
  if (n < 5) return false;
  fit = Rowpolynomial{};
  if (order == 0) {
    fit.a0 = sz / n;
  } else if (order == 1) {
    const double d = double(n) * su2 - double(su) * su;
    if (d == 0) return false;  // every sample in one column: nothing to fit
    fit.a0 = (double(su2) * sz - double(su) * suz) / d;
    fit.a1 = (double(n) * suz - double(su) * sz) / d;
  } else {
    // The normal equations | n su su2 | | su su2 su3 | | su2 su3 su4 | by cofactors.
    const double m00 = n, m01 = su, m02 = su2, m11 = su2, m12 = su3, m22 = su4;
    const double c00 = m11 * m22 - m12 * m12, c01 = m02 * m12 - m01 * m22, c02 = m01 * m12 - m02 * m11;
    const double c11 = m00 * m22 - m02 * m02, c12 = m01 * m02 - m00 * m12, c22 = m00 * m11 - m01 * m01;
    const double det = m00 * c00 + m01 * c01 + m02 * c02;
    if (det == 0) return false;
    fit.a0 = (c00 * sz + c01 * suz + c02 * su2z) / det;
    fit.a1 = (c01 * sz + c11 * suz + c12 * su2z) / det;
    fit.a2 = (c02 * sz + c12 * suz + c22 * su2z) / det;
  }
  return true;
}

void Subtractrowpolynomial(UInt8* line, SInt32 width, const Rowpolynomial& fit) {
  const double a0 = fit.a0, a1 = fit.a1, a2 = fit.a2;
  // The fitted value of each column, rounded half away from zero, without branches so the loop vectorises.
  for (SInt32 x = 0; x < width; ++x) {
    const double u = double(x) / 512.0;
    const double v = 256.0 * (a0 + a1 * u + a2 * u * u);
    const double r = v + std::copysign(0.5, v);
    const SInt32 f = SInt32(std::clamp(r, -1e6, 1e6));
    line[x] = UInt8(std::clamp<SInt32>(SInt32(line[x]) - f + 128, 0, 255));
  }
}

bool Fitandsubtractline(SInt32 row, UInt8* line, SInt32 width) {
  const SInt16 order = std::clamp<SInt16>(LineFitOrder, 0, 2);
  const bool region = LineByLineFit && areaSelection(Info);
  if (order == 0 && !region) {
    // A constant: a1 u and a2 u² are exact zeros, so the rounded offset is the same in every column.
    SInt32 f = 0;
    if (!rowoffset(line, width, f)) return false;
    for (SInt32 x = 0; x < width; ++x) line[x] = UInt8(std::clamp<SInt32>(SInt32(line[x]) - f + 128, 0, 255));
    return true;
  }
  Rowpolynomial fit;
  if (!Fitrowpolynomial(row, line, width, order, region, fit)) return false;
  if (order == 0) {
    // A constant: a1 u and a2 u² are exact zeros, so the rounded offset is the same in every column.
    const double v = 256.0 * fit.a0;
    const SInt32 f = SInt32(std::clamp(v + std::copysign(0.5, v), -1e6, 1e6));
    for (SInt32 x = 0; x < width; ++x) line[x] = UInt8(std::clamp<SInt32>(SInt32(line[x]) - f + 128, 0, 255));
    return true;
  }
  Subtractrowpolynomial(line, width, fit);
  return true;
}

void Compensateeightbit() {
  PicInfo* p = Info;
  const SInt32 W = p->ImageWidth, H = p->ImageHeight;
  if (W <= 0 || H <= 0 || !p->PixelBase) return;
  Startticks = SInt32(TickCount());
  const bool needProgress = Selectionbiggerthan(250);
  keepforundo(p);

  const bool tilt = XYtiltCompensation || QuadraticBgndSub;
  const bool planar = tilt || Point3comp;
  const SInt32 cx = W / 2, cy = H / 2;
  SInt32 left = tilt ? W / 6 : 0, top = tilt ? H / 6 : 0;
  SInt32 right = W - left - 1, bottom = H - top - 1;
  auto marginRect = [&]() {
    // Kept inside the image: a selection may reach past its edge.
    left = std::clamp<SInt32>(Rcleftmargin, 0, W - 1);
    right = std::clamp<SInt32>(Rcrightmargin - 1, left, W - 1);
    top = std::clamp<SInt32>(Rcbotmargin, 0, H - 1);
    bottom = std::clamp<SInt32>(Rctopmargin - 1, top, H - 1);
  };
  if (ReCompensating) marginRect();
  SInt32 nx = right - left + 1, ny = bottom - top + 1;
  Openprogressbox("Calculating Compensation...", needProgress);

  // The rows as the compensation sees them: the pixels, or with the line fit
  // a fitted copy made once (each row is fitted one time, not once a pass).
  // A fit of order 0 over every column takes one offset out of each row, so
  // its rows are the pixels and their offsets (`rowshift`), and the range
  // and the scaled levels come from them without a copy: the fitted level
  // clamp(s + shift, 0, 255) rises with s.
  const UInt8* base = reinterpret_cast<const UInt8*>(p->PixelBase);
  const SInt32 rb = p->RowBytes;
  const bool region = LineByLineFit && areaSelection(p);
  const bool rowOffsets = LineByLineFit && !planar && !region && std::clamp<SInt16>(LineFitOrder, 0, 2) == 0;
  // The sampling rectangle sets the planes only; the range holds every pixel
  // unless the user chose where it comes from (a repeated compensation's
  // rectangle or the three points' box without Shift). The line fit takes
  // no range from a selection: it chooses the points each row is fitted to,
  // and the rows it leaves keep their heights.
  const bool chosen = ((ReCompensating || Point3comp) && !Recompshift) && !LineByLineFit;
  SInt64 unfitted = 0;
  std::vector<UInt8> fitted;
  std::vector<SInt16> rowshift;
  std::vector<UInt8> rowlo, rowhi;  // each row's range over the columns of the range pass below
  if (rowOffsets) {
    rowshift.assign(size_t(H), 0);
    rowlo.assign(size_t(H), 0);
    rowhi.assign(size_t(H), 0);
    const SInt32 c0 = chosen ? left : 0, c1 = chosen ? right : W - 1;
    for (SInt32 y = 0; y < H; ++y) {
      const UInt8* a = base + SInt64(y) * rb;
      if (y + 1 < H) prefetchrow(a + rb, W);
      SInt32 f = 0;
      if (rowoffset(a, W, f)) rowshift[size_t(y)] = SInt16(std::clamp<SInt32>(128 - f, -512, 512));
      else ++unfitted;
      if (c0 <= c1) byterange(a + c0, c1 - c0 + 1, rowlo[size_t(y)], rowhi[size_t(y)]);
    }
  } else if (LineByLineFit) {
    fitted.resize(size_t(W) * size_t(H));
    for (SInt32 y = 0; y < H; ++y) {
      UInt8* r = &fitted[size_t(y) * size_t(W)];
      std::copy(base + SInt64(y) * rb, base + SInt64(y) * rb + W, r);
      unfitted += !Fitandsubtractline(y, r, W);
    }
  }
  auto row = [&](SInt32 y) -> const UInt8* {
    return LineByLineFit ? &fitted[size_t(y) * size_t(W)] : base + SInt64(y) * rb;
  };
  SInt64 sumLeft = 0, sumRight = 0, sumTop = 0, sumBottom = 0, centre = 0;
  // The edges set only the planes; the rows of `rowOffsets` are no plane.
  for (SInt32 y = top; y <= bottom && !rowOffsets; ++y) {
    if (needProgress && y % 64 == 0)
      Updateprogressbar(SInt16(std::min<SInt32>(y / 2, 32767)), SInt16(std::min<SInt32>(bottom, 32767)));
    const UInt8* a = row(y);
    if (y + 16 <= bottom) {  // two pixels a row, each row on its own page: ask ahead
      __builtin_prefetch(row(y + 16) + left);
      __builtin_prefetch(row(y + 16) + right);
    }
    if (Point3comp)
      for (int k = 1; k <= 3; ++k)
        if (Click[k].v == y && Click[k].h >= 0 && Click[k].h < W) Click[k].value = a[Click[k].h];
    sumLeft += a[left];
    sumRight += a[right];
    auto rowSum = [&]() {
      SInt64 sum = 0;
      for (SInt32 x = left; x <= right; ++x) sum += a[x];
      return sum;
    };
    if (y == top) sumTop = rowSum();
    if (y == bottom) sumBottom = rowSum();
    if (y == cy) {
      SInt64 sum = 0;
      for (SInt32 x = cx - 2; x <= cx + 2; ++x) sum += a[std::clamp<SInt32>(x, 0, W - 1)];
      centre = sum / 5;
    }
  }
  SInt64 xtilt = 0, ytilt = 0;
  if (Point3comp) {
    double ta = 0, tb = 0;
    Calctiltfromclicks(ta, tb);
    xtilt = Roundaway(nx * ta);
    ytilt = Roundaway(ny * tb);
  } else {
    xtilt = (sumRight - sumLeft) / ny;
    ytilt = (sumBottom - sumTop) / nx;
  }
  const single mx = single(double(sumLeft + sumRight) / ny * 0.5 - double(centre));
  const single my = single(double(sumTop + sumBottom) / nx * 0.5 - double(centre));
  const single qx = 1.5f * (3 * mx - my) / (single(nx) * single(nx));
  const single qy = 1.5f * (3 * my - mx) / (single(ny) * single(ny));
  // Per column and per row; 32 bits hold them, as the bytes less them do.
  std::vector<SInt32> xcomp(size_t(W), 0), ycomp(size_t(H), 0);
  if (planar) {
    for (SInt32 x = 0; x < W; ++x) {
      xcomp[size_t(x)] = Roundaway(double(SInt64(x) * xtilt) / nx) - SInt32(xtilt / 2);
      if (QuadraticBgndSub) xcomp[size_t(x)] += Roundaway(double(x - cx) * (x - cx) * qx);
    }
    for (SInt32 y = 0; y < H; ++y) {
      ycomp[size_t(y)] = Roundaway(double(SInt64(y) * ytilt) / ny) - SInt32(ytilt / 2);
      if (QuadraticBgndSub) ycomp[size_t(y)] += Roundaway(double(y - cy) * (y - cy) * qy);
    }
  }
  if (Point3comp) {
    marginRect();
    ReCompensating = true;
  }
  const SInt32* xc = xcomp.data();
  // When every byte less its offsets fits 16 bits (always, for tilts of 8-bit
  // data), the passes run in 16-bit lanes: twice the values per instruction,
  // and minimum and maximum in single instructions.
  SInt64 xmax = 0, ymax = 0;
  for (const SInt32 c : xcomp) xmax = std::max<SInt64>(xmax, std::abs(SInt64(c)));
  for (const SInt32 c : ycomp) ymax = std::max<SInt64>(ymax, std::abs(SInt64(c)));
  const bool narrow = xmax + ymax + 255 < 16000;
  std::vector<SInt16> xcomp16;
  if (narrow) xcomp16.assign(xcomp.begin(), xcomp.end());
  const SInt16* xc16 = xcomp16.data();

  // The range of the compensated values over the sampling rectangle.
  Changeprogresstext("Calculating Min/Max...");
  const SInt32 r0 = chosen ? top : 0, r1 = chosen ? bottom : H - 1;
  const SInt32 c0 = chosen ? left : 0, c1 = chosen ? right : W - 1;
  SInt64 lo = 999999, hi = -999999;
  for (SInt32 y = r0; y <= r1; ++y) {
    if (needProgress && y % 64 == 0)
      Updateprogressbar(SInt16(std::min<SInt32>((y + H) / 3, 32767)), SInt16(std::min<SInt32>(H, 32767)));
    const SInt32 yc = ycomp[size_t(y)];
    SInt32 l = INT32_MAX, h = INT32_MIN;
    if (rowOffsets) {
      if (c0 <= c1) {
        const SInt32 shift = rowshift[size_t(y)];
        l = std::clamp<SInt32>(rowlo[size_t(y)] + shift, 0, 255);
        h = std::clamp<SInt32>(rowhi[size_t(y)] + shift, 0, 255);
      }
    } else if (narrow) {
      // min (a - xc) - yc: the row's offset comes out of the loop.
      if (c0 <= c1) {
        SInt16 l16 = 0, h16 = 0;
        if (y < r1) prefetchrow(row(y + 1) + c0, c1 - c0 + 1);
        rowrange16(row(y) + c0, xc16 + c0, c1 - c0 + 1, l16, h16);
        l = l16 - yc;
        h = h16 - yc;
      }
    } else {
      const UInt8* a = row(y);
      for (SInt32 x = c0; x <= c1; ++x) {
        const SInt32 v = SInt32(a[x]) - xc[x] - yc;
        l = std::min(l, v);
        h = std::max(h, v);
      }
    }
    if (l <= h) {
      lo = std::min<SInt64>(lo, l);
      hi = std::max<SInt64>(hi, h);
    }
  }
  if (lo > hi) {  // no pixel was sampled
    lo = 0;
    hi = 255;
  }
  if (ReCompensating && !Recompshift && Recompoption == 0 && !LineByLineFit) {
    const SInt64 mid = (lo + hi) / 2;
    lo = mid - 64;
    hi = mid + 64;
  }
  if (hi == lo) {
    // A flat range has no scale: the levels keep their step around it.
    Showmessage("The compensated values are all equal; their grey step is kept.");
    lo -= 126;
    hi += 127;
  }
  const double scale = 253.0 / double(hi - lo);
  // One entry for each value of the range found, however wide it is.
  std::vector<UInt8> table(size_t(hi - lo + 1));
  for (SInt64 v = lo; v <= hi; ++v)
    table[size_t(v - lo)] = UInt8(std::clamp<SInt32>(Roundaway(double(v - lo) * scale + 1), 1, 254));

  // A chosen range may cut values: they show at its ends, and the log says how many.
  SInt64 clipped = 0;
  if (chosen)
    for (SInt32 y = 0; y < H; ++y) {
      const UInt8* a = rowOffsets ? base + SInt64(y) * rb : row(y);
      const SInt32 yc = ycomp[size_t(y)], shift = rowOffsets ? rowshift[size_t(y)] : 0;
      for (SInt32 x = 0; x < W; ++x) {
        const SInt64 v = rowOffsets ? std::clamp<SInt32>(a[x] + shift, 0, 255) : SInt64(a[x]) - xc[x] - yc;
        clipped += v < lo || v > hi;
      }
    }
  Changeprogresstext("Applying Compensation...");
  const SInt32 l32 = SInt32(lo), h32 = SInt32(hi);
  const UInt8* t = table.data();
  // The table's offsets fit 16 bits when the values do and the range is no wider.
  const bool narrowApply = narrow && l32 > -16000 && h32 < 16000;
  // Where whole-number arithmetic gives every entry of the table, the levels
  // are computed in vector lanes instead of looked up one by one.
  Fixedlevels fixed;
  const bool whole16 = narrowApply && fixedtable(table, scale, fixed);
  std::vector<SInt32> v(static_cast<size_t>(narrowApply ? 0 : W));
  std::vector<UInt16> v16(static_cast<size_t>(narrowApply ? W : 0));
  std::vector<UInt8> shifted(static_cast<size_t>(rowOffsets ? W : 0));
  for (SInt32 y = 0; y < H; ++y) {
    if (needProgress && y % 64 == 0)
      Updateprogressbar(SInt16(std::min<SInt32>((y + 2 * H) / 3, 32767)), SInt16(std::min<SInt32>(H, 32767)));
    const UInt8* a = rowOffsets ? base + SInt64(y) * rb : row(y);
    if (y + 1 < H) prefetchrow(rowOffsets ? a + rb : row(y + 1), W);
    SInt32 yc = ycomp[size_t(y)] + l32;
    UInt8* out = reinterpret_cast<UInt8*>(p->PixelBase) + SInt64(y) * rb;
    if (rowOffsets) {
      // clamp(clamp(s + shift, 0, 255) - lo, 0, top) is clamp(s + shift - lo, 0, top) while 0 <= lo <= hi <= 255;
      // a range moved past those ends takes the fitted row itself.
      const SInt32 shift = rowshift[size_t(y)];
      if (l32 >= 0 && h32 <= 255) {
        yc -= shift;
      } else {
        for (SInt32 x = 0; x < W; ++x) shifted[size_t(x)] = UInt8(std::clamp<SInt32>(a[x] + shift, 0, 255));
        a = shifted.data();
      }
    }
    // Offsets into the table, clamped; then the level of each, written in place.
    if (narrowApply) {
      if (whole16) applyfixed(a, xc16, yc, h32 - l32, fixed, out, W);
      else applytable(a, xc16, yc, h32 - l32, t, out, W, v16.data());
    } else {
      SInt32* vv = v.data();
      for (SInt32 x = 0; x < W; ++x) vv[x] = std::clamp(SInt32(a[x]) - xc[x] - yc, 0, h32 - l32);
      for (SInt32 x = 0; x < W; ++x) out[x] = t[vv[x]];
    }
  }
  const bool shown = p->RoiShowing;
  Killroi();
  Updatepicwindow();
  if (shown) {
    // Showing the selection again is no new change: Undo still takes back the compensation.
    const SInt32 keptUndo = Whattoundo;
    Restoreroi();
    Whattoundo = keptUndo;
  }
  if (p->DensityFunction == 0) {
    p->NCoefficients = 2;
    const double slope = p->Coefficients[1], slope2 = slope / scale;
    p->Coefficients[1] = slope2;
    p->Coefficients[0] += 128.0 * (slope - slope2);
    Nknownvalues = 0;
    p->ZeroClip = false;
    Updatetitlebar();
    Generatevalues();
  }
  p->PictureType = 0;
  Attachrealdata(p, nullptr);
  if (needProgress) Closeprogressbox();
  Showtime(Startticks, "Compensate SPM", p->PicRect);
  Logclippedpixels(clipped);
  if (LineByLineFit) Notelinefitrows(unfitted, H);
}

bool Getthreeclicks() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return false;
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(p->Wptr));
  const Str255 title = Str255("3-point Tilt Compensation") + "\r\r";
  SInt16 minV = 32767, maxV = -32768, minH = 32767, maxH = -32768;
  for (int n = 1; n <= 3; ++n) {
    Showmessage(title + "Waiting for click " + char('0' + n) + "...");
    Point pt{0, 0};
    Waitformouse();
    GetMouse(&pt);
    if (!PtInRect(pt, &p->wRect)) {
      FlushEvents(everyEvent, 0);
      Showmessage(title + "Aborted");
      SetPort(savePort);
      return false;
    }
    MoveTo(SInt16(pt.h - 5), pt.v);
    LineTo(SInt16(pt.h + 5), pt.v);
    MoveTo(pt.h, SInt16(pt.v - 5));
    LineTo(pt.h, SInt16(pt.v + 5));
    Screentooffscreen(pt);
    Click[n].v = std::clamp<SInt16>(pt.v, 0, SInt16(std::max<SInt32>(p->ImageHeight - 1, 0)));
    Click[n].h = std::clamp<SInt16>(pt.h, 0, SInt16(std::max<SInt32>(p->ImageWidth - 1, 0)));
    minV = std::min(minV, Click[n].v);
    maxV = std::max(maxV, Click[n].v);
    minH = std::min(minH, Click[n].h);
    maxH = std::max(maxH, Click[n].h);
  }
  SetPort(savePort);
  FlushEvents(everyEvent, 0);
  p->RoiRect = Rect{minV, minH, maxV, maxH};
  const double slope = p->DensityFunction == 10 ? 1.0 : p->Coefficients[1];
  for (int n = 1; n <= 3; ++n) {
    if (flipsRows(p)) Click[n].v = SInt16(p->ImageHeight - 1 - Click[n].v);
    if (flipsColumns(p)) Click[n].h = SInt16(p->ImageWidth - 1 - Click[n].h);
    Click[n].heightFactor = slope;
  }
  const SInt32 r1 = Click[1].v, r2 = Click[2].v, r3 = Click[3].v;
  const SInt32 c1 = Click[1].h, c2 = Click[2].h, c3 = Click[3].h;
  if ((r2 - r3) * c1 + (r3 - r1) * c2 + (r1 - r2) * c3 == 0) {
    Putmessage("The three points clicked lie on a line,\rso the tilt compensation cannot be calculated.");
    return false;
  }
  return true;
}

void Docompensation(SInt32 kind) {
  if (Isnotimage()) return;
  PicInfo* p = Info;
  if (p->RoiShowing) {
    if (kind == 1 && p->RoiType != kRoiRectangle) {
      Putmessage("XY tilt compensation requires a rectangular selection.");
      return;
    }
    if (kind == 3) {
      Putmessage("Quadratic background subtraction operates on the whole image.");
      return;
    }
  }
  FileSpec = p->SourceFile;
  const bool saved[4] = {XYtiltCompensation, QuadraticBgndSub, LineByLineFit, Point3comp};
  LineByLineInfo = p;
  Recompoption = OptionKeyWasDown ? 1 : 0;
  Recompshift = ShiftKeyWasDown;
  OptionKeyWasDown = ShiftKeyWasDown = false;
  ReCompensating = false;
  XYtiltCompensation = kind == 1;
  QuadraticBgndSub = kind == 3;
  LineByLineFit = kind == 5;
  Point3comp = kind == 7;
  bool go = true;
  const bool selected = p->RoiShowing && areaSelection(p);
  Clearlinefitrows();
  if (Point3comp) go = Getthreeclicks();
  if (go) {
    if (p->RoiShowing) Setrecompmargins();
    if (Point3comp) {
      Setrecompmargins();
      ReCompensating = false;
    }
    if (p->PictureType == 4) {
      reimportcompensated(p);
    } else {
      Compensateeightbit();
      Setcomptype();
    }
    if (LineByLineFit) Saylinefitrows(selected);
  }
  Recompoption = 0;
  Recompshift = false;
  XYtiltCompensation = saved[0];
  QuadraticBgndSub = saved[1];
  LineByLineFit = saved[2];
  Point3comp = saved[3];
  ReCompensating = false;
  LineByLineInfo = nullptr;
}

void Recompensate() {
  if (Isnotimage()) return;  // the selection of a window that is not an image means nothing here
  PicInfo* p = Info;
  FileSpec = p->SourceFile;
  Setrecompmargins();
  if (p->PictureType == 4) reimportcompensated(p);
  else SOK = Doopen(FileSpec);
  ReCompensating = false;
}

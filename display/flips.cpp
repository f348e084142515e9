#include "display/flips.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "state/macro.h"
#include "plots/histogram.h"
#include "state/init.h"
#include "base/textwindowindex.h"

namespace {

constexpr SInt16 kRotateDialog = 120;

const char* operationName(SInt16 kind) {
  switch (kind) {
    case kRotateLeft: return "Rotate Left";
    case kRotateRight: return "Rotate Right";
    case kFlipVertical: return "Flip Vertical";
    default: return "Flip Horizontal";
  }
}

UInt8* rowOf(PicInfo* p, SInt32 y) { return reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes; }

// The guards and the whole-image selection of a flip or rotation; false when
// the command stops. made says whether the selection is the command's own.
bool prepare(bool needUndo, bool& made) {
  made = false;
  if (Info == NoInfo || !Info->PixelBase) {
    Beep();
    return false;
  }
  if (Notrectangular() || Notinbounds()) return false;
  if (needUndo && Noundo()) return false;
  if (!Info->RoiShowing) {
    Selectall(false);
    made = true;
  }
  if (Toowide()) {
    if (made) Killroi();
    return false;
  }
  Showwatch();
  return true;
}

// The rectangle a quarter turn gives: sizes swapped about the old centre,
// pushed back inside the image where it can be.
Rect rotatedRect(const Rect& r, const PicInfo* p) {
  const SInt32 w = r.right - r.left, h = r.bottom - r.top;
  SInt32 left = r.left + w / 2 - h / 2;
  SInt32 top = r.top + h / 2 - w / 2;
  if (left + h > p->ImageWidth) left = p->ImageWidth - h;
  if (top + w > p->ImageHeight) top = p->ImageHeight - w;
  left = std::max<SInt32>(left, 0);
  top = std::max<SInt32>(top, 0);
  return MakeRect(top, left, top + w, left + h);
}

}  // namespace

namespace {

// Row reversal eight bytes at a time: the words from the far end, byte-swapped.
void reverseRow(const UInt8* s, UInt8* d, SInt32 w) {
  SInt32 x = 0;
#if defined(__SSE2__)
  for (; x + 16 <= w; x += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + w - x - 16));
    v = _mm_shuffle_epi32(v, 0x1B);  // dwords reversed
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);  // words within them
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));  // bytes within those
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), v);
  }
#endif
  for (; x + 8 <= w; x += 8) {
    UInt64 v;
    std::memcpy(&v, s + w - x - 8, 8);
    v = __builtin_bswap64(v);
    std::memcpy(d + x, &v, 8);
  }
  for (; x < w; ++x) d[x] = s[w - 1 - x];
}

// Square blocks of bytes transposed in registers: out row i byte j = in row j byte i.
#if defined(__SSE2__)
constexpr int kTurnBlock = 16;
struct Turnblock {
  __m128i r[16];
};
inline void loadRow(Turnblock& b, int j, const UInt8* p) { b.r[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storeRow(const Turnblock& b, int i, UInt8* p) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), b.r[i]); }
// Four rounds of interleaving rows i and i + 8 transpose 16 x 16 bytes.
inline void transposeBlock(Turnblock& b) {
  for (int round = 0; round < 4; ++round) {
    __m128i t[16];
    for (int i = 0; i < 8; ++i) {
      t[2 * i] = _mm_unpacklo_epi8(b.r[i], b.r[i + 8]);
      t[2 * i + 1] = _mm_unpackhi_epi8(b.r[i], b.r[i + 8]);
    }
    for (int i = 0; i < 16; ++i) b.r[i] = t[i];
  }
}
#else
constexpr int kTurnBlock = 8;
struct Turnblock {
  UInt64 r[8];
};
inline void loadRow(Turnblock& b, int j, const UInt8* p) { std::memcpy(&b.r[j], p, 8); }
inline void storeRow(const Turnblock& b, int i, UInt8* p) { std::memcpy(p, &b.r[i], 8); }
inline void transposeBlock(Turnblock& b) {
  UInt64* r = b.r;
  for (int i = 0; i < 8; i += 2) {
    const UInt64 t = ((r[i] >> 8) ^ r[i + 1]) & 0x00FF00FF00FF00FFull;
    r[i + 1] ^= t;
    r[i] ^= t << 8;
  }
  for (int i : {0, 1, 4, 5}) {
    const UInt64 t = ((r[i] >> 16) ^ r[i + 2]) & 0x0000FFFF0000FFFFull;
    r[i + 2] ^= t;
    r[i] ^= t << 16;
  }
  for (int i = 0; i < 4; ++i) {
    const UInt64 t = ((r[i] >> 32) ^ r[i + 4]) & 0x00000000FFFFFFFFull;
    r[i + 4] ^= t;
    r[i] ^= t << 32;
  }
}
#endif

}  // namespace

void Flippixels(const UInt8* src, SInt32 srcRowBytes, SInt32 w, SInt32 h, UInt8* dst, SInt32 dstRowBytes,
                SInt16 kind) {
  if (!src || !dst || w <= 0 || h <= 0) return;
  for (SInt32 y = 0; y < h; ++y) {
    const UInt8* s = src + ptrdiff_t(y) * srcRowBytes;
    if (kind == kFlipVertical) std::memcpy(dst + ptrdiff_t(h - 1 - y) * dstRowBytes, s, size_t(w));
    else reverseRow(s, dst + ptrdiff_t(y) * dstRowBytes, w);
  }
}

void Rotatepixels(const UInt8* src, SInt32 srcRowBytes, SInt32 w, SInt32 h, UInt8* dst, SInt32 dstRowBytes,
                  SInt32 dstLeft, SInt32 dstTop, SInt32 dstWidth, SInt32 dstHeight, bool right) {
  if (!src || !dst || w <= 0 || h <= 0) return;
  // The result is h wide and w high; only its part inside the raster is written.
  const SInt32 x0 = std::max<SInt32>(0, -dstLeft), x1 = std::min<SInt32>(h, dstWidth - dstLeft);
  const SInt32 y0 = std::max<SInt32>(0, -dstTop), y1 = std::min<SInt32>(w, dstHeight - dstTop);
  if (x0 >= x1 || y0 >= y1) return;
  // Whole 8 x 8 blocks turn as words; what the blocks leave is done pixel by pixel below.
  SInt32 fx = x0, fy = y0;
  if (x0 == 0 && y0 == 0 && x1 == h && y1 == w) {
    fx = h - h % kTurnBlock;
    fy = w - w % kTurnBlock;
    for (SInt32 by = 0; by < fy; by += kTurnBlock)
      for (SInt32 bx = 0; bx < fx; bx += kTurnBlock) {
        // The source block: rows r0 on, columns c0 on. Turning right takes
        // the rows bottom-up, so that each transposed row is a result row.
        const SInt32 r0 = right ? h - kTurnBlock - bx : bx, c0 = right ? by : w - kTurnBlock - by;
        Turnblock b;
        for (int j = 0; j < kTurnBlock; ++j) {
          const SInt32 row = right ? r0 + kTurnBlock - 1 - j : r0 + j;
          loadRow(b, j, src + ptrdiff_t(row) * srcRowBytes + c0);
        }
        transposeBlock(b);
        for (int i = 0; i < kTurnBlock; ++i) {
          const SInt32 y = right ? by + i : by + kTurnBlock - 1 - i;
          storeRow(b, i, dst + ptrdiff_t(dstTop + y) * dstRowBytes + dstLeft + bx);
        }
      }
  }
  auto pixel = [&](SInt32 x, SInt32 y) {
    dst[ptrdiff_t(dstTop + y) * dstRowBytes + dstLeft + x] =
        right ? src[ptrdiff_t(h - 1 - x) * srcRowBytes + y] : src[ptrdiff_t(x) * srcRowBytes + (w - 1 - y)];
  };
  if (fx != x0 || fy != y0) {
    for (SInt32 y = y0; y < y1; ++y)
      for (SInt32 x = (y < fy ? fx : x0); x < x1; ++x) pixel(x, y);
    return;
  }
  // Blocks keep the column walk through the source inside the cache.
  constexpr SInt32 kBlock = 64;
  for (SInt32 by = y0; by < y1; by += kBlock) {
    const SInt32 ey = std::min(by + kBlock, y1);
    for (SInt32 bx = x0; bx < x1; bx += kBlock) {
      const SInt32 ex = std::min(bx + kBlock, x1);
      for (SInt32 y = by; y < ey; ++y) {
        UInt8* d = dst + ptrdiff_t(dstTop + y) * dstRowBytes + dstLeft;
        if (right) {
          // Source row h-1-x, column y.
          const UInt8* s = src + ptrdiff_t(h - 1 - bx) * srcRowBytes + y;
          for (SInt32 x = bx; x < ex; ++x, s -= srcRowBytes) d[x] = *s;
        } else {
          // Source row x, column w-1-y.
          const UInt8* s = src + ptrdiff_t(bx) * srcRowBytes + (w - 1 - y);
          for (SInt32 x = bx; x < ex; ++x, s += srcRowBytes) d[x] = *s;
        }
      }
    }
  }
}

namespace {
// The flip of rectangle r in place, every row of the image put into keep
// (the undo copy) as it passes through the cache.
void flipKeeping(PicInfo* p, const Rect& r, SInt16 kind, Ptr keep) {
  const size_t rb = size_t(p->RowBytes), whole = size_t(p->ImageSize);
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  UInt8* undo = reinterpret_cast<UInt8*>(keep);
  const SInt32 top = std::clamp<SInt32>(r.top, 0, p->ImageHeight);
  const SInt32 bottom = std::clamp<SInt32>(r.bottom, top, p->ImageHeight);
  const SInt32 left = std::clamp<SInt32>(r.left, 0, p->ImageWidth);
  const SInt32 right = std::clamp<SInt32>(r.right, left, p->ImageWidth);
  const size_t w = size_t(right - left);
  Copyundorow(undo, base, size_t(top) * rb);
  Copyundorow(undo + size_t(bottom) * rb, base + size_t(bottom) * rb, whole - size_t(bottom) * rb);
  std::vector<UInt8> line(w);
  auto at = [rb](UInt8* b, SInt32 y) { return b + ptrdiff_t(y) * ptrdiff_t(rb); };
  if (kind == kFlipVertical) {
    for (SInt32 a = top, b = bottom - 1; a <= b; ++a, --b) {
      Copyundorow(at(undo, a), at(base, a), rb);
      if (a == b) break;
      Copyundorow(at(undo, b), at(base, b), rb);
      std::memcpy(line.data(), at(base, a) + left, w);
      std::memcpy(at(base, a) + left, at(base, b) + left, w);
      std::memcpy(at(base, b) + left, line.data(), w);
    }
  } else {
    for (SInt32 y = top; y < bottom; ++y) {
      Copyundorow(at(undo, y), at(base, y), rb);
      std::memcpy(line.data(), at(base, y) + left, w);
      Flippixels(line.data(), SInt32(w), SInt32(w), 1, at(base, y) + left, SInt32(w), kFlipHorizontal);
    }
  }
  Endundorows();
}
}  // namespace

void Fliporrotate(SInt16 kind) {
  if (kind < kRotateLeft || kind > kFlipHorizontal) return;
  bool made = false;
  if (!prepare(true, made)) return;
  PicInfo* p = Info;
  const bool flip = kind == kFlipVertical || kind == kFlipHorizontal;
  // A flip moves rows or bytes within rows, so it is done in place while
  // each row is kept for undo; a quarter turn reads from the undo copy.
  Ptr keep = nullptr;
  if (flip && p->ImageSize == SInt32(p->RowBytes) * p->ImageHeight) keep = Setupundoinpass(operationName(kind));
  else Setupundo(operationName(kind));
  Whattoundo = kind <= kRotateRight ? 3 : 2;
  Setupundoinforec();
  const Rect r = p->RoiRect;
  const SInt32 w = r.right - r.left, h = r.bottom - r.top;
  Rect redraw = r;
  // Otherwise the rows are read from a copy of the image, never from the pixels being written.
  std::vector<UInt8> own;
  auto source = [&]() {
    const UInt8* base = reinterpret_cast<const UInt8*>(Undobuf);
    if (Currentundosize != p->ImageSize || !base) {
      own.assign(reinterpret_cast<UInt8*>(p->PixelBase), reinterpret_cast<UInt8*>(p->PixelBase) + p->ImageSize);
      base = own.data();
    }
    return base + ptrdiff_t(r.top) * p->RowBytes + r.left;
  };
  if (keep) {
    flipKeeping(p, r, kind, keep);
  } else if (flip) {
    Flippixels(source(), p->RowBytes, w, h, rowOf(p, r.top) + r.left, p->RowBytes, kind);
  } else {
    const UInt8* src = source();
    if (OptionKeyWasDown) Dooperation(3);  // the old place becomes background
    const Rect nr = rotatedRect(r, p);
    p->RoiRect = nr;
    RectRgn(p->RoiRgn, &nr);
    Rotatepixels(src, p->RowBytes, w, h, reinterpret_cast<UInt8*>(p->PixelBase), p->RowBytes, nr.left, nr.top,
                 p->ImageWidth, p->ImageHeight, kind == kRotateRight);
    UnionRect(&r, &nr, &redraw);
  }
  Updatescreen(redraw);
  p->Changes = true;
  if (made) {
    Endmadeselection(redraw);
  } else {
    Setuproirect();
  }
  Sessionlog(operationName(kind));
}

void Rotatetonewwindow(SInt16 kind) {
  bool made = false;
  if (!prepare(false, made)) return;
  PicInfo* src = Info;
  const Rect r = src->RoiRect;
  const SInt32 w = r.right - r.left, h = r.bottom - r.top;
  const Str255 name = src->Title;
  // The turn below writes every pixel of the new window.
  if (!Newpicwindowtofill(name, SInt16(h), SInt16(w))) {
    Info = src;
    if (made) Killroi();
    Abortmacro();
    return;
  }
  PicInfo* dst = Info;
  Rotatepixels(reinterpret_cast<const UInt8*>(src->PixelBase) + ptrdiff_t(r.top) * src->RowBytes + r.left,
               src->RowBytes, w, h, reinterpret_cast<UInt8*>(dst->PixelBase), dst->RowBytes, 0, 0, dst->ImageWidth,
               dst->ImageHeight, kind == kRotateRight);
  if (made) {
    Info = src;
    Killroi();
    Info = dst;
  }
  Updatepicwindow();
}

void Rotate(SInt16 kind) {
  if (Info == NoInfo) {
    Beep();
    return;
  }
  const PicInfo* p = Info;
  if (p->RoiShowing) {
    const SInt32 w = p->RoiRect.right - p->RoiRect.left, h = p->RoiRect.bottom - p->RoiRect.top;
    bool toWindow = p->ImageHeight < w || p->ImageWidth < h;
    DialogPtr d = Getgreydialog(kRotateDialog);
    if (!d) return;
    Setnmdlogcontrol(d, 3, toWindow ? 1 : 0);
    do {
      ModalDialog(Filterproc, &Itemhit);
      if (Itemhit == 3) {
        toWindow = !toWindow;
        Setnmdlogcontrol(d, 3, toWindow ? 1 : 0);
      }
    } while (Itemhit != 1 && Itemhit != 2);
    DisposeDialog(d);
    if (Itemhit == 2) return;
    if (!toWindow) {
      Fliporrotate(kind);
      return;
    }
  }
  Rotatetonewwindow(kind);
}

namespace {
// Flips of the whole image, for readers of files stored bottom-up or mirrored.
void flipWhole(SInt16 kind, const char* undoName) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  Selectall(false);
  Showwatch();
  Setupundo(undoName);
  // In place: rows swapped end for end, or each row reversed; the pad
  // bytes past the width stay where they are.
  UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
  const SInt32 w = p->ImageWidth, h = p->ImageHeight, rb = p->RowBytes;
  if (w > 0 && h > 0) {
    if (kind == kFlipVertical) {
      for (SInt32 y = 0; y < h / 2; ++y)
        std::swap_ranges(base + ptrdiff_t(y) * rb, base + ptrdiff_t(y) * rb + w, base + ptrdiff_t(h - 1 - y) * rb);
    } else {
      for (SInt32 y = 0; y < h; ++y) std::reverse(base + ptrdiff_t(y) * rb, base + ptrdiff_t(y) * rb + w);
    }
  }
  Setuproirect();
  Killroi();
}
}  // namespace

void Flipimagevert() { flipWhole(kFlipVertical, "Flip Vert"); }
void Flipimagehoriz() { flipWhole(kFlipHorizontal, "Flip Horiz"); }

// ---------------------------------------------------------------- statistics

namespace {

// Mean and RMS of the current image, read row by row.
void meanRms(double& mean, double& rms, bool wantRms) {
  const PicInfo* p = Info;
  mean = rms = 0;
  if (p == NoInfo || !p->PixelBase || p->ImageWidth <= 0 || p->ImageHeight <= 0) return;
  const double n = double(p->ImageWidth) * p->ImageHeight;
  std::vector<UInt8> line(size_t(p->ImageWidth));
  double s = 0;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    Getline(0, y, p->ImageWidth, line.data());
    for (UInt8 v : line) s += v;
  }
  mean = s / n;
  if (!wantRms) return;
  double q = 0;
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    Getline(0, y, p->ImageWidth, line.data());
    for (UInt8 v : line) q += (v - mean) * (v - mean);
  }
  rms = std::sqrt(q / n);
}

double median() {
  const PicInfo* p = Info;
  const double half = double((SInt64(p->ImageHeight) * p->ImageWidth) / 2);
  double s = 0;
  for (int i = 0; i < 256; ++i) {
    s += Histogram[i];
    if (s >= half && Histogram[i] > 0) return i - (s - half) / Histogram[i] + 0.5;
  }
  return 0;
}

bool stackSlice(SInt32 n) {
  const PicInfo* p = Info;
  return p != NoInfo && p->StackInfo && n >= 1 && n <= p->StackInfo->nSlices;
}

}  // namespace

double Imagemeanpixval(PicInfo* info) {
  if (!info) return 0;
  Info = info;
  double m, r;
  meanRms(m, r, false);
  return m;
}

double Slicemeanpixval(SInt32 n) {
  Resettosliceblind(n);
  double m, r;
  meanRms(m, r, false);
  return m;
}

double Imagemedianpixval(PicInfo* info) {
  if (!info) return 0;
  Info = info;
  return median();
}

double Slicemedianpixval(SInt32 n) {
  Resettosliceblind(n);
  return median();
}

void Calcimagemeanrms(PicInfo* info, double& mean, double& rms) {
  mean = rms = 0;
  if (!info) return;
  Info = info;
  meanRms(mean, rms, true);
}

void Calcslicemeanrms(SInt32 n, double& mean, double& rms) {
  Resettosliceblind(n);
  meanRms(mean, rms, true);
}

namespace {
bool sameSize(const PicInfo* a, const PicInfo* b) {
  return a->ImageWidth == b->ImageWidth && a->ImageHeight == b->ImageHeight && a->PixelBase && b->PixelBase;
}

// Σ (a − ma)(b − mb) over corresponding pixels, rows read through Getline.
double crossSum(PicInfo* a, PicInfo* b, double ma, double mb, SInt32 sliceA, SInt32 sliceB) {
  const SInt32 w = a->ImageWidth;
  std::vector<UInt8> la(static_cast<size_t>(w)), lb(static_cast<size_t>(w));
  double s = 0;
  for (SInt32 y = 0; y < a->ImageHeight; ++y) {
    Info = a;
    if (sliceA) Resettosliceblind(sliceA);
    Getline(0, y, w, la.data());
    Info = b;
    if (sliceB) Resettosliceblind(sliceB);
    Getline(0, y, w, lb.data());
    for (SInt32 x = 0; x < w; ++x) s += (la[size_t(x)] - ma) * (lb[size_t(x)] - mb);
  }
  return s;
}
}  // namespace

double Corrcoeffimage(PicInfo* a, PicInfo* b) {
  if (!a || !b || !sameSize(a, b)) return 99;
  double ma, ra, mb, rb;
  Calcimagemeanrms(a, ma, ra);
  Calcimagemeanrms(b, mb, rb);
  const double s = crossSum(a, b, ma, mb, 0, 0);
  // A uniform image has no deviation to correlate with.
  if (ra == 0 || rb == 0) return 0;
  return s / a->ImageHeight / a->ImageWidth / ra / rb;
}

double Corrcoeffslice(SInt32 a, SInt32 b) {
  if (!stackSlice(a) || !stackSlice(b)) return 99;
  PicInfo* p = Info;
  double ma, ra, mb, rb;
  Calcslicemeanrms(a, ma, ra);
  Calcslicemeanrms(b, mb, rb);
  const double s = crossSum(p, p, ma, mb, a, b);
  if (ra == 0 || rb == 0) return 0;
  return s / p->ImageHeight / p->ImageWidth / ra / rb;
}

double Corrcoeffgrey(PicInfo* a, PicInfo* b) {
  if (!a || !b || !sameSize(a, b)) return 9999;
  auto inner = [](UInt8 v) { return v != 0 && v != 255; };
  // Each image's own mean and RMS over its pixels that are neither 0 nor 255.
  auto stats = [&](PicInfo* p, double& m, double& r) {
    Info = p;
    std::vector<UInt8> line(size_t(p->ImageWidth));
    double s = 0, n = 0;
    for (SInt32 y = 0; y < p->ImageHeight; ++y) {
      Getline(0, y, p->ImageWidth, line.data());
      for (UInt8 v : line)
        if (inner(v)) s += v, n += 1;
    }
    m = n > 0 ? s / n : 0;
    double q = 0;
    for (SInt32 y = 0; y < p->ImageHeight && n > 0; ++y) {
      Getline(0, y, p->ImageWidth, line.data());
      for (UInt8 v : line)
        if (inner(v)) q += (v - m) * (v - m);
    }
    r = n > 0 ? std::sqrt(q / n) : 0;
  };
  double ma, ra, mb, rb;
  stats(a, ma, ra);
  stats(b, mb, rb);
  const SInt32 w = a->ImageWidth;
  std::vector<UInt8> la(static_cast<size_t>(w)), lb(static_cast<size_t>(w));
  double s = 0, n = 0;
  for (SInt32 y = 0; y < a->ImageHeight; ++y) {
    Info = a;
    Getline(0, y, w, la.data());
    Info = b;
    Getline(0, y, w, lb.data());
    for (SInt32 x = 0; x < w; ++x)
      if (inner(la[size_t(x)]) && inner(lb[size_t(x)])) {
        s += (la[size_t(x)] - ma) * (lb[size_t(x)] - mb);
        n += 1;
      }
  }
  if (n == 0) return 999;
  if (ra == 0 || rb == 0) return 0;
  return s / n / ra / rb;
}

/*
 * Measures a shift by combining two transforms in a new real window, transforming that back and
 * locating the brightest pixel relative to the centre. Findshift passes the work along through the
 * current window Info and closes its inputs on success and failure alike, while Findpeak only
 * reads pixels.
 */
#include "polarisation/findshift.h"

#include <algorithm>

#include "display/records.h"
#include "display/selections.h"
#include "process/fft.h"
#include "process/realimage.h"
#include "display/closing.h"
#include "state/settings.h"

void Findpeak(const UInt8* pixels, SInt32 rowBytes, SInt32 n, SInt16& x, SInt16& y) {
  x = y = 0;
  if (!pixels || n <= 0) return;
  const SInt32 c = n / 2;
  // For n = 256 this spans 64 to 192; for n = 64 it is cut to 0 to 63.
  const SInt32 lo = std::max<SInt32>(0, c - 64), hi = std::min<SInt32>(n - 1, c + 64);
  UInt8 best = 0;
  SInt32 bx = c, by = c;
  for (SInt32 r = lo; r <= hi; ++r) {
    const UInt8* row = pixels + ptrdiff_t(r) * rowBytes;
    for (SInt32 col = lo; col <= hi; ++col) {
      if (row[col] > best) {
        best = row[col];
        bx = col;
        by = r;
      }
    }
  }
  x = SInt16(bx - c);
  y = SInt16(by - c);
}

namespace {

bool isTransform(const PicInfo* p, SInt32 n) {
  return p && p != NoInfo && Infoexists(p) && p->RealData && p->ImageWidth == n && p->ImageHeight == n;
}

void closeIfOpen(PicInfo* p) {
  if (p && p != NoInfo && Infoexists(p)) Getridofwindow(p);
}

}  // namespace

bool Findshift(PicInfo* first, PicInfo* second, SInt16& x, SInt16& y) {
  x = y = 0;
  const SInt32 n = first && first != NoInfo ? first->ImageWidth : 0;
  const bool pow2 = n >= 4 && (n & (n - 1)) == 0;
  if (!pow2 || !isTransform(first, n) || !isTransform(second, n) || first == second) {
    closeIfOpen(first);
    if (second != first) closeIfOpen(second);
    return false;
  }
  if (!Newrealwindow("CC", n, n) || !Info || !Info->RealData) {
    closeIfOpen(first);
    closeIfOpen(second);
    return false;
  }
  PicInfo* cc = Info;
  // Dofftmath is steered by this global, so the previous operation is put back straight
  // afterwards.
  const SInt32 op = Currentmathop;
  Currentmathop = 9;
  Dofftmath(first, second, cc);
  Currentmathop = op;
  Info = cc;
  Selectbiggestsquare();
  Dofft(1);
  bool ok = Info == cc;
  if (ok) {
    // Until the quadrants are swapped, zero shift lies in the corner, not at the centre from which
    // Findpeak counts.
    Doswapquadrants();
    Findpeak(reinterpret_cast<const UInt8*>(cc->PixelBase), cc->RowBytes, n, x, y);
  }
  closeIfOpen(first);
  closeIfOpen(second);
  closeIfOpen(cc);
  if (!ok) x = y = 0;
  return ok;
}

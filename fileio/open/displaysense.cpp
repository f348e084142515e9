/*
 * Reverses the grey levels of an image in place, in all its slices, either by its format and
 * sample depth or together with its calibration. Both ways share one pixel loop and leave a null
 * record, NoInfo or one without pixels alone.
 */
#include "fileio/open/displaysense.h"

#include "display/displayglobals.h"
#include "display/stackinfo.h"
#include "measure/calibration.h"
#include "state/importsettings.h"
#include "state/settings.h"

bool Turnsroundafterload(SInt32 format, SInt32 depth) {
  // A format number outside the table answers false.
  return depth == kDepth8 && format >= 0 && size_t(format) < Needslutinvert.size() && Needslutinvert[size_t(format)];
}

namespace {
// Every pixel of every slice through f.
template <typename F>
void eachpixel(PicInfo* p, F f) {
  const SInt32 n = p->StackInfo ? p->StackInfo->nSlices : 1;
  for (SInt32 s = 1; s <= n; ++s) {
    // PicBaseH counts slices from 1; one without memory is skipped.
    UInt8* base = p->StackInfo ? reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s]) : reinterpret_cast<UInt8*>(p->PixelBase);
    if (!base) continue;
    for (SInt32 y = 0; y < p->ImageHeight; ++y) {
      UInt8* row = base + SInt64(y) * p->RowBytes;
      for (SInt32 x = 0; x < p->ImageWidth; ++x) row[x] = f(row[x]);
    }
  }
}
}  // namespace

void Turnroundlevels(PicInfo* p) {
  if (!p || p == NoInfo || !p->PixelBase) return;
  eachpixel(p, [](UInt8 v) { return UInt8(255 - v); });
}

void Turnroundcalibrated(PicInfo* p) {
  if (!p || p == NoInfo || !p->PixelBase) return;
  // The levels of values (1 .. 254); a missing sample keeps its own.
  eachpixel(p, [](UInt8 v) { return v >= 1 && v <= 254 ? UInt8(255 - v) : v; });
  // value(v) = a + b v = (a + 255 b) - b (255 - v)
  if (p->DensityFunction == 0 && p->NCoefficients == 2) {
    // The offset needs the old slope, so it changes first: a = 10, b = -2 become -500 and 2, and
    // level 1, now 254, still gives 8.
    p->Coefficients[0] += 255.0 * p->Coefficients[1];
    p->Coefficients[1] = -p->Coefficients[1];
  }
  p->ZScaleFactor = -p->ZScaleFactor;
  // Generatevalues takes no record, so p is made current just for the call.
  PicInfo* const was = Info;
  Info = p;
  Generatevalues();
  Info = was;
}

// A second call would undo the first, since 255 - (255 - v) is v.
void Setdisplaysense(PicInfo* p, SInt32 depth) {
  if (p && p != NoInfo && Turnsroundafterload(p->OrvFormat, depth)) Turnroundlevels(p);
}

#include "fileio/open/displaysense.h"

#include "display/stackinfo.h"
#include "state/importsettings.h"
#include "state/settings.h"

bool Turnsroundafterload(SInt32 format, SInt32 depth) {
  return depth == kDepth8 && format >= 0 && size_t(format) < Needslutinvert.size() && Needslutinvert[size_t(format)];
}

void Turnroundlevels(PicInfo* p) {
  if (!p || p == NoInfo || !p->PixelBase) return;
  const SInt32 n = p->StackInfo ? p->StackInfo->nSlices : 1;
  for (SInt32 s = 1; s <= n; ++s) {
    UInt8* base = p->StackInfo ? reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s]) : reinterpret_cast<UInt8*>(p->PixelBase);
    if (!base) continue;
    for (SInt32 y = 0; y < p->ImageHeight; ++y) {
      UInt8* row = base + SInt64(y) * p->RowBytes;
      for (SInt32 x = 0; x < p->ImageWidth; ++x) row[x] = UInt8(255 - row[x]);
    }
  }
}

void Setdisplaysense(PicInfo* p, SInt32 depth) {
  if (p && p != NoInfo && Turnsroundafterload(p->OrvFormat, depth)) Turnroundlevels(p);
}

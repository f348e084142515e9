// Direct access to the rows of a slice of a stack (or of a single image).
#pragma once
#include "display/picinfo.h"
#include "display/stackinfo.h"

// Row y of slice n (from 1); nil when there is no such row.
inline UInt8* Slicerow(const PicInfo* p, SInt32 n, SInt32 y) {
  if (!p || y < 0 || y >= p->ImageHeight) return nullptr;
  Ptr base = nullptr;
  if (p->StackInfo) {
    if (n < 1 || n > p->StackInfo->nSlices || !p->StackInfo->PicBaseH[n]) return nullptr;
    base = *p->StackInfo->PicBaseH[n];
  } else if (n == 1) {
    base = p->PixelBase;
  }
  return base ? reinterpret_cast<UInt8*>(base) + ptrdiff_t(y) * p->RowBytes : nullptr;
}
inline SInt32 Slicecount(const PicInfo* p) { return !p ? 0 : p->StackInfo ? p->StackInfo->nSlices : 1; }

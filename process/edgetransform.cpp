/*
 * Each step finds its image through the global Info, so Edgetransform points it at the stack, then
 * the duplicate, reads the transform from it, and sets it back to the stack on every return.
 */
#include "process/edgetransform.h"

#include <cstring>

#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "process/fft.h"

PicInfo* Edgetransform(PicInfo* stack, SInt16 n, SInt16 side, bool draw, const Str255& title, void (*edges)()) {
  Info = stack;
  if (draw) Resettoslice(n);
  else Resettosliceblind(n);
  Selectsquare(side);
  if (!Info->RoiShowing || !Duplicate(title, false)) {
    Info = stack;
    Killroi();
    return nullptr;
  }
  PicInfo* dup = Info;
  edges();
  Info = dup;
  Dofft(0);
  PicInfo* f = Info;
  if (Infoexists(dup)) Getridofwindow(dup);
  Info = stack;
  Killroi();
  // If Dofft left Info unchanged, f is dup, perhaps closed by now, so the pointer tests come
  // before f is read.
  if (f == dup || f == stack || !Infoexists(f) || !f->RealData) return nullptr;
  return f;
}

void Replicateborder(PicInfo* p) {
  const SInt32 w = p->ImageWidth, h = p->ImageHeight, rb = p->RowBytes;
  if (w < 3 || h < 3) return;
  UInt8* px = reinterpret_cast<UInt8*>(p->PixelBase);
  for (SInt32 y = 0; y < h; ++y) {
    px[SInt64(y) * rb] = px[SInt64(y) * rb + 1];
    px[SInt64(y) * rb + w - 1] = px[SInt64(y) * rb + w - 2];
  }
  // Rows are copied after the columns are set, so corner (0, 0) ends up with the value of (1, 1).
  std::memcpy(px, px + rb, size_t(w));
  std::memcpy(px + SInt64(h - 1) * rb, px + SInt64(h - 2) * rb, size_t(w));
}

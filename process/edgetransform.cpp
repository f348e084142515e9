#include "process/edgetransform.h"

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
  if (f == dup || f == stack || !Infoexists(f) || !f->RealData) return nullptr;
  return f;
}

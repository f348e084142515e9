#include "astro/framealign.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "display/slicepixels.h"
#include "process/scalerotate.h"
#include "state/macro.h"
#include "state/settings.h"

void Shiftframe(SInt16 dx, SInt16 dy) {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  const SInt32 slice = p->StackInfo ? p->StackInfo->CurrentSlice : 1;
  // The selection the move is made from: left, top inclusive, right, bottom exclusive.
  const SInt32 left = std::max<SInt32>(dx, 0), top = std::max<SInt32>(dy, 0);
  const SInt32 right = std::min<SInt32>(w + dx, w - 1), bottom = std::min<SInt32>(h + dy, h - 1);
  std::vector<UInt8> old(size_t(w) * size_t(std::max<SInt32>(h, 0)));
  for (SInt32 y = 0; y < h; ++y)
    if (const UInt8* r = Slicerow(p, slice, y)) std::memcpy(old.data() + size_t(y) * w, r, size_t(w));
  // Pixels are moved directly: the user's clipboard is kept.
  const UInt8 background = UInt8(BackgroundIndex);
  for (SInt32 y = 0; y < h; ++y)
    if (UInt8* r = Slicerow(p, slice, y)) std::memset(r, background, size_t(w));
  for (SInt32 y = top; y < bottom; ++y) {
    UInt8* r = Slicerow(p, slice, y - dy);
    if (!r || right <= left) continue;
    std::memcpy(r + (left - dx), old.data() + size_t(y) * w + left, size_t(right - left));
  }
}

void Rotateframe(double angle) {
  if (std::fabs(angle) < 0.01 || !Info || Info == NoInfo) return;
  // The turn is made by Scale and Rotate without its dialog; the user's
  // settings of that command come back afterwards.
  const double hs = Rshscale, vs = Rsvscale;
  const SInt32 method = Rsmethod;
  const bool newWindow = rsCreateNewWindow, interactive = rsInteractive, macro = Macro;
  Rshscale = Rsvscale = 1.0;
  rsInteractive = false;
  Rsangle = -angle;
  Rsmethod = 0;
  rsCreateNewWindow = false;
  Macro = true;
  Selectall(false);
  Scaleandrotate();
  Rshscale = hs;
  Rsvscale = vs;
  Rsmethod = method;
  rsCreateNewWindow = newWindow;
  rsInteractive = interactive;
  Macro = macro;
}

#include "plots/profileplots.h"

#include <algorithm>
#include <cmath>

#include "base/closing.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "platform/quickdraw/quickdraw.h"
#include "plots/plotwindow.h"

namespace {

bool stillopen(WindowPtr w) {
  for (SInt16 i = 1; i <= Npics; ++i)
    if (Picwindow[i] == w) return true;
  return false;
}

// A line plot of data[0 .. count - 1] in a new image window titled title,
// replacing the window in slot; x runs from 0 to xmax in xunit.
void lineplot(WindowPtr& slot, const Str255& title, const std::vector<single>& data, SInt32 count, double lo,
              double hi, double xmax, SInt16 xdecimals, const Str255& xunit) {
  count = std::clamp<SInt32>(count, 0, SInt32(data.size()));
  if (count < 1) return;
  PicInfo* source = Info;
  if (slot && stillopen(slot)) {
    if (PicInfo* old = Getinfoforwin(slot)) {
      old->Changes = false;
      Getridofwindow(old);
    }
  }
  slot = nullptr;
  if (source != NoInfo && !Infoexists(source)) source = NoInfo;
  Info = source;
  const SInt16 frameW = SInt16(std::clamp<SInt32>(count, 200, 512)), frameH = 150;
  const SInt16 w = SInt16(frameW + Plotlm + Plotrm), h = SInt16(frameH + Plottm + Plotbm);
  if (!Newpicwindow(title, w, h)) return;
  PicInfo* p = Info;
  p->ImageClass = 23;
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  PmBackColor(0);
  EraseRect(&p->PicRect);
  PmForeColor(255);
  const Rect frame = MakeRect(Plottm, Plotlm, SInt16(Plottm + frameH), SInt16(Plotlm + frameW));
  FrameRect(&frame);
  if (!(hi > lo)) hi = lo + 1;
  const double fw = frame.right - frame.left - 1, fh = frame.bottom - frame.top - 1;
  for (SInt32 i = 0; i < count; ++i) {
    const SInt16 x = SInt16(frame.left + std::lround(double(i) * fw / std::max<SInt32>(count - 1, 1)));
    const double c = std::clamp((double(data[size_t(i)]) - lo) / (hi - lo), 0.0, 1.0);
    const SInt16 y = SInt16(frame.bottom - 1 - std::lround(c * fh));
    if (i == 0) MoveTo(x, y);
    LineTo(x, y);
  }
  TextFont(geneva);
  TextSize(9);
  auto right = [](const Str255& s, SInt16 r, SInt16 base) {
    MoveTo(SInt16(r - StringWidth(s)), base);
    DrawString(s);
  };
  right(Realtostring(hi, 1, 2), SInt16(frame.left - 4), SInt16(frame.top + 8));
  right(Realtostring(lo, 1, 2), SInt16(frame.left - 4), frame.bottom);
  MoveTo(frame.left, SInt16(frame.bottom + 12));
  DrawString(Str255("0"));
  right(Realtostring(xmax, 1, xdecimals), frame.right, SInt16(frame.bottom + 12));
  MoveTo(SInt16((frame.left + frame.right - StringWidth(xunit)) / 2), SInt16(frame.bottom + 24));
  DrawString(xunit);
  SetGWorld(savePort, saveDevice);
  p->Changes = false;
  Updatepicwindow();
  slot = p->Wptr;
}

}  // namespace

void Setupfftplot(SInt32 n) {
  const PicInfo* p = Info;
  const bool spatial = p != NoInfo && p->SpatiallyCalibrated && p->XScale > 0;
  const double perpixel = n > 0 ? double(std::max<SInt32>(Fftplotcount - 1, 0)) / n : 0;
  const Str255 unit = spatial ? Str255("cycles per ") + Str255(p->XYUnit) : Str255("cycles per pixel");
  lineplot(Profilefftwindow, "FFT of Profile", Fftplotdata, Fftplotcount, Actualfftplotmin, Actualfftplotmax,
           spatial ? perpixel * p->XScale : perpixel, 3, unit);
}

void Setupacplot() {
  const PicInfo* p = Info;
  const bool spatial = p != NoInfo && p->SpatiallyCalibrated && p->XScale > 0;
  const double last = double(std::max<SInt32>(Acplotcount - 1, 0));
  lineplot(Acplotwindow, "Profile Autocorrelation", Acplotdata, Acplotcount, Actualacplotmin, Actualacplotmax,
           spatial ? last / p->XScale : last, spatial ? 2 : 0, spatial ? Str255(p->XYUnit) : Str255("pixels"));
}

bool Isprofileplotwindow(WindowPtr w) {
  return w && (w == Profilefftwindow || w == Acplotwindow) && stillopen(w);
}

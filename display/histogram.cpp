/*
 * Draws Histogram as vertical bars into Histowindow, or into the current port while printing.
 * Openhistogramwindow sizes the window from HistoMag and Hheight, and Drawhistogram takes its bar
 * scale from Histogramscale. Lasthistoinfo links the two: opening clears it so that the next
 * drawing erases the window first, and drawing sets it to Info.
 */
#include "display/histogram.h"

#include <algorithm>
#include <cmath>

#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "plots/histogramcommand.h"

double Histogramscale(const SInt32 counts[256], SInt16 mode, SInt32 pixels, SInt32 top) {
  const SInt32 peak = counts[std::clamp<int>(mode, 0, 255)];
  if (top <= 0 || peak <= top) return 1.0;
  if (pixels > 0 && double(peak) / pixels > 0.08) {
    // A dominant level (a background) goes off the top; the others use the height.
    SInt64 m = 0;
    for (int i = 0; i < 256; ++i)
      if (i != mode) m = std::max<SInt64>(m, counts[i]);
    // With top 294, a mode of 20000 in 100000 pixels is 20 percent, over the 8 percent limit; a
    // runner-up of 4000 then gives 6000 / 294, about 20.4 counts per pixel. The peak sets the
    // scale when 6000 would pass it or the other levels are empty.
    m += m / 2;
    if (m > peak || m == 0) m = peak;
    return double(m) / top;
  }
  return double(peak) / top;
}

bool Openhistogramwindow() {
  if (Histowindow) return true;
  const SInt16 mag = SInt16(std::clamp<int>(HistoMag, 1, 2));
  const SInt16 w = SInt16(256 * mag), h = SInt16(Hheight * mag);
  // To the right of the image area, clear of the floating windows on the left.
  const SInt16 left = SInt16(std::max(100, Screenwidth - w - 20));
  const SInt16 top = 60;
  Rect r = MakeRect(top, left, SInt16(top + h), SInt16(left + w));
  Histowindow = NewCWindow(nullptr, &r, Str255("Histogram"), true, noGrowDocProc, reinterpret_cast<WindowPtr>(-1), true, 0);
  if (!Histowindow) return false;
  SetWindowKind(Histowindow, kHistogramWindowKind);
  Lasthistoinfo = nullptr;
  return true;
}

void Drawhistogram() {
  if (!Isprinting && !Histowindow) return;
  GrafPtr savePort;
  GetPort(&savePort);
  if (!Isprinting) {
    SetPort(GetWindowPort(Histowindow));
    Rect r;
    GetWindowPortBounds(Histowindow, &r);
    // Redrawing the same image while slicing skips the erase, so the new bars go straight over the
    // old ones.
    if (Info != Lasthistoinfo || !(DensitySlicing || Doingkestrahistogram)) {
      BackColor(whiteColor);
      EraseRect(&r);
    }
  }
  Lasthistoinfo = Info;
  const SInt32 mag = std::clamp<int>(HistoMag, 1, 2);
  const SInt32 bottom = Hheight * mag, top = bottom - 2;
  const double scale = Histogramscale(Histogram, Histogrammode, Histogrampixels, top);
  const PicInfo* p = Info;
  const bool thresholding = p->Thresholding;
  const bool colour = UseGreyScaleHist && !DensitySlicing && !thresholding;
  const bool perBar = colour || DensitySlicing;
  if (perBar) Loadlut(p->CTable);
  PenNormal();
  if (!perBar) ForeColor(blackColor);
  if (thresholding && !perBar) PenPat(&qd.gray);
  const bool mirrored = Invertingcalibrationfunction();
  for (SInt32 i = 0; i < 256; ++i) {
    if (perBar) RGBForeColor(&p->CTable[i].rgb);
    const double hd = Histogram[i] / scale;
    // Rounded to the nearest pixel and cut at the window height, which is where a dominant level
    // ends.
    const SInt32 h = SInt32(std::min(hd + 0.5, double(bottom)));
    const SInt32 x0 = mag * (mirrored ? 255 - i : i);
    if (h > 0) {
      for (SInt32 j = 0; j < mag; ++j) {
        MoveTo(SInt16(x0 + j), SInt16(bottom));
        LineTo(SInt16(x0 + j), SInt16(bottom - h));
      }
    }
    // Switched after the bar is drawn, so level Histogramsliceend itself is still grey.
    if (thresholding && !perBar && i == Histogramsliceend) PenPat(&qd.black);
  }
  if (colour) Loadlut(p->CTable);
  ForeColor(blackColor);
  Flushportbuffer();
  if (thresholding) PenNormal();
  if (!Isprinting) SetPort(savePort);
}

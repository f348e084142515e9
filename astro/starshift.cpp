/*
 * Measures the shift between star frames and softens rings and blue fringes around stars.
 * Findastroshift and Findframeshift check their input, then share edgeShift, which turns the
 * central square of each frame into an edge transform and hands the pair to Findshift. Pinpricks
 * makes a second image and runs Sharpenband from the original into it and then back, while
 * Reducebluehaloes changes the blue slice in place. Much of the work goes through the global Info,
 * the current image, so its assignments are part of the logic. Stars have low pixel values and the
 * sky high ones.
 */
#include "astro/starshift.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/companion.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/histogram.h"
#include "polarisation/findshift.h"
#include "display/slicepixels.h"
#include "process/edgetransform.h"
#include "process/fft.h"
#include "process/filter.h"
#include "process/pointops.h"
#include "display/closing.h"
#include "display/windowsizing.h"
#include "stacks/stackcommands.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

bool isRgbStack(const PicInfo* p) {
  // The type alone is not enough: callers address slices up to 3, so a stack with fewer is
  // refused.
  return p && p != NoInfo && p->StackInfo && p->StackInfo->StackType == 1 && p->StackInfo->nSlices >= 3;
}

// The transform of the edges of the centred square of slice n, or nil: the
// copy is smoothed twice and its edges found and stretched first.
PicInfo* edgeTransform(PicInfo* stack, SInt16 n, SInt16 side, bool draw) {
  return Edgetransform(stack, n, side, draw, "Selection for FFT", [] {
    // Smoothing comes before the edge search because single noisy pixels would otherwise show up
    // as edges.
    Smoothmore();
    Smoothmore();
    Dofindedges();
    Enhancecontrast();
    Applylookuptable();
    Replicateborder(Info);
  });
}

// The peak of the current image (its current slice) as the sky level.
SInt32 skyPeak(PicInfo* p, SInt32 slice) {
  // Switches Info to p and leaves it there; callers must set Info again afterwards.
  Info = p;
  if (p->StackInfo) Resettosliceblind(slice);
  return Maxbininhistogram();
}

// The shift of slice sb of b against slice sa of a, measured on the edge
// transforms of their central squares, quietly (no log, no messages).
bool edgeShift(PicInfo* a, SInt16 sa, PicInfo* b, SInt16 sb, SInt16 side, SInt16& x, SInt16& y) {
  // The three flags are global, so they are saved here and put back below on success and failure
  // alike; an early return in between would leave later commands silent.
  const bool orv = ORVwindow, log = SuppressLog, quiet = Suppressmessages;
  ORVwindow = SuppressLog = Suppressmessages = true;
  PicInfo* first = edgeTransform(a, sa, side, false);
  PicInfo* second = first ? edgeTransform(b, sb, side, true) : nullptr;
  bool ok = false;
  if (first && second) ok = Findshift(first, second, x, y);
  else if (first) Getridofwindow(first);
  ORVwindow = orv;
  SuppressLog = log;
  Suppressmessages = quiet;
  return ok;
}

}  // namespace

// Both slices come from the current stack. Refused input gives false with a shift of 0,0; after a
// measurement the stack is made current again and its selection removed.
bool Findastroshift(SInt16 a, SInt16 b, SInt16 side, SInt16& x, SInt16& y) {
  x = y = 0;
  PicInfo* stack = Info;
  if (!stack || stack == NoInfo || !stack->StackInfo) return false;
  if (side < 4 || side > stack->ImageWidth || side > stack->ImageHeight) return false;
  const bool ok = edgeShift(stack, a, stack, b, side, x, y);
  Info = stack;
  Killroi();
  return ok;
}

// Compares the same slice n of two stacks of equal size. Infoexists is asked before the fields are
// read, as an image may have been closed meanwhile. Killroi acts on Info, hence the switch to each
// image in turn; ref is current at the end.
bool Findframeshift(PicInfo* ref, PicInfo* frame, SInt16 n, SInt16 side, SInt16& x, SInt16& y) {
  x = y = 0;
  const auto usable = [side](const PicInfo* p) {
    return p && p != NoInfo && Infoexists(p) && p->StackInfo && side >= 4 && side <= p->ImageWidth &&
           side <= p->ImageHeight;
  };
  if (!usable(ref) || !usable(frame) || ref->ImageWidth != frame->ImageWidth || ref->ImageHeight != frame->ImageHeight)
    return false;
  const bool ok = edgeShift(ref, n, frame, n, side, x, y);
  Info = frame;
  Killroi();
  Info = ref;
  Killroi();
  return ok;
}

// Writes a corrected copy of src to dst. The 16-pixel margin keeps the 33 x 33 neighbourhood
// inside the image. Margin rows are not written, so dst must already hold them, and src and dst
// must be separate buffers, or later rows would be judged by changed pixels.
bool Sharpenband(SInt32 mode, const UInt8* src, UInt8* dst, SInt32 w, SInt32 h, SInt32 stride, SInt32 peak) {
  if (h <= 32 || w <= 32) return true;
  std::vector<UInt8> aline(static_cast<size_t>(w));
  const auto at = [&](SInt32 yy, SInt32 xx) { return SInt32(src[SInt64(yy) * stride + xx]); };
  for (SInt32 y = 16; y <= h - 17; ++y) {
    if (y % 10 == 0) Showmessage(Str255("Pin Pricks  ") + Long2str(mode) + " " + Realtostring(y, 4, 0) + "/" +
                                 Realtostring(h, 4, 0));
    std::memcpy(aline.data(), src + SInt64(y) * stride, size_t(w));
    for (SInt32 x = 16; x <= w - 17; ++x) {
      SInt32 v = aline[size_t(x)];
      if (v >= peak) continue;
      SInt32 mn = 256, mx = -1, mindx = 0, mindy = 0, n = 0, sdx = 0, sdy = 0;
      for (SInt32 dy = -16; dy <= 16; ++dy) {
        const UInt8* row = src + SInt64(y + dy) * stride + x;
        for (SInt32 dx = -16; dx <= 16; ++dx) {
          const SInt32 u = row[dx];
          if (u < mn) {
            mn = u;
            mindx = dx;
            mindy = dy;
          }
          mx = std::max(mx, u);
          if (u <= 15) {
            ++n;
            sdx += dx;
            sdy += dy;
          }
        }
      }
      // The star's centre is the rounded centroid of the pixels at 15 or below, or the darkest
      // pixel if fewer than two exist.
      SInt32 cx = mindx, cy = mindy;
      if (n >= 2) {
        cx = Roundaway(double(sdx) / n);
        cy = Roundaway(double(sdy) / n);
      }
      const SInt32 d2 = cx * cx + cy * cy;
      // A halo pixel lies more than 3 but less than 16 pixels from the centre: offset 3,4 gives 25
      // and passes, 0,3 gives 9 and does not. Mode 1 also leaves pixels within 8 of the peak
      // alone.
      const bool halo = mn <= 3 && mx > peak - 2 && (mode == 2 || v < peak - 8) && d2 > 9 && d2 <= 255;
      if (!halo) continue;
      const auto mean3 = [&] {
        SInt32 s = 0;
        for (SInt32 dy = -1; dy <= 1; ++dy)
          for (SInt32 dx = -1; dx <= 1; ++dx) s += at(y + dy, x + dx);
        return Roundaway(s / 9.0);
      };
      if (mode == 1) {
        if (v == 0) v = mean3();
        SInt32 noise = 0;
        for (int k = 0; k < 4; ++k) noise += Random();
        // Pulls the value towards the sky: with peak 200, mn 0 and v 100 it gives 200 - 10000 /
        // 200 = 150, before a little noise. The divisor is at least 9, since mn <= v < peak - 8.
        v = Roundaway(peak - double(peak - v) * (peak - v) / (peak - mn)) + Roundaway(noise / 16384.0);
      } else {
        v = mean3();
      }
      aline[size_t(x)] = UInt8(std::clamp<SInt32>(v, 0, 255));
    }
    std::memcpy(dst + SInt64(y) * stride, aline.data(), size_t(w));
    // Row y is already stored when the user cancels, so dst keeps the rows done so far.
    if (Commandperiod()) return false;
  }
  return true;
}

void Pinpricks() {
  PicInfo* o = Info;
  if (!o || o == NoInfo) return;
  Startticks = SInt32(TickCount());
  Resizeorvwindow(2);
  const bool rgb = isRgbStack(o);
  const Str255 title = Str255(o->Title.view()) + " PP";
  bool made;
  if (rgb) {
    const bool orv = ORVwindow;
    ORVwindow = true;
    made = Makergbstack(Str255(title.view().substr(0, 31)));
    ORVwindow = orv;
  } else {
    made = Duplicate(Str255(title.view().substr(0, 31)), false);
  }
  if (!made || Info == o) return;
  PicInfo* c = Info;
  const SInt32 slice = rgb ? 3 : 1;
  // The copy holds every slice of the original before the bands change it.
  for (SInt32 s = 1; s <= Slicecount(c) && s <= Slicecount(o); ++s)
    for (SInt32 y = 0; y < o->ImageHeight && y < c->ImageHeight; ++y)
      if (UInt8* d = Slicerow(c, s, y))
        if (const UInt8* r = Slicerow(o, s, y)) std::memcpy(d, r, size_t(std::min(o->ImageWidth, c->ImageWidth)));
  const SInt32 w = o->ImageWidth, h = o->ImageHeight;
  // One stride serves both buffers, so the row lengths must agree as well as the sizes.
  if (c->ImageWidth == w && c->ImageHeight == h && c->RowBytes == o->RowBytes && h > 32) {
    UInt8* ob = Slicerow(o, slice, 0);
    UInt8* cb = Slicerow(c, slice, 0);
    // The second pass writes into the original, with the sky level measured anew on the first
    // pass's result. Cancelling the first pass leaves the original's pixels unchanged.
    if (ob && cb && Sharpenband(1, ob, cb, w, h, o->RowBytes, skyPeak(o, slice)))
      Sharpenband(2, cb, ob, w, h, o->RowBytes, skyPeak(c, slice));
  }
  Info = c;
  Updatepicwindow();
  Info = o;
  if (o->Wptr) SelectWindow(o->Wptr);
  if (o->StackInfo) Resettoslice(slice);
  Updatepicwindow();
  Addbeforefilesuffix("P");
  Showtime(Startticks, "Pin Pricks", o->PicRect);
}

void Reducebluehaloes() {
  PicInfo* p = Info;
  if (!isRgbStack(p)) return;
  Startticks = SInt32(TickCount());
  const SInt32 peak = Maxbininhistogram();
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    const UInt8* r = Slicerow(p, 1, y);
    const UInt8* g = Slicerow(p, 2, y);
    UInt8* b = Slicerow(p, 3, y);
    if (!r || !g || !b) continue;
    for (SInt32 x = 0; x < p->ImageWidth; ++x) {
      const SInt32 v = b[x];
      // Only pixels whose blue value is more than 32 below red, green and the peak change. With
      // peak 200, 100 becomes 150, while 0 stays 0, so star cores keep their full blue.
      if (peak >= 32 && v < peak - 32 && r[x] >= 32 && v < r[x] - 32 && g[x] >= 32 && v < g[x] - 32)
        b[x] = Roundawaybyte(peak - double(peak - v) * (peak - v) / peak);
    }
  }
  Info = p;
  Updatepicwindow();
  Addbeforefilesuffix("B");
  Showtime(Startticks, "Blue Haloes", p->PicRect);
}

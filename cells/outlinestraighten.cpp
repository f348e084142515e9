/*
 * Straightens a long object of an RGB stack in two stages that share the work record w. First a
 * line is taken from the drawn selection, or traced between two ends, on a filtered grey copy and
 * fitted midway between the object's edges. The copy is then closed, and slices 1 to 3 are
 * resampled along the line left in w and merged. The helpers act on the global Info, so it must
 * name the right image before each of them is called.
 */
#include "cells/outlinestraighten.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "cells/straighten.h"
#include "cells/straightenwork.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/rgb.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "measure/selection_services.h"
#include "platform/events/events.h"
#include "platform/resources/resources.h"
#include "platform/windows/windows.h"
#include "plots/plotwindow.h"
#include "display/slicepixels.h"
#include "display/records.h"
#include "process/filter.h"
#include "display/closing.h"
#include "spm/hough.h"  // Modalgrey
#include "stacks/stackcommands.h"
#include "state/macro.h"
#include "text/logcontext.h"
#include "text/timing.h"

using namespace straightening;

namespace {

constexpr SInt32 kMaxLocus = 100;

// The ring's samples around a point; points off the image read as ground.
std::vector<SInt16> ringSamples(Point at) {
  std::vector<SInt16> v(size_t(w.n) + 1);
  const SInt32 W = w.src->ImageWidth, H = w.src->ImageHeight;
  for (SInt32 i = 0; i <= w.n; ++i) {
    const SInt32 x = at.h + w.dx[size_t(i)], y = at.v + w.dy[size_t(i)];
    // Column 0 and row 0 count as outside too. Reading ground there, 255 for a dark object and 0
    // for a light one, keeps the image's edge from passing for object.
    v[size_t(i)] = x < 1 || x >= W || y < 1 || y >= H ? SInt16(w.dark ? 255 : 0) : grey(w.src, x, y);
  }
  return v;
}

void startDirection(Point at) {
  const std::vector<SInt16> v = ringSamples(at);
  SInt32 lo = 255, hi = 0;
  for (SInt32 i = 0; i < w.n; ++i) {
    lo = std::min<SInt32>(lo, v[size_t(i)]);
    hi = std::max<SInt32>(hi, v[size_t(i)]);
  }
  double sum = 0, sx = 0, sy = 0;
  for (SInt32 i = 0; i < w.n; ++i) {
    const double wt = w.dark ? hi - v[size_t(i)] : v[size_t(i)] - lo;
    sum += wt;
    sx += w.dx[size_t(i)] * wt;
    sy += w.dy[size_t(i)] * wt;
  }
  // Contrast summed and divided by the full range gives a length in samples: 12 samples of 200 on
  // a ground of 0 sum to 2400 and give 12. A flat ring would divide by zero, so it gets 0.
  w.mass = hi == lo ? 0 : Roundaway(sum / (hi - lo));
  const double angle = std::atan2(sy, sx) * 180 / kPi;
  // Half the ring has negative angles: with n = 80, -90 degrees gives -20, which the wrap turns
  // into index 60.
  w.dir = SInt16(((Roundaway(w.n * angle / 360.0) % w.n) + w.n) % w.n);
}

// The object's arc on the ring within a quarter turn of k: its middle is the
// next direction, its length the mass.
void Findnextoutlinedirection(Point at, SInt32 k) {
  const std::vector<SInt16> v = ringSamples(at);
  const SInt32 n = w.n, q = n / 4;
  auto idx = [&](SInt32 j) { return ((j % n) + n) % n; };
  SInt32 lo = 255, hi = 0;
  for (SInt32 j = k - q; j <= k + q; ++j) {
    lo = std::min<SInt32>(lo, v[size_t(idx(j))]);
    hi = std::max<SInt32>(hi, v[size_t(idx(j))]);
  }
  const double t = (hi - lo) / 10.0;
  auto object = [&](SInt32 j) {
    const SInt16 s = v[size_t(idx(j))];
    return w.dark ? hi - s > t : s - lo > t;
  };
  SInt32 a = k, b = k;
  while (a - 1 >= k - q && object(a - 1)) --a;
  while (b + 1 <= k + q && object(b + 1)) ++b;
  a = idx(a);
  b = idx(b);
  if (b - a > 0) {
    w.mass = b - a;
    w.dir = SInt16((a + b) / 2);
  } else {
    // An arc across the ring's seam has b below a: with n = 80, a = 70 and b = 6 the mass is 16
    // and the middle 78.
    w.mass = b - a + n;
    w.dir = SInt16(((a + b + n) / 2) % n);
  }
}

void Tracelocus() {
  Setringradius(w.r);
  startDirection(w.p1);
  double total = w.mass;
  Point cur = w.p1;
  clearLine();
  addPoint(cur.h, cur.v);
  for (;;) {
    // The incoming heading is kept so that each retry with another radius searches around it and
    // not around the direction just found.
    SInt16 kept = w.dir;
    Findnextoutlinedirection(cur, w.dir);
    // The ring follows the object's width: at r = 70 an arc shorter than 50 samples shrinks it and
    // one longer than 98 enlarges it. The limit of 20 tries ends a radius that swings between the
    // two.
    for (SInt32 tries = 1; tries <= 20; ++tries) {
      const SInt16 oldN = w.n;
      if (w.r >= 6 && w.mass < w.r * 10 / 14) Setringradius(w.r * 5 / 6);
      else if (w.r <= 99 && w.mass > w.r * 14 / 10) Setringradius(w.r * 6 / 5);
      else break;
      if (w.n == oldN) break;  // the radius is at its limit
      // Direction indexes depend on the ring's size, so the heading is rescaled: 30 of 80 becomes
      // 24 of 64.
      kept = SInt16((SInt32(kept) * w.n / oldN) % w.n);
      Findnextoutlinedirection(cur, kept);
    }
    total += w.mass;
    cur.h = SInt16(cur.h + w.dx[size_t(w.dir)]);
    cur.v = SInt16(cur.v + w.dy[size_t(w.dir)]);
    addPoint(cur.h, cur.v);
    const bool arrived =
        cur.h >= w.endBox.left && cur.h < w.endBox.right && cur.v >= w.endBox.top && cur.v < w.endBox.bottom;
    if (arrived || w.N > kMaxLocus || Commandperiod()) break;
  }
  // The trace may stop anywhere in endBox, or short of it; this pins the line to the given end.
  w.x[size_t(w.N)] = w.p2.h;
  w.y[size_t(w.N)] = w.p2.v;
  w.W = Roundaway(total / w.N);
}

void Getoutlinecentreline() {
  Getobjectends(false);
  Profiledefaultvalue = w.dark ? 255 : 0;
  if (Endsdistance >= 20) Tracelocus();
  else Makeshortcentreline();
  lineToSelection();
}

// The object's extent across the profile: its middle's offset from the
// profile's centre, and its width.
void Findprofileextent() {
  const SInt32 L = SInt32(w.profile.size());
  double lo = 255, hi = 0;
  Profilerange(lo, hi);
  const double t = (hi - lo) / 10;
  auto object = [&](SInt32 k) {
    const double v = w.profile[size_t(k)];
    return w.dark ? hi - v > t : v - lo > t;
  };
  if (Capslockkeydown()) Waitformouse();
  // Each edge is sought from its own end of the profile towards the middle, so gaps inside the
  // object do not shift the result.
  SInt32 h = -1, g = -1;
  for (SInt32 k = 0; k <= L / 2 && k < L; ++k)
    if (object(k)) {
      h = k;
      break;
    }
  for (SInt32 k = L - 1; k >= L / 2; --k)
    if (object(k)) {
      g = k;
      break;
    }
  // A missing edge is moved to the profile's end, so the next test refuses it just as it refuses
  // an object that runs off the profile.
  if (h < 0) h = 0;
  if (g < 0) g = L - 1;
  if (h < 1 || g >= L - 1) {
    // A real offset lies within half a profile, so L cannot be mistaken for one.
    w.offset = L;
    w.pwidth = 0;
    return;
  }
  w.pwidth = g - h;
  // With L = 40, h = 10 and g = 25 the middle is 17 after integer division and the offset -3.
  w.offset = (h + g) / 2 - L * 0.5;
}

// The grey image of the three channels: dark where any channel is dark.
PicInfo* Makeoutlinegreyimage(PicInfo* stack) {
  Info = stack;
  // A line drawn on the stack is the object's line on the grey image too.
  const bool line = Isdrawnline(stack);
  const SInt32 type = stack->RoiType;
  const Rect rect = stack->RoiRect;
  const double lx1 = stack->LineX1, ly1 = stack->LineY1, lx2 = stack->LineX2, ly2 = stack->LineY2;
  RgnHandle region = nullptr;
  if (line && stack->RoiRgn) {
    region = NewRgn();
    CopyRgn(stack->RoiRgn, region);
  }
  if (stack->RoiShowing) Killroi();
  // If Info is still the stack there is no copy, and the filters below would overwrite the source.
  if (!Duplicate(stack->Title + "-gs", false) || Info == stack) {
    if (region) DisposeRgn(region);
    return nullptr;
  }
  PicInfo* g = Info;
  const SInt32 W = stack->ImageWidth, H = stack->ImageHeight;
  for (SInt32 y = 0; y < H; ++y) {
    UInt8* out = reinterpret_cast<UInt8*>(g->PixelBase) + ptrdiff_t(y) * g->RowBytes;
    for (SInt32 x = 0; x < W; ++x) {
      SInt32 sum = 0;
      for (SInt32 s = 1; s <= 3; ++s) sum += 255 - Slicerow(stack, s, y)[x];
      // Darkness adds up over the channels: 255, 200 and 155 give 255 - (0 + 55 + 100) = 100,
      // while three channels at 100 fall below zero and are held at 0.
      out[x] = UInt8(std::clamp<SInt32>(255 - sum, 0, 255));
    }
  }
  Info = g;
  Medianfilter();
  Smooth();
  Smooth();
  Info = g;
  if (line) {
    g->RoiType = type;
    g->RoiRect = rect;
    g->LineX1 = lx1;
    g->LineY1 = ly1;
    g->LineX2 = lx2;
    g->LineY2 = ly2;
    if (!g->RoiRgn) g->RoiRgn = NewRgn();
    if (region) CopyRgn(region, g->RoiRgn);
    g->RoiShowing = true;
  }
  if (region) DisposeRgn(region);
  Updatepicwindow();
  return g;
}

// Fits the line on the grey image; false (reported) when it does not converge.
bool Fitoutline() {
  PicInfo* src = Info;
  Beginstraightening(src);
  Setringradius(src->ImageWidth / 10);
  Straightendir = 0;
  const bool drawn = Isdrawnline(src);
  clearLine();
  if (drawn) {
    if (!Takedrawnline(src, Findprofileextent)) return false;
    // A drawn line bypasses Getoutlinecentreline, so the ground level has to be set here as well.
    Profiledefaultvalue = w.dark ? 255 : 0;
  } else if (!Takeclickedline(Getoutlinecentreline)) {
    return false;
  }
  // The rms is judged on the inner points, two in from each end.
  const double best = Fitcentreline(Findprofileextent, 8, 2, 1.0, 9);
  if (best > 10.0) {
    Info = OrigInfo;
    Showcentreline();
    Killroi();
    if (src->Wptr) SelectWindow(src->Wptr);
    failed(true);
    return false;
  }
  Settlecentreline();
  Extendcentreline();
  return true;
}

PicInfo* Straightenchannel(PicInfo* stack) {
  if (!Straightenalong(stack)) return nullptr;
  Info = stack;
  SuppressLog = DoingMCA || DoingLBA;
  return w.out;
}

}  // namespace

void Straightenoutline() {
  Startticks = SInt32(TickCount());
  OptionKeyWasDown = false;
  PicInfo* stack = Info;
  if (stack == NoInfo || !stack->PixelBase) return;
  if (!stack->StackInfo) {
    Putmessage("Start with the RGB TIFF image.");
    return;
  }
  if (stack->StackInfo->StackType != 1 || stack->StackInfo->nSlices < 3) {
    Putmessage("Image stack must be an RGB TIFF.");
    return;
  }
  PicInfo* g = Makeoutlinegreyimage(stack);
  if (!g) {
    Info = stack;
    return;
  }
  Info = g;
  const bool fitted = Fitoutline();
  Getridofwindow(g);
  Straightenok = false;
  if (!fitted) {
    // The fit leaves this at the object's ground level; both exits after it put it back to 0.
    Profiledefaultvalue = 0;
    Info = stack;
    return;
  }
  OrigInfo = Info = stack;
  const SInt16 shown = stack->StackInfo->CurrentSlice;
  PicInfo* channel[3] = {};
  for (SInt32 s = 1; s <= 3; ++s) {
    Info = stack;
    Resettosliceblind(s);
    channel[s - 1] = Straightenchannel(stack);
    if (!channel[s - 1]) break;
  }
  Info = stack;
  Resettosliceblind(shown);
  if (channel[0] && channel[1] && channel[2] && Imagestorgbstack(channel[0], channel[1], channel[2])) {
    Convertrgbtoimage(false);
    Straightenok = true;
  } else {
    // Reached with some channels missing or after a failed merge; Infoexists passes over images
    // that are already closed.
    for (PicInfo* c : channel)
      if (c && Infoexists(c)) Getridofwindow(c);
    Info = stack;
  }
  Profiledefaultvalue = 0;
  Showtime(Startticks, "Straighten Outline", Info->PicRect);
}

#include "cells/outlinestraighten.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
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
#include "polarisation/slicepixels.h"
#include "display/records.h"
#include "process/filter.h"
#include "shell/closing.h"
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
  w.mass = hi == lo ? 0 : roundHalfAway(sum / (hi - lo));
  const double angle = std::atan2(sy, sx) * 180 / kPi;
  w.dir = SInt16(((roundHalfAway(w.n * angle / 360.0) % w.n) + w.n) % w.n);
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
    SInt16 kept = w.dir;
    Findnextoutlinedirection(cur, w.dir);
    for (SInt32 tries = 1; tries <= 20; ++tries) {
      const SInt16 oldN = w.n;
      if (w.r >= 6 && w.mass < w.r * 10 / 14) Setringradius(w.r * 5 / 6);
      else if (w.r <= 99 && w.mass > w.r * 14 / 10) Setringradius(w.r * 6 / 5);
      else break;
      if (w.n == oldN) break;  // the radius is at its limit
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
  w.x[size_t(w.N)] = w.p2.h;
  w.y[size_t(w.N)] = w.p2.v;
  w.W = roundHalfAway(total / w.N);
}

void Getoutlinecentreline() {
  PicInfo* p = Info;
  if (!Macro && !DoingKaryotype && !DoingMCA) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    if (CursHandle c = GetCursor(117)) SetCursor(*c);
    Point q[2];
    const char* prompts[2] = {"Click on start of object...", "Click on end of object..."};
    for (int k = 0; k < 2; ++k) {
      Showmessage(prompts[k]);
      Waitformouse();
      SetPort(GetWindowPort(p->Wptr));
      GetMouse(&q[k]);
      q[k] = windowToImage(q[k]);
    }
    SetPort(saved);
    FlushEvents(everyEvent, 0);
    InitCursor();
    Showmessage("Straightening object...");
    w.p1 = q[0];
    w.p2 = q[1];
  } else {
    w.p1 = windowToImage(Givenstartpoint);
    w.p2 = windowToImage(Givenendpoint);
  }
  Startgrey = grey(p, w.p1.h, w.p1.v);
  Endgrey = grey(p, w.p2.h, w.p2.v);
  Findmodalgrey();
  w.dark = Startgrey < Modalgrey;
  Profiledefaultvalue = w.dark ? 255 : 0;
  Endsdistance = std::hypot(double(w.p1.h - w.p2.h), double(w.p1.v - w.p2.v));
  if (Endsdistance >= 20) Tracelocus();
  else Makeshortcentreline();
  lineToSelection();
}

// The object's extent across the profile: its middle's offset from the
// profile's centre, and its width.
void Findprofileextent() {
  const SInt32 L = SInt32(w.profile.size());
  double lo = 255, hi = 0;
  for (single v : w.profile) {
    lo = std::min<double>(lo, v);
    hi = std::max<double>(hi, v);
  }
  const double t = (hi - lo) / 10;
  auto object = [&](SInt32 k) {
    const double v = w.profile[size_t(k)];
    return w.dark ? hi - v > t : v - lo > t;
  };
  if (Capslockkeydown()) Waitformouse();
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
  if (h < 0) h = 0;
  if (g < 0) g = L - 1;
  if (h < 1 || g >= L - 1) {
    w.offset = L;
    w.pwidth = 0;
    return;
  }
  w.pwidth = g - h;
  w.offset = (h + g) / 2 - L * 0.5;
}

// The grey image of the three channels: dark where any channel is dark.
PicInfo* Makeoutlinegreyimage(PicInfo* stack) {
  Info = stack;
  // A line drawn on the stack is the object's line on the grey image too.
  const bool line = stack->RoiShowing && (stack->RoiType == kRoiStraightLine || stack->RoiType == kRoiFreeLine ||
                                          stack->RoiType == kRoiSegmentedLine);
  const SInt32 type = stack->RoiType;
  const Rect rect = stack->RoiRect;
  const double lx1 = stack->LineX1, ly1 = stack->LineY1, lx2 = stack->LineX2, ly2 = stack->LineY2;
  RgnHandle region = nullptr;
  if (line && stack->RoiRgn) {
    region = NewRgn();
    CopyRgn(stack->RoiRgn, region);
  }
  if (stack->RoiShowing) Killroi();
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
  w = Work{};
  w.src = src;
  Lengthmismatch = true;
  OrigInfo = src;
  Savedlinewidth = Linewidth;
  if (src->ImageWidth < 200) {
    Putcaution("This image may be too small for the straightening routine. If the result is not satisfactory, try scaling the image.");
    Updatepicwindow();
  }
  w.n = 0;
  Setringradius(src->ImageWidth / 10);
  Straightendir = 0;
  const SInt32 type = src->RoiType;
  const bool drawn = src->RoiShowing && (type == kRoiStraightLine || type == kRoiFreeLine || type == kRoiSegmentedLine);
  clearLine();
  if (drawn) {
    if (type == kRoiStraightLine) {
      addPoint(roundHalfAway(src->LineX1 + src->RoiRect.left), roundHalfAway(src->LineY1 + src->RoiRect.top));
      addPoint(roundHalfAway(src->LineX2 + src->RoiRect.left), roundHalfAway(src->LineY2 + src->RoiRect.top));
    } else {
      const SInt32 n = std::clamp<SInt32>(Ncoordinates, 0, Maxcoordinates);
      for (SInt32 i = 0; i < n; ++i) addPoint(Xcoordinates[i] + src->RoiRect.left, Ycoordinates[i] + src->RoiRect.top);
    }
    if (w.N < 2) return false;
    Keepselection(8);
    Estimateobjectwidth(Findprofileextent);
    Startgrey = grey(src, roundHalfAway(w.x[1]), roundHalfAway(w.y[1]));
    Endgrey = grey(src, roundHalfAway(w.x[size_t(w.N)]), roundHalfAway(w.y[size_t(w.N)]));
    Profiledefaultvalue = w.dark ? 255 : 0;
  } else {
    Getoutlinecentreline();
    if (w.W <= 2) {
      failed(true);
      return false;
    }
    Keepselection(8);
    Setringradius(w.W);
    w.L = 2 * w.W;
  }
  Smoothcentreline(8);
  Resamplecentreline(8);
  double best = 999;
  for (SInt32 pass = 1;; ++pass) {
    Smoothcentreline(4);
    double sum = 0;
    std::vector<double> nx(w.x), ny(w.y);
    for (SInt32 i = 1; i <= w.N; ++i) {
      Sampleacrossprofile(i, 2);
      Findprofileextent();
      if (w.L > w.offset) {
        nx[size_t(i)] = w.x[size_t(i)] + w.offset * std::cos(w.theta);
        ny[size_t(i)] = w.y[size_t(i)] + w.offset * std::sin(w.theta);
      }
      if (i >= 3 && i <= w.N - 2) sum += w.offset * w.offset;
    }
    // A line of four points or fewer has no inner points to judge it by.
    const double rms = w.N > 4 ? std::sqrt(sum / (w.N - 4)) : 0.0;
    if (rms > best) break;
    best = rms;
    w.x = std::move(nx);
    w.y = std::move(ny);
    if (rms < 1.0 || pass > 9) break;
  }
  if (best > 10.0) {
    Info = OrigInfo;
    Showcentreline();
    Killroi();
    if (src->Wptr) SelectWindow(src->Wptr);
    failed(true);
    return false;
  }
  Smoothcentreline(4);
  Resamplecentreline(1);
  Showcentreline();
  Clickslength = w.N;
  Numpointsincl = SInt16(std::min<SInt32>(w.N, 32767));
  Smoothcentreline(4);
  Extendcentreline();
  return true;
}

PicInfo* Straightenchannel(PicInfo* stack) {
  if (!Makestraightwindow(stack, stack->Title + " straight")) return nullptr;
  PicInfo* out = w.out;
  for (SInt32 i = 1; i <= w.N; ++i) {
    Info = stack;
    Sampleacrossprofile(i, 1);
    putProfile(i);
  }
  Info = out;
  Updatepicwindow();
  Info = stack;
  SuppressLog = DoingMCA || DoingLBA;
  return out;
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
    for (PicInfo* c : channel)
      if (c && Infoexists(c)) Getridofwindow(c);
    Info = stack;
  }
  Profiledefaultvalue = 0;
  Showtime(Startticks, "Straighten Outline", Info->PicRect);
}

/*
 * Joins two overlapping images into one wider or taller image. Dooverlap collects clicks on the
 * same features in both, averages their differences into a shift and has buildone open the result
 * window; Overlapplanes then copies both images in and blends the part they share by
 * Overlapweight. Two stacks of three slices that qualify as RGB go through this once per slice.
 * The current image is the shared Info, which has to be set before the calls that work on it and
 * which a new window replaces.
 */
#include "process/overlap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/numbers.h"
#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/stacks.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "process/processing.h"
#include "shell/floating.h"
#include "display/stackservices.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

constexpr SInt32 kMaxFeatures = 20;

// The next press of the button, in global coordinates; the press is taken.
Point waitclick() { return Waitformousedown().where; }

// p becomes the image clicked on: in front, drawn afresh, drawing in XOR.
void working(PicInfo* p) {
  Info = p;
  if (p->Wptr) {
    SelectWindow(p->Wptr);
    SetPort(GetWindowPort(p->Wptr));
  }
  Updatepicwindow();
  PenNormal();
  PenMode(patXor);
  SetCursor(&Toolcursor[1]);
}

// With the XOR pen the pixel where the two lines meet is inverted twice and keeps its own value,
// so the exact spot stays visible.
void cross(Point local) {
  MoveTo(SInt16(local.h - 5), local.v);
  LineTo(SInt16(local.h + 5), local.v);
  MoveTo(local.h, SInt16(local.v - 5));
  LineTo(local.h, SInt16(local.v + 5));
}

Point tolocal(Point global) {
  Point p = global;
  GlobalToLocal(&p);
  return p;
}

Point toimage(Point local) {
  Point p = local;
  Screentooffscreen(p);
  return p;
}

// The result is as large as a plus the shift, so b is cut where it reaches farther. The size is
// checked before it is narrowed to SInt16. Returns nullptr when it is too large or no window
// opens; otherwise the new image is left as Info.
PicInfo* buildone(PicInfo* a, PicInfo* b, SInt32 dx, SInt32 dy) {
  const SInt32 w = a->ImageWidth + std::abs(dx), h = a->ImageHeight + std::abs(dy);
  if (w > MaxPicWidth || h > MaxPicHeight || !Newpicwindow("Overlap", SInt16(w), SInt16(h))) return nullptr;
  PicInfo* out = Info;
  Overlapplanes(Planeof(a), Planeof(b), dx, dy, Planeof(out));
  out->Changes = true;
  Updatepicwindow();
  return out;
}

}  // namespace

// Combines the distances to the four edges, each counted from 1, so the nearest edge dominates and
// an image fades out toward its border. In a 3x3 image the centre gives 1 / (4 / 2) = 0.5 and a
// corner 1 / (1 + 1/3 + 1 + 1/3) = 0.375. a must lie in 0..w - 1 and b in 0..h - 1, or a divisor
// can be zero.
double Overlapweight(SInt32 a, SInt32 b, SInt32 w, SInt32 h) {
  return 1.0 / (1.0 / (a + 1) + 1.0 / (w - a) + 1.0 / (b + 1) + 1.0 / (h - b));
}

void Overlapplanes(const Pixelplane& first, const Pixelplane& second, SInt32 dx, SInt32 dy, const Pixelplane& out) {
  // A negative shift moves the first image instead, so no origin is negative: dx = -40 puts first
  // at 40 and second at 0.
  const SInt32 o1h = std::max(0, -dx), o1v = std::max(0, -dy);
  const SInt32 o2h = o1h + dx, o2v = o1v + dy;
  auto place = [&](const Pixelplane& src, SInt32 oh, SInt32 ov) {
    for (SInt32 y = 0; y < src.height && y + ov < out.height; ++y) {
      const SInt32 n = std::min(src.width, out.width - oh);
      if (n > 0) std::memcpy(out.row(y + ov) + oh, src.row(y), size_t(n));
    }
  };
  place(first, o1h, o1v);
  place(second, o2h, o2v);
  // Where both lie, in result coordinates, inside the result.
  const SInt32 left = std::max({o1h, o2h, SInt32(0)}), top = std::max({o1v, o2v, SInt32(0)});
  const SInt32 right = std::min({o1h + first.width, o2h + second.width, out.width});
  const SInt32 bottom = std::min({o1v + first.height, o2v + second.height, out.height});
  for (SInt32 y = top; y < bottom; ++y) {
    const UInt8* r1 = first.row(y - o1v);
    const UInt8* r2 = second.row(y - o2v);
    UInt8* r = out.row(y);
    for (SInt32 x = left; x < right; ++x) {
      const double w1 = Overlapweight(x - o1h, y - o1v, first.width, first.height);
      const double w2 = Overlapweight(x - o2h, y - o2v, second.width, second.height);
      // Both values come from the sources, because in out the second copy has already covered the
      // first.
      const double v = (w1 * r1[x - o1h] + w2 * r2[x - o2h]) / (w1 + w2);
      r[x] = Roundawaybyte(v);
    }
  }
}

void Dooverlap() {
  if (Info == NoInfo) return;
  PicInfo* first = Info;
  PicInfo* second = nullptr;
  working(first);
  Showmessage("Click on features to align\r\rClick in next image when done");
  std::vector<Point> p1, p2;
  // Up to 20 features; the click that ends the list chooses the second image.
  // After the twentieth, one more click is still needed to choose it.
  for (SInt32 i = 1; i <= kMaxFeatures + 1; ++i) {
    const Point global = waitclick();
    SetPort(GetWindowPort(first->Wptr));
    const Point local = tolocal(global);
    const Point at = toimage(local);
    const bool inside = at.h >= 0 && at.v >= 0 && at.h < first->ImageWidth && at.v < first->ImageHeight;
    WindowPtr w = nullptr;
    FindWindow(global, &w);
    PicInfo* under = w ? Getinfoforwin(w) : nullptr;
    if (inside && i <= kMaxFeatures && under == first) {
      cross(local);
      p1.push_back(at);
      continue;
    }
    // Only a click in another image's window sets second; one on the desktop or beside the first
    // image leaves it nil, and the command aborts.
    if (under && under != first && under != NoInfo) second = under;
    break;
  }
  const SInt32 n = SInt32(p1.size());
  if (n == 0 || !second) {
    Info = first;
    Updatepicwindow();
    Showmessage("Overlap calculation aborted");
    return;
  }
  working(second);
  Showmessage("Click on the same features again\r\r(use the circles as a guide)");
  for (SInt32 i = 0; i < n; ++i) {
    const Point global = waitclick();
    SetPort(GetWindowPort(second->Wptr));
    const Point local = tolocal(global);
    cross(local);
    p2.push_back(toimage(local));
    // The offset of the pair just clicked is carried over: if 100 in first was found at 20 in
    // second, a next feature at 130 is expected at 50.
    if (i + 1 < n) {
      // Where the next feature is expected, in window coordinates.
      Point expect{SInt16(p1[size_t(i + 1)].v + p2[size_t(i)].v - p1[size_t(i)].v),
                   SInt16(p1[size_t(i + 1)].h + p2[size_t(i)].h - p1[size_t(i)].h)};
      Offscreentoscreen(expect);
      PmForeColor(0);
      const Rect circle = MakeRect(SInt16(expect.v - 10), SInt16(expect.h - 10), SInt16(expect.v + 10), SInt16(expect.h + 10));
      FrameOval(&circle);
    }
  }
  PenNormal();
  double sx = 0, sy = 0;
  for (SInt32 i = 0; i < n; ++i) {
    // A feature at 130 in first and 30 in second gives 100, the column of first where second
    // begins.
    sx += p1[size_t(i)].h - p2[size_t(i)].h;
    sy += p1[size_t(i)].v - p2[size_t(i)].v;
  }
  const SInt32 dx = Roundaway(sx / n), dy = Roundaway(sy / n);
  Showmessage("Doing overlap calculations...");
  Updatepicwindow();
  if (dx == 0 && dy == 0) {
    Showmessage("Overlap calculation aborted");
    return;
  }
  const SInt32 start = SInt32(TickCount());
  const bool rgb = first->StackInfo && second->StackInfo && first->StackInfo->StackType == 1 &&
                   second->StackInfo->StackType == 1 && first->StackInfo->nSlices == 3 && second->StackInfo->nSlices == 3;
  if (rgb) {
    ORVwindow = true;
    SuppressLog = true;
    PicInfo* made[3] = {};
    for (SInt32 k = 1; k <= 3; ++k) {
      for (PicInfo* p : {first, second}) {
        // The slice change works on Info, and buildone leaves Info on the new image, so it is set
        // afresh for each source.
        Info = p;
        Resettosliceblind(k);
      }
      made[k - 1] = buildone(first, second, dx, dy);
      if (!made[k - 1]) break;
    }
    for (PicInfo* p : {first, second}) {
      Info = p;
      Resettoslice(1);
    }
    if (made[0] && made[1] && made[2]) {
      Info = made[0];
      Imagestorgbstack(made[0], made[1], made[2]);
      Info = made[0];
      Movebacktohome();
    } else {
      for (PicInfo* m : made)
        if (m && Infoexists(m)) Getridofwindow(m);
    }
    ORVwindow = false;
    SuppressLog = false;
    if (made[0] && Infoexists(made[0])) {
      Info = made[0];
      Showtime(start, "Overlap RGB", made[0]->PicRect);
    }
    return;
  }
  if (PicInfo* out = buildone(first, second, dx, dy)) Showtime(start, "Overlap", out->PicRect);
}

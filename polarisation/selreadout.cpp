/*
 * Measures the orientations under the current selection of a polarisation image. Handlers that
 * follow the mouse convert it to image coordinates, stop if it still stands at Kestramousepoint,
 * and store the new point after measuring. Areas go to Plotroiorientations, which sums the valid
 * pixels of the stack's two orientation slices into shared totals and derives Meanazi and Meaninc
 * from them; straight lines go to Showmisorientprofile. Everything works on Info, so the image to
 * be measured has to be the current record.
 */
#include "polarisation/selreadout.h"

#include <cmath>
#include <string>

#include "base/numbers.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/lineprofiles.h"
#include "plots/plotwindow.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestra.h"
#include "polarisation/orientation.h"
#include "polarisation/readout.h"
#include "display/slicepixels.h"
#include "polarisation/stereo.h"
#include "state/settings.h"
#include "display/stacks.h"

namespace {

Point mouseInImage() {
  Point pt;
  GetMouse(&pt);
  Screentooffscreen(pt);
  return pt;
}

bool moved(Point pt) { return pt.h != Kestramousepoint.h || pt.v != Kestramousepoint.v; }

bool areaKind(SInt16 type) {
  return type == kRoiPolygon || type == kRoiRectangle || type == kRoiOval || type == kRoiFreehand;
}

// The set's open pole figure: the record's own link, else the stack's.
PicInfo* poleFigure(PicInfo* stack) {
  // A link is tested with Infoexists before anything is read through it, and the figure counts
  // only while it has a window to draw in.
  PicInfo* w = Info->KestraLinks[kPoleFigInfo];
  if (!w || !Infoexists(w)) w = stack->KestraLinks[kPoleFigInfo];
  return w && Infoexists(w) && w->Wptr ? w : nullptr;
}

}  // namespace

void Plotroiorientations() {
  if (Azincstackinvalid()) return;
  PicInfo* p = Info;
  PicInfo* stack = p->KestraLinks[kAzIncStack];
  const Rect r = p->RoiRect;
  const SInt64 area = SInt64(r.right - r.left) * (r.bottom - r.top);
  // The limit is tested on the bounding box, whatever the shape. In a 64 x 64 image it is 4096 /
  // 16 = 256, so a 16 x 16 box still passes and a 60 x 60 one is turned away with the mean
  // untouched.
  if (area > SInt64(p->ImageWidth) * p->ImageHeight / 16) return;
  const SInt16 type = p->RoiType;
  if (!areaKind(type) || (type != kRoiRectangle && !p->RoiRgn)) return;
  // The dots go onto the pole figure's window, not into its pixels.
  PicInfo* figure = poleFigure(stack);
  GrafPtr saved;
  GetPort(&saved);
  if (figure) {
    // Dots of the previous selection go first; Info is then set again to the image being measured.
    Clearazincfromwindows();
    Info = p;
    SetPort(GetWindowPort(figure->Wptr));
    const RGBColor red{65535, 0, 0};
    RGBForeColor(&red);
    PenSize(2, 2);
  }
  const double mag = figure && figure->Magnification > 0 ? figure->Magnification : 1;
  Zeroazincxyz();
  SInt64 visited = 0;
  // The same x and y index both the selected image and the stack, so the loop keeps to the size
  // they share.
  const SInt32 w = std::min(p->ImageWidth, stack->ImageWidth), h = std::min(p->ImageHeight, stack->ImageHeight);
  auto visit = [&](SInt32 x, SInt32 y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const UInt8* a = Slicerow(stack, 1, y);
    const UInt8* i = Slicerow(stack, 2, y);
    if (!a || !i) return;
    // A masked or unset pixel holds no orientation and would only skew the mean.
    if (Azincinvalid(a[x], i[x])) return;
    if (figure) {
      SInt16 px, py;
      Azinctoxy(a[x], i[x], px, py);
      const SInt16 sx = Roundaway16(px * mag), sy = Roundaway16(py * mag);
      // A line from a point to itself leaves one dot of the pen's size, here 2 x 2.
      MoveTo(sx, sy);
      LineTo(sx, sy);
    }
    Addazincxyz(a[x], i[x]);
    ++visited;
  };
  if (type == kRoiRectangle) {
    for (SInt32 x = r.left; x < r.right; ++x)
      for (SInt32 y = r.top; y < r.bottom; ++y) visit(x, y);
  } else {
    // The bounds are inclusive here because PtInRgn makes the decision for each point.
    for (SInt32 x = r.left; x <= r.right; ++x)
      for (SInt32 y = r.top; y <= r.bottom; ++y)
        if (PtInRgn(MakePoint(y, x), p->RoiRgn)) visit(x, y);
  }
  // A selection without pixels keeps the last mean.
  if (visited > 0) {
    // The mean is taken from the summed components, not by averaging the angles themselves.
    SInt32 az, inc;
    Calcazincfromxyz(Xsum, Ysum, Zsum, az, inc);
    Meanazi = az;
    Meaninc = inc;
  }
  if (figure) {
    PenNormal();
    PmForeColor(255);
    QDFlushPortBuffer(GetWindowPort(figure->Wptr), nullptr);
  }
  SetPort(saved);
}

void Domakeroiinkestra() {
  const Point pt = mouseInImage();
  if (!moved(pt)) return;
  Plotroiorientations();
  Kestramousepoint = pt;
}

void Dodragroiinkestra() {
  if (Info == NoInfo || !Info) return;
  if (Info->RoiType == kRoiStraightLine) {
    const Point pt = mouseInImage();
    if (!moved(pt)) return;
    if (Isazinc() || Iscoi()) Showmisorientprofile();
    Kestramousepoint = pt;
    return;
  }
  if (areaKind(Info->RoiType)) Domakeroiinkestra();
}

// An arrow key moves the selection and not the mouse, so there is no test for movement here.
void Donudgeroiinkestra() {
  if (Info == NoInfo || !Info) return;
  if (Info->RoiType == kRoiStraightLine) {
    if (Isazinc() || Iscoi()) Showmisorientprofile();
  } else if (areaKind(Info->RoiType)) {
    Plotroiorientations();
  }
}

void Dobrushinkestra() {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  const Point pt = mouseInImage();
  if (!moved(pt)) return;
  p->RoiType = kRoiOval;
  p->RoiRect = Rect{SInt16(pt.v - 8), SInt16(pt.h - 8), SInt16(pt.v + 8), SInt16(pt.h + 8)};
  // Plotroiorientations refuses an oval without a region, so the region is built from the new
  // rectangle before measuring.
  Makeregion();
  p->RoiShowing = false;
  Plotroiorientations();
  Kestramousepoint = pt;
}

void Domakelineinkestra() {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  p->RoiType = kRoiStraightLine;
  // Rows count downwards, hence the reversed y difference.
  p->LineAngle = Getangle(p->LineX2 - p->LineX1, p->LineY1 - p->LineY2);
  Showmisorientprofile();
}

void Showmisorientprofile() {
  PicInfo* p = Info;
  if (!p || p == NoInfo) return;
  // Doingkestra is raised just for this call, so that later profiles are not drawn as
  // misorientations.
  Doingkestra = true;
  Plotlineprofile();
  Doingkestra = false;
  if (Plotwindow) {
    std::string prefix = Getprefixfromname(p->Title).str();
    // The prefix ends in a separator, as in "g1.", which the title drops; pop_back needs a string
    // that is not empty.
    if (!prefix.empty()) prefix.pop_back();
    SetWTitle(Plotwindow, Str255(prefix + " Misorientation"));
  }
}

/*
 * Turns the current selection into a parallelogram grid, reshapes it while a handle is dragged and
 * writes its cell sides to the Info window. The corners in GridX and GridY are the master data:
 * creating and dragging both set corners 1 to 3, derive corner 4, and then rebuild the region and
 * its rectangle from them. The read-out comes last, since it measures the corners as they then
 * stand and leaves the results in the shared Gridcell values.
 */
#include "diffraction/gridoverlay.h"

#include <algorithm>
#include <cmath>

#include "base/infowindow.h"
#include "base/keys.h"
#include "shell/keydown.h"
#include "shell/tracking.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/undo.h"
#include "measure/readouts.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "state/settings.h"
#include "text/textwindows.h"

namespace {

// The grid's corners as the record keeps them: 0 corner 1, 1 corner 2
// (side a), 3 corner 3 (side b), 2 corner 4 opposite corner 1.
void makegridselection(PicInfo* p) {
  GrafPtr saved;
  GetPort(&saved);
  if (p->Wptr) SetPort(GetWindowPort(p->Wptr));
  PenNormal();
  if (!p->RoiRgn) p->RoiRgn = NewRgn();
  // Between OpenRgn and CloseRgn the lines are collected into the region instead of being drawn,
  // so the path has to return to corner 1 to close the outline.
  OpenRgn();
  MoveTo(Roundaway16(p->GridX[0]), Roundaway16(p->GridY[0]));
  LineTo(Roundaway16(p->GridX[1]), Roundaway16(p->GridY[1]));
  LineTo(Roundaway16(p->GridX[2]), Roundaway16(p->GridY[2]));
  LineTo(Roundaway16(p->GridX[3]), Roundaway16(p->GridY[3]));
  LineTo(Roundaway16(p->GridX[0]), Roundaway16(p->GridY[0]));
  CloseRgn(p->RoiRgn);
  SetPort(saved);
  p->RoiType = kRoiGrid;
  // The negative inset widens the region's bounds by 2 pixels on each side.
  Rect r = (**p->RoiRgn).rgnBBox;
  InsetRect(&r, -2, -2);
  p->RoiRect = r;
}

}  // namespace

void Overlaygrid() {
  PicInfo* p = Info;
  if (p == NoInfo || Isnotimage()) return;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  if (!p->RoiShowing) {
    Setupundo("Overlay Grid");
    // The middle half of the image: 200 x 160 gives corner 1 at (50, 120) and corner 3 at (50,
    // 40), y growing downwards.
    p->GridX[0] = w / 4, p->GridY[0] = 3 * h / 4;
    p->GridX[1] = 3 * w / 4, p->GridY[1] = 3 * h / 4;
    p->GridX[3] = w / 4, p->GridY[3] = h / 4;
  } else if (p->RoiType == kRoiRectangle) {
    const Rect& r = p->RoiRect;
    p->GridX[0] = r.left, p->GridY[0] = r.bottom;
    p->GridX[1] = r.right, p->GridY[1] = r.bottom;
    p->GridX[3] = r.left, p->GridY[3] = r.top;
  } else if (p->RoiType == kRoiPolygon) {
    // The polygon tool kept the corners of a four-sided polygon.
    if (p->GridX[0] == -999 && p->GridY[0] == -999) {
      Putmessage("A grid overlay requires a rectangular or four-sided polygon selection.");
      return;
    }
  } else {
    return;
  }
  // Corner 4 is computed even for a polygon, so its own fourth corner gives way to the one that
  // completes the parallelogram.
  p->GridX[2] = p->GridX[1] + p->GridX[3] - p->GridX[0];
  p->GridY[2] = p->GridY[1] + p->GridY[3] - p->GridY[0];
  // At least one cell each way, as the read-out divides by these counts.
  p->GridCellsX = std::max<SInt16>(NumGridRoiCellsN, 1);
  p->GridCellsY = std::max<SInt16>(NumGridRoiCellsM, 1);
  if (p->RoiShowing) Killroi();
  makegridselection(p);
  Ncoordinates = 0;
  p->RoiShowing = true;
  Updatepicwindow();
  Whattoundo = 0;
  Measuring = false;
  Makecoordinatesrelative();
  Showgridvalues();
  Sessionlog("Overlay Grid");
}

void Getgridhandles(Rect& handle2, Rect& handle3, Rect& handle4) {
  const PicInfo* p = Info;
  auto box = [](double x, double y) {
    return Rect{Roundaway16(y - 4), Roundaway16(x - 4), Roundaway16(y + 4), Roundaway16(x + 4)};
  };
  // Corner 1 gets no handle: it is the fixed point of every drag.
  handle2 = box(p->GridX[1], p->GridY[1]);
  handle3 = box(p->GridX[3], p->GridY[3]);
  handle4 = box(p->GridX[2], p->GridY[2]);
}

void Movegridroi(Point mouse) {
  PicInfo* p = Info;
  if (p == NoInfo || p->RoiType != kRoiGrid) return;
  // Only the dragged point is held to the image; a corner 4 derived from it may still fall
  // outside.
  const double x = std::clamp<SInt32>(mouse.h, 0, p->ImageWidth), y = std::clamp<SInt32>(mouse.v, 0, p->ImageHeight);
  double* X = p->GridX;
  double* Y = p->GridY;
  if (Roimode == 2) {
    X[3] = x, Y[3] = y;
  } else if (Roimode == 3) {
    X[1] = x, Y[1] = y;
  } else if (Roimode == 1) {
    // Solves mouse - corner 1 = s * a + t * b by Cramer's rule. With a = (120, -10), b = (0, -80)
    // and an offset of (60, -45), det is -9600 and s and t are both 0.5, so each side halves.
    const double u = x - X[0], v = y - Y[0];
    const double ax = X[1] - X[0], ay = Y[1] - Y[0], bx = X[3] - X[0], by = Y[3] - Y[0];
    const double det = ax * by - ay * bx;
    if (det == 0) return;
    const double s = (u * by - bx * v) / det, t = (ax * v - u * ay) / det;
    double a2x = s * ax, a2y = s * ay, b2x = t * bx, b2y = t * by;
    // The cross product is the new grid's area in square pixels; a step below 1000 leaves the grid
    // as it was.
    if (std::fabs(a2x * b2y - a2y * b2x) < 1000) return;
    // Shift shortens the longer side to the length of the shorter, keeping both directions.
    if (Shiftkeydown()) {
      const double la = std::hypot(a2x, a2y), lb = std::hypot(b2x, b2y);
      if (la > lb && la > 0) a2x *= lb / la, a2y *= lb / la;
      else if (lb > la && lb > 0) b2x *= la / lb, b2y *= la / lb;
    }
    X[1] = X[0] + a2x, Y[1] = Y[0] + a2y;
    X[3] = X[0] + b2x, Y[3] = Y[0] + b2y;
  } else {
    return;
  }
  X[2] = X[1] + X[3] - X[0];
  Y[2] = Y[1] + Y[3] - Y[0];
  makegridselection(p);
  Osmousedownloc = Point{SInt16(y), SInt16(x)};
  Roiupdatetime = 0;
  Showgridvalues();
}

void Showgridvalues() {
  const PicInfo* p = Info;
  if (p == NoInfo || p->RoiType != kRoiGrid || !Infowindow) return;
  auto folded = [](double a) { return a > 180 ? a - 360 : a; };
  double dx = p->GridX[1] - p->GridX[0], dy = p->GridY[1] - p->GridY[0];
  // Side a spans GridCellsX cells: 160 pixels over 4 cells reads 40.
  Gridcellalength = std::hypot(dx, dy) / std::max<SInt16>(p->GridCellsX, 1);
  Gridaxisangle = folded(360 - Getangle(dx, dy));
  dx = p->GridX[3] - p->GridX[0], dy = p->GridY[3] - p->GridY[0];
  Gridcellblength = std::hypot(dx, dy) / std::max<SInt16>(p->GridCellsY, 1);
  // Taking off side a's angle leaves b's direction relative to a, 90 for an upright rectangle.
  Gridcellangle = folded(360 - Getangle(dx, dy) - Gridaxisangle);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Infowindow));
  TextFont(monaco);
  TextSize(9);
  // srcCopy paints the characters' background too, so new values cover the old ones without an
  // erase.
  TextMode(srcCopy);
  auto value = [&](double length, double angle) {
    Str255 s;
    if (p->SpatiallyCalibrated && p->XScale != 0)
      s = Realtostring(length / p->XScale, Infowidth, Precx) + " " + p->XYUnit + Realtostring(angle, 5, 0) + "\xA1";
    else
      s = Realtostring(length, Infowidth, 0);
    return s + " ";
  };
  auto base = [](int k) { return SInt16(Infovstart + (k - 1) * Vlocspacing); };
  MoveTo(Xvalueloc, base(1));
  Drawgpcstr(value(Gridcellalength, Gridaxisangle));
  MoveTo(Yvalueloc, base(2));
  Drawgpcstr(value(Gridcellblength, Gridcellangle));
  MoveTo(Yvalueloc, base(3));
  Drawgpcstr(Str255("                    "));
  QDFlushPortBuffer(GetWindowPort(Infowindow), nullptr);
  SetPort(saved);
}

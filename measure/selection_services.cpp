#include "measure/selection_services.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/selections.h"

namespace {

SInt16 to16(double v) { return SInt16(std::clamp(std::lround(v), -32767L, 32767L)); }

struct P {
  SInt32 x, y;
};

SInt64 cross(const P& o, const P& a, const P& b) {
  return SInt64(a.x - o.x) * (b.y - o.y) - SInt64(a.y - o.y) * (b.x - o.x);
}

// The area a square pen of side w sweeps from a to b: the convex hull of the
// pen at both ends (the pen hangs below and to the right of its point).
void sweptPen(P a, P b, SInt32 w, RgnHandle dst) {
  std::vector<P> pts = {{a.x, a.y}, {a.x + w, a.y}, {a.x + w, a.y + w}, {a.x, a.y + w},
                        {b.x, b.y}, {b.x + w, b.y}, {b.x + w, b.y + w}, {b.x, b.y + w}};
  std::sort(pts.begin(), pts.end(), [](const P& l, const P& r) { return l.x < r.x || (l.x == r.x && l.y < r.y); });
  std::vector<P> hull(2 * pts.size());
  size_t k = 0;
  for (const P& q : pts) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], q) <= 0) --k;
    hull[k++] = q;
  }
  for (size_t i = pts.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  hull.resize(k > 1 ? k - 1 : k);
  PolyHandle poly = OpenPoly();
  MoveTo(SInt16(hull[0].x), SInt16(hull[0].y));
  for (size_t i = 1; i < hull.size(); ++i) LineTo(SInt16(hull[i].x), SInt16(hull[i].y));
  LineTo(SInt16(hull[0].x), SInt16(hull[0].y));
  ClosePoly();
  PolyToRegion(poly, dst);
  KillPoly(poly);
}

}  // namespace

void Drawgridlines() {
  const PicInfo* p = Info;
  if (p->RoiType != kRoiGrid || p->GridCellsX < 1 || p->GridCellsY < 1) return;
  // Corners: top left, top right, bottom right, bottom left.
  auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
  for (SInt32 i = 1; i < p->GridCellsX; ++i) {
    const double t = double(i) / p->GridCellsX;
    MoveTo(to16(lerp(p->GridX[0], p->GridX[1], t)), to16(lerp(p->GridY[0], p->GridY[1], t)));
    LineTo(to16(lerp(p->GridX[3], p->GridX[2], t)), to16(lerp(p->GridY[3], p->GridY[2], t)));
  }
  for (SInt32 j = 1; j < p->GridCellsY; ++j) {
    const double t = double(j) / p->GridCellsY;
    MoveTo(to16(lerp(p->GridX[0], p->GridX[3], t)), to16(lerp(p->GridY[0], p->GridY[3], t)));
    LineTo(to16(lerp(p->GridX[1], p->GridX[2], t)), to16(lerp(p->GridY[1], p->GridY[2], t)));
  }
}

void Makenonstraightlineroi(SInt32 kind) {
  PicInfo* p = Info;
  if (p == NoInfo || (kind != kRoiFreeLine && kind != kRoiSegmentedLine)) return;
  const SInt32 n = std::clamp<SInt32>(Ncoordinates, 0, Maxcoordinates);
  if (n < 1) return;
  if (!p->RoiRgn) p->RoiRgn = NewRgn();
  const SInt32 w = std::max<SInt32>(Linewidth, 1);
  // The pen is centred on the path.
  const SInt32 off = w / 2;
  SetEmptyRgn(p->RoiRgn);
  RgnHandle piece = NewRgn();
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  if (p->OffscreenPort) SetGWorld(p->OffscreenPort, Osgdevice);
  for (SInt32 i = 0; i < std::max<SInt32>(n - 1, 1); ++i) {
    const SInt32 j = std::min(i + 1, n - 1);
    sweptPen({Xcoordinates[i] - off, Ycoordinates[i] - off}, {Xcoordinates[j] - off, Ycoordinates[j] - off}, w, piece);
    UnionRgn(p->RoiRgn, piece, p->RoiRgn);
  }
  SetGWorld(savePort, saveDevice);
  DisposeRgn(piece);
  p->RoiType = kind;
  GetRegionBounds(p->RoiRgn, &p->RoiRect);
  p->RoiShowing = true;
  Whattoundo = 0;
  Makecoordinatesrelative();
}

#include "display/selections.h"
#include "base/numbers.h"
#include "display/undo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/ports.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/pixels.h"
#include "display/records.h"
#include "state/macro.h"
#include "measure/selection_services.h"
#include "platform/events/events.h"

namespace {

constexpr double kDegreesPerRadian = 57.2957795130823;

SInt16 clamp16(double v) { return SInt16(std::clamp(v, -32767.0, 32767.0)); }
SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32767, 32767)); }

SInt32 pointCount() { return std::clamp<SInt32>(Ncoordinates, 0, Maxcoordinates); }

void ensureRgn(PicInfo* p) {
  if (!p->RoiRgn) p->RoiRgn = NewRgn();
}

Rect grown(Rect r, SInt32 by) {
  return Rect{clamp16(SInt32(r.top) - by), clamp16(SInt32(r.left) - by), clamp16(SInt32(r.bottom) + by),
              clamp16(SInt32(r.right) + by)};
}

// Regions are recorded in the image's own port, whose coordinates are the
// image's; without one (a record with no window yet) the current port serves.
class ImagePort {
 public:
  explicit ImagePort(const PicInfo* p) {
    GetGWorld(&savePort_, &saveDevice_);
    if (p->OffscreenPort) SetGWorld(p->OffscreenPort, Osgdevice);
  }
  ~ImagePort() { SetGWorld(savePort_, saveDevice_); }
  ImagePort(const ImagePort&) = delete;
  ImagePort& operator=(const ImagePort&) = delete;

 private:
  CGrafPtr savePort_ = nullptr;
  GDHandle saveDevice_ = nullptr;
};

// The closed outline through the given points, filled by the even-odd rule
// at pixel centres.
void recordClosedOutline(const PicInfo* p, const SInt16* xs, const SInt16* ys, SInt32 n, RgnHandle dst) {
  ImagePort port(p);
  PenNormal();
  OpenRgn();
  if (n > 0) {
    MoveTo(xs[0], ys[0]);
    for (SInt32 i = 1; i < n; ++i) LineTo(xs[i], ys[i]);
    LineTo(xs[0], ys[0]);
  }
  CloseRgn(dst);
}

// One segment to the lengths, the calibrated one in the image's units.
struct LengthSum {
  const PicInfo* p;
  bool calibrated;
  double pixels = 0.0;
  double units = 0.0;
  explicit LengthSum(const PicInfo* info)
      : p(info), calibrated(info->SpatiallyCalibrated && info->XScale != 0.0 && info->YScale != 0.0) {}
  void add(double dx, double dy) {
    pixels += std::sqrt(dx * dx + dy * dy);
    if (calibrated) {
      const double ux = dx / p->XScale, uy = dy / p->YScale;
      units += std::sqrt(ux * ux + uy * uy);
    }
  }
  void result(double& length, double& calibratedLength) const {
    length = pixels;
    calibratedLength = calibrated ? units : pixels;
  }
};

// Copies back from the ROI copy the pixels of the given region (clipped to
// the image), so that the outline drawn into the image leaves no trace.
void restoreRegionPixels(PicInfo* p, RgnHandle touched) {
  if (!touched || !*touched || !p->PixelBase || !Undoroibuf) return;
  Settleundoroicopy();
  const Region& r = **touched;
  for (const Region::Band& b : r.bands) {
    const SInt32 top = std::max<SInt32>(b.top, 0), bottom = std::min<SInt32>(b.bottom, p->ImageHeight);
    if (top >= bottom) continue;
    for (UInt32 i = 0; i + 1 < b.count; i += 2) {
      const SInt32 x0 = std::max<SInt32>(r.xs[b.first + i], 0);
      const SInt32 x1 = std::min<SInt32>(r.xs[b.first + i + 1], p->ImageWidth);
      if (x0 >= x1) continue;
      for (SInt32 y = top; y < bottom; ++y) {
        const ptrdiff_t at = ptrdiff_t(y) * p->RowBytes + x0;
        std::memcpy(p->PixelBase + at, Undoroibuf + at, size_t(x1 - x0));
      }
    }
  }
}

// Whole rows from top to bottom, as a pending operation drawn for display
// must be taken out again together with the outline.
void restoreRows(PicInfo* p, SInt32 top, SInt32 bottom) {
  top = std::max<SInt32>(top, 0);
  bottom = std::min<SInt32>(bottom, p->ImageHeight);
  if (top >= bottom || !p->PixelBase || !Undoroibuf) return;
  Settleundoroicopy();
  const ptrdiff_t at = ptrdiff_t(top) * p->RowBytes;
  std::memcpy(p->PixelBase + at, Undoroibuf + at, size_t(bottom - top) * size_t(p->RowBytes));
}

// The three 7 x 7 handles of a straight line: both ends and the middle.
SInt32 getLineHandles(const PicInfo* p, Rect handles[3]) {
  double x1, y1, x2, y2;
  Getloi(x1, y1, x2, y2);
  auto at = [](double x, double y) {
    const SInt32 h = SInt32(x), v = SInt32(y);
    return Rect{clamp16(v - 3), clamp16(h - 3), clamp16(v + 4), clamp16(h + 4)};
  };
  handles[0] = at(x1, y1);
  handles[1] = at(x2, y2);
  if (Linewidth > 3) return 2;
  const Rect& r = p->RoiRect;
  handles[2] = at(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
  return 3;
}

// Where the last outline was drawn on the screen: several drag steps may
// come between two passes, and the outline shown before them must go too.
const PicInfo* lastOutlineImage = nullptr;
Rect lastOutlineRect{0, 0, 0, 0};

Rect updateArea(const PicInfo* p) {
  Rect r = p->RoiRect;
  if (Mousestate == 2) UnionRect(&r, &Oldroirect, &r);
  if (lastOutlineImage == p && !EmptyRect(&lastOutlineRect)) UnionRect(&r, &lastOutlineRect, &r);
  return r;
}

// The frame the pen draws around the region (the region less its inside),
// only where the window shows it: on a large image most of the outline lies
// outside the window, and drawing it there would be wasted.
void visibleFrame(const PicInfo* p, SInt16 pen, RgnHandle out) {
  Rect shown;
  if (!SectRect(&p->SrcRect, &p->PicRect, &shown)) {
    SetEmptyRgn(out);
    return;
  }
  shown = grown(shown, 2);
  // The inside near the window's edge depends on pixels up to a pen beyond it.
  const Rect around = grown(shown, pen);
  RgnHandle inner = NewRgn();
  RectRgn(out, &around);
  SectRgn(p->RoiRgn, out, out);
  CopyRgn(out, inner);
  InsetRgn(inner, pen, pen);
  DiffRgn(out, inner, out);
  RectRgn(inner, &shown);
  SectRgn(out, inner, out);
  DisposeRgn(inner);
}

// What one pass of the animated outline draws and which parts of the window
// it changes, kept while the selection and the view stay the same: making the
// frame of a large region (an inset of every row) costs far more than drawing
// it, and so does copying the whole view to the window on every pass.

// A copy to the window costs about as much by itself as copying this many
// screen pixels: the update joins pieces of outline when that copies less.
constexpr double kCopyCostScreenPixels = 4000.0;
// How far sideways (screen pixels) the outline may move from one row to the
// next and still go on in the same rectangle.
constexpr double kReachScreenPixels = 16.0;

struct OutlineCache {
  bool valid = false;
  const PicInfo* info = nullptr;
  RgnHandle roi = nullptr;  // the selection the rest was made for
  Rect src{}, pic{}, win{};
  double mag = 0.0;
  SInt16 pen = 0;
  RgnHandle frame = nullptr;    // the pen's frame where the window shows it
  RgnHandle sampled = nullptr;  // its part in the image rows the window's copy reads
  bool thinned = false;         // the copy skips rows (a view shrunk to fit): sampled is used
  SInt32 margin = 0;            // image pixels around an update, a little over two screen pixels
  bool tilesUsable = false;
  std::vector<Rect> tiles;  // image rectangles, margin included, whose screen pixels show sampled
};

OutlineCache& outlineCache() {
  static OutlineCache c;
  return c;
}

// The window shows SrcRect in wRect at the magnification, to within a pixel;
// otherwise the screen pixels of an image rectangle are not known well enough
// to update only those.
bool viewIsRegular(const PicInfo* p) {
  const double m = p->Magnification;
  // Below one screen pixel for the largest image there is nothing to save.
  if (!(m >= 1.0 / 32768.0) || !std::isfinite(m)) return false;
  const double sw = SInt32(p->SrcRect.right) - p->SrcRect.left, sh = SInt32(p->SrcRect.bottom) - p->SrcRect.top;
  const double dw = SInt32(p->wRect.right) - p->wRect.left, dh = SInt32(p->wRect.bottom) - p->wRect.top;
  return sw > 0 && sh > 0 && dw > 0 && dh > 0 && std::fabs(sw * m - dw) <= 1.0 && std::fabs(sh * m - dh) <= 1.0;
}

// The image rows inside `within` that the copy of SrcRect onto wRect reads
// (nearest sample: row top + k * sh / dh for window row k), as whole rows of
// within. A view shrunk to fit reads one row in every few.
void sampledRows(const PicInfo* p, const Rect& within, RgnHandle out) {
  const SInt32 sh = SInt32(p->SrcRect.bottom) - p->SrcRect.top, dh = SInt32(p->wRect.bottom) - p->wRect.top;
  std::vector<RgnHandle> parts;
  auto flush = [&](SInt32 top, SInt32 bottom) {
    RgnHandle r = NewRgn();
    SetRectRgn(r, within.left, clamp16(top), within.right, clamp16(bottom));
    parts.push_back(r);
  };
  bool inRun = false;
  SInt32 runTop = 0, runBottom = 0;
  for (SInt32 k = 0; k < dh; ++k) {
    const SInt32 y = SInt32(p->SrcRect.top + SInt64(k) * sh / dh);
    if (y < within.top || y >= within.bottom || (inRun && y < runBottom)) continue;
    if (inRun && y == runBottom) {
      ++runBottom;
      continue;
    }
    if (inRun) flush(runTop, runBottom);
    inRun = true;
    runTop = y;
    runBottom = y + 1;
  }
  if (inRun) flush(runTop, runBottom);
  // Pairwise unions: each step costs the size of its parts, not of the whole.
  while (parts.size() > 1) {
    std::vector<RgnHandle> next;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
      UnionRgn(parts[i], parts[i + 1], parts[i]);
      DisposeRgn(parts[i + 1]);
      next.push_back(parts[i]);
    }
    if (parts.size() % 2) next.push_back(parts.back());
    parts.swap(next);
  }
  if (parts.empty()) {
    SetEmptyRgn(out);
    return;
  }
  CopyRgn(parts[0], out);
  DisposeRgn(parts[0]);
}

// Rectangles of the visible image that together hold the region, few and
// tight: going down the region's rows, each run of spans grows the rectangle
// above it while the pixels that rectangle copies beside the outline stay
// under the cost of a copy of its own, and starts a new one otherwise.
void outlineTiles(const PicInfo* p, RgnHandle rgn, SInt32 margin, std::vector<Rect>& out) {
  out.clear();
  Rect shown;
  if (!SectRect(&p->SrcRect, &p->PicRect, &shown) || EmptyRgn(rgn)) return;
  const double m = p->Magnification;
  const double budget = kCopyCostScreenPixels / (m * m);  // in image pixels
  // Rows a shrunk view skips cost nothing on the screen: a band reaches down
  // to the next one across them.
  const SInt32 skip = m < 1.0 ? SInt32(std::ceil(1.0 / m)) : 0;
  const SInt32 reach = 2 * margin + SInt32(std::ceil(kReachScreenPixels / m));
  struct Box {
    SInt32 left, top, right, bottom;
    double used;  // pixels of the region's runs inside
    bool grewNow;
  };
  std::vector<Box> open;
  auto close = [&](const Box& k) { out.push_back(Rect{clamp16(k.top), clamp16(k.left), clamp16(k.bottom), clamp16(k.right)}); };
  const Region& r = **rgn;
  std::vector<std::pair<SInt32, SInt32>> runs;
  for (size_t bi = 0; bi < r.bands.size(); ++bi) {
    const Region::Band& b = r.bands[bi];
    const SInt32 y0 = std::max<SInt32>(b.top, shown.top);
    SInt32 y1 = std::min<SInt32>(b.bottom, shown.bottom);
    if (y0 >= y1) continue;
    if (bi + 1 < r.bands.size() && r.bands[bi + 1].top - y1 < skip) y1 = std::min<SInt32>(r.bands[bi + 1].top, shown.bottom);
    runs.clear();
    for (UInt32 i = 0; i + 1 < b.count; i += 2) {
      const SInt32 x0 = std::max<SInt32>(r.xs[b.first + i], shown.left);
      const SInt32 x1 = std::min<SInt32>(r.xs[b.first + i + 1], shown.right);
      if (x0 >= x1) continue;
      // Spans whose margins meet are one run.
      if (!runs.empty() && x0 <= runs.back().second + 2 * margin) runs.back().second = x1;
      else runs.push_back({x0, x1});
    }
    for (Box& k : open) k.grewNow = false;
    for (const auto& [x0, x1] : runs) {
      const double runArea = double(x1 - x0) * (y1 - y0);
      Box* best = nullptr;
      double bestWaste = budget;
      for (Box& k : open) {
        // Only the rectangle the run continues: joining pieces side by side
        // would copy the rows between them for as long as both go on.
        if (x0 > k.right + reach || x1 < k.left - reach) continue;
        const double w = std::max(k.right, x1) - std::min(k.left, x0);
        const double waste = w * (y1 - k.top) - k.used - runArea;
        if (waste < bestWaste) {
          bestWaste = waste;
          best = &k;
        }
      }
      if (best) {
        best->left = std::min(best->left, x0);
        best->right = std::max(best->right, x1);
        best->bottom = y1;
        best->used += runArea;
        best->grewNow = true;
      } else {
        open.push_back(Box{x0, y0, x1, y1, runArea, true});
      }
    }
    // What the outline left behind is finished.
    for (size_t i = 0; i < open.size();) {
      if (open[i].grewNow) {
        ++i;
        continue;
      }
      close(open[i]);
      open.erase(open.begin() + ptrdiff_t(i));
    }
  }
  for (const Box& k : open) close(k);
  for (Rect& rect : out) rect = grown(rect, margin);
}

// Brings the cache up to the selection and view of p drawn with the pen;
// answers whether it was up to date already.
bool refreshOutline(const PicInfo* p, SInt16 pen) {
  OutlineCache& c = outlineCache();
  if (!c.roi) {
    c.roi = NewRgn();
    c.frame = NewRgn();
    c.sampled = NewRgn();
  }
  if (c.valid && c.info == p && c.pen == pen && c.src == p->SrcRect && c.pic == p->PicRect && c.win == p->wRect &&
      c.mag == p->Magnification && EqualRgn(c.roi, p->RoiRgn))
    return true;
  c.info = p;
  c.pen = pen;
  c.src = p->SrcRect;
  c.pic = p->PicRect;
  c.win = p->wRect;
  c.mag = p->Magnification;
  CopyRgn(p->RoiRgn, c.roi);
  visibleFrame(p, pen, c.frame);
  // Where the window reads one image row in every few, only those rows of
  // the frame can show: a pass taken out again at once draws just them.
  const SInt32 sh = SInt32(p->SrcRect.bottom) - p->SrcRect.top, dh = SInt32(p->wRect.bottom) - p->wRect.top;
  c.thinned = dh > 0 && sh > dh && !EmptyRgn(c.frame);
  if (c.thinned) {
    Rect bounds;
    GetRegionBounds(c.frame, &bounds);
    sampledRows(p, bounds, c.sampled);
    SectRgn(c.frame, c.sampled, c.sampled);
  } else {
    SetEmptyRgn(c.sampled);
  }
  c.tilesUsable = viewIsRegular(p);
  if (c.tilesUsable) {
    c.margin = SInt32(std::ceil(2.0 / p->Magnification)) + 2;
    outlineTiles(p, c.thinned ? c.sampled : c.frame, c.margin, c.tiles);
  } else {
    c.tiles.clear();
  }
  c.valid = true;
  return false;
}

// The part of the frame a pass must draw: where the window looks when the
// drawing is taken out again at once, else all of it, which stays in the image.
RgnHandle framePart(bool takenOut) {
  const OutlineCache& c = outlineCache();
  return takenOut && c.thinned ? c.sampled : c.frame;
}

void restoreRect(PicInfo* p, const Rect& r) {
  RgnHandle h = NewRgn();
  RectRgn(h, &r);
  restoreRegionPixels(p, h);
  DisposeRgn(h);
}

}  // namespace

// ---------------------------------------------------------------- regions

void Makeregion() {
  PicInfo* p = Info;
  ensureRgn(p);
  if (p->RoiType == kRoiRectangle) {
    RectRgn(p->RoiRgn, &p->RoiRect);
    return;
  }
  if (p->RoiType == kRoiOval) {
    OvalToRegion(&p->RoiRect, p->RoiRgn);
    return;
  }
  if (p->RoiType != kRoiStraightLine) {
    SetEmptyRgn(p->RoiRgn);
    return;
  }
  p->LineAngle = Getangle(p->LineX2 - p->LineX1, p->LineY1 - p->LineY2);
  const SInt32 x1 = Roundaway(p->LineX1), y1 = Roundaway(p->LineY1);
  const SInt32 x2 = Roundaway(p->LineX2), y2 = Roundaway(p->LineY2);
  Rect box;
  if (x1 == x2 && y1 == y2) {
    box = Rect{clamp16(y2), clamp16(x2), clamp16(y2 + 1), clamp16(x2 + 1)};
    RectRgn(p->RoiRgn, &box);
  } else {
    double theta = p->LineAngle / kDegreesPerRadian;
    if (p->LineAngle > 90.0 && p->LineAngle <= 270.0) theta += M_PI / 2.0;
    else theta -= M_PI / 2.0;
    const double dx = Linewidth * std::cos(theta), dy = -Linewidth * std::sin(theta);
    const SInt16 xs[4] = {clamp16(x1), clamp16(Roundaway(x1 + dx)), clamp16(Roundaway(x2 + dx)), clamp16(x2)};
    const SInt16 ys[4] = {clamp16(y1), clamp16(Roundaway(y1 + dy)), clamp16(Roundaway(y2 + dy)), clamp16(y2)};
    recordClosedOutline(p, xs, ys, 4, p->RoiRgn);
    // The band's outline bounds the selection, so that the end points lie in it.
    box = Rect{*std::min_element(ys, ys + 4), *std::min_element(xs, xs + 4), *std::max_element(ys, ys + 4),
               *std::max_element(xs, xs + 4)};
  }
  p->RoiRect = box;
  p->LineX1 -= box.left;
  p->LineX2 -= box.left;
  p->LineY1 -= box.top;
  p->LineY2 -= box.top;
}

bool Rgnnottoobig(RgnHandle r1, RgnHandle r2) {
  const SInt64 total = SInt64(GetRegionDataSize(r1)) + SInt64(GetRegionDataSize(r2));
  return total <= 268435455;
}

void Makeoutline(SInt32 kind) {
  PicInfo* p = Info;
  ensureRgn(p);
  const SInt32 n = pointCount();
  if (Selectionmode == 0) {
    recordClosedOutline(p, Xcoordinates, Ycoordinates, n, p->RoiRgn);
  } else {
    RgnHandle added = NewRgn();
    recordClosedOutline(p, Xcoordinates, Ycoordinates, n, added);
    if (Rgnnottoobig(p->RoiRgn, added)) {
      // Adding to "no selection" starts from nothing, whatever the region held.
      if (p->RoiType == kRoiNone) SetEmptyRgn(p->RoiRgn);
      if (Selectionmode == 1) UnionRgn(p->RoiRgn, added, p->RoiRgn);
      else DiffRgn(p->RoiRgn, added, p->RoiRgn);
    }
    DisposeRgn(added);
    Ncoordinates = 0;  // a combined selection has no outline
  }
  p->RoiShowing = true;
  p->RoiType = kind;
  GetRegionBounds(p->RoiRgn, &p->RoiRect);
  Updatepicwindow();
  Whattoundo = 0;
  Measuring = false;
  Makecoordinatesrelative();
}

bool Outlineholdspixels() {
  PicInfo* p = Info;
  if (p == NoInfo) return false;
  RgnHandle r = NewRgn();
  recordClosedOutline(p, Xcoordinates, Ycoordinates, pointCount(), r);
  const bool held = !EmptyRgn(r);
  DisposeRgn(r);
  return held;
}

void Convertcoordinates() {
  const PicInfo* p = Info;
  if (p->Magnification == 1.0 && p->SrcRect.top == 0 && p->SrcRect.left == 0) return;
  if (p->Magnification <= 0.0) return;
  const SInt32 n = pointCount();
  for (SInt32 i = 0; i < n; ++i) {
    double x = Xcoordinates[i] / p->Magnification, y = Ycoordinates[i] / p->Magnification;
    x = Makingloi ? std::trunc(x) : std::round(x);
    y = Makingloi ? std::trunc(y) : std::round(y);
    Xcoordinates[i] = clamp16(x + p->SrcRect.left);
    Ycoordinates[i] = clamp16(y + p->SrcRect.top);
  }
}

void Makecoordinatesrelative() {
  const PicInfo* p = Info;
  const SInt32 n = pointCount();
  for (SInt32 i = 0; i < n; ++i) {
    Xcoordinates[i] = clamp16(SInt32(Xcoordinates[i]) - p->RoiRect.left);
    Ycoordinates[i] = clamp16(SInt32(Ycoordinates[i]) - p->RoiRect.top);
  }
  Coordinateswidth = clamp16(SInt32(p->RoiRect.right) - p->RoiRect.left);
  Coordinatesheight = clamp16(SInt32(p->RoiRect.bottom) - p->RoiRect.top);
  Coordinatesroitype = p->RoiType;
}

void Makecoordinatesglobal() {
  const PicInfo* p = Info;
  const SInt32 n = pointCount();
  for (SInt32 i = 0; i < n; ++i) {
    Xcoordinates[i] = clamp16(SInt32(Xcoordinates[i]) + p->RoiRect.left);
    Ycoordinates[i] = clamp16(SInt32(Ycoordinates[i]) + p->RoiRect.top);
  }
}

bool Coordinatesavailable() {
  if (Ncoordinates <= 0) return false;
  if (Analyzingparticles) return true;
  const PicInfo* p = Info;
  return SInt32(p->RoiRect.right) - p->RoiRect.left == Coordinateswidth &&
         SInt32(p->RoiRect.bottom) - p->RoiRect.top == Coordinatesheight && p->RoiType == Coordinatesroitype;
}

// ---------------------------------------------------------------- lengths

void Getpolylinelength(bool closed, double& length, double& calibratedLength) {
  length = calibratedLength = 0.0;
  if (!Coordinatesavailable()) return;
  const SInt32 n = pointCount();
  LengthSum sum(Info);
  for (SInt32 i = 1; i < n; ++i)
    sum.add(double(Xcoordinates[i]) - Xcoordinates[i - 1], double(Ycoordinates[i]) - Ycoordinates[i - 1]);
  if (closed && n > 1) sum.add(double(Xcoordinates[0]) - Xcoordinates[n - 1], double(Ycoordinates[0]) - Ycoordinates[n - 1]);
  sum.result(length, calibratedLength);
}

void Getsmoothedlength(bool closed, double& length, double& calibratedLength) {
  length = calibratedLength = 0.0;
  if (!Coordinatesavailable()) return;
  const SInt32 n = pointCount();
  // Three-point means need three points; a shorter outline is measured as it is.
  if (n < 3) {
    Getpolylinelength(closed, length, calibratedLength);
    return;
  }
  auto at = [&](SInt32 k, double& x, double& y) {
    if (closed) {
      const SInt32 a = (k + n - 1) % n, c = (k + 1) % n;
      x = (double(Xcoordinates[a]) + Xcoordinates[k] + Xcoordinates[c]) / 3.0;
      y = (double(Ycoordinates[a]) + Ycoordinates[k] + Ycoordinates[c]) / 3.0;
    } else if (k == 0) {
      x = (2.0 * Xcoordinates[0] + Xcoordinates[1]) / 3.0;
      y = (2.0 * Ycoordinates[0] + Ycoordinates[1]) / 3.0;
    } else if (k == n - 1) {
      x = (double(Xcoordinates[n - 2]) + 2.0 * Xcoordinates[n - 1]) / 3.0;
      y = (double(Ycoordinates[n - 2]) + 2.0 * Ycoordinates[n - 1]) / 3.0;
    } else {
      x = (double(Xcoordinates[k - 1]) + Xcoordinates[k] + Xcoordinates[k + 1]) / 3.0;
      y = (double(Ycoordinates[k - 1]) + Ycoordinates[k] + Ycoordinates[k + 1]) / 3.0;
    }
  };
  LengthSum sum(Info);
  double x0, y0, px, py;
  at(0, x0, y0);
  px = x0;
  py = y0;
  for (SInt32 k = 1; k < n; ++k) {
    double x, y;
    at(k, x, y);
    sum.add(x - px, y - py);
    px = x;
    py = y;
  }
  if (closed) sum.add(x0 - px, y0 - py);
  sum.result(length, calibratedLength);
}

void Gettracedperimeter(const SInt16* xs, const SInt16* ys, SInt32 n, double& length, double& calibratedLength) {
  length = calibratedLength = 0.0;
  if (n <= 0) return;
  // 64-bit sums: a long outline overflows 16 bits.
  SInt64 sumdx = 0, sumdy = 0, corners = 0;
  bool flag = true;
  SInt32 prev = n - 1;
  for (SInt32 i = 0; i < n; ++i) {
    const SInt32 dx = std::abs(SInt32(xs[i]) - xs[prev]);
    const SInt32 dy = std::abs(SInt32(ys[i]) - ys[prev]);
    sumdx += dx;
    sumdy += dy;
    if (dx + dy > 1 || !flag) {
      flag = true;
      ++corners;
    } else {
      flag = false;
    }
    prev = i;
  }
  length = double(sumdx + sumdy) - double(corners) * (2.0 - std::sqrt(2.0));
  const PicInfo* p = Info;
  if (p->SpatiallyCalibrated && p->XScale != 0.0 && p->YScale != 0.0) {
    const double ix = 1.0 / p->XScale, iy = 1.0 / p->YScale;
    calibratedLength = double(sumdx) * ix + double(sumdy) * iy - double(corners) * (ix + iy - std::sqrt(ix * ix + iy * iy));
  } else {
    calibratedLength = length;
  }
}

void Gettracedperimeter(double& length, double& calibratedLength) {
  Gettracedperimeter(Xcoordinates, Ycoordinates, pointCount(), length, calibratedLength);
}

void Getlengthorperimeter(double& length, double& calibratedLength) {
  length = calibratedLength = 0.0;
  const PicInfo* p = Info;
  switch (p->RoiType) {
    case kRoiStraightLine: {
      LengthSum sum(p);
      sum.add(p->LineX2 - p->LineX1, p->LineY2 - p->LineY1);
      sum.result(length, calibratedLength);
      break;
    }
    case kRoiPolygon: Getpolylinelength(true, length, calibratedLength); break;
    case kRoiSegmentedLine: Getpolylinelength(false, length, calibratedLength); break;
    case kRoiFreehand: Getsmoothedlength(true, length, calibratedLength); break;
    case kRoiFreeLine: Getsmoothedlength(false, length, calibratedLength); break;
    case kRoiTraced: Gettracedperimeter(length, calibratedLength); break;
    default: break;
  }
}

// ---------------------------------------------------------------- showing and keeping

Ptr Undoroiforpass() {
  const PicInfo* p = Info;
  return p != NoInfo && p->PixelBase && Undoroibuf && p->ImageSize > 0 && p->ImageSize <= Undoroibufsize && !OpPending
             ? Undoroibuf
             : nullptr;
}

void Setupundoroi(bool copiedinpass) {
  Whattoundo = 0;
  PicInfo* p = Info;
  if (p != NoInfo && p->PixelBase && Undoroibuf && p->ImageSize > 0 && p->ImageSize <= Undoroibufsize) {
    if (OpPending) {
      Dooperation(Currentop);
      OpPending = false;
    }
    if (!copiedinpass) Copyforundo(Undoroibuf, p->PixelBase, size_t(p->ImageSize));
    Noteundoroicopy();
    Currentundosize = p->ImageSize;
    Redoselection = false;
  } else {
    Currentundosize = 0;
  }
}

namespace {
// Whose pixels Undoroibuf holds; 0 for nobody's.
SInt32 roiCopyPicID = 0;
SInt32 roiCopySlice = 0;
SInt32 roiCopyBytes = 0;
// Set while the ROI copy is still to be taken from Undobuf.
Ptr owedFrom = nullptr;
Ptr owedInto = nullptr;
}  // namespace

void Noteundoroicopy() {
  const PicInfo* p = Info;
  roiCopyPicID = p == NoInfo ? 0 : p->PicID;
  roiCopySlice = Currentsliceforundo();
  roiCopyBytes = p == NoInfo ? 0 : p->ImageSize;
  owedFrom = owedInto = nullptr;
}

void Noteundoroifromundobuf() {
  Noteundoroicopy();
  if (Undobuf && Undoroibuf && roiCopyBytes > 0 && roiCopyBytes <= Undoroibufsize) {
    owedFrom = Undobuf;
    owedInto = Undoroibuf;
  }
}

void Settleundoroicopy() {
  // The copy stays where it was saved while the undo ring moves on; the
  // buffers themselves may have been replaced since.
  const bool inRing = owedFrom == Undobuf ||
                      (Multiundobuf && Undobufsize > 0 && owedFrom >= Multiundobuf &&
                       owedFrom + roiCopyBytes <= Multiundobuf + SInt64(Undoringslots) * Undobufsize);
  if (owedFrom && inRing && owedInto == Undoroibuf && roiCopyBytes <= Undoroibufsize)
    std::memcpy(Undoroibuf, owedFrom, size_t(roiCopyBytes));
  owedFrom = owedInto = nullptr;
}

void Forgetundoroicopy() {
  roiCopyPicID = roiCopySlice = roiCopyBytes = 0;
  owedFrom = owedInto = nullptr;
}

bool Undoroiholdsimage() {
  const PicInfo* p = Info;
  return Undoroibuf && p != NoInfo && p->PicID != 0 && p->ImageSize > 0 && p->ImageSize <= Undoroibufsize &&
         roiCopyPicID == p->PicID && roiCopySlice == Currentsliceforundo() && roiCopyBytes == p->ImageSize;
}

void Showroi() {
  if (Info->RoiType == kRoiNone) return;
  Setupundoroi();
  Info->RoiShowing = true;
}

// The fields that make up a selection, from one record to another (the
// image and the template that keeps the selection for Restore).
static void copySelectionFields(const PicInfo& from, PicInfo& to) {
  to.RoiType = from.RoiType;
  to.RoiRect = from.RoiRect;
  ensureRgn(&to);
  if (from.RoiRgn) CopyRgn(from.RoiRgn, to.RoiRgn);
  else SetEmptyRgn(to.RoiRgn);
  to.LineX1 = from.LineX1;
  to.LineY1 = from.LineY1;
  to.LineX2 = from.LineX2;
  to.LineY2 = from.LineY2;
  to.LineAngle = from.LineAngle;
  std::copy(std::begin(from.GridX), std::end(from.GridX), to.GridX);
  std::copy(std::begin(from.GridY), std::end(from.GridY), to.GridY);
  to.GridCellsX = from.GridCellsX;
  to.GridCellsY = from.GridCellsY;
}

void Saveroi() {
  const PicInfo* p = Info;
  PicInfo* k = NoInfo;
  if (p->RoiType == kRoiNone || p == k) return;
  copySelectionFields(*p, *k);
  const SInt32 n = pointCount();
  std::copy(Xcoordinates, Xcoordinates + n, Savexcoords);
  std::copy(Ycoordinates, Ycoordinates + n, Saveycoords);
  Savencoords = n;
}

Heldselection::Heldselection() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->RoiShowing || p->RoiType == kRoiNone) return;
  from_ = p;
  kept_ = new PicInfo;
  copySelectionFields(*p, *kept_);
  const SInt32 n = pointCount();
  x_.assign(Xcoordinates, Xcoordinates + n);
  y_.assign(Ycoordinates, Ycoordinates + n);
}

Heldselection::~Heldselection() {
  if (!kept_) return;
  if (kept_->RoiRgn) DisposeRgn(kept_->RoiRgn);
  delete kept_;
}

void Heldselection::Giveback() {
  PicInfo* p = Info;
  if (!kept_ || p != from_ || p == NoInfo) return;
  copySelectionFields(*kept_, *p);
  const SInt32 n = std::min<SInt32>(SInt32(x_.size()), Maxcoordinates);
  std::copy(x_.begin(), x_.begin() + n, Xcoordinates);
  std::copy(y_.begin(), y_.begin() + n, Ycoordinates);
  Ncoordinates = n;
  p->RoiShowing = true;
  Setupundoroi();
  Roiupdatetime = 0;
}

void Killroi() {
  PicInfo* p = Info;
  // The template holds the kept selection: there is nothing to remove there.
  if (p == NoInfo) return;
  if (p->RoiShowing) {
    if (OpPending) {
      OpPending = false;
      Dooperation(Currentop);
    }
    Saveroi();
    p->RoiShowing = false;
    Updatescreen(grown(p->RoiRect, p->RoiType == kRoiStraightLine ? 7 : 0));
  }
  p->RoiType = kRoiNone;
  Roiupdatetime = 0;
}

void Endmadeselection(const Rect& redrawn) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  // What Setuproirect leaves, less its copy.
  if (p->PixelBase && Undoroibuf && p->ImageSize > 0 && p->ImageSize <= Undoroibufsize) {
    if (OpPending) {
      Dooperation(Currentop);
      OpPending = false;
    }
    Forgetundoroicopy();
    Currentundosize = p->ImageSize;
    Redoselection = false;
  } else {
    Currentundosize = 0;
  }
  UndoFromClip = false;
  // What Killroi does to a shown selection, less the redraw already made.
  Saveroi();
  p->RoiShowing = false;
  const Rect g = grown(p->RoiRect, p->RoiType == kRoiStraightLine ? 7 : 0);
  const bool covered = g.left >= redrawn.left && g.top >= redrawn.top && g.right <= redrawn.right &&
                       g.bottom <= redrawn.bottom;
  if (!covered) Updatescreen(g);
  p->RoiType = kRoiNone;
  Roiupdatetime = 0;
}

void Restoreroi() {
  PicInfo* p = Info;
  const PicInfo* k = NoInfo;
  if (p == NoInfo || k->RoiType == kRoiNone) return;
  Setupundoroi();
  if (p->RoiShowing) Updatescreen(grown(p->RoiRect, p->RoiType == kRoiStraightLine ? 7 : 0));
  copySelectionFields(*k, *p);
  const SInt32 n = std::clamp<SInt32>(Savencoords, 0, Maxcoordinates);
  std::copy(Savexcoords, Savexcoords + n, Xcoordinates);
  std::copy(Saveycoords, Saveycoords + n, Ycoordinates);
  Ncoordinates = n;
  Coordinateswidth = clamp16(SInt32(p->RoiRect.right) - p->RoiRect.left);
  Coordinatesheight = clamp16(SInt32(p->RoiRect.bottom) - p->RoiRect.top);
  Coordinatesroitype = p->RoiType;
  p->RoiShowing = true;
  Measuring = false;
}

void Invertroi() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  ensureRgn(p);
  RgnHandle all = NewRgn();
  RectRgn(all, &p->PicRect);
  DiffRgn(all, p->RoiRgn, p->RoiRgn);
  DisposeRgn(all);
  p->RoiType = kRoiFreehand;
  p->RoiRect = p->PicRect;
  // The points stay, but they no longer outline this selection.
  Coordinatesroitype = kRoiNone;
  Whattoundo = 0;
  Updatepicwindow();
}

// ---------------------------------------------------------------- the animated outline

SInt16 Outlinepensize(double m) {
  if (!(m > 0.0 && m < 1.0)) return 1;
  return clamp16(Roundaway(1.0 / m + 1.5));
}

void Drawroi() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->OffscreenPort || p->RoiType == kRoiNone) return;
  const UInt32 start = TickCount();
  // The outline goes into the pixels only when it can be taken out again:
  // without a clean copy of this image one is made now, before anything is
  // drawn (a pending operation's own copy was made when it began).
  if (!Undoroiholdsimage() && !OpPending && p->PixelBase && Undoroibuf && p->ImageSize > 0 &&
      p->ImageSize <= Undoroibufsize) {
    Copyforundo(Undoroibuf, p->PixelBase, size_t(p->ImageSize));
    Noteundoroicopy();
  }
  if (OpPending) Dooperation(Currentop);
  ensureRgn(p);
  const bool isLine = p->RoiType == kRoiStraightLine;
  const OutlineCache& cache = outlineCache();
  {
    ImagePort port(p);
    PenNormal();
    const SInt16 pen = p->ScaleToFitWindow ? Outlinepensize(p->Magnification) : SInt16(1);
    if (pen != 1) PenSize(pen, pen);
    const bool takenOut = Undoroiholdsimage();
    if (p->ImageSize > Undobufsize || !takenOut) {
      // Too large to draw into and take out again: the outline is XORed on
      // and off, which leaves the pixels as they were.
      const bool known = refreshOutline(p, p->Magnification < 1.0 ? 2 : 1);
      RgnHandle frame = framePart(true);
      Patindex = SInt16((Patindex + 1) % 8);
      PenPat(&Antpattern[Patindex]);
      PenMode(patXor);
      PaintRgn(frame);
      if (known && cache.tilesUsable && Mousestate != 2) {
        for (const Rect& r : cache.tiles) Updatescreen(r);
      } else {
        Updatescreen(updateArea(p));
      }
      PaintRgn(frame);
      PenNormal();
    } else {
      const bool drawInImage = !(Mousestate == 2 && OpPending);
      // A pending operation drawn for display, or grid lines, may touch any
      // pixel of the selection's rows: those passes update and restore it all.
      const bool wholeRows = OpPending || (drawInImage && p->RoiType == kRoiGrid);
      const bool known = drawInImage && refreshOutline(p, pen);
      Rect handles[3];
      SInt32 nhandles = 0;
      RgnHandle frame = nullptr;
      if (drawInImage) {
        PmForeColor(255);
        PmBackColor(0);
        const Rect& r = p->RoiRect;
        if (p->RoiType == kRoiRectangle && r.right - r.left > 14 && r.bottom - r.top > 14) {
          handles[0] = Rect{SInt16(r.bottom - 7), SInt16(r.right - 7), r.bottom, r.right};
          nhandles = 1;
          PmForeColor(0);
          PaintRect(&handles[0]);
          PmForeColor(255);
          FrameRect(&handles[0]);
        } else if (isLine && p->Magnification <= 2.0) {
          nhandles = getLineHandles(p, handles);
          PmForeColor(0);
          for (SInt32 i = 0; i < nhandles; ++i) PaintRect(&handles[i]);
          PmForeColor(255);
          for (SInt32 i = 0; i < nhandles; ++i) FrameRect(&handles[i]);
        } else if (p->RoiType == kRoiGrid) {
          Patindex = SInt16((Patindex + 1) % 8);
          PenPat(&Antpattern[Patindex]);
          Drawgridlines();
        }
        Patindex = SInt16((Patindex + 1) % 8);
        PenPat(&Antpattern[Patindex]);
        frame = framePart(takenOut && !wholeRows);
        PaintRgn(frame);
        PenNormal();
        PmForeColor(ForegroundIndex);
        PmBackColor(BackgroundIndex);
      }
      // Once the outline is known and nothing else changes, only the screen
      // tiles it crosses change; the first pass after a change updates the
      // whole area as a change of selection or view needs.
      if (known && cache.tilesUsable && !wholeRows && Mousestate != 2) {
        for (const Rect& r : cache.tiles) Updatescreen(r);
        for (SInt32 i = 0; i < nhandles; ++i) Updatescreen(grown(handles[i], cache.margin));
      } else {
        Updatescreen(grown(updateArea(p), isLine ? 14 : 2));
      }
      RoiNudged = false;
      if (takenOut && !Leaveoutlineinimage) {
        if (wholeRows) {
          const SInt32 extra = isLine ? 7 : 0;
          restoreRows(p, SInt32(p->RoiRect.top) - extra, SInt32(p->RoiRect.bottom) + extra);
        } else if (frame) {
          restoreRegionPixels(p, frame);
          for (SInt32 i = 0; i < nhandles; ++i) restoreRect(p, handles[i]);
        }
      }
    }
  }
  if (p->ImageSize > Undobufsize) RoiNudged = false;
  lastOutlineImage = p;
  lastOutlineRect = p->RoiRect;
  Roiupdatetime = SInt32(TickCount() - start);
}

// ---------------------------------------------------------------- ready-made selections

void Selectall(bool show) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  Killroi();
  p->RoiType = kRoiRectangle;
  p->RoiRect = p->PicRect;
  Makeregion();
  if (show) {
    Setupundoroi();
    p->RoiShowing = true;
    if (!Macro && !Doingmca) {
      Previoustool = Currenttool;
      Currenttool = 1;
      Isselectiontool = true;
      if (Toolwindow) {
        Rect cells;
        GetPortBounds(GetWindowPort(Toolwindow), &cells);
        InvalWindowRect(Toolwindow, &cells);
      }
    }
  }
  Isinsertionpoint = false;
  Measuring = false;
}

void Selectsquare(SInt16 side) {
  if (Isnotimage()) return;
  PicInfo* p = Info;
  if (side < 1 || side > p->ImageWidth || side > p->ImageHeight) return;
  Killroi();
  p->RoiType = kRoiRectangle;
  const SInt32 left = (p->ImageWidth - side) / 2, top = (p->ImageHeight - side) / 2;
  p->RoiRect = Rect{clamp16(top), clamp16(left), clamp16(top + side), clamp16(left + side)};
  Makeregion();
  Showroi();
}

namespace {
// The power of two near n, a little generous so that 511 gives 512.
SInt32 powerOfTwoFor(SInt32 n) {
  if (n < 1) return 0;
  return Roundaway(std::pow(2.0, std::trunc(1.0005 * std::log(double(n)) / std::log(2.0))));
}
}  // namespace

void Selectbiggestsquare() {
  if (Isnotimage()) return;
  PicInfo* p = Info;
  // The largest power of two that fits: a square any bigger would stick out
  // of the image, and the transforms refuse it.
  const SInt32 n = std::min(p->ImageWidth, p->ImageHeight);
  SInt32 side = n >= 1 ? 1 : 0;
  while (side > 0 && side <= n / 2) side *= 2;
  if (side < 16) {
    Beep();
    return;
  }
  Killroi();
  p->RoiType = kRoiRectangle;
  const SInt32 left = (p->ImageWidth - side) / 2, top = (p->ImageHeight - side) / 2;
  p->RoiRect = Rect{clamp16(top), clamp16(left), clamp16(top + side), clamp16(left + side)};
  Makeregion();
  Showroi();
}

void Selectlongestline() {
  if (Isnotimage()) return;
  PicInfo* p = Info;
  p->RoiShowing = false;
  Updatescreen(p->PicRect);
  // The line runs across the width: a tall image must not give a line longer than that.
  SInt32 len = powerOfTwoFor(p->ImageHeight);
  while (len > p->ImageWidth && len > 16) len /= 2;
  if (len <= 16 || len > p->ImageWidth) {
    Beep();
    return;
  }
  p->RoiType = kRoiStraightLine;
  Loitype = 0;
  p->LineX1 = double((p->ImageWidth - len) / 2);
  p->LineX2 = double(p->ImageWidth) - p->LineX1;
  p->LineY1 = p->LineY2 = double(p->ImageHeight / 2);
  Makeregion();
  Showroi();
}

// ---------------------------------------------------------------- geometry

double Getangle(double dx, double dy) {
  if (dx == 0.0) return dy >= 0.0 ? 90.0 : 270.0;
  const double a = std::atan(dy / dx) * kDegreesPerRadian;
  if (dx > 0.0 && dy >= 0.0) return a;
  if (dx < 0.0) return a + 180.0;
  return a + 360.0;
}

single Distfromcentre(double x, double y) {
  const double dx = x - Info->ImageWidth / 2, dy = y - Info->ImageHeight / 2;
  return single(std::sqrt(dx * dx + dy * dy));
}

bool Pointsclose(Point p, Point q, SInt16 tolerance) {
  return std::abs(SInt32(p.h) - q.h) <= tolerance && std::abs(SInt32(p.v) - q.v) <= tolerance;
}

SInt16 Hreflect(double x) { return clamp16(Info->ImageWidth - Roundaway(x) + 1); }
SInt16 Vreflect(double y) { return clamp16(Info->ImageHeight - Roundaway(y) + 1); }

// ---------------------------------------------------------------- display precision

SInt16 Setprecision(double x) {
  const double a = x == 0.0 ? 1e-6 : std::fabs(x);
  const double l = std::log10(a);
  if (!std::isfinite(l) || l >= 0.0) return 0;
  return clamp16(std::trunc(1.0 - l));
}

SInt16 Setprecfromrange(double range) {
  if (range == 0.0 || !std::isfinite(range)) return 0;
  const double l = std::log10(std::fabs(range));
  if (l >= 3.0) return 0;
  return SInt16(std::min(std::trunc(3.5 - l), 4.0));
}

void Changedisplayprecision() {
  if (Fixedprec) {
    Precy = Precz = Precx;
    return;
  }
  const PicInfo* p = Info;
  double extent = 0.0;
  if (p->isFFT) {
    if (p->ScanSizeX != 0.0f) extent = double(p->ScanPoints) / p->ScanSizeX;
  } else if (p->SpatiallyCalibrated && p->XScale != 0.0) {
    extent = std::fabs(p->ImageWidth / p->XScale);
  }
  Precx = Setprecfromrange(extent);
  const SInt16 c = p->ImageClass;
  Precy = ((c >= 11 && c <= 15) || c == 21 || c == 23) ? p->PlotPrecision[1] : Precx;
  Precz = p->DensityFunction == 10 ? 0 : Setprecfromrange(std::fabs(p->Coefficients[1] * 512.0));
}

void Offsetgridroi(SInt16 dx, SInt16 dy) {
  PicInfo* p = Info;
  for (int k = 0; k < 4; ++k) {
    p->GridX[k] += dx;
    p->GridY[k] += dy;
  }
}

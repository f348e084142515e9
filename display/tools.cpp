/*
 * Carries out mouse work in image windows: rubber bands, selections, painting, filling, text and
 * the choice of tool. Doimageclick receives a click in screen coordinates, converts it to window
 * coordinates, settles which tool applies and hands over to one routine for that tool. Those
 * routines track the mouse until the gesture ends, working in window coordinates and converting to
 * image coordinates when pixels or selections are made. They share Info, Currenttool, the undo
 * state and the outline arrays with their Ncoordinates. Drawing goes to the current port, so a
 * routine that sets the image's port puts the caller's back.
 */
#include "display/tools.h"
#include "display/zoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lutwindow.h"
#include "display/painting.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/titles.h"
#include "display/undo.h"
#include "measure/outlines.h"
#include "measure/pointtools.h"
#include "measure/profiles.h"
#include "measure/selection_services.h"
#include "measure/readouts.h"
#include "base/resultrecords.h"
#include "base/numbers.h"
#include "plots/drawobject.h"
#include "plots/spectroscopy.h"
#include "shell/shell.h"
#include "display/stackservices.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "base/textwindowindex.h"
#include "text/help.h"
#include "polarisation/kestra.h"
#include "polarisation/selreadout.h"

namespace {

// Point and Rect hold 16-bit values; a plain cast of a larger number would wrap round to the
// opposite side.
SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32767, 32767)); }

// Zero counts as positive, so that a drag with no movement along one axis still has a direction.
SInt16 sign(SInt32 v) { return v < 0 ? -1 : 1; }

// The side or length the Tab key snaps to: a power of two, at least 32.
SInt32 snapToPowerOfTwo(double m) {
  // Caught first, because the logarithm of a zero length is not finite.
  if (m < 1) return 32;
  // The exponent is cut down, not rounded: 100 gives 64. The factor 1.0005 lets a length a hair
  // under a power of two reach it, so 255.5 gives 256 while 255 still gives 128.
  return std::max<SInt32>(32, Roundaway(std::pow(2.0, std::trunc(1.0005 * std::log2(m)))));
}

// Window to image coordinates without truncation, rounded.
Point roundedImagePoint(Point w) {
  const PicInfo* p = Info;
  const double m = p->Magnification > 0 ? p->Magnification : 1.0;
  // At magnification 4 with SrcRect.left 10, a window h of 7 lies at 11.75 and becomes 12;
  // truncation would give 11 and pull the edge of a selection inwards.
  return Point{clamp16(Roundaway(p->SrcRect.top + w.v / m)), clamp16(Roundaway(p->SrcRect.left + w.h / m))};
}

// Relies on the caller's patXor pen: a second call with the same ends and the same Patindex takes
// the band away again.
void drawBand(SInt16 kind, Point a, Point b) {
  if (kind == kBandLine) {
    PenPat(&qd.black);
    MoveTo(a.h, a.v);
    LineTo(b.h, b.v);
    return;
  }
  PenPat(&Antpattern[Patindex]);
  Rect r;
  Pt2Rect(a, b, &r);
  if (kind == kBandOval) FrameOval(&r);
  else FrameRect(&r);
}

// A window point mirrored through the image centre, across and/or down.
Point mirrored(Point w, bool across, bool down) {
  // The point goes through image coordinates only to be reflected. An axis that is not mirrored
  // keeps its window value, so it does not jump to a pixel boundary in a magnified window.
  Point q = w;
  Screentooffscreen(q);
  if (across) q.h = Hreflect(q.h);
  if (down) q.v = Vreflect(q.v);
  Offscreentoscreen(q);
  return Point{down ? q.v : w.v, across ? q.h : w.h};
}

// The constraint keys as one pass of the rubber band reads them.
struct BandKeys {
  bool c = false, shift = false, tab = false;
};
// One look at the key map for all three, as a person holds them at one moment.
BandKeys readBandKeys() {
  KeyMap k;
  GetKeys(k);
  // The key map holds one bit a key, eight keys to a byte: code 56 (Shift) is bit 0 of byte 7.
  auto down = [&k](UInt8 code) { return ((k.bytes[code >> 3] >> (code & 7)) & 1) != 0; };
  return BandKeys{down(kVK_ANSI_C), down(kVK_Shift), down(kVK_Tab)};
}

// The band's two ends after the constraint keys.
void constrain(SInt16 kind, Point& start, Point& pt, Point centre, Point origin, const BandKeys& keys) {
  const PicInfo* p = Info;
  // Start is put back on every pass, because the keys of the pass before may have moved it and may
  // since have been released.
  start = origin;
  // The band grows evenly from the image centre, by the smaller distance. With the centre at 100,
  // 100 and the mouse at h 130, v 120, r is 20 and the band runs from 80 to 120 both ways.
  if (keys.c && !p->isFFT) {
    const SInt32 r = std::min(std::abs(pt.h - centre.h), std::abs(pt.v - centre.v));
    start = Point{clamp16(centre.v - r), clamp16(centre.h - r)};
    pt = Point{clamp16(centre.v + r), clamp16(centre.h + r)};
  }
  if (p->isFFT) {
    if (kind != kBandLine && FFTandSKD) {
      // Centred on the image centre, square, keeping the drag's direction.
      const SInt32 ex = pt.h - centre.h, ey = pt.v - centre.v;
      const SInt32 r = std::min(std::abs(ex), std::abs(ey));
      pt = Point{clamp16(centre.v + sign(ey) * r), clamp16(centre.h + sign(ex) * r)};
      start = Point{clamp16(centre.v - sign(ey) * r), clamp16(centre.h - sign(ex) * r)};
      return;
    }
    if (kind == kBandLine) {
      // A line symmetric about the centre: its start mirrors the mouse.
      if (!FFTandSKD) {
        Lineinfft = 3;
        start = mirrored(pt, true, true);
        return;
      }
      // The axis is settled by the first movement away from the centre and then kept while Shift
      // stays down, so the line does not flip between axes during the drag. Letting Shift go sets
      // 3, after which the next press chooses afresh. An equal distance both ways gives 2, the
      // vertical.
      if (Lineinfft != 1 && Lineinfft != 2 && (pt.h != centre.h || pt.v != centre.v))
        Lineinfft = std::abs(pt.v - centre.v) >= std::abs(pt.h - centre.h) ? 2 : 1;
      if (Lineinfft == 1) {
        // The mouse is held on the centre row and the other end is its reflection, so the line
        // passes through the centre whatever the drag's length.
        pt.v = centre.v;
        start = mirrored(pt, true, false);
      } else if (Lineinfft == 2) {
        pt.h = centre.h;
        start = mirrored(pt, false, true);
      }
      return;
    }
  }
  const SInt32 dx = pt.h - start.h, dy = pt.v - start.v;
  if (keys.shift) {
    if (kind == kBandLine) {
      if (std::abs(dy) >= std::abs(dx)) pt.h = start.h;
      else pt.v = start.v;
    } else {
      // A square of the smaller side in the direction of the drag: 50 to the right and 30 up ends
      // at 30 right and 30 up.
      const SInt32 m = std::min(std::abs(dx), std::abs(dy));
      pt = Point{clamp16(start.v + sign(dy) * m), clamp16(start.h + sign(dx) * m)};
    }
  }
  if (keys.tab && !p->isFFT) {
    if (kind == kBandLine) {
      const double len = std::hypot(double(dx), double(dy));
      if (len > 0) {
        const double a = std::atan2(double(pt.v - start.v), double(pt.h - start.h));
        // The length snaps while the angle stays as drawn. A line of no length is left alone,
        // having no angle to keep.
        const SInt32 l = snapToPowerOfTwo(len);
        pt = Point{clamp16(start.v + Roundaway(l * std::sin(a))), clamp16(start.h + Roundaway(l * std::cos(a)))};
      }
    } else {
      const SInt32 s = snapToPowerOfTwo(std::min(std::abs(dx), std::abs(dy)));
      pt = Point{clamp16(start.v + s), clamp16(start.h + s)};
    }
  }
}

void setPortOfImage() {
  if (Info != NoInfo && Info->Wptr) SetPort(GetWindowPort(Info->Wptr));
}

// The Info window's read-out of the band between its two ends (window points).
void showBand(SInt16 kind, Point a, Point b) {
  const PicInfo* p = Info;
  // Both ends are converted before they are subtracted, so the read-out counts image pixels and
  // not window pixels when the window is magnified.
  Point ia = a, ib = b;
  Screentooffscreen(ia);
  Screentooffscreen(ib);
  const SInt32 dx = ib.h - ia.h, dy = ib.v - ia.v;
  if (kind == kBandLine) {
    Showdxdy(std::abs(dx), std::abs(dy));
  } else if (FFTandSKD) {
    Drawlabels(kind == kBandOval ? "Rad:" : "Siz:", "    ", "Frq:");
    Showfftvalues(ib.h, 0, 0);
  } else if (p->LatLongValid) {
    Showlatlongcoords(dx, dy, -1, false);
  } else {
    Show3values(dx, dy, -1);
  }
}

}  // namespace

// ---------------------------------------------------------------- rubber band

void Doobject(SInt16 kind, Point start) {
  // Follows the drag with a rubber band and, at the release, turns its two ends into a result by
  // kind and Currenttool: line coordinates in the image record for the line selection and profile
  // tools, a region through Makeshaperoi for rectangles and ovals, and a drawn line for the rest.
  // Bandstart and Bandend keep the final ends in window coordinates.
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  GrafPtr savePort;
  GetPort(&savePort);
  setPortOfImage();
  if (kind == kBandLine) Drawlabels(" dX:", " dY:", "Len:");
  else if (p->LatLongValid) Drawlabels("dLg:", "dLt:", "");
  else Drawlabels(" Wd:", " Ht:", "");
  PenNormal();
  PenSize(1, 1);
  // XOR drawing lets the band be taken away by drawing it a second time, without restoring the
  // image beneath.
  PenMode(patXor);
  Lineinfft = 0;
  Point centre{SInt16(p->ImageHeight / 2), SInt16(p->ImageWidth / 2)};
  // The image centre is turned into a window point, since constrain compares it with the mouse.
  Offscreentoscreen(centre);
  Wait(10);
  Point a = start, b = start;
  BandKeys keys;
  while (StillDown()) {
    Point pt;
    GetMouse(&pt);
    pt.h = std::clamp<SInt16>(pt.h, 0, p->wRect.right);
    pt.v = std::clamp<SInt16>(pt.v, 0, p->wRect.bottom);
    keys = readBandKeys();
    FFTandSKD = p->isFFT && keys.shift;
    constrain(kind, a, pt, centre, start, keys);
    b = pt;
    drawBand(kind, a, b);
    QDFlushPortBuffer(GetWindowPort(p->Wptr), nullptr);
    if (G4) Wait(1);
    showBand(kind, a, b);
    // Takes the band away before the next pass. Patindex may only advance after this, or the
    // erasing pass would use another pattern and leave traces behind.
    drawBand(kind, a, b);
    Patindex = SInt16((Patindex + 1) % 8);
    Suppressbeachball();
  }
  {
    // The release point ends the band, even when it came with the release,
    // under the keys held in the last pass.
    Point pt;
    GetMouse(&pt);
    pt.h = std::clamp<SInt16>(pt.h, 0, p->wRect.right);
    pt.v = std::clamp<SInt16>(pt.v, 0, p->wRect.bottom);
    constrain(kind, a, pt, centre, start, keys);
    b = pt;
  }
  // A line through the centre is given a fixed direction, left to right or top to bottom,
  // whichever way it was dragged.
  if (kind == kBandLine && ((Lineinfft == 1 && b.h < a.h) || (Lineinfft == 2 && b.v < a.v))) std::swap(a, b);
  Bandstart = a;
  Bandend = b;
  {
    Point s = a;
    Screentooffscreen(s);
    Fixedlen = Distfromcentre(s.h, s.v);
  }
  PenNormal();
  if (kind == kBandLine && (Currenttool == kLineSelectTool || Currenttool == kProfileTool)) {
    PenMode(patXor);
    drawBand(kind, a, b);  // stays until the selection is drawn
    PenNormal();
    Point s = a, e = b;
    Screentooffscreen(s);
    Screentooffscreen(e);
    // The last valid coordinate is n - 1, so in an image 640 wide a line ends at 639 at most. The
    // inner max keeps the upper limit from falling below 0, which std::clamp does not allow.
    auto limit = [](SInt32 v, SInt32 n) { return double(std::clamp<SInt32>(v, 0, std::max<SInt32>(n - 1, 0))); };
    p->LineX1 = limit(s.h, p->ImageWidth);
    p->LineY1 = limit(s.v, p->ImageHeight);
    p->LineX2 = limit(e.h, p->ImageWidth);
    p->LineY2 = limit(e.v, p->ImageHeight);
  } else if (kind == kBandRect || kind == kBandOval) {
    Makeshaperoi(kind, a, b);
  } else {
    Drawobject(kDrawLine, a, b);
  }
  SetPort(savePort);
}

// The window points and the image coordinates are two records of one line, so they are swapped
// together.
void Swaplineends() {
  std::swap(Bandstart, Bandend);
  PicInfo* p = Info;
  std::swap(p->LineX1, p->LineX2);
  std::swap(p->LineY1, p->LineY2);
}

// Turns two window points into a rectangular or oval region, which replaces the selection in
// Selectionmode 0, is added to it in mode 1 and is taken out of it in any other mode.
void Makeshaperoi(SInt16 kind, Point a, Point b) {
  PicInfo* p = Info;
  Whattoundo = 0;
  p->RoiShowing = false;
  Roiupdatetime = 0;
  // A band without width or height encloses nothing. RoiShowing is already false by now, so a mere
  // click leaves no selection showing.
  if (a.h == b.h || a.v == b.v) return;
  Rect r;
  Pt2Rect(a, b, &r);
  const Point tl = roundedImagePoint(Point{r.top, r.left});
  const Point br = roundedImagePoint(Point{r.bottom, r.right});
  r = Rect{tl.v, tl.h, br.v, br.h};
  p->RoiShowing = true;
  if (!p->RoiRgn) p->RoiRgn = NewRgn();
  RgnHandle shape = NewRgn();
  if (kind == kBandOval) OvalToRegion(&r, shape);
  else RectRgn(shape, &r);
  if (Selectionmode == 0) {
    CopyRgn(shape, p->RoiRgn);
    p->RoiType = kind == kBandOval ? kRoiOval : kRoiRectangle;
  } else {
    if (Rgnnottoobig(p->RoiRgn, shape)) {
      // With no selection the region may still hold an earlier outline, which must not be mixed
      // into the new one.
      if (p->RoiType == kRoiNone) SetEmptyRgn(p->RoiRgn);
      if (Selectionmode == 1) {
        UnionRgn(p->RoiRgn, shape, p->RoiRgn);
      } else {
        DiffRgn(p->RoiRgn, shape, p->RoiRgn);
        Updatepicwindow();
      }
    }
    // A QuickDraw region of 10 bytes is just its size and bounding box, and so a rectangle. An
    // empty region has that size too, hence the second test. Any other result counts as a freehand
    // outline.
    p->RoiType = ((**p->RoiRgn).rgnSize == 10 && !EmptyRgn(p->RoiRgn)) ? kRoiRectangle : kRoiFreehand;
    Ncoordinates = 0;
  }
  DisposeRgn(shape);
  // Read from the region and not from r, because after adding or subtracting the bounds can differ
  // from the new shape's.
  p->RoiRect = (**p->RoiRgn).rgnBBox;
  Measuring = false;
}

// ---------------------------------------------------------------- spray can

void Spraydots(SInt16 x, SInt16 y) {
  const SInt32 d = std::max<SInt32>(SprayCanDiameter, 1);
  // A quarter of the diameter, but at least 15 dots: a diameter of 40 gives 15 and one of 100
  // gives 25.
  const SInt32 n = d / 4 > 14 ? d / 4 : 15;
  for (SInt32 set = 0; set < n;) {
    SInt32 dx = SInt32(Random()) % d, dy = SInt32(Random()) % d;
    // Random gives negative numbers too, and the remainder keeps their sign. Adding d brings the
    // offset into 0 to d - 1 before it is centred on the mouse.
    if (dx < 0) dx += d;
    if (dy < 0) dy += d;
    dx -= Spraycanradius;
    dy -= Spraycanradius;
    // Offsets in the corners of the square are thrown away without being counted, so each burst
    // sets n dots inside the circle. Two of them may fall on the same pixel.
    if (dx * dx + dy * dy <= Spraycanradius2) {
      Putpixel(x + dx, y + dy, ForegroundIndex);
      ++set;
    }
  }
}

void Dospraycan() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  GrafPtr savePort;
  GetPort(&savePort);
  setPortOfImage();
  p->Changes = true;
  // One less than the present tick, so that the first burst comes at once and a quick click sprays
  // too.
  UInt32 last = TickCount() - 1;
  while (StillDown()) {
    Point pt;
    GetMouse(&pt);
    if (TickCount() == last) continue;  // one burst a tick
    last = TickCount();
    Screentooffscreen(pt);
    Spraydots(pt.h, pt.v);
    const SInt16 r = Spraycanradius;
    // Only the square the burst can reach is redrawn, which keeps the spray quick on a large
    // image.
    Updatescreen(Rect{clamp16(pt.v - r), clamp16(pt.h - r), clamp16(pt.v + r), clamp16(pt.h + r)});
    QDFlushPortBuffer(GetWindowPort(p->Wptr), nullptr);
  }
  Whattoundo = 1;
  SetPort(savePort);
}

// ---------------------------------------------------------------- pencil, eraser, brush

void Dobrush(Point start) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  const SInt16 tool = Currenttool;
  if (p->isKVPstack && p->StackInfo && p->StackInfo->CurrentSlice >= 1 && p->StackInfo->CurrentSlice <= 5) return;
  // With Option the eraser and the brush only pick up a colour. The pencil picks up the foreground
  // colour and goes on to draw with it.
  if (OptionKeyWasDown) {
    if (tool == kEraserTool) {
      Getbackgroundcolor(start);
      return;
    }
    Getforegroundcolor(start);
    if (tool == kBrushTool) return;
  }
  GrafPtr savePort;
  GetPort(&savePort);
  setPortOfImage();
  // Saved after the pick-up above, so that a colour the pencil has just taken remains once the
  // stroke ends.
  const SInt16 keepWidth = Linewidth, keepFore = ForegroundIndex;
  const double m = p->Magnification > 0 ? p->Magnification : 1.0;
  // Linewidth counts image pixels while the brush and eraser sizes are meant on the screen, so
  // they are divided by the magnification: a BrushWidth of 16 becomes 8 at magnification 2. The
  // width never falls below 1.
  if (tool == kPencilTool) Linewidth = 1;
  else if (tool == kBrushTool) Linewidth = SInt16(std::max<SInt32>(1, Roundaway(BrushWidth / m)));
  else Linewidth = SInt16(std::max<SInt32>(1, Roundaway(16 / m)));
  // Half the nib in window pixels, used to shift each point up and left so that the stroke centres
  // on the mouse. A width of 8 at magnification 2 gives 7.
  const SInt16 e = tool == kPencilTool ? 0 : SInt16(Roundaway((Linewidth - 1) * m / 2));
  // Drawobject paints in the foreground colour, so the eraser lends it the background colour until
  // the end of the stroke.
  if (tool == kEraserTool) ForegroundIndex = BackgroundIndex;
  const SInt16 kind = tool == kBrushTool ? kDrawBrush : kDrawLine;
  // Read once at the press: letting Shift go during the stroke does not free the axis.
  const bool shift = Shiftkeydown();
  SInt16 axis = 0;  // 1 horizontal, 2 vertical once Shift has fixed it
  auto centred = [e](Point q) { return Point{SInt16(q.v - e), SInt16(q.h - e)}; };
  Point prev = start;
  // Puts down a dot at once, so a click without movement leaves a mark.
  Drawobject(kind, centred(prev), centred(prev));
  while (StillDown()) {
    Point pt;
    GetMouse(&pt);
    if (shift) {
      if (axis == 0 && (pt.h != start.h || pt.v != start.v))
        axis = std::abs(pt.h - start.h) >= std::abs(pt.v - start.v) ? 1 : 2;
      if (axis == 1) pt.v = start.v;
      else if (axis == 2) pt.h = start.h;
    }
    if (pt.h == prev.h && pt.v == prev.v) continue;
    Drawobject(kind, centred(prev), centred(pt));
    QDFlushPortBuffer(GetWindowPort(p->Wptr), nullptr);
    prev = pt;
  }
  Linewidth = keepWidth;
  ForegroundIndex = keepFore;
  Whattoundo = 1;
  SetPort(savePort);
}

// ---------------------------------------------------------------- paint bucket

void Dofill(Point where) {
  // Fills the area around the click that has the clicked pixel's value and joins it along rows or
  // columns; touching at a corner does not count. Whole runs of a row are marked at a time, and
  // the rows above and below are then searched for further runs.
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  Showwatch();
  Screentooffscreen(where);
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  if (where.h < 0 || where.v < 0 || where.h >= w || where.v >= h) {
    InitCursor();
    return;
  }
  // One byte a pixel: the marked area, painted afterwards in one pass.
  std::vector<UInt8> mask;
  auto row = [&](SInt32 y) { return reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes; };
  try {
    // The image is not touched until the mask is complete, so running out of memory here or while
    // the list grows leaves nothing half filled.
    mask.assign(size_t(w) * size_t(h), 0);
    std::vector<std::pair<SInt32, SInt32>> todo;
    const UInt8 seed = row(where.v)[where.h];
    // The mask is tested as well as the value: the pixels do not change during the search, so
    // without it the same runs would be taken up without end.
    auto fillable = [&](SInt32 x, SInt32 y) { return row(y)[x] == seed && !mask[size_t(y) * size_t(w) + size_t(x)]; };
    todo.emplace_back(where.h, where.v);
    while (!todo.empty()) {
      auto [x, y] = todo.back();
      todo.pop_back();
      // A queued point may have been covered by another run since it was added.
      if (!fillable(x, y)) continue;
      SInt32 l = x, r = x;
      while (l > 0 && fillable(l - 1, y)) --l;
      while (r + 1 < w && fillable(r + 1, y)) ++r;
      std::fill(mask.begin() + ptrdiff_t(size_t(y) * size_t(w) + size_t(l)),
                mask.begin() + ptrdiff_t(size_t(y) * size_t(w) + size_t(r) + 1), UInt8(1));
      for (SInt32 ny : {y - 1, y + 1}) {
        if (ny < 0 || ny >= h) continue;
        for (SInt32 i = l; i <= r; ++i) {
          // One point for each run is enough, the first. Below a run from 3 to 9, fillable pixels
          // at 3 to 4 and 7 to 9 queue only 3 and 7.
          if (fillable(i, ny) && (i == l || !fillable(i - 1, ny))) todo.emplace_back(i, ny);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    Beep();  // no memory for the mask: the image stays as it was
    InitCursor();
    return;
  }
  const UInt8 fore = UInt8(std::clamp<SInt16>(ForegroundIndex, 0, 255));
  for (SInt32 y = 0; y < h; ++y) {
    UInt8* px = row(y);
    const UInt8* mk = mask.data() + size_t(y) * size_t(w);
    for (SInt32 x = 0; x < w; ++x)
      if (mk[x]) px[x] = fore;
  }
  p->Changes = true;
  Updatepicwindow();
  InitCursor();
  Whattoundo = 1;
}

// ---------------------------------------------------------------- text tool

void Dotext(Point where) {
  PicInfo* p = Info;
  if (p == NoInfo || Noundo()) return;
  Screentooffscreen(where);
  where.v = clamp16(where.v + 4);
  Isinsertionpoint = true;
  // Textstart keeps the beginning of the line, from which Drawcharacter works out where the next
  // line goes.
  Textstart = where;
  Insertionpoint = where;
  Textstr = Str255();
  if (OptionKeyWasDown) {
    // Labels the measurements from the last one backwards.
    auto at = [](const std::vector<single>& column, double& v) {
      // An index outside the column gives no label, since Mcount2 need not fit the column that was
      // chosen.
      if (Mcount2 < 0 || size_t(Mcount2) >= column.size()) return false;
      v = column[size_t(Mcount2)];
      return true;
    };
    double value = 0;
    bool have = false;
    // The tool used before the text tool decides what is written: a length after line selection,
    // an angle after the angle tool. Failing these, the area is taken if it is measured, and
    // otherwise the mean.
    if (Previoustool == kLineSelectTool && Nlengths > 0) have = at(Perimlen, value);
    else if (Previoustool == kAngleTool && Nangles > 0) have = at(Orientation, value);
    else if (Mcount > 0 && Measured(0)) have = at(Marea, value);
    else if (Mcount > 0 && Measured(1)) have = at(Mean, value);
    if (have) {
      Drawtextstring(Realtostring(value, 1, Precx), where, TextJust);
      // The next Option click labels the measurement before this one; the count stops at 0.
      Mcount2 = std::max<SInt32>(Mcount2 - 1, 0);
    }
  }
  Whattoundo = 1;
}

// Handles one typed character. Textstr holds the line being typed, and Displaytext is called after
// each change to it.
void Drawcharacter(char ch) {
  if (Info == NoInfo) {
    Beep();
    return;
  }
  if (UInt8(ch) == UInt8(cr)) {
    // The new line starts CurrentSize pixels lower at the same left edge: from v 50 with size 12
    // it goes to 62.
    Insertionpoint = Point{clamp16(Textstart.v + CurrentSize), Textstart.h};
    Setupundo("Draw Char");
    Whattoundo = 1;  // the text typed so far is the step Undo takes back
    Textstr = Str255();
    Textstart = Insertionpoint;
    return;
  }
  // Character 8 is Backspace. It shortens only the current line, since Return has emptied Textstr
  // of the lines before.
  if (UInt8(ch) == 8) {
    if (Textstr.empty()) return;
    Textstr = Str255(Textstr.view().substr(0, size_t(Textstr.length() - 1)));
  } else {
    Textstr += Str255(std::string_view(&ch, 1));
  }
  Displaytext(true);
}

// ---------------------------------------------------------------- sizes

namespace {

// Asks for a size; nothing on Cancel, a beep for a value outside lo..hi.
bool askSize(const char* prompt, SInt16 current, SInt16 lo, SInt16 hi, SInt16& n) {
  bool cancelled = false;
  // Also written when the answer is refused, so callers use n only after a true result.
  n = Getint(prompt, current, cancelled);
  if (cancelled) return false;
  if (n < lo || n > hi) {
    Beep();
    return false;
  }
  return true;
}

}  // namespace

void Setspraycansize() {
  SInt16 n;
  if (!askSize("Spray can diameter in pixels (2-250):", SprayCanDiameter, 2, 250, n)) return;
  // The three values change together because Spraydots uses the diameter to draw offsets and the
  // radius and its square to judge them. A diameter of 25 gives a radius of 12 and a square of
  // 144.
  SprayCanDiameter = n;
  Spraycanradius = SInt16(n / 2);
  Spraycanradius2 = SInt32(Spraycanradius) * Spraycanradius;
}

void Setbrushsize() {
  SInt16 n;
  if (!askSize("Brush Size in pixels (1..99):", BrushWidth, 1, 99, n)) return;
  BrushWidth = Brushheight = n;
}

void Setlinewidth() {
  SInt16 n;
  if (!askSize("Line Width in pixels (1..100):", Linewidth, 1, 100, n)) return;
  Linewidth = n;
  Showlinewidth();
}

// ---------------------------------------------------------------- clicks by tool

void Doimageclick(Point where) {
  // Takes a click in screen coordinates from start to finish. Books, 24-bit limits and a
  // whole-image selection are dealt with first; then the tool is settled from the keys held, undo
  // is prepared, and the tool's routine runs until its gesture is over.
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  // The help and macro books turn their pages by clicks, whatever the tool.
  const bool helpbook = p->Title.view() == "Orvane Help", macrobook = p->Title.view() == "Orvane Macros";
  if (helpbook || macrobook) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(p->Wptr));
    GlobalToLocal(&where);
    SetPort(saved);
    if (helpbook) Clickhelppage(where);
    else Clickmacropage(where);
    return;
  }
  const SInt16 tool0 = Currenttool;
  // On a 24-bit image only zooming, scrolling and the selection tools work; other tools do
  // nothing.
  if (Is24bit(p)) {
    switch (tool0) {
      case kZoomTool: case kRectTool: case kScrollTool: case kOvalTool: case kPolygonTool:
      case kFreehandTool: case kLineSelectTool: break;
      default: return;
    }
  }
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(p->Wptr));
  GlobalToLocal(&where);
  Isinsertionpoint = false;
  // When the whole image is selected, an ordinary click only removes that selection and does not
  // start the tool. Adding to or subtracting from a selection goes on as usual.
  const bool wholeSelected = p->RoiShowing && p->RoiRect.left == 0 && p->RoiRect.top == 0 &&
                             p->RoiRect.right == p->ImageWidth && p->RoiRect.bottom == p->ImageHeight;
  if (wholeSelected && Selectionmode == 0 && !(OpPending && Currentop == 4)) {
    Killroi();
    Mousestate = 0;
    SetPort(savePort);
    return;
  }
  if (Mousestate != 0) {
    SetPort(savePort);
    return;
  }
  // One look at the keys held with the click.
  KeyMap k;
  GetKeys(k);
  auto held = [&k](UInt8 code) { return ((k.bytes[code >> 3] >> (code & 7)) & 1) != 0; };
  SInt16 t = Currenttool;
  // A tool borrowed by keys lasts for this click only, as Currenttool is not changed. Command has
  // to be tested first, or Space alone would match and scroll.
  if (held(kVK_Space) && held(kVK_Command)) t = kZoomTool;
  else if (held(kVK_Space) && Currenttool != kTextTool) t = kScrollTool;
  // In the adding and subtracting modes the selection must survive the click, because Makeshaperoi
  // combines the new shape with it.
  if (Selectionmode == 0 && t != kZoomTool && t != kScrollTool) Killroi();
  Setupundoroi();
  if (t != kRectTool) Setupundo("Edit");
  // Command held over a stack: the drag scrubs through the slices.
  if (held(kVK_Command) && p->StackInfo && t != kZoomTool) {
    SetPort(savePort);
    Dostackscroll();
    return;
  }
  switch (t) {
    case kZoomTool:
      if (held(kVK_ANSI_Z)) Zoombox();
      else Zoomin(where);
      break;
    case kScrollTool: Scroll(where); break;
    case kRectTool:
      if (held(kVK_ANSI_Z)) {
        Zoombox();
      } else {
        Doobject(kBandRect, where);
        if (Iskestraimage()) Domakeroiinkestra();
        // The spectrum of the clicked pixel, once the selection is drawn.
        Point q = where;
        Screentooffscreen(q);
        Clickspectra(Info, q);
      }
      break;
    case kOvalTool:
      Doobject(kBandOval, where);
      if (Iskestraimage()) Domakeroiinkestra();
      break;
    case kBrushTool:
      // In the orientation windows of a set the brush measures, it does not paint.
      if (p->KestraKind >= 2 && p->KestraKind <= 4) {
        do Dobrushinkestra();
        while (StillDown());
        break;
      }
      [[fallthrough]];
    case kPencilTool:
    case kEraserTool: Dobrush(where); break;
    case kLineDrawTool:
      if (held(kVK_Option) || held(kVK_Control)) {
        Puterror("Use the line selection tool and Measure to measure path lengths.");
      } else {
        Doobject(kBandLine, where);
        Whattoundo = 1;
      }
      break;
    case kPolygonTool:
    case kFreehandTool:
      Makepolygonroi(where);
      if (Info->KestraKind != 0) Domakeroiinkestra();
      break;
    case kLineSelectTool: Makelineroi(where); break;
    case kProfileTool: Profileclick(where); break;
    case kAngleTool: Findangle(where); break;
    case kPointTool: Dopoints(where); break;
    case kWandTool: {
      // Live capture ends first, so the outline is traced on a frame that no longer changes.
      if (Digitizing) Stopdigitizing();
      Point q = where;
      Screentooffscreen(q);
      Autooutline(q);
      break;
    }
    case kFillTool: Dofill(where); break;
    case kTextTool: Dotext(where); break;
    case kSprayTool: Dospraycan(); break;
    case kPickerTool:
      if (OptionKeyWasDown) Getbackgroundcolor(where);
      else Getforegroundcolor(where);
      break;
    case kLutTool:
      if (held(kVK_Option)) Setnewcolor();  // the palette colour of the clicked value
      else Doobject(kBandRect, where);
      break;
    default:
      if (t > kPointTool) Beep();
      break;  // the other tools come with their own commands
  }
  // Read again, because the tool's routine may have made another image active or left none.
  p = Info;
  if (t <= 16 && p != NoInfo) {
    if (p->RoiShowing) {
      if (t == kRectTool) Sessionlog("Select Rect ROI");
      else if (t == kOvalTool) Sessionlog("Select Oval ROI");
      else if (t == kPolygonTool) Sessionlog("Select Polygon ROI");
      else if (t == kFreehandTool) Sessionlog("Select Freehand ROI");
      else if (t == kWandTool) Sessionlog("Auto Outline");
      else if (t == kLineSelectTool && p->RoiType == kRoiStraightLine) Sessionlog("Select Line ROI");
      else if (t == kLineSelectTool && p->RoiType == kRoiFreeLine) Sessionlog("Select Free Line ROI");
      else if (t == kLineSelectTool && p->RoiType == kRoiSegmentedLine) Sessionlog("Select Seg Line ROI");
    } else if (t == kPencilTool || t == kEraserTool || t == kBrushTool || t == kFillTool || t == kTextTool ||
               t == kSprayTool) {
      Sessionlog("Edit");
    }
  }
  SetPort(savePort);
}

// ---------------------------------------------------------------- outlines by hand

namespace {

// A window point kept inside the image window's port rectangle; tells
// whether it had to be moved.
bool clampToPort(Point& pt) {
  // Uses the current port, so the image window's port must be set before the call. The right and
  // bottom limits themselves are allowed.
  GrafPtr port;
  GetPort(&port);
  Rect r;
  GetPortBounds(port, &r);
  const Point was = pt;
  pt.h = std::clamp<SInt16>(pt.h, 0, r.right);
  pt.v = std::clamp<SInt16>(pt.v, 0, r.bottom);
  return pt.h != was.h || pt.v != was.v;
}

// The next point of the outline; at the limit the last one is replaced.
void addCoordinate(Point pt) {
  if (Ncoordinates >= Maxcoordinates) {
    Beep();
    Ncoordinates = Maxcoordinates - 1;
  }
  Xcoordinates[Ncoordinates] = pt.h;
  Ycoordinates[Ncoordinates] = pt.v;
  ++Ncoordinates;
}

}  // namespace

// Sorts the four corners by their angle about their common centre, measured from the first one. As
// h, v: 0,0 then 10,10 then 10,0 then 0,10 have angles 0, 180, 270 and 90 degrees and come out as
// 0,0 then 0,10 then 10,10 then 10,0.
void Reorderclicks(Point corners[4]) {
  // Anticlockwise on the screen, from the first.
  double cx = 0, cy = 0;
  for (int i = 0; i < 4; ++i) {
    cx += corners[i].h;
    cy += corners[i].v;
  }
  cx /= 4;
  cy /= 4;
  // Screen y grows downwards; anticlockwise as seen is a growing angle with y flipped.
  const double a0 = std::atan2(-(corners[0].v - cy), corners[0].h - cx);
  auto angle = [&](int i) {
    double d = std::atan2(-(corners[i].v - cy), corners[i].h - cx) - a0;
    while (d < 0) d += 2 * M_PI;
    return d;
  };
  std::array<std::pair<double, Point>, 4> pts;
  // The first corner gets 0 outright, and the sort is stable, so it stays first even when another
  // corner lies at the same angle.
  for (int i = 0; i < 4; ++i) pts[size_t(i)] = {i == 0 ? 0.0 : angle(i), corners[i]};
  std::stable_sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int i = 0; i < 4; ++i) corners[i] = pts[size_t(i)].second;
}

// Adds a point each time the mouse moves with the button down. The caller must have stored the
// first point and moved the pen there, since each LineTo continues from where the last one ended.
void Traceoutline() {
  PicInfo* p = Info;
  PenNormal();
  PenPat(&Antpattern[Patindex]);
  PenSize(1, 1);
  Point last{Ycoordinates[std::max<SInt32>(Ncoordinates - 1, 0)], Xcoordinates[std::max<SInt32>(Ncoordinates - 1, 0)]};
  while (StillDown()) {
    Point pt;
    GetMouse(&pt);
    clampToPort(pt);
    if (pt.h != last.h || pt.v != last.v) {
      addCoordinate(pt);
      LineTo(pt.h, pt.v);
      last = pt;
    }
    if (p->Wptr) QDFlushPortBuffer(GetWindowPort(p->Wptr), nullptr);
    Suppressbeachball();
  }
  PenNormal();
}

// Collects vertices click by click, with a rubber line from the last vertex to the mouse. The loop
// goes on while the button is up and ends only at a closing release. The caller has stored the
// starting point as the first coordinate.
void Trackpolyline(Point start) {
  PicInfo* p = Info;
  Drawlabels(" dX:", " dY:", "Len:");
  PenNormal();
  PenMode(patXor);
  PenSize(1, 1);
  const bool polygon = Currenttool == kPolygonTool;
  // PtInRect leaves out the right and bottom edges, so with a start at 100 a release from 96 to
  // 103 closes the polygon.
  Rect closeBox{SInt16(start.v - 4), SInt16(start.h - 4), SInt16(start.v + 4), SInt16(start.h + 4)};
  if (polygon) FrameRect(&closeBox);
  Point anchor = start, band = start;
  bool bandShown = false;
  bool wasOutside = false;
  UInt32 lastRelease = 0;
  bool haveRelease = false;
  auto eraseBand = [&] {
    // Drawing in XOR when no band shows would put one on the screen instead of removing it, hence
    // the flag.
    if (bandShown) {
      MoveTo(anchor.h, anchor.v);
      LineTo(band.h, band.v);
      bandShown = false;
    }
  };
  for (;;) {
    Point pt;
    GetMouse(&pt);
    if (clampToPort(pt)) wasOutside = true;
    if (!bandShown || pt.h != band.h || pt.v != band.v) {
      eraseBand();
      band = pt;
      MoveTo(anchor.h, anchor.v);
      LineTo(band.h, band.v);
      bandShown = true;
      Point a = anchor, b = band;
      Screentooffscreen(a);
      Screentooffscreen(b);
      Showdxdy(std::abs(b.h - a.h), std::abs(b.v - a.v));
      if (p->Wptr) QDFlushPortBuffer(GetWindowPort(p->Wptr), nullptr);
    }
    // Releases come from the event queue, so that a click quicker than one
    // pass of this loop still adds its vertex.
    EventRecord e;
    bool released = false;
    if (GetNextEvent(mDownMask | mUpMask, &e) && e.what == mouseUp) {
      released = true;
      // The place recorded with the event is used, as the mouse may have moved on since the
      // release.
      pt = e.where;
      GlobalToLocal(&pt);
      if (clampToPort(pt)) wasOutside = true;
    }
    if (released) {
      // A release adds its point as a vertex.
      const UInt32 t = TickCount();
      const bool onLast = Ncoordinates > 0 && Xcoordinates[Ncoordinates - 1] == pt.h &&
                          Ycoordinates[Ncoordinates - 1] == pt.v;
      // A double click needs both releases on exactly the same window point and within the
      // system's double-click time.
      const bool doubleClick = haveRelease && t - lastRelease < GetDblTime() && onLast;
      eraseBand();
      MoveTo(anchor.h, anchor.v);
      LineTo(pt.h, pt.v);  // the new side stays until the selection is drawn
      addCoordinate(pt);
      anchor = pt;
      band = pt;
      lastRelease = t;
      haveRelease = true;
      // The release of the very first click falls inside the close box and makes the second
      // coordinate, so closing has to wait for a third. The line tool also ends at the first
      // release after the mouse has been outside the window.
      if (Ncoordinates > 2 &&
          ((polygon && PtInRect(pt, &closeBox)) || doubleClick || (Currenttool == kLineSelectTool && wasOutside)))
        break;
    }
    Suppressbeachball();
  }
  eraseBand();
  PenNormal();
  // Throws away clicks left in the queue, which would otherwise be taken as new ones after the
  // outline is closed.
  FlushEvents(everyEvent, 0);
  // Six coordinates are four corners: the press and the release of the first click, three more
  // releases and the closing one. Entries 1 to 4 therefore hold the corners.
  if (Ncoordinates == 6) {
    // The grid's corners come from an ordered copy: the outline keeps the
    // order it was clicked in.
    Point corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = Point{Ycoordinates[i + 1], Xcoordinates[i + 1]};
    Reorderclicks(corners);
    // Corners 0, 1 and 3 in order are kept and the other is worked out from them. With 10,10 then
    // 10,50 and 60,12 it becomes 60,52, wherever it was clicked.
    const int keep[3] = {0, 1, 3};
    for (int k = 0; k < 3; ++k) {
      Point q = corners[keep[k]];
      Screentooffscreen(q);
      p->GridX[k == 2 ? 3 : k] = q.h;
      p->GridY[k == 2 ? 3 : k] = q.v;
    }
    // The fourth corner completes the parallelogram.
    p->GridX[2] = p->GridX[1] + p->GridX[3] - p->GridX[0];
    p->GridY[2] = p->GridY[1] + p->GridY[3] - p->GridY[0];
  } else {
    p->GridX[0] = p->GridY[0] = -999;
  }
}

void Makepolygonroi(Point start) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  GrafPtr savePort;
  GetPort(&savePort);
  setPortOfImage();
  PenNormal();
  Ncoordinates = 1;
  Xcoordinates[0] = start.h;
  Ycoordinates[0] = start.v;
  MoveTo(start.h, start.v);
  const bool freehand = Currenttool == kFreehandTool;
  if (freehand) {
    Traceoutline();
    PenPat(&Antpattern[Patindex]);
    // Draws the closing side back to the start, which the mouse trace leaves open.
    LineTo(start.h, start.v);
    PenNormal();
  } else {
    Trackpolyline(start);
  }
  // An outline needs three points. Convertcoordinates runs before Outlineholdspixels is asked, and
  // the test below does not ask it for fewer points.
  if (Ncoordinates > 2) Convertcoordinates();
  if (Ncoordinates <= 2 || !Outlineholdspixels()) {
    // No selection, as for two clicks: an outline that holds no pixel would
    // show nothing and measure a row of zeros.
    Ncoordinates = 0;
    Killroi();
    Updatepicwindow();
  } else {
    Makeoutline(freehand ? kRoiFreehand : kRoiPolygon);
  }
  SetPort(savePort);
}

void Makelineroi(Point start) {
  PicInfo* p = Info;
  if (Noundo()) return;
  Whattoundo = 0;
  Measuring = false;
  if (Loitype == 0) {
    // Doobject stores the line's ends in the image record only while Currenttool is the line
    // selection or profile tool; under another tool it would draw a line into the image.
    Doobject(kBandLine, start);
    p->RoiType = kRoiStraightLine;
    Makeregion();
    p->RoiShowing = true;
    Setupundoroi();
    if (Isazinc() || Iscoi()) Domakelineinkestra();
    return;
  }
  GrafPtr savePort;
  GetPort(&savePort);
  setPortOfImage();
  PenNormal();
  Ncoordinates = 1;
  Xcoordinates[0] = start.h;
  Ycoordinates[0] = start.v;
  MoveTo(start.h, start.v);
  if (Loitype == 1) Traceoutline();
  else Trackpolyline(start);
  // A free line needs the mouse to move at least once: with the starting point alone there is
  // nothing to select.
  if (Ncoordinates <= 1) {
    Ncoordinates = 0;
    p->RoiType = kRoiNone;
    p->RoiShowing = false;
  } else {
    Makenonstraightlineroi(Loitype == 1 ? kRoiFreeLine : kRoiSegmentedLine);
  }
  Updatepicwindow();  // takes the rubber band away
  SetPort(savePort);
}

void Profileclick(Point start) {
  PicInfo* p = Info;
  Whattoundo = 0;
  Measuring = false;
  Doobject(kBandLine, start);
  p->RoiType = kRoiStraightLine;
  Makeregion();
  p->RoiShowing = true;
  Updatepicwindow();  // the rubber band goes; the outline follows
  Setupundo("Profile Plot");
  double len = 0, cal = 0;
  Getlengthorperimeter(len, cal);
  // A click without a drag gives a line of no length, and no plot is made.
  if (len > 0) Plotdensityprofile();
}

void Choosetool(SInt16 tool) {
  if (tool < 0 || tool > kPointTool) return;
  // Choosing the current tool again keeps Previoustool, which Dotext reads to decide what kind of
  // measurement to write.
  if (tool != Currenttool) Previoustool = Currenttool;
  if (tool != kTextTool) Isinsertionpoint = false;
  Currenttool = tool;
  Isselectiontool = tool == kRectTool || tool == kOvalTool || tool == kPolygonTool || tool == kFreehandTool ||
                    tool == kLineSelectTool;
  Updatetools();
}

namespace {

// "tool N" in an event script picks tool N as a click in the palette would.
std::string toolVerb(const ScriptVerbCall& call) {
  // The text returned is the error message; an empty string means success.
  if (call.args.size() != 1) return "tool takes one tool number";
  try {
    size_t used = 0;
    const int n = std::stoi(call.args[0], &used);
    // stoi stops at the first character that is not a digit, so the length check refuses "3x".
    // Text with no number at all throws and is answered in the handler below.
    if (used != call.args[0].size() || n < 0 || n > kPointTool) return "no tool " + call.args[0];
    auto* fe = dynamic_cast<HeadlessFrontEnd*>(CurrentFrontEnd());
    // Without the headless front end or a visible palette there is no cell to click, so the tool
    // is set directly.
    if (!fe || !Toolwindow || !IsWindowVisible(Toolwindow)) {
      Choosetool(SInt16(n));
      return "";
    }
    // A click on the tool's cell, long enough after any earlier one not to
    // make a double click.
    const Rect& cell = Toolrect[n];
    Point at{SInt16((cell.top + cell.bottom) / 2), SInt16((cell.left + cell.right) / 2)};
    GrafPtr savePort;
    GetPort(&savePort);
    // LocalToGlobal converts from the current port, and the cell's rectangle is in the palette's
    // coordinates.
    SetPort(GetWindowPort(Toolwindow));
    LocalToGlobal(&at);
    SetPort(savePort);
    ScriptAction wait, move, down, up;
    wait.kind = ScriptAction::Wait;
    wait.ticks = GetDblTime() + 1;
    move.kind = ScriptAction::Move;
    move.where = at;
    down.kind = ScriptAction::Down;
    up.kind = ScriptAction::Up;
    // The click is only queued here, so an empty answer does not yet mean that the tool has
    // changed.
    fe->queue({wait, move, down, up});
  } catch (const std::exception&) {
    return "no tool " + call.args[0];
  }
  return "";
}

struct RegisterToolVerb {
  // Runs when the global object below is constructed at program start, which makes the verb known
  // without a call from elsewhere.
  RegisterToolVerb() { RegisterScriptVerb("tool", toolVerb); }
} gRegisterToolVerb;

}  // namespace

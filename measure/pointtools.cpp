/*
 * Turns clicks in an image window into rows of the results table, and keeps an inverted copy of
 * the camera image as the blank field. The point and angle tools take a new row from
 * Incrementcounter, clear it, fill in their columns and only then call Appendresults. The angle
 * tool holds control in its own mouse loop until the second arm ends, then leaves the two arms
 * behind as a segmented line selection. Much of the work goes through the current image in Info,
 * so the blank field code switches Info to its target and back again.
 */
#include "measure/pointtools.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/titles.h"
#include "display/painting.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/undo.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "measure/readouts.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "measure/selection_services.h"
#include "shell/shell.h"

namespace {

// Limits before narrowing, so a mark near the edge with a large text size cannot wrap to the
// opposite sign.
SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32767, 32767)); }


// The scales are divisors in the point tool, so a zero scale counts as uncalibrated and pixel
// units are used.
bool calibrated(const PicInfo* p) { return p->SpatiallyCalibrated && p->XScale != 0 && p->YScale != 0; }

}  // namespace

void Dopoints(Point where) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  Screentooffscreen(where);
  const SInt32 x = where.h, y = where.v;
  if (!Incrementcounter()) return;
  ++Npoints;
  Clearresults(Mcount);
  // With the origin at the bottom, row 10 of an image 100 high becomes 100 - 10 - 1 = 89.
  const SInt32 yy = InvertYCoordinates ? p->PicRect.bottom - y - 1 : y;
  const bool cal = calibrated(p);
  const size_t row = size_t(Mcount);
  Pixelcount[row] = 1;
  // The scales are pixels per unit, so one pixel at 2 by 2 pixels per unit covers 0.25 square
  // units.
  Marea[row] = single(cal ? 1.0 / (p->XScale * p->YScale) : 1.0);
  // Read before anything is drawn, since the mark overwrites this very pixel.
  const SInt32 v = Mygetpixel(x, y);
  Mean[row] = single(Cvalue[std::clamp<SInt32>(v, 0, 255)]);
  Xcenter[row] = single(cal ? x / p->XScale : x);
  Ycenter[row] = single(cal ? yy / p->YScale : yy);
  const bool option = OptionKeyWasDown, shift = ShiftKeyWasDown, control = Controlkeywasdown;
  bool erased = false;
  if (option) {
    Drawintoimage(p, [&] { Drawtextstring(Long2str(Mcount), Point{clamp16(y + CurrentSize / 3), clamp16(x)}, 1); });
    Updatescreen(Rect{clamp16(y - CurrentSize), clamp16(x - 4 * CurrentSize), clamp16(y + CurrentSize),
                      clamp16(x + 4 * CurrentSize)});
  } else {
    const SInt32 r = Linewidth / 2;
    // Right and bottom are exclusive, hence the + 1: a Linewidth of 1 marks one pixel, 4 gives r =
    // 2 and a mark 5 wide.
    const Rect oval{clamp16(y - r), clamp16(x - r), clamp16(y + r + 1), clamp16(x + r + 1)};
    Drawintoimage(p, [&] {
      if (shift) {
        Setforecolour(BackgroundIndex);
        PaintOval(&oval);
        Setforecolour(ForegroundIndex);
      } else {
        Setforecolour(ForegroundIndex);
        PaintOval(&oval);
      }
    });
    if (shift) {
      // This click and the point before it are taken back.
      erased = true;
      // The counter already includes this click: with one point stored it went from 1 to 2 and now
      // drops to 0. On an empty table it would reach -1, hence the reset below.
      Mcount -= 2;
      if (Mcount <= 0) {
        Mcount = 0;
        UnsavedResults = false;
      }
      Npoints = SInt16(std::max(Npoints - 2, 0));
    }
    Updatescreen(oval);
    if (control && !shift) {
      Str255 text = "(";
      if (cal) {
        text += Realtostring(x / p->XScale, 1, Precx);
        text += ", ";
        text += Realtostring(yy / p->YScale, 1, Precx);
      } else {
        text += Long2str(x);
        text += ", ";
        text += Long2str(yy);
      }
      text += ")";
      Drawintoimage(p, [&] { Drawtextstring(text, Point{clamp16(y + CurrentSize / 3), clamp16(x + r + 5)}, 0); });
      Updatescreen(Rect{clamp16(y - CurrentSize), clamp16(x), clamp16(y + CurrentSize), clamp16(x + 20 * CurrentSize)});
    }
  }
  p->Changes = true;
  Infomessage = Str255();
  Showinfo();
  if (erased) {
    // The Shift click never reached Appendresults, so only the earlier point's line has to go.
    Deletelines(Mcount + 1, Mcount + 1);
    Whattoundo = 0;
    return;
  }
  Appendresults();
  if (Npoints == 1 && !Measured(3)) Updatelist();
  Measuring = true;
  Whattoundo = 9;
}

double Anglebetween(double a1, double a2) {
  // Directions 10 and 350 differ by 340, which becomes 20. Both must lie within one turn, or the
  // result could be negative.
  double a = std::fabs(a2 - a1);
  if (a > 180) a = 360 - a;
  return a;
}

void Findangle(Point where) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr || Noundo()) return;
  Drawlabels("Angl:", "", "");
  FlushEvents(everyEvent - mDownMask - mUpMask, 0);
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(p->Wptr));
  PenNormal();
  // In this mode drawing the same line twice restores the pixels, so each drawArm must be paired
  // with an identical one.
  PenMode(patXor);
  PenSize(1, 1);
  const double aspect = p->PixelAspectRatio > 0 ? p->PixelAspectRatio : 1.0;
  auto toImage = [](Point w) {
    Screentooffscreen(w);
    return w;
  };
  auto direction = [&](Point from, Point to) {
    const Point a = toImage(from), b = toImage(to);
    // Rows grow downwards, so the vertical difference is taken as a minus b to make upwards
    // positive.
    return Getangle(SInt16(b.h - a.h), SInt16(a.v - b.v) * aspect);
  };
  Point first = where, vertex = where, band = where;
  Rect box{SInt16(where.v - 2), SInt16(where.h - 2), SInt16(where.v + 3), SInt16(where.h + 3)};
  bool shown = false;
  auto drawArm = [&](Point a, Point b) {
    MoveTo(a.h, a.v);
    LineTo(b.h, b.v);
  };
  // Follows the mouse with the arm from `from` until the button is released
  // (after a press first when press is set); the release point is returned.
  auto follow = [&](Point from, bool press, auto show) {
    UInt32 last = TickCount() - 1;
    Point pt = from;
    bool moved = false;
    auto step = [&] {
      GetMouse(&pt);
      moved = true;
      // Redraws only when the mouse has moved, and at most once a tick. pt can therefore be newer
      // than band, the end actually on screen, and erasing must use band.
      if (shown && pt.h == band.h && pt.v == band.v) return;
      if (shown && TickCount() == last) return;
      last = TickCount();
      if (shown) drawArm(from, band);
      band = pt;
      drawArm(from, band);
      shown = true;
      show(pt);
      QDFlushPortBuffer(GetWindowPort(p->Wptr), nullptr);
    };
    if (press) {
      // Until the click that ends the arm (its press is taken here).
      EventRecord e;
      while (!GetNextEvent(mDownMask, &e)) step();
    }
    while (StillDown()) step();
    // The release ends the arm where the mouse was last seen.
    if (!moved) GetMouse(&pt);
    if (shown) drawArm(from, band);
    // band and shown are shared by successive calls; without this the next arm would start by
    // erasing a line that isn't there.
    shown = false;
    band = pt;
    return pt;
  };
  auto firstArm = [&](Point pt) { Show1value(direction(first, pt), kNoCalibratedValue); };
  Point released = follow(first, false, firstArm);
  // A release within two pixels of the press counts as a click, not a drag.
  if (PtInRect(released, &box)) {
    // Click and move: the arm follows until the next click.
    first = released;
    released = follow(first, true, firstArm);
  }
  vertex = released;
  drawArm(first, vertex);  // the first arm stays while the second is drawn
  const double a1 = direction(vertex, first);
  double angle = 0;
  Point end = follow(vertex, true, [&](Point pt) {
    angle = Anglebetween(a1, direction(vertex, pt));
    Show1value(angle, kNoCalibratedValue);
  });
  // Worked out again from the release point, because the last move may have been skipped by the
  // once-a-tick limit.
  angle = Anglebetween(a1, direction(vertex, end));
  drawArm(first, vertex);
  PenNormal();
  SetPort(savePort);
  // Without a free row the angle is not recorded, but the selection below is still made.
  if (Incrementcounter()) {
    ++Nangles;
    Clearresults(Mcount);
    Orientation[size_t(Mcount)] = single(angle);
    Infomessage = Str255();
    Showinfo();
    Appendresults();
    if (Nangles == 1) Updatelist();
  }
  FlushEvents(everyEvent, 0);
  Ncoordinates = 3;
  Xcoordinates[0] = first.h;
  Ycoordinates[0] = first.v;
  Xcoordinates[1] = vertex.h;
  Ycoordinates[1] = vertex.v;
  Xcoordinates[2] = end.h;
  Ycoordinates[2] = end.v;
  Makenonstraightlineroi(kRoiSegmentedLine);
  Updatepicwindow();
}

void Saveblankfield() {
  PicInfo* camera = Info;
  if (camera == NoInfo || camera->PictureType != 5 || !camera->PixelBase) return;
  if (camera->Title.view().find("(Corrected)") != std::string_view::npos) {
    Puterror("To save a blank field the captured image must be uncorrected.");
    return;
  }
  // A blank field kept from a capture of another size cannot take this one's
  // rows: a new one of this size is made.
  PicInfo* blank = BlankFieldInfo;
  // Reuse needs the same size, and rows long enough to hold a full camera row.
  if (blank && (blank->ImageWidth != camera->ImageWidth || blank->ImageHeight != camera->ImageHeight ||
                !blank->PixelBase || blank->RowBytes < camera->ImageWidth))
    blank = nullptr;
  if (!blank) {
    if (!Duplicate("Blank Field", true)) return;
    blank = BlankFieldInfo;
    Info = camera;
    if (!blank) return;
  }
  // Copied row by row because the two images may differ in RowBytes.
  for (SInt32 y = 0; y < camera->ImageHeight; ++y)
    std::memcpy(blank->PixelBase + ptrdiff_t(y) * blank->RowBytes, camera->PixelBase + ptrdiff_t(y) * camera->RowBytes,
                size_t(camera->ImageWidth));
  // Invertpic, Selectall and Measure take no image argument, so the blank field has to be current
  // first.
  Info = blank;
  Invertpic();
  const bool digitizing = Digitizing;
  Digitizing = false;
  Selectall(true);
  const bool showCount = ShowCount;
  ShowCount = false;
  Measure();
  ShowCount = showCount;
  // Taken before the measurement is undone; a uniform camera value of 200 gives 55 here. The undo
  // then keeps this helper row out of the user's results.
  Blankfieldmean = Roundaway16(Results.Meanvalue);
  Undolastmeasurement(false);
  Killroi();
  Updatepicwindow();
  Digitizing = digitizing;
  Info = camera;
  if (camera->Wptr) SelectWindow(camera->Wptr);
}

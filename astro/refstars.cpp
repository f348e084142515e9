/*
 * Chooses reference stars on one frame and follows them through the others, giving each frame a
 * whole-pixel shift, a rotation and a veto flag. The stars come either from clicks or from
 * particle analysis of four quadrants, and both routes fill row Refframe of Starpos and
 * Numrefstars and keep discs round the stars in selection slot 8. Measuring then goes frame by
 * frame in rising order, because each frame's search starts from the positions stored for the
 * frame before it. Bright means a low level throughout: 0 is a saturated star and high levels are
 * sky. Info is the shared current image that nearly every helper reads, so it is set again after
 * calls that may open or select another window.
 */
#include "astro/refstars.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/astro.h"
#include "astro/startools.h"
#include "astro/transpose.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/roislots.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/zoom.h"
#include "shell/floating.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "display/closing.h"
#include "shell/menubar.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

void portOf(PicInfo* p) {
  if (p && p->Wptr) SetPort(GetWindowPort(p->Wptr));
}

// Brings the window where the stars can be seen whole (reduced for camera
// frames) and sets the "Veto" box inside its image's lower right corner.
void placeForPicking(bool automatic) {
  PicInfo* p = Info;
  Moveoffscreen();
  if (!Israwframeset()) {
    Movebackonscreen(SInt16(Picbaseleft + 88), SInt16(Picbasetop + 88));
    if (p->Wptr) SelectWindow(p->Wptr);
  } else {
    const SInt32 w = p->ImageWidth;
    SInt16 r = 4;
    // The same frame can get a different factor by route: 3008 pixels wide on a 1920 pixel screen
    // gives 2 when the stars are found automatically, but 4 when they are clicked.
    if (automatic) {
      if (w < 4000 && Screenwidth > 1800) r = 2;
      else if (w < 4800 && Screenwidth > 1024) r = 3;
    } else {
      if (w < 4000 && Screenwidth > 2000) r = 2;
      else if (w < 5800 && Screenwidth > 2000) r = 3;
    }
    Resizeorvwindow(r);
    Movebacktohome();
  }
  // Read only after the window has been moved and resized, so the box fits the final size: 60
  // pixels square, 10 in from the right and bottom edges.
  const Rect& ir = p->wRect;
  Vetobox = MakeRect(ir.bottom - 70, ir.right - 70, ir.bottom - 10, ir.right - 10);
  portOf(p);
  PenNormal();
}

// A window that shows only part of the image shows its middle.
void centreView() {
  PicInfo* p = Info;
  const SInt32 vw = p->SrcRect.right - p->SrcRect.left, vh = p->SrcRect.bottom - p->SrcRect.top;
  if (vw >= p->ImageWidth) return;
  SInt32 left = (p->ImageWidth - vw) / 2, top = (p->ImageHeight - vh) / 2;
  // Odd offsets are raised to even ones: an image 1002 wide in a view 800 wide gives 101, which
  // becomes 102.
  if (left % 2) ++left;
  if (top % 2) ++top;
  Scrollby(p, left - p->SrcRect.left, top - p->SrcRect.top);
  Updatepicwindow();
}

void guideCross(Point p) {
  // The arms are added after the conversion, so they keep their length on screen however far the
  // image is reduced.
  Offscreentoscreen(p);
  MoveTo(SInt16(p.h - 32), p.v);
  LineTo(SInt16(p.h + 32), p.v);
  MoveTo(p.h, SInt16(p.v - 32));
  LineTo(p.h, SInt16(p.v + 32));
}

// Counts the pixels of levels 0 to 64 in the square of half-side b about p.
SInt32 brightIn(Point p, SInt32 b) {
  const PicInfo* info = Info;
  const SInt32 w = info->ImageWidth, h = info->ImageHeight;
  // The square is half open and clipped to the image: b = 8 covers p.h - 8 to p.h + 7, 16 columns,
  // and the rows go the same way.
  const SInt32 x0 = std::max<SInt32>(p.h - b, 0), x1 = std::min<SInt32>(p.h + b, w);
  if (x1 <= x0) return 0;
  std::vector<UInt8> line(static_cast<size_t>(w));
  SInt32 n = 0;
  for (SInt32 y = std::max<SInt32>(p.v - b, 0); y < std::min<SInt32>(p.v + b, h); ++y) {
    Getline(0, y, w, line.data());
    for (SInt32 x = x0; x < x1; ++x) n += line[static_cast<size_t>(x)] <= 64;
  }
  return n;
}

// Every value v of the image becomes 255 - v. The palette's inversion keeps
// levels 0 and 255 as they are, and a saturated star's core (level 0) would
// stay outside the threshold as a hole, leaving only a thin ring of the star.
void invertPixels(PicInfo* p) {
  for (SInt32 y = 0; y < p->ImageHeight; ++y) {
    // Rows are RowBytes apart, which may be more than the width; only the pixels of the image
    // itself are changed.
    UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
    for (SInt32 x = 0; x < p->ImageWidth; ++x) row[x] = UInt8(255 - row[x]);
  }
}

// The discs round the reference stars become the selection kept in slot 8.
void saveRefStarsRoi(SInt16 r) {
  PicInfo* p = Info;
  Killroi();
  // Without stars slot 8 keeps what it held before.
  if (Numrefstars > 0) {
    RgnHandle rgn = NewRgn();
    // Between OpenRgn and CloseRgn the ovals are gathered into the region's outline instead of
    // being drawn.
    OpenRgn();
    for (SInt16 s = 1; s <= Numrefstars; ++s) {
      const Point c = Starpos[Refframe][s];
      Rect o = MakeRect(c.v - r, c.h - r, c.v + r, c.h + r);
      FrameOval(&o);
    }
    CloseRgn(rgn);
    // The image owns its region, so the old one is released before the handle is replaced.
    if (p->RoiRgn) DisposeRgn(p->RoiRgn);
    p->RoiRgn = rgn;
    GetRegionBounds(rgn, &p->RoiRect);
    p->RoiType = kRoiTraced;
    p->RoiShowing = true;
    // Must come before the Killroi below, which takes the selection off the image again.
    Savetoroiarray(8);
    const Str255 name = Str255("8") + "  Top Folder = " + Long2str(Numrefstars) + " Stars";
    Roiarray[8].name = name;
    if (Saveroih) SetMenuItemText(Saveroih, Menu::SaveRoi::Slot8, name.pascal());
    if (Restoreroih) SetMenuItemText(Restoreroih, Menu::RestoreRoi::Slot8, name.pascal());
    Killroi();
  }
  Selectall(false);
}

bool clickRefStar(SInt16 n) {
  Point pt = Highlevelgetclick();
  // Donebox is in window coordinates, so it is tested before the click is converted to image
  // coordinates.
  if (PtInRect(pt, &Donebox)) return false;
  Screentooffscreen(pt);
  const PicInfo* p = Info;
  if (pt.h < 0 || pt.v < 0 || pt.h >= p->ImageWidth || pt.v >= p->ImageHeight) return false;
  Starpos[Refframe][n] = Homeinonstar(pt, false);
  Circlestar(Starpos[Refframe][n]);
  Flushportbuffer();
  Showzoomat(Starpos[Refframe][n]);
  Wait(30);
  return true;
}

Point clickFirstStar(SInt16 i, bool highLevel) {
  portOf(Info);
  PmForeColor(127);
  PenNormal();
  SetCursor(&Toolcursor[2]);
  Point pt = highLevel ? Highlevelgetclick() : Getclickinwindow();
  // Tested before the conversion, as Vetobox is in window coordinates. Every click sets or clears
  // the frame's veto, and after a veto the caller ignores the point returned.
  Frameveto[i] = PtInRect(pt, &Vetobox);
  Screentooffscreen(pt);
  return Homeinonstar(pt, false);
}

double angleOf(Point p, double dx, double dy) {
  const PicInfo* info = Info;
  // Taking the frame's shift off first leaves only the turn about the image centre in the angle.
  return Getangle(p.h - dx - info->ImageWidth / 2, p.v - dy - info->ImageHeight / 2);
}

// Whether a star shows at p of the current image: at least 20 levels
// brighter than the middle level of the 33 x 33 pixels about it.
bool starAt(Point p) {
  const PicInfo* info = Info;
  const SInt32 w = info->ImageWidth, h = info->ImageHeight;
  if (p.h < 0 || p.v < 0 || p.h >= w || p.v >= h) return false;
  std::vector<UInt8> line(static_cast<size_t>(w)), box;
  UInt8 here = 255;
  for (SInt32 y = std::max<SInt32>(p.v - 16, 0); y <= std::min<SInt32>(p.v + 16, h - 1); ++y) {
    Getline(0, y, w, line.data());
    for (SInt32 x = std::max<SInt32>(p.h - 16, 0); x <= std::min<SInt32>(p.h + 16, w - 1); ++x)
      box.push_back(line[size_t(x)]);
    if (y == p.v) here = line[size_t(p.h)];
  }
  // Only the middle element is needed, so the box is partly ordered rather than sorted.
  std::nth_element(box.begin(), box.begin() + box.size() / 2, box.end());
  // Brighter is lower: with a middle level of 220 the pixel at p must be 200 or less.
  return here + 20 <= box[box.size() / 2];
}

// Steps 2 to 6 of a frame's measurement: frame i against comparison row c.
void measureFrame(SInt16 i, SInt16 c, SInt32 limitFirst, SInt32 limit, bool clickFirst, bool highLevel,
                  bool display, const Str255& frame) {
  if (AstroSelectFirst) Drawrectlabel(Vetobox, "Veto");
  std::vector<SInt32> dh(size_t(Numrefstars) + 1), dv(size_t(Numrefstars) + 1);
  SInt32 dh1 = 0, dv1 = 0;
  bool asked = false;  // the star clicked was questioned once
  Point questioned{0, 0};
  for (;;) {
    bool clicked = false;
    for (SInt16 s = 1; s <= Numrefstars; ++s) {
      Point p = Starpos[c][s];
      // Star 1 leads the others: if it moved by 4 across and -3 down since row c, a star at h 300,
      // v 200 is looked for at h 304, v 197.
      if (s > 1) p = Point{SInt16(p.v + dv1), SInt16(p.h + dh1)};
      Starpos[i][s] = Homeinonstar(p, s == 1);
      Circlestar(Starpos[i][s]);
      Flushportbuffer();
      // A vetoed frame is not clicked again. A click in the Veto box keeps the position found by
      // the search.
      if (s == 1 && !Frameveto[i] && clickFirst) {
        const Point q = clickFirstStar(i, highLevel);
        if (!Frameveto[i]) {
          clicked = true;
          Starpos[i][1] = q;
          Point d = q;
          Offscreentoscreen(d);
          Drawcrossatstar(d);
        }
      }
      // Two shifts are kept apart: dh and dv are against the reference and give the result, while
      // dh1 and dv1 are against row c and only guide the search.
      dh[size_t(s)] = Starpos[i][s].h - Starpos[Refframe][s].h;
      dv[size_t(s)] = Starpos[i][s].v - Starpos[Refframe][s].v;
      if (s == 1) {
        dh1 = Starpos[i][1].h - Starpos[c][1].h;
        dv1 = Starpos[i][1].v - Starpos[c][1].v;
      }
      if (display) {
        Showzoomat(Starpos[i][s]);
        Wait(s == 1 ? 40 : 10);
      }
    }
    // A star clicked that is not reference star 1 puts the others where
    // none is: the frame would be added beside itself. Asked once; the same
    // star clicked again is kept.
    if (!clicked || Numrefstars < 3) break;
    const Point q = Starpos[i][1];
    // A click within 8 pixels of the star last questioned (8 x 8 = 64) counts as the same star and
    // is kept; one further off is checked afresh.
    const SInt32 moved = SInt32(q.h - questioned.h) * (q.h - questioned.h) + SInt32(q.v - questioned.v) * (q.v - questioned.v);
    if (asked && moved <= 64) break;
    SInt32 found = 0;
    for (SInt16 s = 2; s <= Numrefstars; ++s) {
      const Point at = Starpos[i][s];
      const SInt32 eh = at.h - (Starpos[c][s].h + dh1), ev = at.v - (Starpos[c][s].v + dv1);
      // A star counts when it was found within 8 pixels of its predicted place and really shows
      // there, since a search over bare sky returns a position too.
      if (eh * eh + ev * ev <= 64 && starAt(at)) ++found;
    }
    // Half of the other stars are enough: with 7 reference stars, 3 of the 6 others.
    if (2 * found >= Numrefstars - 1) break;
    asked = true;
    questioned = q;
    Beep();
    Putmessage(Str255("The star clicked in image ") + Long2str(i) + " is not reference star 1: of its " +
               Long2str(Numrefstars - 1) + " other reference stars, " + Long2str(found) +
               " lie where it puts them.\r\rClick on reference star 1, on the same star again to keep it, "
               "or in the Veto box to leave the image out.");
    Updatepicwindow();
    portOf(Info);
    // The window has just been redrawn, so the box is put back before the loop measures all the
    // stars again from star 1.
    Drawrectlabel(Vetobox, "Veto");
  }
  std::vector<bool> ok(size_t(Numrefstars) + 1);
  SInt32 g = 0, sh = 0, sv = 0;
  for (SInt16 s = 1; s <= Numrefstars; ++s) {
    const SInt32 lim = i == 1 ? limitFirst : limit;
    const Point a = Starpos[i][s], b = Starpos[i == 1 ? Refframe : c][s];
    const SInt32 d2 = SInt32(a.h - b.h) * (a.h - b.h) + SInt32(a.v - b.v) * (a.v - b.v);
    // The limit is a squared distance from the star's place in the frame compared with, not from
    // the reference, so a slow drift may add up to more than the limit. With AstroSelectFirst
    // every star is accepted.
    ok[size_t(s)] = AstroSelectFirst || d2 <= lim;
    if (ok[size_t(s)]) {
      ++g;
      sh += dh[size_t(s)];
      sv += dv[size_t(s)];
    }
  }
  if (g > 0) {
    // The mean of the accepted stars' shifts against the reference: 4, 5 and 5 give 14 / 3 = 4.67,
    // stored as 5.
    Framedx[i] = SInt16(Roundaway(double(sh) / g));
    Framedy[i] = SInt16(Roundaway(double(sv) / g));
    if (Frameveto[i]) Logveto(i, frame, "by a click in the Veto box");
  } else {
    // With nothing to average the frame is vetoed and its shift set to zero, so no value from an
    // earlier run remains.
    Framedx[i] = Framedy[i] = 0;
    Frameveto[i] = true;
    Showmessage(Str255("Error calculating shift of \rreference stars for image ") + Long2str(i) + ".");
    Beep();
    // No star lay within the limit of its place in the frame compared with.
    const SInt32 lim = i == 1 ? limitFirst : limit;
    const std::string against = i == 1 ? " of the reference" : " of the last frame";
    Logveto(i, frame, Str255("no reference star within " + std::to_string(SInt32(std::sqrt(double(lim)))) + " px" + against));
    // Counts only frames lost this way, not those vetoed by a click.
    ++Framesnotfollowed;
  }
  Framerotation[i] = 0;
  // Otherwise the rotation stays 0. Star 1 adds nothing to the sum, and the shift must already be
  // known, as angleOf takes it off.
  if (Israwframeset() && Numrefstars > 1) {
    for (SInt16 s = 2; s <= Numrefstars; ++s)
      if (ok[size_t(s)])
        Framerotation[i] += Foldangle(angleOf(Starpos[i][s], Framedx[i], Framedy[i]) -
                                      angleOf(Starpos[Refframe][s], 0, 0));
    if (g > 1) Framerotation[i] /= (g - 1);
  }
}

}  // namespace

void Logveto(SInt16 i, const Str255& frame, const Str255& why) {
  // A frame left out is always told, whatever the run keeps from the log.
  const bool quiet = SuppressLog;
  // Callers measure with the log suppressed, so it is let through for these lines and the caller's
  // setting is put back at the end.
  SuppressLog = false;
  if (!SessionLogInfo) Makesessionlog();
  // Two lines, as the log's window shows a line's first 52 characters.
  Str255 line = Str255("+Vetoed: image ") + Long2str(i);
  if (!frame.empty()) line += Str255(", ") + frame;
  Sessionlog(line);
  Sessionlog(Str255("+  ") + why);
  SuppressLog = quiet;
}

double Foldangle(double d) {
  // One turn is enough for the difference of two angles from the same full circle; exactly 180 or
  // -180 is left as it is.
  if (d < -180) return d + 360;
  if (d > 180) return d - 360;
  return d;
}

Rect Quadrantrect(SInt16 q, SInt32 w, SInt32 h) {
  const SInt32 col = (q - 1) % 2, row = (q - 1) / 2;
  const SInt32 cx = (2 * col + 1) * w / 4, cy = (2 * row + 1) * h / 4;
  // For 1600 x 800, quadrant 1 spans 200 to 720 across and quadrant 2 spans 880 to 1400. An eighth
  // of the image is left out at each edge and a tenth between neighbours, so no pixel is searched
  // twice.
  const SInt32 l = cx - (col == 0 ? w / 8 : w / 5), r = cx + (col == 0 ? w / 5 : w / 8);
  const SInt32 t = cy - (row == 0 ? h / 8 : h / 5), b = cy + (row == 0 ? h / 5 : h / 8);
  return MakeRect(t, l, b, r);
}

bool Isolatedstar(Point p) {
  const SInt32 nearCount = brightIn(p, 8);
  if (nearCount < 4) return false;
  // The larger square includes the smaller: 40 bright pixels near the star allow 80 in all, so a
  // neighbour must not outweigh the star itself.
  return brightIn(p, 32) <= 2 * nearCount;
}

void Pickrefstars() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  placeForPicking(false);
  centreView();
  portOf(p);
  Drawrectlabel(Donebox, "Done");
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  guideCross(Point{SInt16(h / 2), SInt16(w / 2)});
  for (SInt32 k = 1; k <= 2; ++k)
    for (SInt32 m = 1; m <= 2; ++m) guideCross(Point{SInt16((2 * m - 1) * h / 4), SInt16((2 * k - 1) * w / 4)});
  SuppressLog = true;
  Zoomfrominfo = p;
  Zoombox();
  Info = p;
  SetCursor(&Toolcursor[2]);
  Numrefstars = 0;
  for (SInt16 n = 1;; ++n) {
    Showmessage(Str255("\rClick on reference star ") + Long2str(n) + "\r\r");
    // Set again before each click, as clickRefStar reads the image and its window from Info.
    Info = p;
    portOf(p);
    if (!clickRefStar(n)) break;
    // Raised only after an accepted click, so the click that ends the picking is not counted.
    Numrefstars = n;
    if (Numrefstars >= kMaxRefStars) break;
  }
  Info = p;
  saveRefStarsRoi(30);
  InitCursor();
  // Clicks still waiting are dropped, so they do not act on whatever comes next.
  FlushEvents(everyEvent, 0);
  Showmessage("  ");
  SuppressLog = false;
}

void Autoselectrefstars() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  placeForPicking(true);
  centreView();
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  portOf(p);
  guideCross(Point{SInt16(h / 2), SInt16(w / 2)});
  PmForeColor(127);
  for (SInt16 q = 1; q <= 4; ++q) {
    Rect r = Quadrantrect(q, w, h);
    Offscreentoscreenrect(r);
    FrameRect(&r);
  }
  PmForeColor(0);
  Numrefstars = 0;
  Sessionlog("Auto Select Ref Stars");
  Openastroprogressbox();
  for (SInt16 q = 1; q <= 4; ++q) {
    const Str255 text = Str255("Searching Quadrant") + Realtostring(q, 2, 0) + "...      ";
    Changeprogresstext(text + "(" + Long2str(Numrefstars) + " Stars)");
    Updateprogressbar(q, 4);
    const Rect r = Quadrantrect(q, w, h);
    Info = p;
    if (p->RoiShowing) Killroi();
    // The quadrant becomes the image's selection so that Duplicate copies just that part.
    p->RoiRect = r;
    p->RoiType = kRoiRectangle;
    Makeregion();
    p->RoiShowing = true;
    SuppressLog = true;
    ORVwindow = true;
    SOK = Duplicate("Quadrant", false);
    ORVwindow = false;
    if (!SOK || Info == p) {
      // No copy to search: the quadrant gives no stars.
      Info = p;
      SuppressLog = false;
      continue;
    }
    PicInfo* copy = Info;
    // Only the copy is inverted. Star levels 0 to 64 become 191 to 255, which matches the 191
    // passed to the analysis.
    invertPixels(copy);
    SInt32 count = 0;
    Dopartanalysisellipse(191, 5, 200, count);
    // The copy can go now: the loop below needs only the measured centres and axes.
    Getridofwindow(copy);
    Info = p;
    SuppressLog = false;
    portOf(p);
    for (SInt32 m = 1; m <= Mcount && m < SInt32(Xcenter.size()) && m < SInt32(Ycenter.size()); ++m) {
      const SInt32 ph = r.left + Roundaway(Xcenter[size_t(m)]);
      // Centres are relative to the copy, so the quadrant's corner is added. With rows 100 to 360
      // and a centre at 60, the star is in row 160, or in row 300 when y counts from the bottom.
      const SInt32 pv = InvertYCoordinates ? r.bottom - Roundaway(Ycenter[size_t(m)]) : r.top + Roundaway(Ycenter[size_t(m)]);
      const double minor = Minoraxis[size_t(m)];
      const Point pt{SInt16(pv), SInt16(ph)};
      // Keeps roundish particles: axes of 9 and 5 give 1.8 and are refused. Testing the minor axis
      // first avoids a division by zero.
      if (!(minor > 0 && Majoraxis[size_t(m)] / minor < 1.5)) continue;
      // The allowance is cumulative: 100 stars from quadrant 1 leave room for 156 in quadrant 2.
      // After the fourth it is 512, which is kMaxRefStars, so the row of Starpos is never overrun.
      if (Numrefstars >= 128 * q) continue;
      if (!Isolatedstar(pt)) continue;
      ++Numrefstars;
      Starpos[Refframe][Numrefstars] = Findstarcentre(pt, 10);
      Circlestar(Starpos[Refframe][Numrefstars]);
      Flushportbuffer();
      Changeprogresstext(text + "(" + Long2str(Numrefstars) + " Stars)");
    }
    Progressboxtofront();
  }
  Info = p;
  if (p->RoiShowing) Killroi();
  saveRefStarsRoi(32);
  Sessionlog(Str255("Num Ref Stars = ") + Long2str(Numrefstars));
  Closeprogressbox();
}

void Measurestarshifts(SInt16 i) {
  PicInfo* p = Info;
  if (p == NoInfo || i < 1 || i > kMaxAstroFrames) return;
  if (!SessionLogInfo) Makesessionlog();
  Info = p;
  SuppressLog = true;
  portOf(p);
  Resettocolour(2);
  Zoomfrominfo = p;
  Zoombox();
  Info = p;
  portOf(p);
  // Cleared first, because measureFrame asks for no click on a frame already vetoed.
  Frameveto[i] = false;
  const SInt16 c = i == 1 ? Refframe : SInt16(i - 1);
  // Frame 1 is always clicked and may lie up to 99 pixels from the reference; later frames may
  // move 31 pixels from the one before, whose row must already be measured.
  measureFrame(i, c, 9998, 998, i == 1 || AstroSelectFirst, true, true, Str255(p->Title));
  SuppressLog = false;
  Refreshsessionlog();
}

void Findstarfieldshifts() {
  const SInt16 n = std::min<SInt16>(Numastroimages, kMaxAstroFrames);
  if (n <= 1 || Numrefstars <= 0) return;
  if (!SessionLogInfo) Makesessionlog();
  PicInfo* g = Astrorgbstack[2];
  Info = g;
  if (g->Wptr) SelectWindow(g->Wptr);
  Sessionlog("Find star field shifts");
  Framesnotfollowed = 0;
  // The veto of slice 1 is left alone, as that slice is not measured here.
  for (SInt16 i = 2; i <= n; ++i) Frameveto[i] = false;
  for (SInt16 i = 2; i <= n; ++i) {
    Info = g;
    Resettoslice(i);
    portOf(g);
    // The source frame serves only to name the slice in the log; if it is no longer open the name
    // is left empty.
    const PicInfo* source = i <= Numastroimages && Infoexists(Astroimagestack[i]) ? Astroimagestack[i] : nullptr;
    // Slice 2 is compared with row 1 of Starpos, which must therefore be filled before this runs.
    measureFrame(i, SInt16(i - 1), kStarfieldLimit, kStarfieldLimit, AstroSelectFirst, false, false,
                 source ? Str255(source->Title) : Str255());
  }
  // The stars are used up: another call returns at once until new ones are chosen.
  Numrefstars = 0;
}

/*
 * Draws an image as a tilted surface whose height follows the pixel value, with optional shading,
 * tint, axes and a sketch of handles. Doplot3d runs the whole job: it checks the image, may
 * enlarge it, then calls Calcshading, Setupprojection and Rendersurface in that order, because
 * each reads what the one before left. Rendersurface also stores the view in the plot window's
 * record; later keys and drags load that record with restoreplotparams, change a setting and
 * render again. The steps share the Plot3d globals and the current image Info, which many calls
 * switch, so assignments to Info must keep their places.
 */
#include "plots/plot3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/thresholding.h"
#include "display/titles.h"
#include "state/macro.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "process/copies.h"
#include "process/filter.h"
#include "state/settings.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// The source's size and half size, set for every render.
SInt32 Picwidth = 0, Picheight = 0, Halfwidth = 0, Halfheight = 0;

// View tables indexed -M..M (stored from offset M), the height table and the
// shading tables indexed -512..511.
std::vector<SInt16> Rsinph, Rcosph, Rcosth;
// The view tables hold 2 * Tablehalf + 1 entries each, with the entry for 0 at index Tablehalf.
SInt32 Tablehalf = 0;
// Vertical shift in plot pixels for each pixel value. It grows with the value and screen rows
// count downwards, so 0 is the top of the surface and 255 its floor.
SInt16 Zlevel[256];
// Brightness shares for a slope d, stored at d + 512. A flat spot gets 64 from each table, 128
// together.
SInt16 Shadex[1024], Shadey[1024];

// Brings v into lo..hi with both ends included. The correction for a negative remainder is needed
// because % keeps the sign of its left side: wrap(-190, -180, 179) has remainder -10, which
// becomes 350 and gives 170.
SInt32 wrap(SInt32 v, SInt32 lo, SInt32 hi) {
  const SInt32 n = hi - lo + 1;
  v = (v - lo) % n;
  if (v < 0) v += n;
  return v + lo;
}

// Reads a view table at a signed index; an index beyond the table takes the end entry.
// Setupprojection must have filled the tables first, since even index 0 needs an entry.
SInt16 tab(const std::vector<SInt16>& t, SInt32 i) {
  i = std::clamp(i, -Tablehalf, Tablehalf);
  return t[size_t(i + Tablehalf)];
}

// Turns the point about the image centre by PhiView, flattens the turned row by the cosine of
// ThetaView, then shifts it down by its level. With PhiView 0 and ThetaView 60, a point 10 right
// of and 20 below the centre lands 10 right and 10 + Zlevel[v] below the plot centre. ThetaView 0
// looks straight down, 90 edge on.
Point projectpoint(SInt32 x, SInt32 y, SInt32 v) {
  const SInt32 dx = x - Halfwidth, dy = y - Halfheight;
  Point p;
  p.h = SInt16(tab(Rcosph, dx) - tab(Rsinph, dy) + Plot3dcentrex);
  p.v = SInt16(tab(Rcosth, tab(Rsinph, dx) + tab(Rcosph, dy)) + Zlevel[v & 255] + Plot3dcentrey);
  return p;
}

void line3d(SInt32 x1, SInt32 y1, SInt32 v1, SInt32 x2, SInt32 y2, SInt32 v2) {
  const Point a = projectpoint(x1, y1, v1), b = projectpoint(x2, y2, v2);
  MoveTo(a.h, a.v);
  LineTo(b.h, b.v);
}

// Tells which corner of the image is nearest the viewer; the drawing order and the axis positions
// depend on it. The upper bounds belong to the quadrant: 90 gives 1, -180 wraps to 180 and gives
// 2, and 0 wraps to 360 and gives 4.
SInt32 quadrantOf(SInt32 phi) {
  const SInt32 p360 = wrap(phi, 1, 360);
  return p360 <= 90 ? 1 : p360 <= 180 ? 2 : p360 <= 270 ? 3 : 4;
}

// The pointer may outlive its image, so Infoexists has to come before the first access through p.
bool alive(PicInfo* p) { return p && p != NoInfo && Infoexists(p) && p->PixelBase; }

// The tint image chosen last: it must still be open, not the source and of its size.
PicInfo* validTint(const PicInfo* source) {
  PicInfo* t = LastDenSliceInfo;
  if (!t || t == NoInfo || !Infoexists(t) || t == source || !t->PixelBase) return nullptr;
  // Rendersurfacebuffers reads the tint at the source's coordinates, so another size would give
  // wrong pixels or run past the rows.
  if (t->ImageWidth != source->ImageWidth || t->ImageHeight != source->ImageHeight) return nullptr;
  return t;
}

// Has to run whenever the source changes: projectpoint turns about these halves and the tables are
// sized from the width and height.
void setSourceSize(const PicInfo* s) {
  Picwidth = s->ImageWidth;
  Picheight = s->ImageHeight;
  Halfwidth = Picwidth / 2;
  Halfheight = Picheight / 2;
}

// Fills the odd entries only: from white at 1 to the slice colour at 127, then from that colour at
// 129 to black at 255. With a component of 200 the values are 255, 200, 200 and 0. The even
// entries stay as they were, so the low bit of a pixel chooses between tinted and untinted, which
// is how Rendersurfacebuffers marks the slice.
void maketintlut(PicInfo* p) {
  const UInt16 comp[3] = {Slicecolor.red, Slicecolor.green, Slicecolor.blue};
  UInt8* lut[3] = {p->RedLut, p->GreenLut, p->BlueLut};
  for (int k = 0; k < 3; ++k) {
    const SInt32 c = comp[k] >> 8;
    for (SInt32 i = 1; i <= 127; i += 2) lut[k][i] = UInt8(c + (255 - c) * (127 - i) / 126);
    for (SInt32 i = 129; i <= 255; i += 2) lut[k][i] = UInt8(c * (255 - i) / 126);
  }
  p->LutMode = 0;
  p->ColorTableID = 0;
  // Updatelut takes no image argument, so p is made the current image for the call and the former
  // one put back.
  PicInfo* save = Info;
  Info = p;
  Updatelut();
  Info = save;
}

// Needs Plot3dwidth and Plot3dheight from Setupprojection. On success the new window is both Info
// and Plot3dwindow; on failure Plot3dwindow is NoInfo, which Doplot3d tests.
bool makeplotwindow3d() {
  PicInfo* src = Plot3dsource;
  Str255 title = src->Title;
  title += Do3dPlot ? " 3d" : " 4d";
  if (Better) title += "H";
  Truncatestring(title, MaxTitle);
  Info = src;
  if (!Newpicwindow(title, SInt16(Plot3dwidth), SInt16(Plot3dheight))) {
    ORVwindow = false;
    Plot3dwindow = NoInfo;
    return false;
  }
  PicInfo* p = Info;
  Plot3dwindow = p;
  if (!Better && p->Wptr && src->Wptr) {
    Rect b;
    GetWindowBounds(src->Wptr, kWindowContentRgn, &b);
    // Beside the source when the whole plot fits on the screen there, otherwise at the base
    // position for pictures. With Better set the window is only a work image and is not placed.
    if (b.right + Plot3dwidth < Screenwidth) MoveWindow(p->Wptr, SInt16(b.right + Hpicoffset / 2), b.top, false);
    else MoveWindow(p->Wptr, Picbaseleft, Picbasetop, false);
  }
  p->ImageClass = DoShadowCalc ? kPlot3dShadedKind : kPlot3dKind;
  // The plot's pixels are shades of a drawing, so it gets no density calibration of its own;
  // drawplotaxes likewise leaves out the z axis for this value.
  p->DensityFunction = 10;
  p->NCoefficients = 0;
  if (Do4dPlot) maketintlut(p);
  return true;
}

// Chooses ticks for an axis of extent pixels at scale pixels per unit. step is in units, p is the
// same distance in pixels, and ticks run from 0 to n. A scale of zero or less counts as 1.
void calcaxisticks(double extent, double scale, double& step, double& p, SInt16& decimals, SInt32& n, SInt16 size) {
  if (scale <= 0) scale = 1;
  double lo = 0, hi = extent / scale;
  Calcroundedminmax(lo, hi, step);
  // Ticks closer than one and a half text heights would run their labels together; rounding over
  // twice the range gives a coarser step.
  if (step * scale < 1.5 * size) {
    lo = 0;
    hi = 2 * hi;
    Calcroundedminmax(lo, hi, step);
  }
  if (step <= 0) step = 1;
  p = step * scale;
  decimals = Setprecision(step);
  // The extra hundredth keeps a last tick that falls on the end of the axis when rounding leaves
  // the quotient just short. With extent 250 and p 50, a quotient of 4.9999 still gives 5.
  n = SInt32(extent / p * 1.01);
  n = std::min<SInt32>(n, 1000);
}

// With right set the text ends at the point instead of starting there. The width is measured in
// the port's current font, so font, face and size must be set before.
void drawLabel(const Str255& s, Point at, bool right) {
  const SInt16 w = StringWidth(s);
  MoveTo(SInt16(right ? at.h - w : at.h), at.v);
  DrawString(s);
}

Str255 numText(double v, SInt16 decimals) { return Str255(Fixedtext(v, 0, std::clamp<int>(decimals, 0, 6))); }

// Axes on the floor (level 255) beside the far edges by quadrant, with
// calibrated tick labels; the z axis only for density-calibrated images.
void drawplotaxes(PicInfo* src) {
  const SInt32 w = Picwidth, h = Picheight;
  // Text and pen grow with the source's width, so labels keep their proportion in large plots: 256
  // wide gives size 10, and the limits are 9 and 48.
  const SInt16 size = SInt16(std::clamp<SInt32>(w / 25, 9, 48));
  PenSize(SInt16(w / 256 + 1), SInt16(w / 256 + 1));
  TextFont(0);
  TextFace(bold);
  TextSize(size);
  // m is the gap between image and axis, t the tick length: 10 and 6 pixels for a source 256 wide,
  // never below 2.
  const SInt32 m = std::max<SInt32>(10 * w / 256, 2), t = std::max<SInt32>(6 * w / 256, 2);
  const SInt32 q = quadrantOf(PhiView);
  // Each axis lies outside the edge that projects lower on the screen, where the surface does not
  // cover it. For PhiView 20 sine and cosine are both positive, so those are row h + m and column
  // w + m.
  const SInt32 xrow = (q == 1 || q == 4) ? h + m : -m;
  const SInt32 ycol = (q == 1 || q == 2) ? w + m : -m;
  Point corner3;
  // (zx, zy) is the corner that projects furthest left and carries the z axis; (ux, uy) is the one
  // furthest right and carries the unit.
  SInt32 zx = 0, zy = 0, ux = 0, uy = 0;
  switch (q) {
    case 1: zx = -m, zy = h + m, ux = w + m, uy = -m; break;
    case 2: zx = w + m, zy = h + m, ux = -m, uy = -m; break;
    case 3: zx = w + m, zy = -m, ux = -m, uy = h + m; break;
    default: zx = -m, zy = -m, ux = w + m, uy = h + m; break;
  }
  (void)corner3;
  // In quadrants 1 and 3 the x axis is the lower left edge, so its labels end at the tick and
  // those of the y axis start there. In quadrants 2 and 4 the two change places.
  const bool sameSign = (xrow < 0) == (ycol < 0);
  const bool labels = !Previewing3d;
  // The x axis along its row.
  line3d(0, xrow, 255, w - 1, xrow, 255);
  double step, p;
  SInt16 dec;
  SInt32 n;
  calcaxisticks(w, src->SpatiallyCalibrated ? src->XScale : 1.0, step, p, dec, n, size);
  const SInt32 tdir = xrow < 0 ? -1 : 1;
  for (SInt32 i = 0; i <= n; ++i) {
    // Tick 0 lies at the near corner, where the two axes meet, whichever end of the row that is;
    // the y axis counts from the same corner.
    const SInt32 pos = ycol < 0 ? Roundaway(i * p) : w - Roundaway(i * p);
    line3d(pos, xrow + tdir, 255, pos, xrow + tdir * t, 255);
    if (labels) {
      Point at = projectpoint(pos, xrow + tdir * t, 255);
      at.v = SInt16(at.v + size);
      drawLabel(numText(i * step, dec), at, sameSign);
    }
  }
  // The y axis along its column.
  line3d(ycol, 0, 255, ycol, h - 1, 255);
  calcaxisticks(h, src->SpatiallyCalibrated ? src->YScale : 1.0, step, p, dec, n, size);
  const SInt32 sdir = ycol < 0 ? -1 : 1;
  for (SInt32 i = 0; i <= n; ++i) {
    const SInt32 pos = xrow < 0 ? Roundaway(i * p) : h - Roundaway(i * p);
    line3d(ycol + sdir, pos, 255, ycol + sdir * t, pos, 255);
    if (labels) {
      Point at = projectpoint(ycol + sdir * t, pos, 255);
      at.v = SInt16(at.v + size / 2);
      drawLabel(numText(i * step, dec), at, !sameSign);
    }
  }
  if (labels) {
    Point at = projectpoint(ux, uy, 255);
    at.h = SInt16(at.h + size / 4);
    at.v = SInt16(at.v - size / 4);
    drawLabel(src->SpatiallyCalibrated ? Str255(src->XYUnit) : Str255("pixels"), at, false);
  }
  // The z axis at its corner, floor to top, for calibrated heights.
  if (src->DensityFunction != 10 && src->NCoefficients >= 2) {
    line3d(zx, zy, 255, zx, zy, 0);
    if (labels) {
      // The height at level v is c0 + c1 * v. The labels give the values at 254 for the floor and
      // 1 for the top, so the precision is taken from the difference of 253 levels. With c0 = 255
      // and c1 = -1 they read 1 and 254.
      const double c0 = src->Coefficients[0], c1 = src->Coefficients[1];
      const SInt16 d = Setprecision(std::fabs(253 * c1));
      Point top = projectpoint(zx, zy, 0), floor = projectpoint(zx, zy, 255);
      top.h = SInt16(top.h - 2), floor.h = SInt16(floor.h - 2);
      // The floor label is left out when the view lies in the last third of its quadrant: PhiView
      // 20 draws it, while 70, 0 and -20 (which wraps to 70) do not.
      if (wrap(PhiView, 1, 90) <= 60) drawLabel(numText(c0 + 254 * c1, d), floor, true);
      drawLabel(numText(c0 + c1, d), top, true);
      top.v = SInt16(top.v - 16);
      drawLabel(Str255(src->ZUnit), top, false);
    }
  }
  PenNormal();
  TextFace(normal);
}

// The box of a handle on a circle of radius 30 about (h, v). Angle 0 points straight down and 90
// to the right; angleAt in Domousedownin3dplot must use the same convention.
Rect handleAt(SInt32 h, SInt32 v, SInt32 angle) {
  const double a = angle * M_PI / 180.0;
  const SInt32 x = h + Roundaway(30 * std::sin(a)), y = v + Roundaway(30 * std::cos(a));
  return Rect{SInt16(y - 4), SInt16(x - 4), SInt16(y + 4), SInt16(x + 4)};
}

// Draws the sketch with its centre 40 pixels from the top and right edges, and leaves the square
// and both handle boxes in globals for Domousedownin3dplot, which repeats the 40 when it turns the
// mouse position into an angle.
void drawgeometrysketch(SInt32 width) {
  const SInt32 h = width - 40, v = 40;
  const RGBColor black{0, 0, 0}, white{65535, 65535, 65535}, light{0xC000, 0xC000, 0xC000};
  Sketchrect3d = Rect{SInt16(v - 10), SInt16(h - 10), SInt16(v + 10), SInt16(h + 10)};
  RGBForeColor(&light);
  PaintRect(&Sketchrect3d);
  RGBForeColor(&black);
  FrameRect(&Sketchrect3d);
  const Rect circle{SInt16(v - 30), SInt16(h - 30), SInt16(v + 30), SInt16(h + 30)};
  RGBForeColor(&light);
  FrameOval(&circle);
  Viewhandlerect = handleAt(h, v, PhiView);
  const RGBColor grey{0x8000, 0x8000, 0x8000};
  RGBForeColor(&grey);
  PaintOval(&Viewhandlerect);
  RGBForeColor(&black);
  FrameOval(&Viewhandlerect);
  Lighthandlerect = handleAt(h, v, PhiLight);
  RGBForeColor(&white);
  PaintOval(&Lighthandlerect);
  RGBForeColor(&black);
  FrameOval(&Lighthandlerect);
}

void capsAnnotation() {
  char buf[160];
  const char* lines[4];
  std::string a = "C=" + std::to_string(LUTpc) + "/" + std::to_string(100 - LUTpc);
  std::snprintf(buf, sizeof buf, "V=%2d\xA1/%3d\xA1", ThetaView, PhiView);
  std::string b = buf;
  std::snprintf(buf, sizeof buf, "L=%2d\xA1/%3d\xA1", ThetaLight, PhiLight);
  std::string c = buf;
  std::string d = "Z=" + std::to_string(Zscale3d);
  // The array holds pointers only, so the four strings must stay alive and unchanged until they
  // are drawn.
  lines[0] = a.c_str(), lines[1] = b.c_str(), lines[2] = c.c_str(), lines[3] = d.c_str();
  TextFont(0);
  TextSize(10);
  TextFace(normal);
  for (int k = 0; k < 4; ++k) {
    MoveTo(2, SInt16((k + 1) * 11));
    DrawString(Str255(lines[k]));
  }
}

// Loads a plot window's record into the settings; false when it is no plot
// window or its source (or shading) image has gone.
bool restoreplotparams() {
  // The settings are overwritten before the source and shading images are checked, so when one of
  // those checks fails they already hold this plot's view. Callers must not render after false.
  PicInfo* p = Info;
  if (!Is3dplotwindow(p)) return false;
  Plot3dwindow = p;
  // The slots are in the order in which Rendersurface writes them; a change to one side needs the
  // same change in the other.
  ThetaView = p->Plot3dParams[0];
  PhiView = p->Plot3dParams[1];
  ThetaLight = p->Plot3dParams[2];
  PhiLight = p->Plot3dParams[3];
  Zscale3d = p->Plot3dParams[4];
  Plot3dcentrex = p->Plot3dParams[5];
  Plot3dcentrey = p->Plot3dParams[6];
  Draw3dAxes = p->pDraw3dAxes;
  Show3dGeom = p->pShow3dGeom;
  // The record keeps identity numbers rather than pointers, because the source may have been
  // closed since the plot was drawn.
  Plot3dsource = Getinfoptr(p->Plot3dSourceID);
  if (p->ImageClass == kPlot3dShadedKind) {
    Plot3dshade = Getinfoptr(p->Plot3dSourceID2);
    Shading3d = true;
    if (!alive(Plot3dshade)) return false;
  } else {
    Plot3dshade = NoInfo;
    Shading3d = false;
  }
  if (!alive(Plot3dsource)) return false;
  // Shading and source are read at the same coordinates, so a resized image of either kind makes
  // the plot impossible to turn.
  if (Plot3dshade != NoInfo && (Plot3dshade->ImageWidth != Plot3dsource->ImageWidth ||
                                Plot3dshade->ImageHeight != Plot3dsource->ImageHeight))
    return false;
  // The record holds no tint image: Do4dPlot as set now decides, together with the last
  // density-sliced image.
  Plot3dtint = Do4dPlot ? validTint(Plot3dsource) : nullptr;
  setSourceSize(Plot3dsource);
  return true;
}

// Redraws the plot that restoreplotparams has loaded. Setupprojection(false) rebuilds the tables
// for the new angles but leaves window size and centre alone, so the surface turns in place.
void rerender3dplot() {
  Startticks = SInt32(TickCount());
  PicInfo* plot = Plot3dwindow;
  Info = Plot3dsource;
  Setupprojection(false);
  Rendersurface();
  Info = plot;
  // A drag renders many times over, so the log is held off while the view and time are shown, and
  // the caller's setting is put back.
  const bool save = SuppressLog;
  SuppressLog = true;
  char buf[160];
  std::snprintf(buf, sizeof buf, "3d Plot  View = %3d\xA1 %3d\xA1 \r        Light = %3d\xA1 %3d\xA1 ", ThetaView, PhiView,
                ThetaLight, PhiLight);
  Showtime(Startticks, Str255(buf), Plot3dsource->PicRect);
  SuppressLog = save;
}

}  // namespace

// The class alone is not enough: Doplot3d sets the source number to 0 on a smoothed plot, which
// can no longer be turned.
bool Is3dplotwindow(const PicInfo* p) {
  return p && p != NoInfo && (p->ImageClass == kPlot3dKind || p->ImageClass == kPlot3dShadedKind) &&
         p->Plot3dSourceID != 0;
}

// Looks through the open windows for a shaded plot that names this image by its number.
bool Isowned3dshade(const PicInfo* shade) {
  if (!shade || shade == NoInfo) return false;
  for (SInt16 i = 1; i <= Npics; ++i) {
    const PicInfo* q = Getinfoforwin(Picwindow[i]);
    if (q && q != shade && Is3dplotwindow(q) && q->ImageClass == kPlot3dShadedKind && q->Plot3dSourceID2 == shade->PicID)
      return true;
  }
  return false;
}

// Closes a shading image that no open plot needs. While a plot naming it is still among the open
// windows nothing happens, so the plot must have left that list before the call.
void Release3dshade(SInt32 shadeId) {
  PicInfo* shade = Getinfoptr(shadeId);
  if (!shade || shade == NoInfo || Isowned3dshade(shade)) return;
  PicInfo* save = Info;
  Getridofwindow(shade);
  // Closing a window can change Info; the former image is put back unless it was the one closed.
  if (save != shade && Infoexists(save)) Info = save;
  if (Plot3dshade == shade) Plot3dshade = NoInfo;
}

// Fills the view and height tables for the present angles. With newwindow it also sizes and opens
// the plot window; for a preview it centres the plot in the preview image; otherwise the centre
// from the plot's record stays in force.
void Setupprojection(bool newwindow) {
  if (alive(Plot3dsource)) setSourceSize(Plot3dsource);
  const float th = float(ThetaView * M_PI / 180.0), ph = float(PhiView * M_PI / 180.0);
  const float sinph = std::sin(ph), cosph = std::cos(ph), costh = std::cos(th);
  // Points start at most half the size from the centre, so after the turn they lie within about
  // 0.71 * M, inside the tables.
  const SInt32 M = std::max<SInt32>({Picwidth, Picheight, 1});
  Tablehalf = M;
  Rsinph.assign(size_t(2 * M + 1), 0);
  Rcosph.assign(size_t(2 * M + 1), 0);
  Rcosth.assign(size_t(2 * M + 1), 0);
  for (SInt32 i = -M; i <= M; ++i) {
    Rsinph[size_t(i + M)] = SInt16(Roundaway(double(float(i) * sinph)));
    Rcosph[size_t(i + M)] = SInt16(Roundaway(double(float(i) * cosph)));
    Rcosth[size_t(i + M)] = SInt16(Roundaway(double(float(i) * costh)));
  }
  // Plot pixels per level, in proportion to the source's height. 256 rows with Zscale3d 5 give
  // 0.128, so level 255 lies 33 pixels below level 0.
  const float s = float(Picheight) * 0.0001f * float(Zscale3d);
  for (SInt32 v = 0; v < 256; ++v) Zlevel[v] = SInt16(Roundaway(double(s * float(v))));
  if (newwindow) {
    // The diagonal does not change as the plot is turned, so based on it the width suits any
    // PhiView: 256 x 256 gives 471. The window is not resized later.
    const float D = std::sqrt(float(Picwidth) * Picwidth + float(Picheight) * Picheight) * 1.3f;
    Plot3dwidth = std::clamp<SInt32>(Roundaway(D), 256, MaxPicWidth);
    Plot3dheight = std::clamp<SInt32>(Roundaway(D * costh) + Zlevel[255], 256, MaxPicHeight);
    Plot3dcentrex = Plot3dwidth / 2;
    // Puts the middle level, not level 0, at the centre of the window; with axes the plot moves up
    // a little more to leave room for the labels below.
    Plot3dcentrey = Plot3dheight / 2 - Zlevel[128];
    if (Draw3dAxes) Plot3dcentrey -= Plot3dheight / 16;
    Shading3d = DoShadowCalc;
    makeplotwindow3d();
  } else if (Previewing3d && Plot3dpreview) {
    const Rect r = Plot3dpreview->PicRect;
    Plot3dcentrex = (r.left + r.right) / 2;
    if (Do3dPlot || Do4dPlot)
      Plot3dcentrey = (r.top + r.bottom) / 2 - Zlevel[128] - (Draw3dAxes ? (r.bottom - r.top) / 16 : 0);
    else Plot3dcentrey = (r.top + r.bottom) / 2;
    Shading3d = DoShadowCalc;
  }
}

// Paints from the far corner to the near one, so nearer points cover those behind without a depth
// test. The outermost rows and columns are left out, hence the least size of 3. The tables and
// Halfwidth and Halfheight must already belong to this source.
void Rendersurfacebuffers(const Surfacebuffers& b) {
  if (!b.out || !b.src || b.w < 3 || b.h < 3) return;
  const SInt32 q = quadrantOf(PhiView);
  // A point is painted 8 pixels tall to close the gaps between rows on steep slopes. A start no
  // lower than H - 9 puts the last pixel on H - 2, inside the buffer; a point outside these limits
  // is dropped whole.
  const SInt32 right = b.W - 1, bottom = b.H - 1 - 8;
  std::vector<UInt8> colour(size_t(b.w));
  auto point = [&](SInt32 x, SInt32 y, SInt32 level, UInt8 c) {
    const Point p = projectpoint(x, y, level);
    if (p.h < 0 || p.h > right || p.v < 0 || p.v > bottom) return;
    UInt8* o = b.out + ptrdiff_t(p.v) * b.orb + p.h;
    for (int k = 0; k < 8; ++k, o += b.orb) *o = c;
  };
  // In quadrant 1 larger rows and columns are nearer, so both ascend. In quadrant 3 both descend;
  // 2 and 4 reverse one of them.
  const bool ascendingRows = q == 1 || q == 4, ascendingX = q == 1 || q == 2;
  const SInt32 pc = LUTpc, ic = 100 - LUTpc;
  for (SInt32 n = 0; n < b.h - 2; ++n) {
    const SInt32 y = ascendingRows ? 1 + n : b.h - 2 - n;
    const UInt8* row = b.src + ptrdiff_t(y) * b.srb;
    const UInt8* sh = (Shading3d && b.shade) ? b.shade + ptrdiff_t(y) * b.shrb : nullptr;
    const UInt8* tn = (Do4dPlot && b.tint) ? b.tint + ptrdiff_t(y) * b.trb : nullptr;
    for (SInt32 x = 1; x < b.w - 1; ++x) {
      SInt32 v = row[x];
      // Only the colour changes here; the height stays that of the source pixel. With LUTpc 40,
      // pixel 200 and shading 100 a mixed plot gets 140. A tint sets the low bit strictly between
      // the slice limits and clears it elsewhere: 100 becomes 101 inside and stays 100 outside.
      if (sh) v = DoMixed3dPlot ? (pc * row[x] + ic * sh[x]) / 100 : sh[x];
      else if (tn) v = (tn[x] > Slicestart && tn[x] < Sliceend) ? (v | 1) : (v & ~1);
      colour[size_t(x)] = UInt8(v);
    }
    if (ascendingX)
      for (SInt32 x = 1; x < b.w - 1; ++x) point(x, y, row[x], colour[size_t(x)]);
    else
      for (SInt32 x = b.w - 2; x >= 1; --x) point(x, y, row[x], colour[size_t(x)]);
  }
  // The near edges outlined.
  const SInt32 ex = (q == 1 || q == 2) ? b.w - 2 : 1;
  // Comes after the surface, or the surface would paint over the line.
  for (SInt32 y = 1; y < b.h - 1; ++y) point(ex, y, b.src[ptrdiff_t(y) * b.srb + ex], 128);
  const SInt32 ey = (q == 2 || q == 3) ? 1 : b.h - 2;
  for (SInt32 x = 1; x < b.w - 1; ++x) point(x, ey, b.src[ptrdiff_t(ey) * b.srb + x], 128);
}

// Draws Plot3dsource into the plot window, or into the preview while Previewing3d is set, and
// leaves that image current. Setupprojection must have run for the same settings.
void Rendersurface() {
  PicInfo* out = Previewing3d ? Plot3dpreview : Plot3dwindow;
  PicInfo* src = Plot3dsource;
  if (!out || out == NoInfo || !src || src == NoInfo) return;
  Info = out;
  // The record that lets the window be turned later.
  out->Plot3dSourceID = src->PicID;
  // An unshaded plot stores NoInfo's number, so it never counts as the owner of a shading image.
  out->Plot3dSourceID2 = (Shading3d && alive(Plot3dshade)) ? Plot3dshade->PicID : NoInfo->PicID;
  out->Plot3dParams[0] = ThetaView;
  out->Plot3dParams[1] = PhiView;
  out->Plot3dParams[2] = ThetaLight;
  out->Plot3dParams[3] = PhiLight;
  out->Plot3dParams[4] = Zscale3d;
  out->Plot3dParams[5] = SInt16(Plot3dcentrex);
  out->Plot3dParams[6] = SInt16(Plot3dcentrey);
  out->pDraw3dAxes = Draw3dAxes;
  out->pShow3dGeom = Show3dGeom;
  if (!out->PixelBase || !src->PixelBase) return;
  const UInt8 bg = UInt8(Plot3dbackground);
  // Painting only adds points, so the last view has to be erased first. Rows are cleared one by
  // one because RowBytes may exceed the width.
  for (SInt32 y = 0; y < out->ImageHeight; ++y)
    std::memset(out->PixelBase + ptrdiff_t(y) * out->RowBytes, bg, size_t(out->ImageWidth));
  Surfacebuffers b;
  b.src = reinterpret_cast<const UInt8*>(src->PixelBase);
  b.srb = src->RowBytes;
  b.w = src->ImageWidth;
  b.h = src->ImageHeight;
  if (Shading3d && alive(Plot3dshade) && Plot3dshade->ImageWidth == b.w && Plot3dshade->ImageHeight == b.h) {
    b.shade = reinterpret_cast<const UInt8*>(Plot3dshade->PixelBase);
    b.shrb = Plot3dshade->RowBytes;
  }
  if (Do4dPlot) {
    if (PicInfo* t = validTint(src)) {
      b.tint = reinterpret_cast<const UInt8*>(t->PixelBase);
      b.trb = t->RowBytes;
    }
  }
  b.out = reinterpret_cast<UInt8*>(out->PixelBase);
  b.orb = out->RowBytes;
  b.W = out->ImageWidth;
  b.H = out->ImageHeight;
  Rendersurfacebuffers(b);
  // Axes, sketch and annotation through the off-screen port.
  if (out->OffscreenPort && (Draw3dAxes || (Show3dGeom && !Previewing3d) || (!Previewing3d && Capslockkeydown()))) {
    Setupoffscreendevices();
    CGrafPtr savePort;
    GDHandle saveDevice;
    // Port and device are global to all drawing, so both are saved here and put back after the
    // axes and texts.
    GetGWorld(&savePort, &saveDevice);
    SetGWorld(out->OffscreenPort, Osgdevice);
    Setforecolour(ForegroundIndex);
    if (Draw3dAxes) drawplotaxes(src);
    if (Show3dGeom && !Previewing3d) drawgeometrysketch(out->ImageWidth);
    // The sketch sets colours of its own, so the foreground colour is set again for the
    // annotation.
    Setforecolour(ForegroundIndex);
    if (!Previewing3d && Capslockkeydown()) capsAnnotation();
    Setforecolour(255);
    SetGWorld(savePort, saveDevice);
  }
  if (!Previewing3d) {
    out->Changes = true;
    Updatepicwindow();
  }
}

// Lights the source from ThetaLight and PhiLight into Plot3dshade, which newwindow first creates
// as a copy of the source. Otherwise the existing one is recomputed, and it must still be open and
// of the source's size. On success Info is the source after newwindow, else what it was before.
bool Calcshading(bool newwindow) {
  PicInfo* src = Plot3dsource;
  if (!alive(src)) return false;
  setSourceSize(src);
  // Strength follows the width: an image enlarged three times has a third of the slope per pixel
  // and gets three times the factor, so the relief looks alike.
  const float a = float(Picwidth) * 6.0f / 256.0f;
  const float tl = float(ThetaLight * M_PI / 180.0), pl = float(PhiLight * M_PI / 180.0);
  // Light from straight above, ThetaLight 0, makes both factors 0 and every pixel 128.
  const float gx = a * std::sin(tl) * std::sin(pl), gy = a * std::sin(tl) * std::cos(pl);
  for (SInt32 d = -512; d <= 511; ++d) {
    Shadex[d + 512] = Roundaway16(double(64.0f - float(d) * gx));
    Shadey[d + 512] = Roundaway16(double(64.0f - float(d) * gy));
  }
  if (newwindow) {
    Info = src;
    Str255 t = src->Title;
    t += " shad";
    Truncatestring(t, MaxTitle);
    const bool save = ORVwindow;
    ORVwindow = true;
    const bool ok = Duplicate(t, true);
    ORVwindow = save;
    if (!ok) {
      Plot3dshade = NoInfo;
      return false;
    }
    Plot3dshade = Info;
    Plot3dshade->PictureType = 6;  // a work image, not a blank field
    Plot3dshade->ImageClass = 99;
  }
  PicInfo* sh = Plot3dshade;
  if (!alive(sh) || sh->ImageWidth != src->ImageWidth || sh->ImageHeight != src->ImageHeight) return false;
  const SInt32 w = src->ImageWidth, h = src->ImageHeight;
  for (SInt32 y = 0; y + 1 < h; ++y) {
    const UInt8* l1 = reinterpret_cast<const UInt8*>(src->PixelBase) + ptrdiff_t(y) * src->RowBytes;
    const UInt8* l2 = l1 + src->RowBytes;
    UInt8* o = reinterpret_cast<UInt8*>(sh->PixelBase) + ptrdiff_t(y) * sh->RowBytes;
    for (SInt32 x = 0; x + 1 < w; ++x) {
      const SInt32 p00 = l1[x], p10 = l1[x + 1], p01 = l2[x], p11 = l2[x + 1];
      // Each slope is the sum of two differences between neighbours, -510..510, so the index stays
      // within 2..1022. With gx 6 and gy 0, a rise of 5 per pixel to the right gives slope 10 and
      // 4 + 64 = 68.
      const SInt32 v = Shadex[(p10 - p00) + (p11 - p01) + 512] + Shadey[(p01 + p11) - (p00 + p10) + 512];
      o[x] = UInt8(std::clamp<SInt32>(v, 1, 254));
    }
    // The last column and row have no neighbour beyond them, so they repeat the one before.
    if (w >= 2) o[w - 1] = o[w - 2];
    // Command-period is polled once in 64 rows; the rows not reached keep their former values.
    if ((y & 63) == 63 && Commandperiod()) break;
  }
  if (h >= 2)
    std::memcpy(sh->PixelBase + ptrdiff_t(h - 1) * sh->RowBytes, sh->PixelBase + ptrdiff_t(h - 2) * sh->RowBytes,
                size_t(w));
  // Smoothed as the Smooth command does, without a log line or an undo step.
  PicInfo* save = Info;
  Info = sh;
  const bool sl = SuppressLog, sm = Suppressmessages;
  SuppressLog = Suppressmessages = true;
  Selectall(false);
  Filter(0, 1);
  Killroi();
  SuppressLog = sl;
  Suppressmessages = sm;
  sh->Changes = false;
  Info = newwindow ? src : save;
  return true;
}

// Changes one setting for an arrow key (123 left, 124 right, 125 down, 126 up): Option turns the
// view, Control the light, Shift-up and Shift-down the height. True only when a value really
// changed, so a key pressed at a limit causes no new drawing. The caller renders.
bool Handle3dkey(SInt16 key) {
  if (key < 123 || key > 126) return false;
  const bool option = Optionkeydown(), control = Controlkeydown(), shift = Shiftkeydown();
  const SInt16 before[5] = {ThetaView, PhiView, ThetaLight, PhiLight, Zscale3d};
  if (option) {
    // Angles round the vertical axis wrap, so 175 + 10 becomes -175, while the tilt stops at 0 and
    // 90.
    if (key == 123) PhiView = SInt16(wrap(PhiView - 10, -180, 179));
    else if (key == 124) PhiView = SInt16(wrap(PhiView + 10, -180, 179));
    else if (key == 125) ThetaView = SInt16(Limit(ThetaView + 10, 0, 90));
    else ThetaView = SInt16(Limit(ThetaView - 10, 0, 90));
  } else if (control) {
    if (!Shading3d || !alive(Plot3dshade)) return false;
    // Here the light's angle runs over 0..359, under the mouse over -180..179; sine and cosine
    // make no difference between the two.
    if (key == 123) PhiLight = SInt16(wrap(PhiLight - 20, 0, 359));
    else if (key == 124) PhiLight = SInt16(wrap(PhiLight + 20, 0, 359));
    else if (key == 125) ThetaLight = SInt16(Limit(ThetaLight + 10, 0, 90));
    else ThetaLight = SInt16(Limit(ThetaLight - 10, 0, 90));
    Calcshading(false);
    if (Plot3dwindow && Plot3dwindow != NoInfo) Info = Plot3dwindow;
  } else if (shift) {
    if (key == 125) Zscale3d = SInt16(Limit(Zscale3d - 1, 1, 20));
    else if (key == 126) Zscale3d = SInt16(Limit(Zscale3d + 1, 1, 20));
  } else {
    return false;
  }
  const SInt16 after[5] = {ThetaView, PhiView, ThetaLight, PhiLight, Zscale3d};
  return !std::equal(before, before + 5, after);
}

void Doplot3d() {
  PicInfo* origin = Info;
  if (origin == NoInfo || !origin->PixelBase) return;
  if (Is24bit(origin)) {
    Putmessage("3d Plot requires an 8-bit image.");
    return;
  }
  // Either side over the limit refuses the image. In a macro the text is left in Messagestr
  // without a dialog.
  if (origin->ImageWidth > MaxImage3dPlot || origin->ImageHeight > MaxImage3dPlot) {
    Messagestr = Str255("Image size (") + std::to_string(std::max(origin->ImageWidth, origin->ImageHeight)).c_str() +
                 ") exceeds " + "maximum for 3d Plot (" + std::to_string(MaxImage3dPlot).c_str() + ").";
    if (!Macro) Putmessage(Messagestr);
    return;
  }
  Plot3dorigin = origin;
  // A macro or the Option key goes straight on with the present settings; a result of 2 ends the
  // command before anything is created.
  if (!Macro && !OptionKeyWasDown && Dlogfor3d(true) == 2) return;
  Info = origin;
  Plot3dtint = Do4dPlot ? validTint(origin) : nullptr;
  if (Do4dPlot && !Plot3dtint) {
    Do4dPlot = false;  // no valid tint image: an ordinary 3-D plot
    Do3dPlot = true;
  }
  SuppressLog = true;
  Updatepicwindow();
  Plot3dsource = origin;
  Plot3dwindow = NoInfo;
  Plot3dshade = NoInfo;
  std::vector<PicInfo*> temporaries;
  const bool better = Better && !Do4dPlot;
  if (better) {
    Openprogressbox("Scaling Image... ", Selectionbiggerthan(100));
    ORVwindow = true;
    Info = origin;
    Killroi();
    // The count of windows shows whether Makecopy really made one, so that only a new window is
    // ever closed or used as the source.
    const SInt16 before = Npics;
    Makecopy(3.0);
    if (Npics > before && Info != origin && Info->ImageWidth <= MaxImage3dPlot && Info->ImageHeight <= MaxImage3dPlot) {
      // The plot's title is built from its source's, so the enlarged copy takes the original's
      // name.
      Info->Title = origin->Title;
      Plot3dsource = Info;
      temporaries.push_back(Info);
    } else {
      // A copy over the size limit is closed again, and the plot goes on at ordinary quality.
      if (Npics > before && Info != origin) Getridofwindow(Info);
      Better = false;
    }
  }
  Info = Plot3dsource;
  setSourceSize(Plot3dsource);
  Startticks = SInt32(TickCount());
  const bool threeD = Do3dPlot || Do4dPlot;
  if (DoShadowCalc) {
    if (Better) Changeprogresstext("Calculating Shadows... "), Updateprogressbar(1, 10);
    const bool save = ORVwindow;
    ORVwindow = true;
    const bool ok = Calcshading(true);
    ORVwindow = save;
    if (!ok) {
      for (PicInfo* t : temporaries) Getridofwindow(t);
      if (Better) Closeprogressbox();
      Better = ORVwindow = SuppressLog = false;
      return;
    }
    Info = Plot3dsource;
  }
  if (Better) Changeprogresstext("Plotting Surface... "), Updateprogressbar(4, 10);
  if (threeD) {
    Setupprojection(true);
    // No plot window could be opened: the shading and the enlarged copy have no further use and
    // are closed, and the one-time flags are reset.
    if (Plot3dwindow == NoInfo) {
      if (alive(Plot3dshade)) Getridofwindow(Plot3dshade);
      for (PicInfo* t : temporaries) Getridofwindow(t);
      if (Better) Closeprogressbox();
      Better = ORVwindow = SuppressLog = false;
      return;
    }
    Rendersurface();
  } else if (alive(Plot3dshade)) {
    // The 2-D plot: the illumination (or mixture) in the image's own geometry.
    Info = Plot3dsource;
    Str255 t = Plot3dsource->Title;
    t += " 2d shad";
    Truncatestring(t, MaxTitle);
    if (Duplicate(t, true)) {
      PicInfo* p = Info;
      Plot3dwindow = p;
      p->PictureType = 6;
      for (SInt32 y = 0; y < p->ImageHeight; ++y) {
        const UInt8* s = reinterpret_cast<const UInt8*>(Plot3dsource->PixelBase) + ptrdiff_t(y) * Plot3dsource->RowBytes;
        const UInt8* sh = reinterpret_cast<const UInt8*>(Plot3dshade->PixelBase) + ptrdiff_t(y) * Plot3dshade->RowBytes;
        UInt8* o = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
        for (SInt32 x = 0; x < p->ImageWidth; ++x)
          o[x] = UInt8(DoMixed3dPlot ? (LUTpc * s[x] + (100 - LUTpc) * sh[x]) / 100 : sh[x]);
      }
      p->Changes = true;
      Updatepicwindow();
    }
    // A flat plot has no view to change, so its shading image goes at once; a shaded 3-D plot
    // keeps it for later turning.
    Getridofwindow(Plot3dshade);
    Plot3dshade = NoInfo;
  }
  if (Better && Plot3dwindow != NoInfo) {
    // Smooth the three-times plot, shrink it to a quarter and trim its border;
    // the result is an ordinary image with no source left to turn it.
    Changeprogresstext("Smoothing... ");
    Updateprogressbar(7, 10);
    PicInfo* big = Plot3dwindow;
    Info = big;
    Selectall(false);
    Filter(0, 1);
    Killroi();
    // The source was enlarged three times, so 0.75 leaves the plot at 2.25 times the original
    // scale.
    Makecopy(0.75);
    // Info still being the large plot means that no copy was made; the large plot is then kept as
    // the result.
    PicInfo* small = Info != big ? Info : nullptr;
    Changeprogresstext("Trimming... ");
    Updateprogressbar(9, 10);
    PicInfo* trimmed = nullptr;
    if (small) {
      const SInt16 before = Npics;
      Trimimagebord(32);
      if (Npics > before && Info != small) trimmed = Info;
    }
    PicInfo* result = trimmed ? trimmed : small;
    if (alive(Plot3dshade)) Getridofwindow(Plot3dshade);
    Plot3dshade = NoInfo;
    for (PicInfo* t : temporaries) Getridofwindow(t);
    if (result) {
      if (trimmed && small) Getridofwindow(small);
      Info = result;
      // The title is read from the large plot, so that window can be closed only afterwards.
      Newwintitle(big->Title);
      Getridofwindow(big);
      Info = result;
      // The enlarged source is gone by now, so the class and number are cleared and Is3dplotwindow
      // no longer takes this image for a plot that can be turned.
      result->ImageClass = 99;
      result->Plot3dSourceID = 0;
      Plot3dwindow = result;
      if (result->Wptr) {
        MoveWindow(result->Wptr, Picbaseleft, Picbasetop, false);
        ShowWindow(result->Wptr);
        SelectWindow(result->Wptr);
      }
      Updatepicwindow();
    } else {
      Plot3dwindow = big;
    }
    Closeprogressbox();
  }
  Better = false;
  ORVwindow = false;
  SuppressLog = false;
  if (Plot3dwindow != NoInfo) Info = Plot3dwindow;
  Showtime(Startticks, "3d Plot", Plot3dorigin->PicRect);
}

void Change3dplot(SInt16 key) {
  if (!restoreplotparams()) return;
  if (Handle3dkey(key)) rerender3dplot();
}

// Rendersurface writes the switched setting back to the window's record, so it holds for this plot
// from then on.
void Do3dplotaxes() {
  if (!restoreplotparams()) return;
  Draw3dAxes = !Draw3dAxes;
  rerender3dplot();
}

// With the space bar a drag anywhere turns and tilts the view. Otherwise the sketch is the
// control: its handles turn view or light, and a click in its square loads a preset view.
void Domousedownin3dplot() {
  if (!restoreplotparams()) return;
  PicInfo* plot = Plot3dwindow;
  if (!plot->Wptr) return;
  GrafPtr save;
  GetPort(&save);
  // GetMouse answers in the coordinates of the current port, so the plot's window must be that
  // port; each way out from here on puts the former one back.
  SetPort(GetWindowPort(plot->Wptr));
  auto mouseInImage = [&]() {
    Point c;
    GetMouse(&c);
    // Window points to the plot's own pixels.
    const double mag = plot->Magnification > 0 ? plot->Magnification : 1.0;
    // Undoes scrolling and magnification: at magnification 2 with SrcRect.left 10 and wRect.left
    // 0, window column 40 is image column 30.
    c.h = SInt16(plot->SrcRect.left + (c.h - plot->wRect.left) / mag);
    c.v = SInt16(plot->SrcRect.top + (c.v - plot->wRect.top) / mag);
    return c;
  };
  const Point s = mouseInImage();
  if (Spacebardown()) {
    const SInt16 t0 = ThetaView, p0 = PhiView;
    while (StillDown()) {
      const Point c = mouseInImage();
      // Five pixels make one degree, counted from where the drag began: 50 pixels upwards add 10
      // to the tilt.
      const SInt16 nt = SInt16(Limit(t0 + (s.v - c.v) / 5, 0, 90));
      const SInt16 np = SInt16(wrap(p0 + (s.h - c.h) / 5, -180, 179));
      if (nt != ThetaView || np != PhiView) {
        ThetaView = nt;
        PhiView = np;
        rerender3dplot();
      }
    }
    SetPort(save);
    return;
  }
  // The copies are widened by 3 pixels a side to make the handles easier to hit, 14 pixels across
  // instead of 8; the globals are set anew at each render with the sketch.
  Rect vh = Viewhandlerect, lh = Lighthandlerect;
  InsetRect(&vh, -3, -3);
  InsetRect(&lh, -3, -3);
  OptionKeyWasDown = Optionkeydown();
  // With Option held, view and light turn together at this distance. From view 20 and light -60 it
  // is 80, so turning the view to 50 puts the light at -30.
  const SInt32 offset = PhiView - PhiLight;
  const bool shaded = plot->ImageClass == kPlot3dShadedKind;
  auto angleAt = [&](Point c) {
    // The angle is taken about the sketch's centre and rounded to steps of 5, so small movements
    // of the mouse give the same value and cause no new render.
    const double g = Getangle(c.h - (plot->ImageWidth - 40), 40 - c.v);
    return SInt16(wrap(Roundaway((g + 90) / 5) * 5, -180, 179));
  };
  if (plot->pShow3dGeom && PtInRect(s, &vh)) {
    while (StillDown()) {
      const SInt16 a = angleAt(mouseInImage());
      if (a == PhiView) continue;
      PhiView = a;
      if (OptionKeyWasDown) {
        PhiLight = SInt16(wrap(a - offset, -180, 179));
        // The shading depends on the light alone, so turning only the view leaves it valid and
        // spares the recalculation.
        if (shaded) Calcshading(false);
      }
      rerender3dplot();
    }
  } else if (plot->pShow3dGeom && PtInRect(s, &lh)) {
    while (StillDown()) {
      const SInt16 a = angleAt(mouseInImage());
      if (a == PhiLight) continue;
      PhiLight = a;
      if (shaded) Calcshading(false);
      if (OptionKeyWasDown) PhiView = SInt16(wrap(PhiLight + offset, -180, 179));
      rerender3dplot();
    }
  } else if (plot->pShow3dGeom && PtInRect(s, &Sketchrect3d)) {
    // Option loads a fixed standard view; a plain click loads the values kept in Lastpreview3d.
    // Both may move the light, so a shaded plot is lit again before it is drawn.
    if (OptionKeyWasDown) {
      ThetaView = 45, PhiView = 20, ThetaLight = 45, PhiLight = 300, Zscale3d = 5;
    } else {
      ThetaView = Lastpreview3d[0], PhiView = Lastpreview3d[1], ThetaLight = Lastpreview3d[2];
      PhiLight = Lastpreview3d[3], Zscale3d = Lastpreview3d[4];
    }
    if (shaded) Calcshading(false);
    rerender3dplot();
  }
  SetPort(save);
}

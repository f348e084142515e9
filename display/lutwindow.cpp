/*
 * Draws the LUT window and the map window and turns presses in them into changes of the current
 * image's range, palette or colours. Domousedowninlut and Domousedowninmap choose an action from
 * the tool, the keys and the place of the press. In the range drags each pass sets LutStart and
 * LutEnd, then calls Updatelut for the table, Updatemap for the line and knobs, and a display of
 * the values. Findpoints and Rangefrompoints convert between that range and the line in the map
 * box. Makelutwindows must come first, since drawing and hit tests use the rectangles it sets.
 */
#include "display/lutwindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/painting.h"
#include "display/paste.h"
#include "display/pixels.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/thresholding.h"
#include "display/tools.h"
#include "display/undo.h"
#include "measure/calibration.h"
#include "measure/readouts.h"
#include "plots/histogramcommand.h"
#include "platform/dialogs/colorpicker.h"
#include "shell/shell.h"
#include "text/logcontext.h"

namespace {

// Ports are switched for each drawing and put back, so a drag's caller keeps its port.
class InPort {
 public:
  // A null window leaves the current port in place; the destructor puts the saved port back in
  // either case.
  explicit InPort(WindowPtr w) {
    GetPort(&saved_);
    if (w) SetPort(GetWindowPort(w));
  }
  ~InPort() { SetPort(saved_); }

 private:
  GrafPtr saved_ = nullptr;
};

// GetMouse answers in the coordinates of the current port, so the port is switched around the
// call.
Point mouseIn(WindowPtr w) {
  InPort in(w);
  Point pt;
  GetMouse(&pt);
  return pt;
}

SInt32 mouseV(WindowPtr w) { return mouseIn(w).v; }

// Every picker opens centred, over the arrow cursor.
bool Pickcolor(const char* prompt, RGBColor& colour) {
  InitCursor();
  Str255 p(prompt);
  return GetColor(MakePoint(-1, -1), p.pascal(), &colour, &colour);
}

bool batchRuns() { return DoingBRISCA || DoingMCA || DoingLFA || AstroBatchProc; }

// Levels to map-window points: (0, 0) at the lower left of the box.
Point mapPoint(SInt32 x, SInt32 y) { return MakePoint(SInt16(69 - y / 4), SInt16(11 + x / 4)); }

void drawHandle(Point p) {
  Rect r = MakeRect(SInt16(p.v - 1), SInt16(p.h - 1), SInt16(p.v + 2), SInt16(p.h + 2));
  PaintRect(&r);
}

// The knob is 5 points wide and the inside of the slider 66, so k runs from 0 to 61 and the knob
// touches the right edge at 61.
void paintKnob(const Rect& slider, SInt32 k) {
  Rect inner = slider;
  InsetRect(&inner, 1, 1);
  EraseRect(&inner);
  Rect knob = MakeRect(SInt16(slider.top + 1), SInt16(slider.left + k + 1), SInt16(slider.top + 6),
                       SInt16(slider.left + k + 6));
  PaintRect(&knob);
}

// The LUT window shows the table loaded last (the screen palette).
void loadedForeColour(SInt32 i) {
  const RGBColor c = Indexcolour(i);
  RGBForeColor(&c);
}

void eventPass() {
  Flushportbuffer();
  Suppressbeachball();
}

void drawLutLabels() {
  if (Info->ImportKind != 0) Drawlabels("Min:", "Max:", "");
  else Drawlabels("Lower:", "Upper:", "");
}

void drawText(const char* s) {
  Str255 t(s);
  DrawString(t.pascal());
}

// Tracks a press on an icon: inverted while the mouse stays on it; true when released on it.
bool trackIcon(const Rect& icon) {
  InPort in(Mapwindow);
  Rect r = icon;
  InsetRect(&r, 1, 1);
  InvertRect(&r);
  Flushportbuffer();
  bool inside = true;
  while (StillDown()) {
    Point pt;
    GetMouse(&pt);
    if (!PtInRect(pt, &icon)) {
      inside = false;
      break;
    }
  }
  InvertRect(&r);
  Flushportbuffer();
  // Coming back onto the icon does not count once the mouse has left it. The rest of the press is
  // waited out here, so the caller goes on with the button up.
  while (StillDown()) {
  }
  return inside;
}

// A threshold has its own fill colours. Dragging an end of the line makes a slope again, so the
// colours stored when the threshold began are put back.
void restoreSavedFills() {
  if (Info->Thresholding) {
    Info->FillColor1 = Info->SavedFillColor1;
    Info->FillColor2 = Info->SavedFillColor2;
  }
}

// A line lying on the left or right edge is made to span the full height. Otherwise (0, 40) to (0,
// 200) would come out of Rangefrompoints as 0 to 255, a full ramp in place of a step.
void fixVerticalLine(SInt32 x1, SInt32& y1, SInt32 x2, SInt32& y2) {
  if ((x1 == 0 && x2 == 0) || (x1 == 255 && x2 == 255)) {
    y1 = 0;
    y2 = 255;
  }
}

SInt16 getLutIndex(bool doubleClick);

void editExtraColor(SInt16 entry) {
  if (entry == 0 || entry == 255) {
    Putmessage("Sorry, but you can not edit white or black.");
    return;
  }
  if (entry < 1 || entry > 6) return;
  RGBColor c = Extracolors[entry];
  InitCursor();
  if (!Pickcolor("Pick a color, any color...", c)) return;
  Extracolors[entry] = c;
  Info->Changes = true;
  Loadlut(Info->CTable);
}

// A double-click below row 255 opens the colour picker for that patch before the entry is
// returned.
SInt16 getLutIndex(bool doubleClick) {
  const Point pt = mouseIn(Lutwindow);
  const SInt16 entry = Lutlevelat(pt);
  if (pt.v > 255 && doubleClick) editExtraColor(entry);
  return entry;
}

void editLutColor() {
  Setuplutundo();
  PicInfo* p = Info;
  const SInt32 v = std::clamp<SInt32>(mouseV(Lutwindow), 0, 255);
  // Levels outside the range show a fill colour, so there the fill is edited; inside it, the base
  // palette entry behind the level is.
  if (v < p->LutStart) {
    Getnewcolor(p->FillColor1);
  } else if (v > p->LutEnd) {
    Getnewcolor(p->FillColor2);
  } else {
    const SInt16 k = SInt16(std::clamp<SInt32>(Getpseudocolorindex(), 0, 255));
    // A palette byte becomes the high byte of a 16-bit component and is taken back by the shift,
    // so an untouched colour survives: 200 gives 51200 and then 200 again.
    RGBColor c{UInt16(p->RedLut[k] * 256), UInt16(p->GreenLut[k] * 256), UInt16(p->BlueLut[k] * 256)};
    InitCursor();
    if (Pickcolor("Pick a color, any color...", c)) {
      p->RedLut[k] = UInt8(c.red >> 8);
      p->GreenLut[k] = UInt8(c.green >> 8);
      p->BlueLut[k] = UInt8(c.blue >> 8);
      p->Changes = true;
    }
  }
  p->ColorTableID = 0;
  p->LutMode = 0;
  Updatelut();
}

// False means that the press was outside the slice and nothing was edited, which lets the caller
// edit the LUT colour there.
bool editSliceColor() {
  const SInt32 v = std::clamp<SInt32>(mouseV(Lutwindow), 0, 255);
  if (v < Slicestart || v > Sliceend) return false;
  Getnewcolor(Slicecolor);
  Drawdensityslice(false);
  return true;
}

void dragLutRange() {
  Setuplutundo();
  drawLutLabels();
  PicInfo* p = Info;
  const SInt32 vp = Getvlocin(Lutwindow);
  const SInt32 s = std::max<SInt32>(p->LutStart, 0), e = std::min<SInt32>(p->LutEnd, 255);
  // The outer quarters of the range move one end and the middle moves both. For 100 to 199 q is
  // 25: a press up to 125 takes the start, one from 175 the end.
  const SInt32 q = (e - s + 1) / 4;
  enum { start, end, both } mode = vp <= s + q ? start : both;
  if (vp > e - q) mode = end;
  SInt32 last = mouseV(Lutwindow);
  Trackmouse([&] {
    const SInt32 v = mouseV(Lutwindow);
    const SInt32 dv = v - last;
    last = v;
    // The dragged end stays at least 8 levels from the other. The mouse is not clamped here, so an
    // end can go beyond 0 or 255.
    if (mode == start) p->LutStart = std::min<SInt32>(v, std::min<SInt32>(p->LutEnd, 255) - 8);
    else if (mode == end) p->LutEnd = std::max<SInt32>(v, std::max<SInt32>(p->LutStart, 0) + 8);
    else if (v >= 0 && v <= 255) {
      p->LutStart += dv;
      p->LutEnd += dv;
    }
    Updatelut();
    Updatemap();
    Showlutvalues(p->LutStart, p->LutEnd);
    eventPass();
  });
}

void rotateLut() {
  PicInfo* p = Info;
  SInt32 prev = mouseV(Lutwindow);
  Setuppseudocolor();
  p->ColorTableID = 0;
  Trackmouse([&] {
    const SInt32 v = mouseV(Lutwindow);
    // Each pass rotates the palette by the movement since the last pass, not since the press.
    // Entries 0 and 255 stay put and 1 to 254 form the ring: 10 rows down gives a shift of -10, so
    // entry 11 takes old 1 and entry 5 takes old 249.
    const SInt32 shift = prev - v;
    UInt8 r[256], g[256], b[256];
    std::copy(p->RedLut, p->RedLut + 256, r);
    std::copy(p->GreenLut, p->GreenLut + 256, g);
    std::copy(p->BlueLut, p->BlueLut + 256, b);
    for (SInt32 i = 1; i <= 254; ++i) {
      SInt32 j = i + shift;
      // The limits keep j inside 1 to 254 even when one movement is longer than the ring.
      if (j > 254) j = std::min<SInt32>(j - 254, 254);
      else if (j < 1) j = std::max<SInt32>(j + 254, 1);
      p->RedLut[i] = r[j];
      p->GreenLut[i] = g[j];
      p->BlueLut[i] = b[j];
    }
    Updatelut();
    if (Screendepth() != 8) {
      Drawlut();
      Updatepicwindow();
    }
    eventPass();
    prev = v;
  });
}

void dragBrightness() {
  PicInfo* p = Info;
  const SInt16 w = SInt16(p->LutEnd - p->LutStart);
  drawLutLabels();
  Trackmouse([&] {
    const SInt32 k = std::clamp<SInt32>(mouseIn(Mapwindow).h - Gmslide1.left - 2, 0, 61);
    // The width w is kept and the whole range slides. With w 255, k 0 gives -255 to 0, k 30 gives
    // -4 to 251 and k 61 gives 255 to 510. Updatemap does the reverse to place the knob.
    p->LutEnd = Roundaway(k / 61.0 * (w + 255));
    p->LutStart = p->LutEnd - w;
    Updatelut();
    Updatemap();
    Showlutvalues(p->LutStart, p->LutEnd);
    eventPass();
  });
  p->IdentityFunction = false;
}

void dragContrast() {
  PicInfo* p = Info;
  // The centre is taken once, before the drag. Taken anew in each pass it would wander, because
  // Contrastrange rounds and limits the ends.
  const double c = p->LutStart + (p->LutEnd - p->LutStart) / 2.0;
  drawLutLabels();
  Trackmouse([&] {
    const SInt32 k = mouseIn(Mapwindow).h - Gmslide2.left - 2;
    Contrastrange(k, c, p->LutStart, p->LutEnd);
    Updatelut();
    Updatemap();
    Showlutvalues(p->LutStart, p->LutEnd);
    eventPass();
  });
  p->IdentityFunction = false;
}

void drawGrayCurve() {
  PicInfo* p = Info;
  // Mode 5 marks a table drawn by hand, which no range describes; Updatemap then plots the table
  // itself and leaves the sliders empty.
  p->LutMode = 5;
  SInt32 prevX = -1;
  Trackmouse([&] {
    SInt32 x, y;
    Getmaplevels(mouseIn(Mapwindow), x, y);
    // One point of the box stands for four levels, so x stops at 252 to leave room for x + 3.
    x = std::min<SInt32>(x, 252);
    if (prevX < 0) prevX = x;
    // All levels between the last position and this one are filled, so a fast drag leaves no gaps:
    // from 40 to 60, or back, it sets 40 to 63.
    const SInt32 from = x >= prevX ? prevX : x, to = x >= prevX ? x + 3 : prevX + 3;
    const UInt16 g = UInt16((255 - y) * 256);
    // The curve goes straight into the shown table, leaving the base palette alone. Hence Loadlut
    // below and not Updatelut, which builds the table from that palette and the range.
    for (SInt32 i = from; i <= std::min<SInt32>(to, 255); ++i) p->CTable[i].rgb = RGBColor{g, g, g};
    prevX = x;
    Drawmap();
    Loadlut(p->CTable);
    if (Screendepth() != 8) Updatepicwindow();
    eventPass();
  });
  if (!Isgrayscalelut()) p->LutMode = 4;
}

// The press in the box: moves an end of the transfer line, shifts it, or moves the threshold.
void dragTransferLine(Point pt, SInt32& x1, SInt32& y1, SInt32& x2, SInt32& y2) {
  PicInfo* p = Info;
  SInt32 mx, my;
  Getmaplevels(pt, mx, my);
  enum { lower, upper, shift, threshold } mode;
  // Presses near the left or bottom edge take the lower end, near the right or top the upper end.
  // The lower end is tested first and so wins in the upper left and lower right corners.
  if (mx <= 24 || my <= 32) mode = lower;
  else if (mx > 223 || my > 231) mode = upper;
  else mode = p->Thresholding ? threshold : shift;
  if (mode == threshold) Drawlabels("Thresh:", "", "");
  else drawLutLabels();
  bool first = true;
  Trackmouse([&] {
    // The first pass uses the point of the press itself, already converted above.
    if (!first) Getmaplevels(mouseIn(Mapwindow), mx, my);
    first = false;
    switch (mode) {
      case lower:
        restoreSavedFills();
        // The end snaps to the bottom or the left edge: (20, 5) becomes (20, 0) and (5, 20)
        // becomes (0, 20). The other end is then pushed along where needed, so the line does not
        // run backwards.
        if (mx > my) x1 = mx, y1 = 0;
        else x1 = 0, y1 = my;
        x2 = std::max(x2, x1);
        y2 = std::max(y2, y1);
        fixVerticalLine(x1, y1, x2, y2);
        break;
      case upper:
        restoreSavedFills();
        if (mx > my) x2 = 255, y2 = my;
        else x2 = mx, y2 = 255;
        x1 = std::min(x1, x2);
        y1 = std::min(y1, y2);
        fixVerticalLine(x1, y1, x2, y2);
        break;
      case shift: {
        const SInt32 dx = x2 - x1, dy = y2 - y1;
        if (dx == 0) {
          x1 = x2 = mx;
          y1 = 0;
          y2 = 255;
        } else if (dy == 0) {
          y1 = y2 = my;
          x1 = 0;
          x2 = 255;
        } else {
          // t is where a line of the same slope through the mouse meets level 0. With a full
          // diagonal and the mouse at (150, 100), t is 50; the upper end would be at 305, so it is
          // cut to (255, 205).
          const SInt32 t = mx - (my * dx) / dy;
          if (t >= 0) x1 = t, y1 = 0;
          else x1 = 0, y1 = -(t * dy) / dx;
          x2 = t + (255 * dx) / dy;
          if (x2 > 255) {
            y2 = 255 - ((x2 - 255) * dy) / dx;
            x2 = 255;
          } else {
            y2 = 255;
          }
        }
        // Keeps the upper point off the left and bottom edges and the lower point off the right
        // and top ones.
        x2 = std::max<SInt32>(x2, 1);
        y2 = std::max<SInt32>(y2, 1);
        x1 = std::min<SInt32>(x1, 254);
        y1 = std::min<SInt32>(y1, 254);
        break;
      }
      case threshold:
        x1 = x2 = mx;
        y1 = 0;
        y2 = 255;
        break;
    }
    Rangefrompoints(x1, y1, x2, y2, p->LutStart, p->LutEnd);
    Updatelut();
    Updatemap();
    if (p->Thresholding) Show1zvalue(p->LutStart, Thresholdvalue(p->LutStart));
    else Showlutvalues(p->LutStart, p->LutEnd);
    eventPass();
  });
  p->IdentityFunction = false;
}

}  // namespace

SInt32 Getvlocin(WindowPtr w) { return std::clamp<SInt32>(mouseV(w), 0, 255); }

void Setlutdefaults() {
  Slicestart = 100;
  Sliceend = 150;
  Slicecolor = RGBColor{65535, 0, 0};
  DensitySlicing = false;
  SetSliceForLUT = false;
  ThresholdToForeground = true;
  NonThresholdToBackground = true;
  LastDenSliceInfo = NoInfo;
  HistoMag = 2;
  Prevgamma = 1.0;
  HighlightMode = false;
  UseGreyScaleHist = true;
  Histogramslicestart = 0;
  Histogramsliceend = 255;
}

void Makelutwindows() {
  Hheight = HorizontalInfoWindow ? 100 : 148;
  // Old windows are disposed of first, so this can run again after nExtraColors or the layout has
  // changed.
  for (WindowPtr* w : {&Lutwindow, &Mapwindow}) {
    if (*w) DisposeWindow(*w);
    *w = nullptr;
  }
  // 256 rows of levels and two patches of 10 for white and black make 276; three extra colours
  // make it 306.
  Cheight = SInt16(276 + 10 * std::clamp<int>(nExtraColors, 0, 6));
  for (int k = 1; k <= 8; ++k)
    Extracolorsrect[k] = MakeRect(SInt16(256 + 10 * (k - 1)), 0, SInt16(266 + 10 * (k - 1)), Cwidth);
  // The box is 64 points square, four levels to a point. mapPoint, Getmaplevels and the curve in
  // Updatemap use the same figures as plain numbers, so they must change together.
  Maprect1 = MakeRect(6, 11, 70, 75);
  Maprect2 = Maprect1;
  InsetRect(&Maprect2, -2, -2);
  Gmslide1 = MakeRect(78, 11, 85, 79);
  Gmslide2 = MakeRect(89, 11, 96, 79);
  Gmslide1i = Gmslide1;
  InsetRect(&Gmslide1i, 1, 1);
  Gmslide2i = Gmslide2;
  InsetRect(&Gmslide2i, 1, 1);
  Gmicon1 = MakeRect(101, 21, 115, 38);
  Gmicon2 = MakeRect(101, 50, 115, 67);
  GrayMapReady = false;

  WindowPtr behind = reinterpret_cast<WindowPtr>(-1);
  Rect r = MakeRect(Ctop, Cleft, SInt16(Ctop + Cheight), SInt16(Cleft + Cwidth));
  // Both windows are created hidden and in front of the others; showing them is left to the
  // caller.
  Lutwindow = NewCWindow(nullptr, &r, Str255("LUT"), false, floatProc, behind, false, 0);
  if (Lutwindow) SetWindowKind(Lutwindow, kLutWindowKind);
  r = MakeRect(Gmtop, Gmleft, SInt16(Gmtop + kMapHeight), SInt16(Gmleft + Gmwidth));
  Mapwindow = NewCWindow(nullptr, &r, Str255("Map"), false, floatProc, behind, false, 0);
  if (Mapwindow) SetWindowKind(Mapwindow, kMapWindowKind);
  Drawmapproc = Drawmap;
}

void Drawlut() {
  if (!Lutwindow || batchRuns()) return;
  InPort in(Lutwindow);
  PenNormal();
  for (SInt16 i = 0; i < 256; ++i) {
    loadedForeColour(i);
    MoveTo(0, i);
    LineTo(Cwidth, i);
  }
  const int patches = std::clamp<int>(nExtraColors, 0, 6) + 2;
  for (int k = 1; k <= patches; ++k) {
    loadedForeColour(Extracolorsentry[k]);
    PaintRect(&Extracolorsrect[k]);
  }
  TextFont(geneva);
  TextSize(9);
  loadedForeColour(255);
  MoveTo(SInt16(Extracolorsrect[1].left + 3), SInt16(Extracolorsrect[1].bottom - 1));
  drawText("white");
  // White on black: the text is drawn in black between two inversions of the patch.
  InvertRect(&Extracolorsrect[2]);
  MoveTo(SInt16(Extracolorsrect[2].left + 4), SInt16(Extracolorsrect[2].bottom - 1));
  drawText("black");
  InvertRect(&Extracolorsrect[2]);
  ForeColor(blackColor);
  Flushportbuffer();
}

// Reads the mouse in the current port, so the LUT window's port must be set beforehand; Getvlocin
// switches by itself.
SInt32 Getvloc() {
  Point pt;
  GetMouse(&pt);
  return std::clamp<SInt32>(pt.v, 0, 255);
}

// With a tool other than the LUT tool or the wand, a press picks the foreground or background
// colour. A double-click with the picker on the level strip goes on to the editing below.
void Domousedowninlut() {
  if (Info == NoInfo) return;
  const bool picker = Currenttool == kPickerTool;
  bool doubleClick = false;
  const SInt32 now = SInt32(TickCount());
  if (picker) {
    const SInt32 since = now - Luttime;
    doubleClick = since < SInt32(GetDblTime()) || since < 0;
  }
  Luttime = now;
  const bool lutTool = Currenttool == kLutTool || Currenttool == kWandTool;
  if (!lutTool) {
    const SInt16 idx = getLutIndex(doubleClick);
    if (Currenttool == kEraserTool || Optionkeydown()) Setbackgroundcolor(idx);
    else Setforegroundcolor(idx);
    // A double-click on a patch edits that extra colour (getLutIndex did) and nothing more.
    if (!doubleClick || mouseV(Lutwindow) > 255) return;
  }
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(Lutwindow));
  // The order decides: a threshold takes the press even on a double-click, and a slice comes
  // before the Option key's rotation.
  if (Info->Thresholding) {
    Updatethreshold();
  } else if (doubleClick) {
    if (!(DensitySlicing && editSliceColor())) editLutColor();
  } else if (DensitySlicing) {
    Updatedensityslice();
  } else if (Optionkeydown()) {
    rotateLut();
  } else {
    dragLutRange();
  }
  SetPort(savePort);
}

bool Getnewcolor(RGBColor& colour) {
  InitCursor();
  return Pickcolor("Pick a new color...", colour);
}

void Setnewcolor() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  Point pt;
  {
    InPort in(p->Wptr);
    GetMouse(&pt);
  }
  Screentooffscreen(pt);
  // The value of the pixel under the mouse is the index of the palette entry to edit.
  const SInt32 a = std::clamp<SInt32>(Mygetpixel(pt.h, pt.v), 0, 255);
  RGBColor c{UInt16(p->RedLut[a] * 256), UInt16(p->GreenLut[a] * 256), UInt16(p->BlueLut[a] * 256)};
  if (Getnewcolor(c)) {
    p->RedLut[a] = UInt8(c.red >> 8);
    p->GreenLut[a] = UInt8(c.green >> 8);
    p->BlueLut[a] = UInt8(c.blue >> 8);
  }
  p->LutMode = 0;
  p->ColorTableID = 0;
  Updatelut();
}

void Showlutvalues(SInt32 lower, SInt32 upper) {
  if (!Infowindow) return;
  InPort in(Infowindow);
  TextFont(monaco);
  TextSize(9);
  // srcCopy paints the background with the letters, and the trailing blanks wipe what a longer
  // number left behind.
  TextMode(srcCopy);
  const PicInfo* p = Info;
  const SInt16 h = Xvalueloc;
  auto line = [&](int n) { MoveTo(h, SInt16(Infovstart + n * Vlocspacing)); };
  if (p->ImportKind == 0 && p->DensityFunction == 10) {
    line(0);
    Drawreal(lower, 4, 0);
    drawText(" ");
    line(1);
    Drawreal(upper, 4, 0);
    drawText(" ");
  } else if (p->ImportKind == 0) {
    line(0);
    Drawreal(Cvalue[std::clamp<SInt32>(lower, 0, 255)], Infowidth, Precz);
    char buf[32];
    std::snprintf(buf, sizeof buf, " (%3d) ", int(lower));
    drawText(buf);
    line(1);
    Drawreal(Cvalue[std::clamp<SInt32>(upper, 0, 255)], Infowidth, Precz);
    std::snprintf(buf, sizeof buf, " (%3d) ", int(upper));
    drawText(buf);
  } else {
    // Imported data are stored inverted: the higher level is the minimum.
    const double range = double(p->RescaleHigh) - p->RescaleLow;
    const double c0 = p->Coefficients[0], c1 = p->Coefficients[1];
    Str255 unit = p->ZUnit;
    auto show = [&](SInt32 level, double raw) {
      Drawreal(level * c1 + c0, Infowidth, Precz);
      drawText(" ");
      DrawString(unit.pascal());
      if (!(unit.length() >= 2 && unit[2] == ' ')) drawText(" ");
      char buf[32];
      std::snprintf(buf, sizeof buf, "(%5.0f) ", raw);
      drawText(buf);
    };
    line(0);
    // Level 255 stands for RescaleLow and 0 for RescaleHigh. With -1000 to 1000, an upper level of
    // 204 shows -600 and a lower level of 51 shows 600.
    show(upper, upper <= 254 ? p->RescaleLow + Roundaway((255 - upper) / 255.0 * range) : p->RescaleLow);
    line(1);
    show(lower, lower >= 1 ? p->RescaleHigh - Roundaway(lower / 255.0 * range) : p->RescaleHigh);
  }
  Flushportbuffer();
}

// Rows to 255 are levels, with rows above the window counted as 0. Below them the patch decides,
// and a point outside the patches gives 0.
SInt16 Lutlevelat(Point pt) {
  if (pt.v <= 255) return SInt16(std::max<SInt16>(pt.v, 0));
  SInt16 entry = 0;
  for (int k = 1; k <= std::clamp<int>(nExtraColors, 0, 6) + 2; ++k)
    if (PtInRect(pt, &Extracolorsrect[k])) entry = Extracolorsentry[k];
  return entry;
}

void Showrgbvalues(SInt16 level) {
  if (!Infowindow) return;
  InPort in(Infowindow);
  TextFont(monaco);
  TextSize(9);
  TextMode(srcCopy);
  const PicInfo* p = Info;
  const SInt16 h = Xvalueloc;
  int n = 0;
  MoveTo(h, SInt16(Infovstart + n++ * Vlocspacing));
  Drawreal(level, 4, 0);
  const int lv = std::clamp<int>(level, 0, 255);
  if (p->DensityFunction != 10) {
    MoveTo(h, SInt16(Infovstart + n++ * Vlocspacing));
    Drawreal(Cvalue[lv], SInt16(Precz + 4 + (Precz > 0 ? 1 : 0)), Precz);
    drawText(" ");
    Str255 unit = p->ZUnit;
    DrawString(unit.pascal());
  }
  MoveTo(h, SInt16(Infovstart + n * Vlocspacing));
  Drawrgb(SInt16(lv));
}

// Clips the line from (start, 0) to (end, 255) to the box. A range of -100 to 400 meets the left
// edge at 100 * 255 / 500 = 51 and the right one at 355 * 255 / 500 = 181.
void Findpoints(SInt32& x1, SInt32& y1, SInt32& x2, SInt32& y2) {
  const SInt64 s = Info->LutStart, e = Info->LutEnd;
  if (s >= 0) {
    x1 = SInt32(s);
    y1 = 0;
  } else {
    x1 = 0;
    y1 = e > s ? SInt32((-s * 255) / (e - s)) : 0;
  }
  if (e <= 255) {
    x2 = SInt32(e);
    y2 = 255;
  } else {
    x2 = 255;
    y2 = e > s ? SInt32(((255 - s) * 255) / (e - s)) : 255;
  }
}

// The reverse of Findpoints: the segment is extended to levels 0 and 255. (0, 51) to (255, 181)
// gives -100 to 400 again. A flat segment has no such crossing, so 15000 stands in for a distant
// end.
void Rangefrompoints(SInt32 x1, SInt32 y1, SInt32 x2, SInt32 y2, SInt32& start, SInt32& end) {
  const SInt32 dx = x2 - x1;
  start = y1 == 0 ? x1 : (y2 > y1 ? -(y1 * dx) / (y2 - y1) : -15000);
  end = y2 == 255 ? x2 : (y2 > y1 ? 255 + ((255 - y2) * dx) / (y2 - y1) : 15000);
}

void Contrastrange(SInt32 k, double c, SInt32& start, SInt32& end) {
  k = std::max<SInt32>(k, 0);
  // Up to 30 the slope rises evenly from 0 to 1, then steeply to 30 at 60, and beyond that it is
  // nearly vertical. Around a centre of 128, k 15 gives -127 to 383 and k 45 gives 60 to 196.
  const double s = k <= 30 ? k / 30.0 : (k <= 60 ? 30.0 / (61 - k) : 1000.0);
  if (s > 0) {
    start = Roundaway(c - 127.5 / s);
    end = Roundaway(c + 127.5 / s);
  } else {
    start = Roundaway(c - 15000);
    end = Roundaway(c + 15000);
  }
  // Limits the ends so that Findpoints still finds a line that touches the box.
  end = std::max<SInt32>(end, 0);
  start = std::min<SInt32>(start, 255);
}

// True means that the image window was redrawn as well, so the caller need not do it again.
bool Updatemap() {
  if (!Mapwindow) return false;
  {
    InPort in(Mapwindow);
    PenNormal();
    ForeColor(blackColor);
    BackColor(whiteColor);
    EraseRect(&Maprect2);
    FrameRect(&Maprect1);
    const PicInfo* p = Info;
    if (p->LutMode == 5) {
      Lookuptable t;
      Getlookuptable(t);
      MoveTo(11, 69);
      for (int i = 0; i < 64; ++i) LineTo(SInt16(11 + i), SInt16(69 - t[4 * i] / 4));
      EraseRect(&Gmslide1i);
      EraseRect(&Gmslide2i);
    } else {
      SInt32 x1, y1, x2, y2;
      Findpoints(x1, y1, x2, y2);
      const Point a = mapPoint(x1, y1), b = mapPoint(x2, y2);
      MoveTo(11, 69);
      LineTo(a.h, a.v);
      LineTo(b.h, b.v);
      LineTo(74, 6);
      drawHandle(a);
      drawHandle(b);
      drawHandle(mapPoint(x1 + (x2 - x1) / 2, y1 + (y2 - y1) / 2));
      const SInt64 div = SInt64(p->LutEnd) - p->LutStart + 255;
      const SInt32 k1 = div == 0 ? 0 : SInt32(std::trunc(61.0 * p->LutEnd / double(div)));
      double s = x2 == x1 ? 1000.0 : double(y2 - y1) / double(x2 - x1);
      // Slopes above 1 are folded into 1 to 2 by 2 - 1/s, which puts slope 1 at mid-slider and a
      // vertical line at the right end, roughly undoing Contrastrange.
      if (s > 1) s = y2 == y1 ? 2.0 : 2.0 - double(x2 - x1) / double(y2 - y1);
      const SInt32 k2 = SInt32(std::trunc(61.0 * s / 2.0));
      paintKnob(Gmslide1, std::clamp<SInt32>(k1, 0, 61));
      paintKnob(Gmslide2, std::clamp<SInt32>(k2, 0, 61));
    }
    Flushportbuffer();
  }
  if (Screendepth() != 8) {
    if (Screendepth() > 2) Drawlut();
    Updatepicwindow();
    // On an 8-bit screen the bars would follow the palette by themselves.
    if (Histowindow && Histogrambelongsto == Info && Lasthistoinfo == Info) Drawhistogram();
    return true;
  }
  return false;
}

// Draws the fixed parts, which Updatemap does not repaint, and then the changing ones.
// GrayMapReady is set last, once the window is complete.
void Drawmap() {
  if (!Mapwindow) return;
  {
    InPort in(Mapwindow);
    PenNormal();
    ForeColor(blackColor);
    TextFont(geneva);
    TextSize(9);
    MoveTo(SInt16(Gmslide1.left - 8), Gmslide1.bottom);
    drawText("B");
    MoveTo(SInt16(Gmslide2.left - 8), Gmslide2.bottom);
    drawText("C");
    for (const Rect* r : {&Gmslide1, &Gmslide2, &Gmicon1, &Gmicon2}) FrameRect(r);
    SInt16 l = Gmicon1.left, t = Gmicon1.top;
    MoveTo(l, SInt16(t + 10));
    LineTo(SInt16(l + 5), SInt16(t + 10));
    LineTo(SInt16(l + 12), SInt16(t + 3));
    LineTo(SInt16(l + 16), SInt16(t + 3));
    l = Gmicon2.left, t = Gmicon2.top;
    MoveTo(l, SInt16(t + 10));
    LineTo(SInt16(l + 8), SInt16(t + 10));
    LineTo(SInt16(l + 8), SInt16(t + 3));
    LineTo(SInt16(l + 16), SInt16(t + 3));
  }
  Updatemap();
  GrayMapReady = true;
}

void Resetmap() {
  PicInfo* p = Info;
  p->LutStart = 0;
  p->LutEnd = 255;
  // The fill colours go back before Updatelut, so that the new table is built with them.
  if (p->Thresholding) {
    p->FillColor1 = p->SavedFillColor1;
    p->FillColor2 = p->SavedFillColor2;
  }
  Updatelut();
  Updatemap();
}

// The reverse of mapPoint, to within four levels: h 36, v 45 gives (100, 100). Points outside are
// clamped, so a drag may leave the box.
void Getmaplevels(Point pt, SInt32& x, SInt32& y) {
  x = std::clamp<SInt32>(4 * (pt.h - 11), 0, 255);
  y = std::clamp<SInt32>(4 * (70 - pt.v), 0, 255);
}

void Domousedowninmap() {
  PicInfo* p = Info;
  if (p == NoInfo || !Mapwindow) return;
  if (Controlkeydown()) {
    Setgammafrommouse();
    return;
  }
  Disabledensityslice();
  if (Optionkeydown()) {
    drawGrayCurve();
    return;
  }
  // A curve drawn by hand has no end points to drag, so the grey ramp is restored before
  // Findpoints reads the range.
  if (p->LutMode == 5) Resetgraymap();
  SInt32 x1, y1, x2, y2;
  Findpoints(x1, y1, x2, y2);
  Point pt = mouseIn(Mapwindow);
  if (PtInRect(pt, &Gmicon1)) {
    if (trackIcon(Gmicon1)) {
      Resetmap();
      return;
    }
    // A press that ended off the icon is handled by where the mouse is now.
    pt = mouseIn(Mapwindow);
  }
  if (PtInRect(pt, &Gmicon2)) {
    if (trackIcon(Gmicon2)) {
      if (p->Thresholding) {
        Disablethresholding();
      } else {
        // Slices 3 and 4 of such a stack start from their own stored level; 128 serves when that
        // is zero and everywhere else.
        SInt16 level = 128;
        if (p->isKVPstack && p->StackInfo) {
          const SInt32 slice = p->StackInfo->CurrentSlice;
          if (slice == 3) level = ErrorMaskThr ? ErrorMaskThr : 128;
          if (slice == 4) level = DefectMaskThr ? DefectMaskThr : 128;
        }
        Enablethresholding(level);
        Drawlabels("Thresh:", "", "");
        Show1zvalue(level, Thresholdvalue(level));
      }
      return;
    }
    pt = mouseIn(Mapwindow);
  }
  if (PtInRect(pt, &Gmslide1)) {
    dragBrightness();
  } else if (PtInRect(pt, &Gmslide2)) {
    dragContrast();
  } else if (pt.v <= 74) {
    dragTransferLine(pt, x1, y1, x2, y2);
  }
  if (!p->Thresholding && x2 - x1 <= 1) {
    // A vertical line is a threshold.
    p->Thresholding = true;
    // Stored only on entering a threshold. Doing it again while one is active would replace the
    // image's own fills with those of the threshold, and restoreSavedFills and Resetmap could not
    // bring them back.
    p->SavedFillColor1 = p->FillColor1;
    p->SavedFillColor2 = p->FillColor2;
  }
}

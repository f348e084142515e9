/*
 * Draws the values under the mouse into the Info window. Trackinforeadout finds the window below a
 * global point and turns the point into image coordinates; Showimagereadout then reads the pixel,
 * picks labels by the kind of image and calls the matching drawing routine. Those routines read
 * the image from the global Info, which is swapped for the time of a read-out and must be put back
 * on each way out. Labels go first, because Drawlabels sets the positions at which values are
 * drawn. An Infoport guards the drawing port, and lastShown stops unchanged values from being
 * drawn again.
 */
#include "measure/readouts.h"
#include "display/histogram.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>

#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/pixels.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "fileio/identify/formattable.h"
#include "measure/calibration.h"
#include "measure/outlines.h"
#include "platform/quickdraw/quickdraw.h"
#include "plots/histogram.h"
#include "plots/plotwindow.h"
#include "plots/profileplots.h"

namespace {

constexpr double kPi = 3.1415926535898;

// What the image read-out last showed: the idle pass comes many times a
// second, and only a change is drawn.
struct Shown {
  // The value and the scales are part of the record, so a new calibration is drawn even while the
  // mouse rests on the same pixel.
  PicInfo* image = nullptr;
  SInt32 x = 0, y = 0, v = 0, tool = 0;
  double value = 0, xscale = 0, yscale = 0;
  bool operator==(const Shown&) const = default;
};
// A default record has a null image, which no read-out has, so assigning Shown{} forces the next
// one to be drawn.
Shown lastShown;

SInt16 lineBase(int k) { return SInt16(Infovstart + (k - 1) * Vlocspacing); }

// Draws into the Info window and gives the port back, whatever it was.
class Infoport {
 public:
  // The old port is saved even when there is no Info window, so that the destructor can restore it
  // in either case. Callers test the object and return before drawing if it is false.
  Infoport() : ok_(Infowindow != nullptr) {
    GetPort(&saved_);
    if (!ok_) return;
    SetPort(GetWindowPort(Infowindow));
    TextFont(monaco);
    TextSize(9);
    // srcCopy paints the background of the characters too, so a new value covers the old one
    // without an erase. The blanks that end many strings in these routines cover what a longer
    // text left behind.
    TextMode(srcCopy);
  }
  ~Infoport() {
    // Flushed here so that what was drawn reaches the screen before the port is given back.
    if (ok_) QDFlushPortBuffer(GetWindowPort(Infowindow), nullptr);
    SetPort(saved_);
  }
  explicit operator bool() const { return ok_; }

 private:
  GrafPtr saved_ = nullptr;
  bool ok_;
};

// The trailer of a value with its unit and raw value.
Str255 unitTrailer(const Str255& unit) {
  // A blank and the unit filled up to three characters, so that what follows keeps its place: "nm"
  // gives " nm ", and no unit gives four blanks. Longer units are not cut.
  Str255 s(" ");
  s += unit;
  if (unit.empty()) s += "   ";
  else if (unit.length() == 1) s += "  ";
  else if (unit.length() == 2) s += " ";
  return s;
}

// Two read-out lines, each a value and what follows it.
void draw2lines(double a, SInt16 adecimals, const char* atrailer, double b, SInt16 bdecimals, const char* btrailer) {
  MoveTo(Xvalueloc, lineBase(1));
  Drawreal(a, Infowidth, adecimals);
  Drawgpcstr(atrailer);
  MoveTo(Yvalueloc, lineBase(2));
  Drawreal(b, Infowidth, bdecimals);
  Drawgpcstr(btrailer);
}

// A plot's value, with its units where the image has a density function.
void drawPlotvalue(const PicInfo* p, double v, SInt16 decimals, const Str255& units) {
  Drawreal(v, Infowidth, decimals);
  Drawgpcstr(" ");
  // Units are drawn only for an image whose DensityFunction is other than 10.
  if (p != NoInfo && p->DensityFunction != 10) Drawgpcstr(units + "  ");
}

// The period of frequency f on the second line.
void drawPeriod(double f, SInt16 decimals) {
  MoveTo(Yvalueloc, lineBase(2));
  // Frequency 0 has no period: blanks replace the number. A frequency of 0.125 gives 8.
  if (f != 0) Drawreal(1.0 / f, Infowidth, decimals);
  else Drawgpcstr("      ");
}

// The histogram's level as shown and the value and count of its bin.
void drawHistogrambin(SInt32 shown, SInt32 bin) {
  MoveTo(Xvalueloc, lineBase(1));
  // With Histofit 10 the level itself is shown. Otherwise the bin's value from Histovalue comes
  // first and the bin follows in brackets; the count below is taken from the same bin in both
  // cases.
  if (Histofit == 10) {
    Drawreal(shown, Infowidth, 0);
  } else {
    Drawreal(Histovalue[bin], Infowidth, Histoprecz);
    Drawgpcstr(" ");
    if (Info->ZUnit.length() <= 2) Drawgpcstr(Histozunit);
    Drawgpcstr(" (");
    Drawreal(bin, 3, 0);
    Drawgpcstr(")");
  }
  Drawgpcstr(" ");
  MoveTo(Yvalueloc, lineBase(2));
  Drawreal(Histogram[bin], Infowidth, 0);
  Drawgpcstr(" ");
}

// Where a click in the window's global point falls in its content.
Point windowpoint(WindowPtr w, Point where) {
  GrafPtr savedPort;
  GetPort(&savedPort);
  // GlobalToLocal works in the current port, so the window's port is set for the call and the old
  // one put back.
  SetPort(GetWindowPort(w));
  GlobalToLocal(&where);
  SetPort(savedPort);
  return where;
}

void drawValueLine3(SInt32 v) {
  const PicInfo* p = Info;
  MoveTo(Zvalueloc, lineBase(3));
  if (p->DensityFunction == 10 && Currenttool != 17) {
    Drawreal(v, Infowidth, 0);
    Drawgpcstr("  ");
  } else if (Currenttool == 17) {
    Drawrgb(SInt16(v));
    Drawgpcstr("  (");
    Drawreal(v, 3, 0);
    Drawgpcstr(")  ");
  } else if (p->Missingsamples > 0 && v == kMissingpixel) {
    // A sample of the file that holds no value: no number, no unit.
    Drawgpcstr(" missing");
    Drawunitandvalue(Str255(), v);
  } else {
    // The clamp keeps the index inside the 256 entries of Cvalue.
    Drawreal(Cvalue[std::clamp<SInt32>(v, 0, 255)], Infowidth, Precz);
    Drawunitandvalue(p->ZUnit, v);
  }
}

}  // namespace

void Drawreal(double value, SInt16 width, SInt16 decimals) { Drawgpcstr(Realtostring(value, width, decimals)); }

// Ends the number 2 pixels left of the given edge. The width is measured in the current port's
// font, so the caller must have set port and font before.
void Drawjreal(SInt16 right, SInt16 baseline, double value, SInt16 decimals) {
  // Large numbers lose their decimals to save room: 1234.56 is drawn as 1235.
  if (std::fabs(value) >= 1000) decimals = 0;
  const Str255 s = Realtostring(value, 1, decimals);
  MoveTo(SInt16(right - 2 - TextWidth(s.view().data(), 0, SInt16(s.length()))), baseline);
  Drawgpcstr(s);
}

void Drawlong(SInt32 n) { Drawgpcstr(Numtogpcstr(n)); }

void Drawbstring(const Str255& s) {
  TextFace(bold);
  Drawgpcstr(s);
  // The face is left normal, whatever it was before the call.
  TextFace(normal);
}

// Follows a calibrated number with its unit and the raw one: for "nm" and 5 it adds " nm  (  5)
// ".
void Drawunitandvalue(const Str255& unit, double raw, SInt16 rawdecimals) {
  Drawgpcstr(unitTrailer(unit));
  Drawgpcstr(" (");
  Drawreal(raw, 3, rawdecimals);
  Drawgpcstr(")  ");
}

static void drawDimension(double v, SInt16 decimals, double scale) {
  const PicInfo* p = Info;
  // The scale is pixels per unit: 10 pixels at 2 a millimetre show as 5 mm with (10) behind. A
  // scale of 0 falls back to plain pixels instead of dividing.
  if (p->SpatiallyCalibrated && scale != 0) {
    Drawreal(v / scale, Infowidth, Precx);
    Drawunitandvalue(p->XYUnit, v, decimals);
  } else {
    Drawreal(v, Infowidth, decimals);
    Drawgpcstr("  ");
  }
}

void Drawxdimension(double v, SInt16 decimals) { drawDimension(v, decimals, Info->XScale); }
void Drawydimension(double v, SInt16 decimals) { drawDimension(v, decimals, Info->YScale); }

void Clearinfowindow() {
  Infoport port;
  if (!port) return;
  const Rect r = MakeRect(0, 0, Rheight, Rwidth);
  EraseRect(&r);
  // Nothing is shown any more: the next read-out draws its labels and values again.
  Xlabel = Ylabel = Zlabel = "";
  lastShown = Shown{};
}

void Tidyupinfowindow() {
  Infoport port;
  if (!port) return;
  // Erases from the third line down and leaves the first two. lastShown is dropped so that values
  // are drawn again even if the mouse has not moved.
  const Rect r = MakeRect(2 * Vlocspacing, 0, Rheight, Rwidth);
  EraseRect(&r);
  lastShown = Shown{};
}

// Returns at once if the three labels are already up, which lets the read-outs call it each time
// without flicker.
void Drawlabels(const Str31& x, const Str31& y, const Str31& z) {
  if (x == Xlabel && y == Ylabel && z == Zlabel) return;
  Infoport port;
  if (!port) return;
  // Bold is set before the widths are measured, because the labels are drawn bold and the value
  // positions start where they end.
  TextFace(bold);
  // An empty first label keeps the stored labels and positions, and what follows draws the stored
  // ones again.
  if (!x.empty()) {
    Xlabel = x;
    Ylabel = y;
    Zlabel = z;
    Xvalueloc = SInt16(Infohstart + TextWidth(x.view().data(), 0, SInt16(x.length())));
    Yvalueloc = SInt16(Infohstart + TextWidth(y.view().data(), 0, SInt16(y.length())));
    Zvalueloc = SInt16(Infohstart + TextWidth(z.view().data(), 0, SInt16(z.length())));
  }
  const SInt16 right = HorizontalInfoWindow ? SInt16(Infohstart + Infocolumnwidth - 1)
                                            : SInt16(Infohstart + Infocolumnwidth + 40);
  const Rect r = MakeRect(0, 0, 4 * Vlocspacing + 2, right);
  EraseRect(&r);
  auto at = [](int k, const Str255& s) {
    MoveTo(Infohstart, lineBase(k));
    Drawgpcstr(s);
  };
  at(1, Xlabel);
  at(2, Ylabel);
  if (Zlabel.view() != "Azi:") at(3, Zlabel);
  if (Zlabel.view() == "Frq:") at(4, "Per:");
  if (Zlabel.view() == "Grd:") at(4, "Dir:");
  // This layout needs more lines, so everything from the third line down is erased, beyond the
  // part cleared above.
  if (Zlabel.view() == "Azi:") {
    TextFace(normal);
    const Rect below = MakeRect(2 * Vlocspacing, 0, Rheight, Rwidth);
    EraseRect(&below);
    TextFace(bold);
    at(3, "Val:");
    at(5, "Azi:");
    at(6, "Inc:");
  }
  TextFace(normal);
}

void Show2values(SInt32 x, SInt32 y) {
  Infoport port;
  if (!port) return;
  draw2lines(x, 0, " ", y, 0, " ");
}

void Show1value(double raw, double calibrated) {
  Infoport port;
  if (!port) return;
  MoveTo(Xvalueloc, lineBase(1));
  // kNoCalibratedValue marks a missing calibrated number; the raw one then stands alone instead of
  // in brackets.
  if (calibrated != kNoCalibratedValue) {
    Drawreal(calibrated, Infowidth, Precx);
    Drawgpcstr("  (");
    Drawreal(raw, 3, 0);
    Drawgpcstr(")  ");
  } else {
    Drawreal(raw, Infowidth, Precx);
  }
  Drawgpcstr("  ");
}

void Show1zvalue(double raw, double calibrated) {
  Infoport port;
  if (!port) return;
  MoveTo(Xvalueloc, lineBase(1));
  if (calibrated != kNoCalibratedValue) {
    Drawreal(calibrated, Infowidth, Precz);
    // Unlike Show1value this uses the Z precision and adds the current image's Z unit.
    Drawunitandvalue(Info->ZUnit, raw);
  } else {
    Drawreal(raw, Infowidth, Precz);
  }
  Drawgpcstr("  ");
}

void Show3values(SInt32 x, SInt32 y, SInt32 v) {
  Infoport port;
  if (!port) return;
  const PicInfo* p = Info;
  const bool centred = p->isGradHistogram || p->wasFFT;
  SInt32 xs = std::abs(x);
  // Centred images count from the middle: in a width of 64, column 32 reads as 0.
  if (centred) xs -= p->ImageWidth / 2;
  MoveTo(Xvalueloc, lineBase(1));
  Drawxdimension(xs, 0);
  // The row in memory is kept before y is turned over, since the direction below is looked up in
  // the pixels and not by the number shown.
  const SInt32 pixelY = y;
  // A negative v means that there is no pixel, and y is then left as given. In a height of 64, row
  // 10 reads as 53.
  if (InvertYCoordinates && v >= 0) y = p->ImageHeight - y - 1;
  SInt32 ys = std::abs(y);
  if (centred) ys = ys + 1 - p->ImageHeight / 2;
  if (p->ImageClass == 29) ys -= p->ImageHeight / 2;
  MoveTo(Yvalueloc, lineBase(2));
  Drawydimension(ys, 0);
  if (v >= 0) drawValueLine3(v);
  // Over the magnitudes of a gradient stack, the direction from its second slice.
  const StackInfo* st = p->StackInfo;
  // The direction needs the first slice in front and a second slice in memory. PicBaseH counts
  // from 1, so entry 2 is the second slice.
  if (v >= 0 && p->isGradient && st && st->CurrentSlice == 1 && st->nSlices >= 2 && st->PicBaseH[2] && x >= 0 &&
      pixelY >= 0 && x < p->ImageWidth && pixelY < p->ImageHeight) {
    const size_t at = size_t(pixelY) * size_t(p->RowBytes) + size_t(x);
    // Compared with the real size of the handle, so that a slice smaller than the image's rows
    // suggest is not read past its end.
    if (at < size_t(GetHandleSize(st->PicBaseH[2]))) {
      const UInt8 d = UInt8((*st->PicBaseH[2])[at]);
      MoveTo(Zvalueloc, lineBase(4));
      Drawreal(d * double(st->DirectionFactor) + st->DirectionOffset, Infowidth, 0);
      Drawgpcstr(" \xA1 ");
    }
  }
}

// Draws frequency, period, value and logarithm for a pixel of an FFT, with x and y counted from
// the centre of the transform.
void Showfftvalues(SInt32 x, SInt32 y, SInt32 v) {
  Infoport port;
  if (!port) return;
  const PicInfo* p = Info;
  const SInt32 fx = std::abs(x) - p->ImageWidth / 2;
  MoveTo(Xvalueloc, lineBase(1));
  Drawreal(fx, Infowidth, 0);
  Drawgpcstr("         ");
  SInt32 fy = 0;
  // With y and v both 0 only the horizontal frequency is shown; fy stays 0 and the distance below
  // is that of fx alone.
  if (y != 0 || v != 0) {
    MoveTo(SInt16(Xvalueloc + 55), lineBase(1));
    Drawbstring("Val:");
    Drawreal(v, 4, 0);
    if (InvertYCoordinates && v >= 0) y = p->ImageHeight - y - 1;
    fy = std::abs(y) - p->ImageHeight / 2 + 1;
    // For this import format the zero row lies one further on: at height 64, y is 32 instead of
    // 31.
    if (p->ImportKind == 4 && p->OrvFormat == kFormatRhksm2) --fy;
    MoveTo(Xvalueloc, lineBase(2));
    Drawreal(fy, Infowidth, 0);
    MoveTo(SInt16(Xvalueloc + 55), lineBase(2));
    Drawbstring("Log:");
    const double lo = p->PowerLogMin, hi = p->PowerLogMax;
    // Pixels 1 to 254 span lo to hi. Half the natural logarithm of the power is that of the
    // amplitude, and dividing by ln 10 makes it a base-10 logarithm.
    Drawreal((lo + (v - 1) / 253.0 * (hi - lo)) * 0.5 / std::log(10.0), 7, 2);
    Drawgpcstr("  ");
  } else {
    MoveTo(SInt16(Xvalueloc + 55), lineBase(1));
    Drawbstring("         ");
  }
  const double r = std::sqrt(double(fx) * fx + double(fy) * fy);
  double f;
  if (p->SpatiallyCalibrated && p->ScanSizeX != 0) {
    // Cycles across the scan divided by its size give cycles per unit. Without a calibration the
    // width in pixels takes its place: 8 cycles across 64 pixels are 0.125 per pixel, a period of
    // 8.
    f = r / p->ScanSizeX;
  } else {
    // This also sets the decimals of the period drawn below: 5 - 3 = 2.
    Precx = 3;
    f = p->ImageWidth > 0 ? r / p->ImageWidth : 0;
  }
  const Str255 unit = p->XYUnit.view() == "pixel" || !p->SpatiallyCalibrated ? Str255("pix") : Str255(p->XYUnit);
  MoveTo(Zvalueloc, lineBase(3));
  Drawreal(f, Infowidth, Precx);
  Drawgpcstr(Str255(" per ") + unit + "  ");
  MoveTo(Zvalueloc, lineBase(4));
  Drawreal(f != 0 ? 1.0 / f : 0.0, Infowidth, SInt16(std::max(0, 5 - Precx)));
  Drawgpcstr(Str255(" ") + unit + "    ");
  if (std::abs(y) > 0) {
    Drawreal(Getangle(fx, fy), Infowidth, 1);
    Drawgpcstr("\xA1  ");
  }
}

// With hemispheres set, the position includes the image's origin and gets its N, S, E or W;
// without it, plain distances in degrees are shown.
void Showlatlongcoords(SInt32 x, SInt32 y, SInt32 v, bool hemispheres) {
  Infoport port;
  if (!port) return;
  const PicInfo* p = Info;
  if (InvertYCoordinates && v >= 0) y = p->ImageHeight - y - 1;
  const double ppd = p->AstroPosition[0], lat0 = p->AstroPosition[1], lng0 = p->AstroPosition[2];
  double lat = 0, lng = 0;
  if (ppd != 0 && p->AstroInt == 0) {
    lat = std::abs(y) / ppd + (hemispheres ? lat0 : 0);
    const double c = std::cos((std::abs(y) / ppd + lat0) * kPi / 180);
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees and 10 pixels a
    // degree, 50 pixels are 5 / 0.5 = 10 degrees. A cosine of 0 gives 0 instead of a division.
    lng = c != 0 ? (std::abs(x) / ppd) / c : 0;
    if (hemispheres) lng += lng0;
  } else if (p->AstroInt == 1) {
    // With AstroInt 1 the stored position is shown for the whole image, whatever the pixel.
    if (hemispheres) {
      lat = lat0;
      lng = lng0;
    }
  }
  // The decimals follow the resolution: 50 pixels a degree get 2, and more than 1000 get 4. The
  // field grows by the same number.
  const SInt16 d = ppd > 1000 ? 4 : ppd > 100 ? 3 : ppd > 10 ? 2 : 1;
  MoveTo(Xvalueloc, lineBase(1));
  Drawgpcstr(hemispheres ? (lng >= 0 && lng <= 180 ? " E" : " W") : "  ");
  Drawreal(lng, SInt16(d + 5), d);
  Drawgpcstr("\xA1 ");
  Drawxdimension(std::abs(x), 0);
  MoveTo(Yvalueloc, lineBase(2));
  Drawgpcstr(hemispheres ? (lat >= 0 ? " N" : " S") : "  ");
  Drawreal(lat, SInt16(d + 5), d);
  Drawgpcstr("\xA1 ");
  Drawydimension(std::abs(y), 0);
  if (v >= 0) drawValueLine3(v);
}

void Showdxdy(double dx, double dy) {
  Infoport port;
  if (!port) return;
  const PicInfo* p = Info;
  MoveTo(Xvalueloc, lineBase(1));
  Drawxdimension(dx, 0);
  MoveTo(Yvalueloc, lineBase(2));
  Drawydimension(dy, 0);
  MoveTo(Zvalueloc, lineBase(3));
  if (p->SpatiallyCalibrated && p->XScale != 0 && p->YScale != 0) {
    // Each distance is scaled by its own axis before they are combined, since the two scales may
    // differ. With 2 pixels a unit on both, 6 and 8 pixels are 3 and 4 units, so 5, with 10 as the
    // raw length.
    Drawreal(std::hypot(dx / p->XScale, dy / p->YScale), Infowidth, Precx);
    Drawunitandvalue(p->XYUnit, std::round(std::hypot(dx, dy)));
  } else {
    Drawreal(std::hypot(dx, dy), Infowidth, 0);
    Drawgpcstr("  ");
  }
}

void Drawrgb(SInt16 index) {
  const PicInfo* p = Info;
  const RGBColor c = p->CTable[std::clamp<SInt32>(index, 0, 255)].rgb;
  char buf[16];
  for (UInt16 part : {c.red, c.green, c.blue}) {
    // Colour parts have 16 bits and the high byte is shown: 65535 reads as 255. Three digits with
    // leading zeros keep the width steady.
    std::snprintf(buf, sizeof buf, " %03u", unsigned(part >> 8));
    Drawgpcstr(buf);
  }
}

void Showhistogramvalues(SInt32 level) {
  Infoport port;
  if (!port) return;
  level = std::clamp<SInt32>(level, 0, 255);
  // An inverted histogram is drawn from the other end, so level 10 reads bin 245; the level passed
  // on as shown stays 10.
  drawHistogrambin(level, Histoinvert ? 255 - level : level);
}

void Showastrospecvalues(SInt32 x) {
  Infoport port;
  if (!port) return;
  const PicInfo* p = Info;
  MoveTo(Xvalueloc, lineBase(1));
  // The first column lies four thirds of the image's width from the origin: for a width of 300,
  // column 20 counts as 420 before the scale is applied.
  Drawreal(p->XScale != 0 ? (p->ImageWidth * 1.3333333333333333 + x) / p->XScale : 0, Infowidth, Precx);
  Drawgpcstr(Str255(" ") + p->XYUnit + " (");
  Drawreal(x, 3, 0);
  Drawgpcstr(")  ");
}

namespace {
// The point relative plot read-outs count from.
single plotZeroX = 0, plotZeroZ = 0;
}  // namespace

void Show2plotvalues(double x, double y) {
  const PicInfo* p = Info;
  // A frequency is already measured from the centre, so profiles of an FFT are not zeroed.
  const bool relative = (Capslockkeydown() || Rezeroplotvalues) && !ProfileOfFFT;
  const SInt16 prec = std::max(Plotprecx, Plotprecz);
  if (relative) {
    Str255 m = "Values zeroed at  X = ";
    m += Realtostring(plotZeroX, Infowidth, prec);
    m += "\r                  Z = ";
    m += Realtostring(plotZeroZ, Infowidth, prec);
    Showmessage(m);
  } else {
    Showmessage(" ");
  }
  const bool calibrated = p != NoInfo && p->SpatiallyCalibrated;
  const double scale = Plotxscale > 0 ? Plotxscale : 1.0;
  double xv = x;
  // Distance from the middle sample: with 63 points the centre is 31, so sample 39 is 8 steps
  // away, on either side alike.
  if (ProfileOfFFT) xv = std::fabs(x - (Plotcount - 1) / 2.0) / scale;
  else if (calibrated) xv = x / scale;
  double yv = y;
  if (relative) {
    xv -= plotZeroX;
    yv -= plotZeroZ;
  } else {
    // While read-outs are absolute each one becomes the new zero point, so relative ones count
    // from the last position read before Caps Lock or Rezeroplotvalues took effect.
    plotZeroX = single(xv);
    plotZeroZ = single(y);
  }
  Infoport port;
  if (!port) return;
  MoveTo(Xvalueloc, lineBase(1));
  if (calibrated) {
    Drawreal(xv, Infowidth, Plotprecx);
    Drawunitandvalue(Plotxunits, x);
  } else if (ProfileOfFFT) {
    Drawreal(xv, Infowidth, 3);
    Drawgpcstr("      ");
  } else {
    Drawreal(xv, Infowidth, 0);
    Drawgpcstr("      ");
  }
  if (ProfileOfFFT) {
    // A frequency: its period below it, the value on the third line.
    drawPeriod(xv, calibrated ? SInt16(std::max(4 - Plotprecx, 0)) : 2);
    Drawgpcstr("      ");
    MoveTo(Zvalueloc, lineBase(3));
    Drawreal(yv, Infowidth, 0);
  } else {
    MoveTo(Yvalueloc, lineBase(2));
    drawPlotvalue(p, yv, Plotprecz, Str255(Plotyunits));
  }
  Drawgpcstr("  ");
}

void Show2fftplotvalues(double x, double y) {
  Infoport port;
  if (!port) return;
  const PicInfo* p = Info;
  const bool calibrated = p != NoInfo && p->SpatiallyCalibrated;
  const double f = x / (Fftplotxscale != 0 ? Fftplotxscale : 1.0);
  MoveTo(Xvalueloc, lineBase(1));
  Drawreal(f, Infowidth, Fftplotprecx);
  if (calibrated) Drawunitandvalue(Fftplotxunits, x);
  else Drawgpcstr("  ");
  drawPeriod(f, calibrated ? SInt16(std::max(4 - Fftplotprecx, 0)) : Fftplotprecx);
  Drawgpcstr("  ");
  // The plot's unit is a reciprocal such as "/mm"; without its first character it is the unit of
  // the period.
  if (calibrated && Fftplotxunits.length() > 1) Drawgpcstr(Str255(std::string(Fftplotxunits.view().substr(1))) + "  ");
  MoveTo(Zvalueloc, lineBase(3));
  drawPlotvalue(p, y, Fftplotprecz, Str255(Fftplotyunits));
  Drawgpcstr("  ");
}

void Show2acplotvalues(double x, double y) {
  Infoport port;
  if (!port) return;
  const PicInfo* p = Info;
  MoveTo(Xvalueloc, lineBase(1));
  // A shift in samples becomes a distance: 3 samples at 2 a millimetre are 1.5. A scale of 0
  // counts as 1.
  Drawreal(x / (Acplotxscale != 0 ? Acplotxscale : 1.0), Infowidth, Acplotprecx);
  if (p != NoInfo && p->SpatiallyCalibrated) Drawunitandvalue(Plotxunits, x);
  else Drawgpcstr("      ");
  MoveTo(Yvalueloc, lineBase(2));
  Drawreal(y, Infowidth, Acplotprecz);
  Drawgpcstr("  ");
}

void Showhistoplotvalues(SInt16 h) {
  const SInt32 span = Plotwidth - Plotrm - Plotlm;
  if (span <= 0) return;
  // The plot area between the margins is spread over 256 bins: halfway across is bin 128. Its
  // right edge would give 256, so the result is held to 255, as is a point in a margin.
  SInt32 bin = std::clamp<SInt32>(Roundaway((h - Plotlm) * 256.0 / span), 0, 255);
  if (Histoinvert) bin = 255 - bin;
  Infoport port;
  if (!port) return;
  drawHistogrambin(bin, bin);
}

void Showlinescanvalues(SInt32 h, SInt32 v) {
  const PicInfo* p = Info;
  if (p == NoInfo) return;
  const single x = single((h - p->PlotAxisValues[0]) / (p->XScale != 0 ? p->XScale : 1.0));
  // Screen rows grow downwards, so the row is taken from the axis: with the axis at 200 and 10
  // pixels a unit, row 150 is 5.
  const single y = single((p->PlotAxisValues[1] - v) / (p->YScale != 0 ? p->YScale : 1.0));
  const SInt16 kind = p->ImageClass;
  Infoport port;
  if (!port) return;
  if (kind == 11) {
    MoveTo(Xvalueloc, lineBase(1));
    Drawreal(x, Infowidth, 2);
    Drawgpcstr(" V   ");
    MoveTo(Xvalueloc, lineBase(2));
    Drawreal(y, Infowidth, Setprecision(1.0 / (p->YScale != 0 ? p->YScale : 1.0)));
    Drawgpcstr(" nA   ");
  } else if ((kind >= 12 && kind <= 15) || kind == 21) {
    MoveTo(Xvalueloc, lineBase(1));
    Drawreal(x, Infowidth, Precx);
    Drawgpcstr(Str255(" ") + p->XYUnit + "   ");
    MoveTo(Xvalueloc, lineBase(2));
    Drawreal(y, Infowidth, Precz);
    Drawgpcstr(Str255(" ") + p->ZUnit + "   ");
  }
}

void Drawinfoline(int k, const Str31& label, const Str255& text) {
  Infoport port;
  if (!port) return;
  MoveTo(Infohstart, lineBase(k));
  Drawbstring(label);
  // The text starts at the column that the last Drawlabels set for the first line, whatever the
  // length of this label.
  MoveTo(Xvalueloc, lineBase(k));
  Drawbstring(text);
}

// For use after something else has drawn in the Info window, so that the next read-out is not
// taken for unchanged.
void Forgetreadout() { lastShown = Shown{}; }

// Takes a global point and does nothing unless it lies in the content of a histogram or image
// window.
void Trackinforeadout(Point where) {
  if (!Infowindow) return;
  WindowPtr w = nullptr;
  if (FindWindow(where, &w) != inContent || !w) return;
  if (GetWindowKind(w) == kHistogramWindowKind) {
    // The histogram's levels run across its content, one column each.
    const Point local = windowpoint(w, where);
    Drawlabels("Level:", "Count:", "");
    // At magnification 2 each level is two columns wide, so column 300 is level 150.
    Showhistogramvalues(local.h / std::clamp<SInt16>(HistoMag, 1, 2));
    // The histogram's numbers now stand in the window, so going back to the last image pixel must
    // count as a change.
    lastShown = Shown{};
    return;
  }
  if (GetWindowKind(w) != kImageWindowKind) return;
  PicInfo* p = Getinfoforwin(w);
  if (!p || !p->PixelBase) return;
  Point local = windowpoint(w, where);
  PicInfo* saved = Info;
  // Screentooffscreen takes only the point and uses Info for scroll and zoom, so Info is the
  // window's image for the call.
  Info = p;
  Screentooffscreen(local);
  Info = saved;
  Showimagereadout(p, local.h, local.v);
}

namespace {
// The calibrated values of an image other than the current one, for the
// time its read-out is shown; the current image's come back after.
class Valuesof {
 public:
  // Generatevalues fills the one shared table for whatever Info is, so the current image's table
  // and limits are saved before Info is swapped. For the current image itself nothing is done.
  explicit Valuesof(PicInfo* p) : other_(p != Info) {
    if (!other_) return;
    std::copy(std::begin(Cvalue), std::end(Cvalue), kept_);
    min_ = Mincvalue;
    max_ = Maxcvalue;
    PicInfo* saved = Info;
    Info = p;
    Generatevalues();
    Info = saved;
  }
  ~Valuesof() {
    if (!other_) return;
    std::copy(std::begin(kept_), std::end(kept_), Cvalue);
    Mincvalue = min_;
    Maxcvalue = max_;
  }
  // A copy would have a destructor of its own and write the saved table back a second time.
  Valuesof(const Valuesof&) = delete;
  Valuesof& operator=(const Valuesof&) = delete;

 private:
  bool other_;
  double kept_[256] = {};
  double min_ = 0, max_ = 0;
};
}  // namespace

// Shows pixel (x, y) of p, which need not be the current image. Points outside it are allowed and
// get coordinates without a value.
void Showimagereadout(PicInfo* p, SInt32 x, SInt32 y) {
  if (!Infowindow || !p || !p->PixelBase) return;
  // Must come before Info is set to p, because it compares the two to see whether the table has to
  // change. Its destructor restores the table on the early returns as well.
  const Valuesof values(p);
  PicInfo* saved = Info;
  Info = p;
  const bool inside = x >= 0 && y >= 0 && x < p->ImageWidth && y < p->ImageHeight;
  // -1 stands for no pixel; the routines below test for it before they draw a value or turn y
  // over.
  const SInt32 v = inside ? Mygetpixel(x, y) : -1;
  const Shown now{p, x, y, v, Currenttool, v >= 0 ? Cvalue[v] : 0.0, p->XScale, p->YScale};
  if (now == lastShown) {
    Info = saved;
    return;
  }
  lastShown = now;
  // A module's read-out gets the first chance, and a true result means that it has drawn. It too
  // is called only after a change, since lastShown is set already.
  if (Modulereadout && Modulereadout(p, x, y, v)) {
    Info = saved;
    return;
  }
  // The order matters where an image fits several cases: an FFT is handled before its class is
  // looked at, and latitude and longitude come before the RGB tool.
  if (p->isFFT) {
    Drawlabels("  X:", "  Y:", "Frq:");
    Showfftvalues(x, y, v);
  } else if (p->ImageClass == 23) {
    // A histogram plot (a distribution): its bars have no pixel read-out.
  } else if (p->ImageClass == 11) {
    Drawlabels("  V:", "  I:", "");
    Showlinescanvalues(x, y);
  } else if ((p->ImageClass >= 12 && p->ImageClass <= 14) || p->ImageClass == 21) {
    Drawlabels("  X:", "  Z:", "");
    Showlinescanvalues(x, y);
  } else if (p->ImageClass == 15) {
    Drawlabels("  X:", "  Y:", "");
    Showlinescanvalues(x, y);
  } else if (p->ImageClass == 30) {
    Drawlabels(" WL:", "", "");
    Showastrospecvalues(x);
  } else if (p->isGradient) {
    const bool first = !p->StackInfo || p->StackInfo->CurrentSlice == 1;
    Drawlabels("  X:", "  Y:", first ? "Grd:" : "Dir:");
    Show3values(x, y, v);
  } else if (p->LatLongValid) {
    Drawlabels("Lng:", "Lat:", "Val:");
    Showlatlongcoords(x, y, v, true);
  } else if (Currenttool == 17) {
    Drawlabels("  X:", "  Y:", "RGB:");
    Show3values(x, y, v);
  } else if (!p->isSPM) {
    Drawlabels("  X:", "  Y:", "Val:");
    Show3values(x, y, v);
  } else if (p->ImageClass == 5) {
    Drawlabels("  X:", "  Y:", " Ph:");
    Show3values(x, y, v);
  } else {
    Drawlabels("  X:", "  Y:", "  Z:");
    Show3values(x, y, v);
  }
  Info = saved;
}

void Show2stsvalues(double bias, double current) {
  Infoport port;
  if (!port) return;
  // The units are fixed, with two decimals, and do not depend on the image's calibration.
  draw2lines(bias, 2, " V ", current, 2, " nA ");
}

/*
 * Samples the current image along a line selection and hands the values to the plot window.
 * Plotlineprofile handles straight lines through Getobliqueline or, for wider ones, Getwideline;
 * Plotarbitraryline gathers segmented and freehand lines through Getarbitraryline. Both fill the
 * shared Plotdata and Plotcount, have the range computed and then call Setupplot, while
 * Plotsecondprofile draws the same data into a plot already open. Samples come from raw pixels,
 * calibrated values or, during a polarisation run, the misorientation to a reference sample.
 */
#include "plots/lineprofiles.h"

#include "plots/plotrecording.h"
#include <algorithm>
#include <cmath>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "platform/quickdraw/quickdraw.h"
#include "plots/plotwindow.h"
#include "polarisation/kestra.h"
#include "polarisation/orientation.h"
#include "display/slicepixels.h"
#include "state/settings.h"

namespace {

constexpr double kPi = 3.1415926535898;
// The most samples a profile takes, one less than the room its value array must have.
constexpr SInt32 kLongest = kMaxPlotPoints - 1;

// Raw pixel (x, y) of p, inside by the caller's check.
inline double raw(const PicInfo* p, SInt32 x, SInt32 y) {
  return double(UInt8(p->PixelBase[ptrdiff_t(y) * p->RowBytes + x]));
}
// The pixel value, the background index outside the image.
inline UInt8 pixelOr(const PicInfo* p, SInt32 x, SInt32 y) {
  if (x < 0 || y < 0 || x >= p->ImageWidth || y >= p->ImageHeight) return UInt8(BackgroundIndex);
  return UInt8(p->PixelBase[ptrdiff_t(y) * p->RowBytes + x]);
}

inline double interpolatedPixel(const PicInfo* p, double x, double y) {
  const SInt32 xi = SInt32(x), yi = SInt32(y);
  const double fx = x - xi, fy = y - yi;
  // Tests x and y themselves for negatives, as -0.5 truncates to index 0. The last column and row
  // are refused because the blend needs a neighbour to the right and below.
  if (x < 0 || y < 0 || xi >= p->ImageWidth - 1 || yi >= p->ImageHeight - 1) return Profiledefaultvalue;
  const double p00 = raw(p, xi, yi), p10 = raw(p, xi + 1, yi), p01 = raw(p, xi, yi + 1), p11 = raw(p, xi + 1, yi + 1);
  // Blends along x in both rows, then along y. With 10 and 20 above, 30 and 40 below, at fx 0.5
  // and fy 0.25: t is 15, b is 35 and the result 20.
  const double t = p00 + fx * (p10 - p00), b = p01 + fx * (p11 - p01);
  return t + fy * (b - t);
}

// Calibrates the four neighbours first and blends the results, which for a curved calibration
// differs from calibrating a blended pixel.
inline double interpolatedCvalue(const PicInfo* p, double x, double y) {
  const SInt32 xi = SInt32(x), yi = SInt32(y);
  const double fx = x - xi, fy = y - yi;
  double p00, p10, p01, p11;
  if (xi >= 0 && yi >= 0 && xi + 1 < p->ImageWidth && yi + 1 < p->ImageHeight) {
    const UInt8* r0 = reinterpret_cast<const UInt8*>(p->PixelBase) + ptrdiff_t(yi) * p->RowBytes + xi;
    const UInt8* r1 = r0 + p->RowBytes;
    p00 = Cvalue[r0[0]];
    p10 = Cvalue[r0[1]];
    p01 = Cvalue[r1[0]];
    p11 = Cvalue[r1[1]];
  } else {
    // At the border each neighbour is looked up alone, so those outside count as background while
    // the rest keep their pixels.
    p00 = Cvalue[pixelOr(p, xi, yi)];
    p10 = Cvalue[pixelOr(p, xi + 1, yi)];
    p01 = Cvalue[pixelOr(p, xi, yi + 1)];
    p11 = Cvalue[pixelOr(p, xi + 1, yi + 1)];
  }
  const double t = p00 + fx * (p10 - p00), b = p01 + fx * (p11 - p01);
  return t + fy * (b - t);
}

bool rawValues(const PicInfo* p) { return p->DensityFunction == 10 || p->isFFT; }

inline double sample(const PicInfo* p, bool rawv, double x, double y) {
  return rawv ? interpolatedPixel(p, x, y) : interpolatedCvalue(p, x, y);
}

bool usable(const PicInfo* p) { return p != NoInfo && p->PixelBase && p->ImageWidth > 0 && p->ImageHeight > 0; }

// During a polarisation run a profile holds the misorientation of each
// sample of the set's KVP stack to the sample at the line's start.
class Misorsampler {
 public:
  // Outside a polarisation run, or without a linked stack of at least two slices, az_ stays null
  // and on() tells the callers to sample the image itself.
  explicit Misorsampler(const PicInfo* p) {
    if (!Doingkestra) return;
    const PicInfo* s = p->KestraLinks[0];
    if (!s || !Infoexists(s) || Slicecount(s) < 2) return;
    az_ = Slicerow(s, 1, 0);
    inc_ = Slicerow(s, 2, 0);
    if (!az_ || !inc_) return;
    rowbytes_ = s->RowBytes;
    w_ = s->ImageWidth;
    h_ = s->ImageHeight;
  }
  bool on() const { return az_ != nullptr; }
  void start(double x, double y) { read(x, y, a0_, i0_); }
  double at(double x, double y) const {
    SInt32 a, i;
    read(x, y, a, i);
    // Also leaves the sample's pair in the globals Azi and Inc, so after a profile they hold its
    // last sample.
    Azi = a;
    Inc = i;
    return Misorangle(a, i, a0_, i0_);
  }

 private:
  // A slice's pixel interpolated as Getinterpolatedpixel does, rounded.
  SInt32 interpolate(const UInt8* base, double x, double y) const {
    const SInt32 xi = SInt32(x), yi = SInt32(y);
    if (x < 0 || y < 0 || xi >= w_ - 1 || yi >= h_ - 1) return Roundaway(Profiledefaultvalue);
    const UInt8* r0 = base + ptrdiff_t(yi) * rowbytes_ + xi;
    const UInt8* r1 = r0 + rowbytes_;
    const double fx = x - xi, fy = y - yi;
    const double t = r0[0] + fx * (r0[1] - r0[0]), b = r1[0] + fx * (r1[1] - r1[0]);
    return Roundaway(t + fy * (b - t));
  }
  void read(double x, double y, SInt32& a, SInt32& i) const {
    a = interpolate(az_, x, y);
    i = interpolate(inc_, x, y);
  }
  const UInt8* az_ = nullptr;
  const UInt8* inc_ = nullptr;
  SInt32 rowbytes_ = 0, w_ = 0, h_ = 0, a0_ = -99, i0_ = -99;
};

}  // namespace

double Getinterpolatedpixel(double x, double y) {
  const PicInfo* p = Info;
  if (!usable(p)) return Profiledefaultvalue;
  return interpolatedPixel(p, x, y);
}

double Getinterpolatedcvalue(double x, double y) {
  const PicInfo* p = Info;
  if (!usable(p)) return Cvalue[UInt8(BackgroundIndex)];
  return interpolatedCvalue(p, x, y);
}

void Getobliqueline(double x, double y, double offset, double angle, SInt32 count, single* values) {
  const PicInfo* p = Info;
  count = std::clamp<SInt32>(count, 0, kLongest);
  if (!usable(p) || count == 0) return;
  const bool rawv = rawValues(p);
  const bool whole = x == std::floor(x) && y == std::floor(y);
  // Only rightward and downward lines starting on a whole pixel qualify, and none in a
  // polarisation run, since Getline and Getcolumn read the image and not the misorientation.
  if (whole && !Doingkestra && (angle == 0 || angle == 270)) {
    // A row read rightwards or a column downwards, pixel by pixel.
    std::vector<UInt8> line(static_cast<size_t>(count));
    if (angle == 0) Getline(SInt32(x), SInt32(y), count, line.data());
    else Getcolumn(SInt32(x), SInt32(y), count, line.data());
    for (SInt32 i = 0; i < count; ++i) values[i] = single(rawv ? double(line[size_t(i)]) : Cvalue[line[size_t(i)]]);
    return;
  }
  // Angles run counter-clockwise while y grows downwards, hence the minus: 90 degrees gives a dy
  // of -1.
  const double a = angle * kPi / 180.0, dx = std::cos(a), dy = -std::sin(a);
  double px = x + offset * dx, py = y + offset * dy;
  Misorsampler misor(p);
  if (misor.on()) misor.start(x, y);
  for (SInt32 i = 0; i < count; ++i) {
    values[i] = single(misor.on() ? misor.at(px, py) : sample(p, rawv, px, py));
    px += dx;
    py += dy;
  }
}

void Getwideline(double x, double y, double angle, SInt32 count, single* values) {
  const PicInfo* p = Info;
  count = std::clamp<SInt32>(count, 0, kLongest);
  if (!usable(p) || count == 0) return;
  const bool rawv = rawValues(p);
  const double a = angle * kPi / 180.0;
  const double dx = std::cos(a), dy = -std::sin(a);
  // The width lies towards growing y (growing x for a vertical line).
  const double q = (angle <= 90 || angle > 270) ? angle - 90 : angle + 90;
  const double qa = q * kPi / 180.0, qx = std::cos(qa), qy = -std::sin(qa);
  const SInt32 w = std::max<SInt32>(Linewidth, 1);
  Misorsampler misor(p);
  if (misor.on()) misor.start(x, y);
  for (SInt32 i = 0; i < count; ++i) {
    double sum = 0;
    // Starts on the line itself and steps to one side only: a width of 3 takes offsets 0, 1 and 2,
    // not -1 to 1.
    for (SInt32 j = 0; j < w; ++j) sum += misor.on() ? misor.at(x + j * qx, y + j * qy) : sample(p, rawv, x + j * qx, y + j * qy);
    values[i] = single(sum / w);
    x += dx;
    y += dy;
  }
}

void Plottoolongmsg() {
  Puterror(Str255("Profile plots are limited to ") + Long2str(kLongest) + " pixels.");
}

bool Coordinatesavailablemsg() {
  const bool ok = Coordinatesavailable();
  if (!ok) Puterror("XY coordinates are not available.");
  return ok;
}

void Plotlineprofile() {
  PicInfo* p = Info;
  if (!usable(p)) return;
  double length = 0, calibrated = 0;
  Getlengthorperimeter(length, calibrated);
  // A line of 99.6 pixels gives 100 samples; one shorter than half a pixel rounds to 0 and is
  // refused.
  const SInt32 n = Roundaway(length);
  if (n == 0) {
    if (!Doingkestra) Puterror("Line length is zero.");
    Abortmacro();
    return;
  }
  if (n > kLongest) {
    Plottoolongmsg();
    return;
  }
  Plotcount = n;
  double x1, y1, x2, y2;
  Getloi(x1, y1, x2, y2);
  Plotangle = p->LineAngle;
  if (Linewidth < 2) Getobliqueline(x1, y1, 0, Plotangle, Plotcount, Plotdata.data());
  else Getwideline(x1, y1, Plotangle, Plotcount, Plotdata.data());
  Plotavg = Linewidth;
  Plotstart = MakePoint(Roundaway16(y1), Roundaway16(x1));
  Plotisuserdata = false;
  Computeplotminandmax();
  if (Optionkeydown() && Plotwindow && !p->isFFT) {
    // Both curves share the pixel axis of the plot, so samples of another scale would lie at wrong
    // distances.
    if (p->XScale == Plotsourcescale) {
      Plotsecondprofile();
    } else {
      Putmessage(Str255("This image has a different spatial scale than the one used to generate the ") +
                 "existing profile. A second profile cannot be overlayed.");
    }
  } else if (ShowPlot) {
    // Pixels that are not square: the points lie as far apart as the line's
    // length in the scale over its length in pixels.
    if (p->SpatiallyCalibrated && p->PixelAspectRatio != 1 && length > 0) Profilestep = calibrated / length;
    Setupplot(Plotstart, false);
  }
}

bool Getarbitraryline(SInt32& count, single* values) {
  const PicInfo* p = Info;
  if (!usable(p) || !Coordinatesavailablemsg() || Ncoordinates < 2) return false;
  const SInt32 n = std::min<SInt32>(Ncoordinates, Maxcoordinates);
  // Coordinates are kept relative to the selection's rectangle, so its corner is added to get
  // image positions.
  const double ox = p->RoiRect.left, oy = p->RoiRect.top;
  // Pixels that are not square: the points lie a pixel's width apart in
  // the scale along every segment, as the plot's axis counts them.
  const double aspect = p->SpatiallyCalibrated && p->PixelAspectRatio > 0 ? p->PixelAspectRatio : 1.0;
  // Polarisation runs take the square path whatever the aspect, because only Getobliqueline uses
  // the misorientation; sample() knows just the image.
  const bool square = aspect == 1 || Doingkestra;
  const bool rawv = rawValues(p);
  count = 0;
  double carry = 0;
  for (SInt32 k = 1; k < n; ++k) {
    const double xa = Xcoordinates[k - 1] + ox, ya = Ycoordinates[k - 1] + oy;
    const double dx = double(Xcoordinates[k]) - Xcoordinates[k - 1], dy = double(Ycoordinates[k]) - Ycoordinates[k - 1];
    // The length is in pixel widths: with an aspect of 2, a step of 3 across and 2 down is 5 long,
    // not 3.6.
    const double L = square ? std::sqrt(dx * dx + dy * dy) : std::hypot(dx, dy * aspect);
    // A repeated point has no direction and would divide by zero below.
    if (L <= 0) continue;
    const SInt32 m = Roundaway(L - carry);
    if (m > 0) {
      // A segment longer than a profile is sampled as far as a profile goes.
      const SInt32 take = std::min<SInt32>(m, kLongest);
      // Rline only grows and is reused by each segment, so just its first take entries are
      // current.
      if (SInt32(Rline.size()) < take) Rline.resize(size_t(take));
      if (square) {
        Getobliqueline(xa, ya, carry, Getangle(dx, -dy), take, Rline.data());
      } else {
        for (SInt32 i = 0; i < take; ++i) {
          const double t = (carry + i) / L;
          Rline[size_t(i)] = single(sample(p, rawv, xa + t * dx, ya + t * dy));
        }
      }
      for (SInt32 i = 0; i < take; ++i) {
        // Once count reaches kLongest it stays there and later samples overwrite the last slot, so
        // values is never overrun.
        values[std::min<SInt32>(count, kLongest - 1)] = Rline[size_t(i)];
        if (count < kLongest) ++count;
      }
    }
    carry = (L - carry) - m;
  }
  return true;
}

void Plotarbitraryline() {
  PicInfo* p = Info;
  SInt32 count = 0;
  if (!Getarbitraryline(count, Plotdata.data())) return;
  Plotcount = count;
  Plotavg = 1;
  Plotangle = 0;
  Plotstart = MakePoint(p->RoiRect.top, p->RoiRect.left);
  Plotisuserdata = false;
  Computeplotminandmax();
  if (ShowPlot) Setupplot(Plotstart, false);
}

void Setsecondprofilecolour() {
  SInt16 index = ForegroundIndex;
  if (index == Firstprofilecolour) {
    // Steps to the next extra colour, wrapping at the end: of 6, colour 2 gives 3 and colour 6
    // gives 1.
    if (nExtraColors > 1 && index <= nExtraColors) index = SInt16(index % nExtraColors + 1);
    else index = Firstprofilecolour > 200 ? 128 : 255;
  }
  Secondprofilecolour = index;
  if (index >= 1 && index <= nExtraColors) RGBForeColor(&Extracolors[index]);
  else RGBForeColor(&Info->CTable[std::clamp<SInt32>(index, 0, 255)].rgb);
}

void Plotsecondprofile() {
  if (!Plotwindow) return;
  const Plotrecording recording = Beginplotrecording(Plotwindow, Plotframe);
  // The old picture is freed before its handle is overwritten; otherwise each new second curve
  // would leak one.
  if (Secondplotpict) KillPicture(Secondplotpict);
  Secondplotpict = OpenPicture(&Plotframe);
  PenNormal();
  Setsecondprofilecolour();
  // QuickDraw coordinates are 16 bits wide; clamped, a far-off value runs off the frame instead of
  // wrapping back into it.
  auto c16 = [](double v) { return SInt16(std::clamp(v, -32000.0, 32000.0)); };
  auto x = [&](SInt32 i) { return c16(Roundaway(i * Plothscale)); };
  // Measured downwards from Plotmax: with 200 there and a Plotvscale of 0.5, a value of 150 lies
  // at 25.
  auto y = [&](SInt32 i) { return c16(Roundaway((Plotmax - Plotdata[size_t(i)]) * Plotvscale)); };
  const SInt32 n = std::clamp<SInt32>(Plotcount, 0, kMaxPlotPoints);
  if (!LinePlot) {
    for (SInt32 i = 0; i < n; ++i) {
      MoveTo(x(i), y(i));
      LineTo(x(i), y(i));
    }
  } else if (n > 0) {
    MoveTo(x(0), y(0));
    for (SInt32 i = 1; i < n; ++i) LineTo(x(i), y(i));
  }
  ForeColor(blackColor);
  Endplotrecording(recording);
  SelectWindow(Plotwindow);
  // The next update redraws the whole window unless only the frame changed.
  Rect a{0, 0, 0, 0}, b{0, 0, 0, 0}, both;
  GetWindowBounds(Plotwindow, kWindowContentRgn, &a);
  if (Info->Wptr) GetWindowBounds(Info->Wptr, kWindowContentRgn, &b);
  Plotdrawnflag = SectRect(&a, &b, &both) && !RoiNudged;
}

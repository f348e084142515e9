/*
 * Estimates a typical grain size by autocorrelating 512-pixel squares of the active image and
 * measuring how wide the central peak is across and down. Calcmeanparticlesize picks one square or
 * eight, measure() makes and closes a temporary autocorrelation for each, and peakwidth() reads
 * the width from a density profile. With eight squares, stats() averages the results and outlying
 * squares are dropped. The steps share the global Info, which the autocorrelation changes, so the
 * source image has to be activated again after each measurement.
 */
#include "importers/meanparticle.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "measure/profiles.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "plots/plotwindow.h"
#include "process/fft.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

constexpr SInt16 kSide = 512;
// Only values strictly below this level end the peak; a value equal to it still belongs to the
// peak.
constexpr single kEdge = 148;

// The eight regions of a large image, by their top-left corners.
constexpr SInt16 kRegions[8][2] = {{32, 32}, {512, 32}, {992, 32}, {32, 480},
                                   {512, 480}, {992, 480}, {256, 256}, {768, 256}};

// The width of the central peak along one line of the autocorrelation:
// from the last value below the edge level left of the centre to the first
// right of it.
SInt16 peakwidth(PicInfo* ac, double x1, double y1, double x2, double y2) {
  // Selects the line on the autocorrelation, which must be the current image, since the profile
  // routine takes no image argument. The old selection goes first and the line goes again once the
  // profile is in Plotdata.
  Killroi();
  ac->RoiType = kRoiStraightLine;
  ac->LineX1 = x1;
  ac->LineY1 = y1;
  ac->LineX2 = x2;
  ac->LineY2 = y2;
  Makeregion();
  ac->RoiShowing = true;
  for (SInt32 i = 0; i <= 500 && i < SInt32(Plotdata.size()); ++i) Plotdata[size_t(i)] = kEdge;
  Plotdensityprofile();
  Killroi();
  SInt32 left = 0, right = 0;
  const SInt32 n = std::min<SInt32>(Plotcount, SInt32(Plotdata.size()));
  // The lines start at 1 and the centre is at 256, so index 255 is the middle. Crossings at 240
  // and 270 give a width of 30. If the middle itself is below the edge, both ends are 255 and the
  // width is 0.
  for (SInt32 i = 10; i <= 255 && i < n; ++i)
    if (Plotdata[size_t(i)] < kEdge) left = i;
  // Without a crossing here right stays 0, so the width is zero or negative and the range test on
  // the eight squares discards it.
  for (SInt32 i = 255; i <= 500 && i < n; ++i)
    if (Plotdata[size_t(i)] < kEdge) {
      right = i;
      break;
    }
  return SInt16(right - left);
}

// Sizes stay 0 and made stays false when no autocorrelation came about.
struct Sizes {
  double across = 0, down = 0;
  Str255 unit;
  bool made = false;
};

// The autocorrelation of the current selection, off screen; both sizes
// measured on it, in its spatial unit; then closed.
Sizes measure() {
  Sizes s;
  PicInfo* src = Info;
  const bool wasOff = ORVwindow;
  ORVwindow = true;
  Doautocorrimage();
  ORVwindow = wasOff;
  PicInfo* ac = Info;
  // An unchanged Info means that no new image was made. Returning here also keeps the source image
  // from being closed below.
  if (ac == src || ac == NoInfo || !Infoexists(ac)) return s;
  const bool showPlot = ShowPlot;
  ShowPlot = false;
  // XScale divides the width in pixels: 30 pixels at 2 pixels a unit give 15 units.
  const double scale = ac->XScale > 0 ? ac->XScale : 1.0;
  s.across = peakwidth(ac, 1, 256, 510, 256) / scale;
  // Both widths by the horizontal scale, whatever the pixels' shape.
  s.down = peakwidth(ac, 256, 1, 256, 510) / scale;
  ShowPlot = showPlot;
  s.unit = Str255(ac->XYUnit.view().substr(0, 11));
  s.made = true;
  Getridofwindow(ac);
  return s;
}

void activate(PicInfo* p) {
  if (!Infoexists(p)) return;
  Info = p;
  if (p->Wptr) SelectWindow(p->Wptr);
}

// Sizes of 1 or less print as "--", which also covers a failed measurement, as that leaves 0.
Str255 sizetext(double size, double error, bool withError, const Str255& unit) {
  char t[96];
  if (size > 1) {
    if (withError) std::snprintf(t, sizeof t, "Mean Size = %2.0f \xB1 %1.0f ", size, error);
    else std::snprintf(t, sizeof t, "Mean Size = %2.0f ", size);
  } else {
    std::snprintf(t, sizeof t, "Mean Size = -- ");
  }
  return Str255(t) + unit;
}

struct Stats {
  double a = 0, b = 0, sa = 0, sb = 0, ratio = 0;
  int n = 0;
};

// Means and population standard deviations (divided by n) of the valid entries. Each valid a must
// be non-zero, because the ratio divides by it.
Stats stats(const double* a, const double* b, const bool* valid) {
  Stats s;
  for (int i = 0; i < 8; ++i)
    if (valid[i]) {
      s.a += a[i];
      s.b += b[i];
      s.ratio += b[i] / a[i];
      ++s.n;
    }
  if (s.n == 0) return s;
  s.a /= s.n;
  s.b /= s.n;
  s.ratio /= s.n;
  for (int i = 0; i < 8; ++i)
    if (valid[i]) {
      s.sa += (a[i] - s.a) * (a[i] - s.a);
      s.sb += (b[i] - s.b) * (b[i] - s.b);
    }
  s.sa = std::sqrt(s.sa / s.n);
  s.sb = std::sqrt(s.sb / s.n);
  return s;
}

}  // namespace

void Calcmeanparticlesize() {
  PicInfo* image = Info;
  if (image == NoInfo || !image->PixelBase) return;
  const SInt32 start = SInt32(TickCount());
  const bool savedLog = SuppressLog;
  Str255 unit;
  // The regions reach 992 + 512 = 1504 across and 480 + 512 = 992 down, so they all fit in an
  // image that passes this test.
  if (image->ImageWidth > 1530 && image->ImageHeight > 1020 && !image->RoiShowing) {
    SuppressLog = true;
    double a[8] = {}, b[8] = {};
    bool valid[8] = {};
    for (int i = 0; i < 8; ++i) {
      activate(image);
      Killroi();
      image->RoiType = kRoiRectangle;
      // Regions are stored as x, y while a Rect takes top, left, bottom, right, hence index 1
      // before index 0.
      image->RoiRect = Rect{kRegions[i][1], kRegions[i][0], SInt16(kRegions[i][1] + kSide), SInt16(kRegions[i][0] + kSide)};
      Makeregion();
      image->RoiShowing = true;
      Showroi();
      const Sizes s = measure();
      a[i] = s.across;
      b[i] = s.down;
      if (s.made) unit = s.unit;
    }
    activate(image);
    Killroi();
    // A square that could not be measured has sizes of 0 and drops out here.
    for (int i = 0; i < 8; ++i) valid[i] = a[i] > 0.01 && a[i] < 1000 && b[i] > 0.01 && b[i] < 1000;
    const Stats first = stats(a, b, valid);
    double size = first.n ? (first.a + first.b) / 2 : 0, error = first.n ? (first.sa + first.sb) / 2 : 0;
    if (first.n) {
      // Seven squares of 20 and one of 40 have mean 22.5 and deviation 6.6; 40 is more than 9.9
      // away, so the second pass gives 20. With a deviation of 0 the strict comparison keeps
      // nothing, and the first result stands.
      bool kept[8] = {};
      for (int i = 0; i < 8; ++i)
        kept[i] = valid[i] && std::fabs(a[i] - first.a) < 1.5 * first.sa && std::fabs(b[i] - first.b) < 1.5 * first.sb;
      const Stats second = stats(a, b, kept);
      if (second.n) {
        size = (second.a + second.b) / 2;
        error = (second.sa + second.sb) / 2;
      }
    }
    SuppressLog = savedLog;
    Meanparticlesizetext = sizetext(size, error, true, unit);
  } else {
    const Rect r = image->RoiRect;
    const bool square = image->RoiShowing && image->RoiType == kRoiRectangle && r.right - r.left == kSide &&
                        r.bottom - r.top == kSide;
    if (!square) {
      Killroi();
      Selectsquare(kSide);
    }
    SuppressLog = true;
    // Measuring clears selections, so the square is saved first and restored once the image is
    // active again.
    Saveroi();
    const Sizes s = measure();
    activate(image);
    Killroi();
    Restoreroi();
    // Logging comes back before Showtime, so the report follows the user's own setting.
    SuppressLog = savedLog;
    Meanparticlesizetext = sizetext((s.across + s.down) / 2, 0, false, s.unit);
  }
  Showtime(start, Meanparticlesizetext, image->PicRect);
}

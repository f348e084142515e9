// Video stabilisation.
#include "microcirculation/mcastabilise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/numbers.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcaframe.h"
#include "microcirculation/mcaregister.h"
#include "microcirculation/mcaremap.h"
#include "microcirculation/mcarun.h"

namespace {

// Steadies the video by warping each frame according to the shifts of four corner points, kept per
// frame in the shared table Sh. Stabilisevideo has every fifth frame measured, Interpolateshifts
// fills the frames between, Smoothshifts evens out the course over time, and Warpvideo rewrites
// the frames in place. The order is fixed, as each stage reads what the one before left in Sh.
// Centrerect gives the unshifted corners and must be set before any of them is used.
double angleOf(double x, double y) {
  if (x == 0) return y >= 0 ? 90.0 : 270.0;
  double a = std::atan(y / x) * 180.0 / M_PI;
  if (x < 0) a += 180;
  else if (y < 0) a += 360;
  return a;
}

SInt32 frames() { return std::clamp<SInt32>(Numframes, 0, kMcaMaxFrames); }

}  // namespace

// Describes the quadrilateral of the shifted corners, numbered 1 top left, 2 top right, 3 bottom
// left, 4 bottom right: e1 and e3 are its left and right heights, e2 and e4 its top and bottom
// widths.
Str255 Assessframestability(SInt32 f) {
  const auto& s = Sh[size_t(std::clamp<SInt32>(f, 1, kMcaMaxFrames))];
  const double V = Centrerect.bottom - Centrerect.top, D = Centrerect.right - Centrerect.left;
  const double e1 = V + s[3].y - s[1].y, e2 = D + s[2].x - s[1].x, e3 = V + s[4].y - s[2].y, e4 = D + s[4].x - s[3].x;
  const double d1x = D + s[4].x - s[1].x, d1y = V + s[4].y - s[1].y;
  const double d2x = D + s[2].x - s[3].x, d2y = V + s[3].y - s[2].y;
  const double d1 = std::hypot(d1x, d1y), d2 = std::hypot(d2x, d2y);
  // The mean of the four side ratios. With V = 200, D = 300 and both right corners 3 pixels
  // further right, it is 0.25 * (400 / 200 + 606 / 300) = 1.005.
  const double mag = V > 0 && D > 0 ? 0.25 * ((e1 + e3) / V + (e2 + e4) / D) : 1.0;
  // The second diagonal is taken mirrored (its rise counted downwards), so
  // that a turn moves the two angles apart by twice its size.
  const double rot = (angleOf(d1x, d1y) - angleOf(d2x, d2y)) / 2;
  // The difference of the diagonals in thousandths: 495 against 500 gives 10.
  const double skew = d2 > 0 ? 1000 * (1 - d1 / d2) : 0;
  char line[128];
  std::snprintf(line, sizeof line, "F%3d  M=%5.3f  R=%4.1f\xA1  S=%2d", int(f), mag, rot, int(Roundaway(skew)));
  return Str255(line);
}

void Interpolateshifts() {
  const SInt32 n = frames();
  if (n < 5) return;
  const SInt32 lastFive = 5 * (n / 5);
  for (SInt32 f = 1; f <= n; ++f) {
    if (f % 5 == 0) continue;
    const SInt32 b = 5 * (f / 5);
    const double t = double(f - b) / 5.0;
    // Frames 1 to 4 have no measured frame before them, so both ends become frame 5 and they take
    // its shift unchanged. Frame 7 lies between 5 and 10 with t = 0.4.
    const SInt32 lo = b == 0 ? 5 : b;
    // Past the last measured frame the shift is held: with 103 frames, 101 to 103 take that of
    // frame 100.
    const SInt32 hi = b + 5 > n ? lastFive : b + 5;
    for (size_t q = 1; q <= 4; ++q) {
      const Mcashift& a = Sh[size_t(lo)][q];
      const Mcashift& z = Sh[size_t(hi)][q];
      Sh[size_t(f)][q] = Mcashift{a.x + (z.x - a.x) * t, a.y + (z.y - a.y) * t};
    }
  }
}

void Smoothshifts() {
  const SInt32 n = frames();
  for (size_t q = 1; q <= 4; ++q) {
    // The first and last four frames have no full window of nine and keep their shifts. They are
    // copied to Smsh because the second mean of each pass reads them there.
    for (SInt32 f = 1; f <= std::min<SInt32>(4, n); ++f) Smsh[size_t(f)][q] = Sh[size_t(f)][q];
    for (SInt32 f = std::max<SInt32>(n - 3, 1); f <= n; ++f) Smsh[size_t(f)][q] = Sh[size_t(f)][q];
    if (n - 4 <= 4) continue;
    auto mean = [q](const Mcashifttable& from, SInt32 f) {
      Mcashift m;
      for (SInt32 k = f - 4; k <= f + 4; ++k) {
        m.x += from[size_t(k)][q].x;
        m.y += from[size_t(k)][q].y;
      }
      return Mcashift{m.x / 9, m.y / 9};
    };
    // Each pass averages twice, from Sh into Smsh and back, so the result ends in Sh. Using two
    // tables keeps a mean from reading neighbours already smoothed in the same sweep.
    for (int pass = 0; pass < 8; ++pass) {
      for (SInt32 f = 5; f <= n - 4; ++f) Smsh[size_t(f)][q] = mean(Sh, f);
      for (SInt32 f = 5; f <= n - 4; ++f) Sh[size_t(f)][q] = mean(Smsh, f);
    }
  }
}

// Adds the frame's shifts to the corners of Centrerect, in the corner order of Sh: a left edge at
// 128 with a shift of 2.5 gives 130.5.
void Setwarppoints(SInt32 f) {
  const auto& s = Sh[size_t(std::clamp<SInt32>(f, 1, kMcaMaxFrames))];
  const Rect& c = Centrerect;
  Warppoint[1] = Mcapoint{c.left + s[1].x, c.top + s[1].y};
  Warppoint[2] = Mcapoint{c.right + s[2].x, c.top + s[2].y};
  Warppoint[3] = Mcapoint{c.left + s[3].x, c.bottom + s[3].y};
  Warppoint[4] = Mcapoint{c.right + s[4].x, c.bottom + s[4].y};
}

void Warpvideo() {
  if (!Mcaimageopen(Mcavideoinfo) || !Mcavideoinfo->StackInfo) return;
  PicInfo* p = Mcavideoinfo;
  Info = p;
  const SInt32 n = std::min<SInt32>(frames(), p->StackInfo->nSlices);
  Updatemcaprogressbox("Stabilising Video...");
  // The warped frame is built apart, since the source pixels are still being read while it is
  // written.
  std::vector<UInt8> out(size_t(p->RowBytes) * size_t(p->ImageHeight));
  for (SInt32 f = 1; f <= n; ++f) {
    if (f % 5 == 0) {
      Changeprogresstext(Str255("Stabilising Video (") + Numtogpcstr(f) + ") ...");
      Updateprogressbar(SInt16(f), SInt16(n));
    }
    Setwarppoints(f);
    UInt8* frame = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[f]);
    Remapplane(frame, out.data(), p->ImageWidth, p->ImageHeight, p->RowBytes, Warppoint, Centrerect,
               UInt8(BackgroundIndex));
    std::memcpy(frame, out.data(), out.size());
    // Tested after the copy, so no frame is left half written; frames after the stop stay
    // unwarped.
    if (Abortmca()) break;
  }
  Info = p;
  Resettoslice(1);
}

void Stabilisevideo() {
  const SInt32 n = frames();
  if (n <= kMcaMinFrames || !Mcaimageopen(Mcavideoinfo)) return;
  Info = Mcavideoinfo;
  const SInt32 w = Info->ImageWidth, h = Info->ImageHeight;
  // Leaves 128 pixels free on each side: a 640 by 480 video gets columns 128 to 511 and rows 128
  // to 351.
  Centrerect = Rect{128, 128, SInt16(h - 128), SInt16(w - 128)};
  Updatemcaprogressbox("Calculating Reference FFTs...");
  if (!Openregistrationimages()) return;
  Makereferenceffts(n / 2);
  for (SInt32 f = 5; f <= n; f += 5) {
    Updatemcaprogressbox(Str255("Assessing Video Stability (") + Numtogpcstr(f) + ") ...");
    Measurequadrantshifts(f);
    Updatemcainfowindow(Assessframestability(f));
    if (Abortmca()) return;
  }
  Closeregistrationimages();
  Info = Mcavideoinfo;
  // Interpolation must come before smoothing, whose nine-frame means read the entries of
  // unmeasured frames too.
  Interpolateshifts();
  Smoothshifts();
  Setframerect();
  Warpvideo();
  Adjustvalidrect();
}

void Registerstabilisesteps() {
  Mcasteps.stabilisevideo = Stabilisevideo;
}

namespace {
const bool registered = (Registerstabilisesteps(), true);
}  // namespace

/*
 * Moves the other slices of a stack onto the current one, in place, working out a shift for each
 * slice and, with fiducial points, a turn as well. Autoregister takes the shift from a correlation
 * peak and Manualregister from clicks; both then go through Shiftplane, Narrowoverlap and a log
 * line per slice. Doregister builds each slice in a temporary work picture, turns it there and
 * copies it back shifted. The reference slice is skipped in each loop and its pixels never change.
 * The routines share the global Info, which has to point at the stack again before its slices are
 * shown.
 */
#include "process/registration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/closing.h"
#include "base/dialogs.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/progress.h"
#include "display/windowplacement.h"
#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/undo.h"
#include "state/macro.h"
#include "measure/distributions.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "process/fft.h"
#include "process/hartley.h"
#include "process/processing.h"
#include "process/realimage.h"
#include "process/scalerotate.h"
#include "shell/floating.h"
#include "state/settings.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

constexpr SInt16 kRegisterDialog = 129;
// Slices past this number are still registered but get no log line.
constexpr SInt32 kLoggedSlices = 100;
constexpr double kPi = 3.1415926535898, kTwoPi = 6.2831853071796;

bool isstack(const PicInfo* p) { return p != NoInfo && p->StackInfo && p->StackInfo->nSlices > 1; }

// Slices count from 1. The pointer is read out of the handle at the time of the call, so the
// callers take a new plane for each slice.
Pixelplane sliceplane(const PicInfo* p, SInt32 s) {
  Pixelplane plane = Planeof(p);
  plane.base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[s]);
  return plane;
}

// Clamped before the cast, which would otherwise wrap: 300 gives 255, not 44.
UInt8 backgroundbyte() { return UInt8(std::clamp<SInt16>(BackgroundIndex, 0, 255)); }

// XScale is in pixels per unit: 5 pixels at a scale of 10 read 0.50. A zero scale falls back to
// plain pixels, which avoids the division.
Str255 shifttext(SInt32 v, const PicInfo* p) {
  if (p->SpatiallyCalibrated && p->XScale != 0) {
    Str255 t = Realtostring(v / p->XScale, Infowidth, Precx);
    t += " ";
    t += Str255(p->XYUnit);
    return t;
  }
  return Realtostring(v, 4, 0);
}

// The stack shown again at slice s, redrawn.
void showslice(PicInfo* p, SInt32 s) {
  // The calls below are given no picture, so Info has to be p first.
  Info = p;
  Selectslice(s);
  p->StackInfo->CurrentSlice = SInt16(s);
  Updatetitlebar();
  Updatepicwindow();
}

// Lines are indexed by slice number, with element 0 unused. Both callers clear SuppressLog before
// they come here.
void writelog(const std::vector<Str255>& lines, SInt32 n, SInt32 reference) {
  for (SInt32 s = 1; s <= std::min(n, kLoggedSlices); ++s)
    if (s != reference) Sessionlog(lines[size_t(s)]);
}

// Held to a billion either way (a point far outside any image, which the
// sums of two points cannot overflow), not the full 32-bit range.
SInt32 roundhalfaway(double v) { return std::isfinite(v) ? std::clamp(Roundaway(v), -1000000000, 1000000000) : 0; }

// The mouse where the button went down, in image coordinates of p.
Point clickedpoint(PicInfo* p) {
  Waitformouse();
  Point pt{};
  // GetMouse reports in the coordinates of the current port, so the picture's window is made the
  // port before the mouse is read.
  if (p->Wptr) SetPort(GetWindowPort(p->Wptr));
  GetMouse(&pt);
  Screentooffscreen(pt);
  return pt;
}

}  // namespace

// The result is read as an offset from the middle: (px - n/2, py - n/2) is the move that brings
// the slice behind fb onto the one behind fa.
void Correlationpeak(const single* fa, const single* fb, single* work, SInt32 n, std::vector<UInt8>& bytes,
                     SInt32& px, SInt32& py, SInt64& total) {
  const SInt32 half = n / 2;
  Fftproduct(fa, fb, work, n, 9);
  Fht2d(work, true, n);
  bytes.resize(size_t(n) * size_t(n));
  Scalerealplane(work, Pixelplane{bytes.data(), n, n, n});
  // Only a strictly higher pixel replaces the peak, so a tie keeps the earlier one and an all-zero
  // image keeps the middle, which means no shift.
  SInt32 peak = 0;
  px = py = half;
  // 64 bits, since a 4096 x 4096 image of 255s sums to about 4.28 billion.
  total = 0;
  for (SInt32 y = 0; y < n; ++y) {
    // Row y of the image with its quadrants swapped.
    const UInt8* row = bytes.data() + size_t((y + half) % n) * size_t(n);
    // With n = 4, x = 0 reads column 2 and x = 2 reads column 0, so the zero shift lands at n/2.
    for (SInt32 x = 0; x < n; ++x) {
      const SInt32 v = row[(x + half) % n];
      total += v;
      if (v > peak) {
        peak = v;
        px = x;
        py = y;
      }
    }
  }
}

void Shiftplane(const Pixelplane& plane, SInt32 dx, SInt32 dy, UInt8 background) {
  const SInt32 W = plane.width, H = plane.height;
  if (W <= 0 || H <= 0) return;
  // The part that stays inside, in source coordinates. For W = 100, dx = 7 keeps columns 0 to 92,
  // which land on 7 to 99; dx = -7 keeps 7 to 99, which land on 0 to 92. A shift of a full width
  // or more keeps nothing and the plane becomes all background.
  const SInt32 left = std::max(-dx, 0), top = std::max(-dy, 0);
  const SInt32 right = std::min(W - dx, W), bottom = std::min(H - dy, H);
  // Source and target overlap in the same plane and the fill below wipes both, so the kept part is
  // copied out first.
  std::vector<UInt8> kept;
  if (right > left && bottom > top) {
    kept.resize(size_t(right - left) * size_t(bottom - top));
    for (SInt32 y = top; y < bottom; ++y)
      std::memcpy(kept.data() + size_t(y - top) * size_t(right - left), plane.row(y) + left, size_t(right - left));
  }
  for (SInt32 y = 0; y < H; ++y) std::memset(plane.row(y), background, size_t(W));
  for (SInt32 y = top; y < bottom && !kept.empty(); ++y)
    std::memcpy(plane.row(y + dy) + left + dx, kept.data() + size_t(y - top) * size_t(right - left), size_t(right - left));
}

// Called once per moved slice on the same rectangle, so the limits add up. In a 256 x 256 stack,
// shifts of (-7, 4) and (10, -6) leave left 10, top 4, right 249, bottom 250. Slices with no
// common area can leave right at or below left.
void Narrowoverlap(Rect& o, SInt32 dx, SInt32 dy, SInt32 w, SInt32 h) {
  o.left = SInt16(std::max<SInt32>(o.left, dx));
  o.right = SInt16(std::min<SInt32>(o.right, dx + w));
  o.top = SInt16(std::max<SInt32>(o.top, dy));
  o.bottom = SInt16(std::min<SInt32>(o.bottom, dy + h));
}

// The leading "+" marks a continuation line and does not appear in the log.
Str255 Registrationlogline(SInt32 slice, SInt32 dx, SInt32 dy, const PicInfo* p) {
  Str255 t = Str255("+") + Realtostring(slice, 2, 0) + "  dX =";
  t += shifttext(dx, p);
  t += "  dY =";
  t += shifttext(dy, p);
  return t;
}

// The reference is transformed once, then each other slice is transformed, correlated with it and
// moved whole, though only the square was compared. After a cancel the slices already done stay
// moved.
void Autoregister() {
  PicInfo* p = Info;
  if (!isstack(p)) return;
  const SInt32 n = p->StackInfo->nSlices, b = p->StackInfo->CurrentSlice;
  const SInt32 W = p->ImageWidth, H = p->ImageHeight;
  Startticks = SInt32(TickCount());
  // Each return from here on has to clear this again.
  SuppressLog = true;
  std::vector<Str255> lines(size_t(std::min(n, kLoggedSlices)) + 1);
  // Lines are overwritten as slices finish, so after a cancel the slices not reached still read
  // "abort".
  for (SInt32 s = 1; s < SInt32(lines.size()); ++s) lines[size_t(s)] = Str255("+") + Realtostring(s, 2, 0) + "  dX = abort  dY = abort";
  Roverlaprect = p->PicRect;
  // The limit falls as the stack grows: 18 for 3 slices, 2 for 50.
  NeedProgress = Selectionbiggerthan(Roundaway(50.0 / n + 1));
  // A selection that already passes the size test is kept. Otherwise the biggest square is tried
  // and tested again, as the transform needs a side that is a power of two.
  if (!p->RoiShowing || !Checkpowerof2size()) Selectbiggestsquare();
  if (!p->RoiShowing || !Checkpowerof2size()) {
    SuppressLog = false;
    return;
  }
  const Rect sq = p->RoiRect;
  const SInt32 N = sq.right - sq.left;
  // Made once for side N, which all the transforms below share, and released after the loop.
  if (!Maketrigtables(N)) {
    SuppressLog = false;
    return;
  }
  // Copies the same square out of slice s and transforms it in place, leaving the slice's own
  // pixels alone.
  auto square = [&](SInt32 s, std::vector<single>& out) {
    const Pixelplane plane = sliceplane(p, s);
    out.resize(size_t(N) * size_t(N));
    for (SInt32 y = 0; y < N; ++y) {
      const UInt8* row = plane.row(sq.top + y) + sq.left;
      single* o = out.data() + size_t(y) * size_t(N);
      for (SInt32 x = 0; x < N; ++x) o[x] = single(row[x]);
    }
    Fht2d(out.data(), false, N);
  };
  std::vector<single> ref, fs;
  std::vector<UInt8> bytes;
  Fftshowmeter = false;
  Fftaborted = false;
  square(b, ref);
  Openprogressbox("Auto Register", NeedProgress);
  bool aborted = false;
  for (SInt32 s = 1; s <= n && !aborted; ++s) {
    if (s == b) continue;
    // Asked before the slice is touched, so a cancel never leaves one half moved.
    if (Commandperiod()) {
      aborted = true;
      break;
    }
    Changeprogresstext(Str255("Processing Slice " + std::to_string(s) + " of " + std::to_string(n) + "..."));
    // Three steps are counted per slice. The bar takes 16-bit values, so counts stop at 32767,
    // which 3 * n passes from 10923 slices on.
    Updateprogressbar(SInt16(std::min<SInt32>(3 * s - 2, 32767)), SInt16(std::min<SInt32>(3 * n, 32767)));
    square(s, fs);
    SInt32 px = 0, py = 0;
    SInt64 total = 0;
    // The work array is fs, which is refilled for the next slice; ref has to last the whole loop.
    Correlationpeak(ref.data(), fs.data(), fs.data(), N, bytes, px, py, total);
    Updateprogressbar(SInt16(std::min<SInt32>(3 * s, 32767)), SInt16(std::min<SInt32>(3 * n, 32767)));
    // With N = 256 a peak at px = 121 gives dx = -7. The correlation is circular, so only shifts
    // from -N/2 to N/2 - 1 can be told apart; a larger one comes out wrapped.
    const SInt32 dx = px - N / 2, dy = py - N / 2;
    Shiftplane(sliceplane(p, s), dx, dy, backgroundbyte());
    Narrowoverlap(Roverlaprect, dx, dy, W, H);
    if (s <= kLoggedSlices) lines[size_t(s)] = Registrationlogline(s, dx, dy, p);
  }
  Releasetrigtables();
  Closeprogressbox();
  Killroi();
  if (p->Wptr) SelectWindow(p->Wptr);
  showslice(p, b);
  // Set after a cancel too, since earlier slices may have moved.
  p->Changes = true;
  ORVwindow = false;
  SuppressLog = false;
  Showtime(Startticks, "Auto Register", p->PicRect);
  writelog(lines, n, b);
}

// The log gives where the feature was found relative to the reference click, and the slice moves
// the opposite way. A reference at (40, 30) and a click at (45, 33) log 5 and 3 and move the slice
// by (-5, -3). Autoregister logs the move itself, so its signs are the other way round.
void Manualregister() {
  PicInfo* p = Info;
  if (!isstack(p)) return;
  SuppressLog = true;
  const SInt32 c = p->StackInfo->CurrentSlice, n = p->StackInfo->nSlices;
  const SInt32 W = p->ImageWidth, H = p->ImageHeight;
  Roverlaprect = p->PicRect;
  SetCursor(&Toolcursor[1]);
  Killroi();
  Showmessage("Waiting for ref click...");
  // Read while the reference slice is still the one on view, so it has to come before the loop.
  const Point r = clickedpoint(p);
  std::vector<Str255> lines(size_t(std::min(n, kLoggedSlices)) + 1);
  for (SInt32 e = 1; e <= n; ++e) {
    if (e == c) continue;
    showslice(p, e);
    Showmessage(Str255("Waiting for click #" + std::to_string(e) + " ..."));
    const Point at = clickedpoint(p);
    const SInt32 dX = at.h - r.h, dY = at.v - r.v;
    Shiftplane(sliceplane(p, e), -dX, -dY, backgroundbyte());
    Updatepicwindow();
    Narrowoverlap(Roverlaprect, -dX, -dY, W, H);
    if (e <= kLoggedSlices) lines[size_t(e)] = Registrationlogline(e, dX, dY, p);
  }
  showslice(p, c);
  p->Changes = true;
  ORVwindow = false;
  SuppressLog = false;
  writelog(lines, n, c);
  Showmessage("Manual registration complete");
}

// The added margin gives the slice room to turn. 100 gives 141, made 140; 512 gives 724.
SInt32 Fiducialworksize(SInt32 side) {
  SInt32 s = Roundaway(side * 1.414);
  return s % 2 ? s - 1 : s;
}

// Points are matched by number, so point j has to be the same feature in both slices. A missing
// point drops only the pairs it belongs to. A positive theta means slice s lies turned
// anticlockwise, with y up, against c.
bool Fiducialrotation(const Fiducialdata& d, SInt32 s, SInt32 c, double& theta) {
  double sum = 0;
  SInt32 count = 0;
  const auto& P = d.point;
  for (SInt32 j = 1; j <= kFiducialPoints; ++j)
    for (SInt32 k = j + 1; k <= kFiducialPoints; ++k) {
      const Fiducialpoint &cj = P[size_t(c)][size_t(j)], &ck = P[size_t(c)][size_t(k)];
      const Fiducialpoint &sj = P[size_t(s)][size_t(j)], &sk = P[size_t(s)][size_t(k)];
      if (!cj.present() || !ck.present() || !sj.present() || !sk.present()) continue;
      // A pair of one place has no direction.
      if ((cj.x == ck.x && cj.y == ck.y) || (sj.x == sk.x && sj.y == sk.y)) continue;
      double diff = std::atan2(double(sk.y) - sj.y, double(sk.x) - sj.x) - std::atan2(double(ck.y) - cj.y, double(ck.x) - cj.x);
      // Brings the difference into the half turn either side of zero before averaging: directions
      // of -179 and 179 degrees differ by -358, which becomes 2.
      if (diff > kPi) diff -= kTwoPi;
      if (diff <= -kPi) diff += kTwoPi;
      sum += diff;
      ++count;
    }
  // theta is left as it was when no pair can be used.
  if (count == 0) return false;
  theta = sum / count;
  return true;
}

// Turns each point of slice s as the picture will be turned, then measures what is left to reach
// its partner in c. The scales are divided by, so usablecalibration has to hold first.
void Fiducialtranslation(const Fiducialdata& d, SInt32 s, SInt32 c, double theta, SInt32 W, SInt32 H, SInt32 W2,
                         SInt32 H2, SInt32& dx, SInt32& dy) {
  const double xScale = (d.x2 - d.x1) / (d.X2 - d.X1), yScale = (d.y2 - d.y1) / (d.Y2 - d.Y1);
  const double cxw = d.cx + (W2 - W) / 2, cyw = d.cy + (H2 - H) / 2;
  // The middle of the work image, about which the picture turns, in stage units from the centre
  // point. With cx = 100, W = 100, W2 = 140 and a scale of 1, cxw is 120 and Ox is -50.
  const double Ox = (W2 / 2 - cxw) / xScale, Oy = (H2 / 2 - cyw) / yScale;
  const double cs = std::cos(theta), sn = std::sin(theta);
  const Fiducialpoint &Cs = d.centre[size_t(s)], &Cc = d.centre[size_t(c)];
  double bestx = 9999, besty = 9999;
  dx = dy = 0;
  for (SInt32 k = 1; k <= kFiducialPoints; ++k) {
    const Fiducialpoint &ps = d.point[size_t(s)][size_t(k)], &pc = d.point[size_t(c)][size_t(k)];
    if (!ps.present() || !pc.present()) continue;
    const double ux = double(ps.x) - Cs.x, uy = double(ps.y) - Cs.y;
    // Undoes theta about (Ox, Oy): at 90 degrees, one unit to the right of it goes to one unit
    // below.
    const double Qx = Ox + (ux - Ox) * cs + (uy - Oy) * sn;
    const double Qy = Oy - (ux - Ox) * sn + (uy - Oy) * cs;
    const double sx = std::abs(double(ps.x) - Cs.x) + std::abs(double(pc.x) - Cc.x);
    const double sy = std::abs(double(ps.y) - Cs.y) + std::abs(double(pc.y) - Cc.y);
    // x and y are settled separately, each by the point closest to the centre along that axis,
    // summed over both slices; a tie keeps the lower number. With no point in both slices the
    // shift stays 0.
    if (sx < bestx) {
      bestx = sx;
      dx = roundhalfaway((double(pc.x) - Cc.x - Qx) * xScale);
    }
    if (sy < besty) {
      besty = sy;
      dy = roundhalfaway((double(pc.y) - Cc.y - Qy) * yScale);
    }
  }
}

namespace {

// The dialog changes the global settings directly while it is open, so the values saved at the
// start are put back when item 2 ends it.
bool registeroptions() {
  const SInt32 method = Fiducialmethod;
  const bool confirm = ConfirmFidClicks;
  DialogPtr d = Getgreydialog(kRegisterDialog);
  if (!d) return false;
  auto show = [&]() {
    Setnmdlogcontrol(d, 3, Fiducialmethod == 0 ? 1 : 0);
    Setnmdlogcontrol(d, 4, Fiducialmethod == 1 ? 1 : 0);
    Setnmdlogcontrol(d, 5, ConfirmFidClicks ? 1 : 0);
  };
  show();
  Outlinebutton(d, 1, 16);
  do {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == 3) Fiducialmethod = 0;
    if (Itemhit == 4) Fiducialmethod = 1;
    if (Itemhit == 5) ConfirmFidClicks = !ConfirmFidClicks;
    show();
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  if (Itemhit == 2) {
    Fiducialmethod = method;
    ConfirmFidClicks = confirm;
    return false;
  }
  return true;
}

// Equal stage values make a scale infinite or not a number; equal screen values make it 0, by
// which Fiducialtranslation would then divide.
bool usablecalibration(const Fiducialdata& d) {
  const double xs = (d.x2 - d.x1) / (d.X2 - d.X1), ys = (d.y2 - d.y1) / (d.Y2 - d.Y1);
  return std::isfinite(xs) && std::isfinite(ys) && xs != 0 && ys != 0;
}

}  // namespace

// The checks and the reading of points come before the work picture is opened, so these early
// returns have nothing to close.
void Doregister() {
  PicInfo* p = Info;
  if (!isstack(p)) return;
  if (!registeroptions()) return;
  const SInt32 n = p->StackInfo->nSlices, c = p->StackInfo->CurrentSlice;
  const SInt32 W = p->ImageWidth, H = p->ImageHeight;
  const SInt32 W2 = Fiducialworksize(W), H2 = Fiducialworksize(H);
  if (n > kMaxFiducialSlices) {
    Puterror(Str255("Unable to register more than " + std::to_string(kMaxFiducialSlices) + " slices."));
    return;
  }
  if (SInt64(W2) * H2 > Undobufsize) {
    Puterror(Str255("To register this stack, the size of the Undo buffer must be increased to at least " +
                    std::to_string(SInt64(W2) * H2 / 1024) + "K."));
    return;
  }
  Fiducialdata data;
  if (!(Fiducialmethod == 1 ? Getfiducialfile(n, data) : Clickfiducialpoints(data))) return;
  if (!usablecalibration(data)) {
    // A calibration of two points that share an x or a y relates no pixels to stage units.
    Puterror("The two calibration points of the fiducial data must differ in x and in y.");
    return;
  }
  Info = p;
  Updatepicwindow();
  Showwatch();
  if (!Newpicwindow("Temp", SInt16(W2), SInt16(H2))) return;
  // Newpicwindow leaves its new picture in Info.
  PicInfo* work = Info;
  Showmessage(Cmdperiodtostop);
  const Pixelplane wp = Planeof(work);
  // The turn reads pixels from all over the work picture, so it writes to a buffer of its own.
  std::vector<UInt8> turned(size_t(W2) * size_t(H2));
  const Pixelplane tp{turned.data(), W2, W2, H2};
  const SInt32 ox = (W2 - W) / 2, oy = (H2 - H) / 2;
  // Taken before the loop, which sets BackgroundIndex to 0.
  const UInt8 bg = backgroundbyte();
  bool cancelled = false, failed = false;
  SInt32 left = n - 1;
  for (SInt32 s = 1; s <= n; ++s) {
    if (s == c) continue;
    if (Commandperiod()) {
      cancelled = true;
      break;
    }
    const UInt32 started = TickCount();
    Info = work;
    Setthiswindowtitle(Str255("Temp (" + std::to_string(s) + "/" + std::to_string(n) + ")"));
    double theta = 0;
    if (!Fiducialrotation(data, s, c, theta)) {
      Puterror("Insufficient fiducial data to calculate registration rotation.");
      // Leaves the loop instead of returning, so that the work window is still closed below.
      failed = true;
      break;
    }
    ForegroundIndex = 255;
    BackgroundIndex = 0;
    // Clears what the slice before left in the margins.
    for (SInt32 y = 0; y < H2; ++y) std::memset(wp.row(y), 0, size_t(W2));
    const Pixelplane slice = sliceplane(p, s);
    for (SInt32 y = 0; y < H; ++y) std::memcpy(wp.row(y + oy) + ox, slice.row(y), size_t(W));
    const Pixelplane* from = &wp;
    // A smaller angle moves a pixel 362 from the middle by under 0.04, so the slice is used as it
    // is, without resampling.
    if (std::abs(theta) > 0.0001) {
      Resample rs;
      rs.angle = theta * 180 / kPi;
      // Nearest brings in no new pixel values, while bilinear mixes neighbours.
      rs.method = p->LutMode == 4 ? kRsNearest : kRsBilinear;
      rs.background = 0;
      Rotateplane(wp, work->PicRect, tp, work->PicRect, rs);
      from = &tp;
    }
    Updatepicwindow();
    // The last chance to stop before the slice is written; until here it has only been read.
    if (Commandperiod()) {
      cancelled = true;
      break;
    }
    SInt32 dx = 0, dy = 0;
    Fiducialtranslation(data, s, c, theta, W, H, W2, H2, dx, dy);
    // dy counts upward while rows count downward, hence the opposite signs. With margins of 20, dx
    // = 5 and dy = 3, the slice's first pixel comes from (15, 23) of the work picture.
    const SInt32 x0 = ox - dx, y0 = oy + dy;
    for (SInt32 y = 0; y < H; ++y) {
      UInt8* out = slice.row(y);
      const SInt32 wy = y0 + y;
      for (SInt32 x = 0; x < W; ++x) {
        const SInt32 wx = x0 + x;
        // The work picture's margins read as 0; bg is used only beyond its edges.
        out[x] = wy >= 0 && wy < H2 && wx >= 0 && wx < W2 ? from->row(wy)[wx] : bg;
      }
    }
    Info = p;
    if (p->StackInfo->CurrentSlice == s) Updatepicwindow();
    --left;
    // This slice's time multiplied by the slices left, at 60 ticks a second: 300 ticks with 14
    // left make 4200, shown as 1:10.
    const SInt64 T = SInt64(TickCount() - started) * left;
    const SInt32 seconds = SInt32((T / 60) % 60);
    Showmessage(Str255("Type cmd-'.' to stop\rtime: " + std::to_string(T / 3600) + ":" + (seconds < 10 ? "0" : "") +
                       std::to_string(seconds)));
  }
  // Reached by a finished, cancelled or failed run alike. Info goes back to the stack once the
  // work window is closed.
  work->Changes = false;
  Closeawindow(work->Wptr);
  Info = p;
  if (cancelled) {
    Showmessage("Registration cancelled.");
    return;
  }
  // A stop for want of data was said by its own message; the slices done stay.
  showslice(p, c);
  if (failed) return;
  p->Changes = true;
  Showmessage("Registration successful.");
}

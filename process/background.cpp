/*
 * Estimates the slowly varying background of an 8-bit image by rolling a ball or disk under its
 * brightness surface, then subtracts it. A menu choice reaches subtractbackground(), which
 * prepares selection and undo, takes trim and shrink from Rollingparamsfor() and runs
 * Rollingball2d() or Rollingdisk1d(). Both shrink the pixels to local minima, roll over that grid,
 * interpolate between its points and extend the result to the edges. The ball keeps to its own
 * buffers until the end, but the disk writes back line by line, so a stopped disk run depends on
 * the caller's Undo().
 */
#include "process/background.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/numberfields.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/undo.h"
#include "measure/densitycal.h"
#include "process/processing.h"
#include "display/stackservices.h"

namespace {

inline SInt32 clamp255(SInt32 v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The ball as (W + 1) x (W + 1) heights.
struct Ball {
  // Counts steps, not samples: a width of 16 means 17 x 17 heights.
  SInt32 width = 0;  // W
  std::vector<SInt16> z;
  SInt16 at(SInt32 x, SInt32 y) const { return z[size_t(y) * size_t(width + 1) + size_t(x)]; }
};

// Cuts trim percent of the diameter off each side and keeps the cap, measured in shrunk cells.
// Radius 50, shrink 4 and trim 20 give r = 12, t = 480 / 100 = 4 and a width of 16; the height is
// 12 at the centre and sqrt(144 - 64 - 64) = 4 in the corners.
Ball makeball(const Rollingparams& p) {
  Ball b;
  const SInt32 r = std::max<SInt32>(1, p.radius / p.shrink);
  const SInt32 t = (p.trim * 2 * r) / 100;
  b.width = 2 * r - 2 * t;
  b.z.assign(size_t(b.width + 1) * size_t(b.width + 1), 0);
  for (SInt32 y = 0; y <= b.width; ++y)
    for (SInt32 x = 0; x <= b.width; ++x) {
      const SInt32 u = x - (r - t), v = (r - t) - y;
      const SInt32 q = r * r - u * u - v * v;
      // Corners of a lightly trimmed ball lie outside its circle: r = 7 and t = 1 give q = 49 - 36
      // - 36 = -23, which has no root and becomes height 0.
      b.z[size_t(y) * size_t(b.width + 1) + size_t(x)] = SInt16(q < 0 ? 0 : Roundaway(std::sqrt(double(q))));
    }
  return b;
}

}  // namespace

// The shrink factor divides the radius too, so a small ball needs a small factor to keep its
// shape: radius 15 is still 7 cells at shrink 2, but would be 1 at shrink 8.
Rollingparams Rollingparamsfor(SInt16 item, SInt32 radius, bool faster) {
  Rollingparams p;
  p.radius = radius;
  switch (item) {
    case 1:
    case 2:
      p.trim = faster ? 20 : 10;
      p.shrink = faster ? 4 : 2;
      break;
    case 3:
      if (faster) {
        p.trim = radius > 15 ? 20 : 16;
        p.shrink = radius > 15 ? 8 : 4;
      } else {
        p.trim = radius < 16 ? 12 : 16;
        p.shrink = radius < 16 ? 2 : 4;
      }
      break;
    default:
      // Item 4 lands here and gets the same values whether faster is on or off.
      p.trim = 20;
      p.shrink = 4;
      break;
  }
  return p;
}

bool Rollingball2d(const Pixelplane& img, Rect r, const Rollingparams& p, bool keepBackground,
                   const Rollingpoll& poll) {
  const SInt32 w = SInt32(r.right) - r.left, h = SInt32(r.bottom) - r.top, B = p.shrink;
  // An empty rectangle counts as done, not as stopped, so the caller does not undo.
  if (w <= 0 || h <= 0 || B < 1) return true;
  if (poll && !poll(0, "Building Rolling Ball...")) return false;
  const Ball ball = makeball(p);
  const SInt32 W = ball.width;
  if (poll && !poll(3, nullptr)) return false;
  // Starts at 0 because the roll only raises it; an area too small to roll therefore has nothing
  // subtracted.
  std::vector<UInt8> background(size_t(w) * size_t(h), 0);
  auto bg = [&](SInt32 x, SInt32 y) -> UInt8& { return background[size_t(y) * size_t(w) + size_t(x)]; };

  // Smoothed copy of the rectangle, shrunk by taking the minimum of each cell.
  if (poll && !poll(6, "Smoothing Image  ")) return false;
  std::vector<UInt8> smooth(size_t(w) * size_t(h));
  // The filter works on a copy, since the final subtraction needs the unsmoothed pixels of img.
  for (SInt32 y = 0; y < h; ++y) std::memcpy(&smooth[size_t(y) * size_t(w)], img.row(r.top + y) + r.left, size_t(w));
  Filterparams sp;
  sp.kind = kSmoothMore;
  sp.pass = 1;
  Filterplane(Pixelplane{smooth.data(), w, w, h}, MakeRect(0, 0, int(h), int(w)), sp, nullptr, nullptr);
  const std::string shrinking = "Shrinking Image " + std::to_string(B) + " times...";
  if (poll && !poll(10, shrinking.c_str())) return false;
  // Whole cells only: up to B - 1 pixels at the right and bottom drop out here and get their
  // background by extrapolation.
  const SInt32 SW = w / B, SH = h / B;
  std::vector<SInt16> shrunk(size_t(SW) * size_t(SH));
  for (SInt32 j = 0; j < SH; ++j)
    for (SInt32 i = 0; i < SW; ++i) {
      // Taking the minimum keeps small bright objects out of the surface, so the ball passes
      // beneath them and they survive the subtraction.
      UInt8 m = 255;
      for (SInt32 y = j * B; y < j * B + B; ++y) {
        const UInt8* row = &smooth[size_t(y) * size_t(w)];
        for (SInt32 x = i * B; x < i * B + B; ++x) m = std::min(m, row[x]);
      }
      shrunk[size_t(j) * size_t(SW) + size_t(i)] = m;
    }
  smooth = {};

  // The roll leaves out the outermost cells, so three a side is the least that leaves one inside.
  if (SW >= 3 && SH >= 3) {
    if (poll && !poll(20, "Finding Background...")) return false;
    // Roll: the ball's height follows the lowest point under it.
    SInt32 z = 0;
    // x and y are the ball's right and bottom edges in cells. It enters by one corner and goes on
    // until its left and top edges reach the last inner cell.
    const SInt32 ylast = SH - 2 + W, xlast = SW - 2 + W;
    for (SInt32 y = 1; y <= ylast; ++y) {
      const SInt32 r0 = std::max<SInt32>(1, y - W), r1 = std::min(SH - 2, y);
      for (SInt32 x = 1; x <= xlast; ++x) {
        const SInt32 c0 = std::max<SInt32>(1, x - W), c1 = std::min(SW - 2, x);
        // dz is the least clearance between ball and surface, negative where the ball sticks
        // through. It corrects z, which carries over from the previous position. On a flat 100, a
        // ball with peak 12 and corner 4 enters at z = 96 and has sunk to 88 when its centre is
        // over the surface.
        SInt32 dz = 255;
        for (SInt32 row = r0; row <= r1; ++row) {
          const SInt16* s = &shrunk[size_t(row) * size_t(SW)];
          const SInt16* bz = &ball.z[size_t(row - (y - W)) * size_t(W + 1)];
          for (SInt32 col = c0; col <= c1; ++col) dz = std::min<SInt32>(dz, s[col] - (bz[col - (x - W)] + z));
        }
        if (dz != 0) z += dz;
        // Going down, only the leading half of the ball can raise the background.
        const SInt32 cstart = dz < 0 ? std::max(c0, x - W + W / 2) : c0;
        for (SInt32 row = r0; row <= r1; ++row) {
          const SInt16* bz = &ball.z[size_t(row - (y - W)) * size_t(W + 1)];
          for (SInt32 col = cstart; col <= c1; ++col) {
            // A grid point keeps the highest ball surface stored for it. After the correction bz +
            // z is no higher than the shrunk value, so the background stays at or below the cell's
            // minimum.
            UInt8& g = bg(col * B, row * B);
            g = UInt8(clamp255(std::max<SInt32>(g, bz[col - (x - W)] + z)));
          }
        }
      }
      const SInt32 every = 5;
      if (poll && (y % every == 0 || y == ylast) && !poll(20 + 70 * (y - 1) / std::max<SInt32>(1, ylast - 1), nullptr))
        return false;
    }

    if (poll && !poll(90, "Interpolating Background...")) return false;
    // Interpolate between grid points, along grid rows, then down each column.
    for (SInt32 i = 1; i <= SH - 2; ++i) {
      const SInt32 gy = i * B;
      // With a = 40, b = 60 and B = 4 the pixels before b get 55, 50 and 45. Grid columns 0 and SW
      // - 1 were not rolled and are still 0; the slopes towards them are overwritten by the
      // extrapolation.
      for (SInt32 j = 1; j <= SW - 1; ++j) {
        const SInt32 a = bg((j - 1) * B, gy), b = bg(j * B, gy);
        for (SInt32 k = 1; k < B; ++k) bg(j * B - k, gy) = UInt8(a + (B - k) * (b - a) / B);
      }
      // Runs after row gy is filled, because it needs both ends of each column stretch complete.
      for (SInt32 c = 0; c <= (SW - 1) * B && c < w; ++c) {
        const SInt32 a = bg(c, gy - B), b = bg(c, gy);
        for (SInt32 k = 1; k < B; ++k) bg(c, gy - k) = UInt8(a + (B - k) * (b - a) / B);
      }
    }

    if (poll && !poll(95, "Extrapolating Background...")) return false;
    // Extrapolate: rows above B and below B (SH - 2), then the side columns.
    const SInt32 lastRow = B * (SH - 2), lastCol = B * (SW - 2) - 1;
    // Carries on the slope of the two nearest rows: top = 50 and next = 52 give 48, 46 and so on
    // upwards.
    for (SInt32 c = 0; c < w; ++c) {
      const SInt32 top = bg(c, B), next = bg(c, B + 1);
      for (SInt32 k = 1; k <= B; ++k) bg(c, B - k) = UInt8(clamp255(top + k * (top - next)));
      const SInt32 last = bg(c, lastRow), before = bg(c, lastRow - 1);
      for (SInt32 y = lastRow + 1; y < h; ++y) bg(c, y) = UInt8(clamp255(last + (y - lastRow) * (last - before)));
    }
    // Has to follow the row pass: it reads its source columns over the full height, which is how
    // the corners get their values.
    for (SInt32 y = 0; y < h; ++y) {
      const SInt32 left = bg(B, y), next = bg(B + 1, y);
      for (SInt32 k = 1; k <= B; ++k) bg(B - k, y) = UInt8(clamp255(left + k * (left - next)));
      if (lastCol >= 1) {
        const SInt32 last = bg(lastCol, y), before = bg(lastCol - 1, y);
        for (SInt32 x = lastCol + 1; x < w; ++x) bg(x, y) = UInt8(clamp255(last + (x - lastCol) * (last - before)));
      }
    }
  }

  // The last point where a stop leaves img untouched; the reply to the poll at 100 is ignored for
  // that reason.
  if (poll && !poll(98, "Subtracting Background...")) return false;
  for (SInt32 y = 0; y < h; ++y) {
    UInt8* row = img.row(r.top + y) + r.left;
    const UInt8* g = &background[size_t(y) * size_t(w)];
    if (keepBackground) std::memcpy(row, g, size_t(w));
    else
      for (SInt32 x = 0; x < w; ++x) row[x] = UInt8(row[x] > g[x] ? row[x] - g[x] : 0);
  }
  if (poll) poll(100, "Subtracting Background...");
  return true;
}

// Changes img in place, and each line starts its disk afresh at z = 0. A stop returns false with
// the earlier lines already subtracted, so the caller has to restore them.
bool Rollingdisk1d(const Pixelplane& img, Rect r, const Rollingparams& p, bool rows, const Rollingpoll& poll) {
  const SInt32 B = std::max<SInt32>(1, p.shrink);
  // A radius below the shrink factor gives rad = 0, a disk of one point.
  const SInt32 rad = p.radius / B;
  const SInt32 t = (rad * p.trim) / 50;
  const SInt32 W = std::max<SInt32>(0, 2 * rad - 2 * t);
  std::vector<SInt32> profile(size_t(W) + 1);
  // Radius 50, shrink 2 and trim 10 give rad = 25, t = 5 and W = 40, with heights from 15 at the
  // ends to 25 in the middle.
  for (SInt32 m = 0; m <= W; ++m) profile[size_t(m)] = Roundaway(std::sqrt(std::max(0.0, double(rad * rad - (m + t - rad) * (m + t - rad)))));
  const SInt32 length = rows ? img.width : img.height;
  const SInt32 start = rows ? r.left : r.top, end = rows ? r.right : r.bottom;
  const SInt32 lineFirst = rows ? r.top : r.left, lineEnd = rows ? r.bottom : r.right;
  // Grid point k sits at pixel k * B - 1. Start 8, end 56 and B = 2 give points 5 to 27, at pixels
  // 9 to 53.
  const SInt32 s0 = start / B, s1 = end / B - 1;
  if (poll) {
    const std::string shrinking = "Shrinking Image " + std::to_string(B) + " times...";
    if (!poll(0, rows ? "Rolling Disk Horizontally..." : "Rolling Disk Vertically...") || !poll(0, shrinking.c_str()))
      return false;
  }
  std::vector<UInt8> line(static_cast<size_t>(length));
  std::vector<SInt32> shrunk(size_t(s1 + 2 > 0 ? s1 + 2 : 1)), grid(shrunk.size()), back(size_t(length), 0);
  for (SInt32 n = lineFirst; n < lineEnd; ++n) {
    for (SInt32 k = 0; k < length; ++k) line[size_t(k)] = rows ? img.row(n)[k] : img.row(k)[n];
    // The end slopes need two grid points; a shorter line is left as it is.
    if (s1 >= s0 + 2) {
      for (SInt32 k = s0 + 1; k <= s1; ++k) {
        const SInt32 c = k * B - 1;
        SInt32 m = 255;
        // Neighbouring windows overlap. They are cut at the ends of the image line, not of r, so
        // pixels just before start can count.
        for (SInt32 q = std::max<SInt32>(0, c - (B - 1)); q <= std::min(length - 1, c + (B - 1)); ++q)
          m = std::min<SInt32>(m, line[size_t(q)]);
        shrunk[size_t(k)] = m;
        grid[size_t(k)] = -255;
      }
      SInt32 z = 0;
      // i is the disk's right end, and at the last stop its left end is on s1 - 1. With W = 0 that
      // would miss s1, which the second condition adds.
      for (SInt32 i = s0 + 1; i <= s1 + W - 1 || (W == 0 && i <= s1); ++i) {
        const SInt32 k0 = std::max(s0 + 1, i - W), k1 = std::min(s1, i);
        SInt32 dz = 256;
        for (SInt32 k = k0; k <= k1; ++k) dz = std::min(dz, shrunk[size_t(k)] - z - profile[size_t(k - (i - W))]);
        if (dz != 256) z += dz;
        for (SInt32 k = k0; k <= k1; ++k) grid[size_t(k)] = std::max(grid[size_t(k)], profile[size_t(k - (i - W))] + z);
      }
      for (SInt32 k = s0 + 1; k <= s1; ++k) {
        const SInt32 pos = k * B - 1;
        back[size_t(pos)] = grid[size_t(k)];
        if (k > s0 + 1)
          for (SInt32 m = 1; m < B; ++m)
            back[size_t(pos - m)] = grid[size_t(k - 1)] + (B - m) * (grid[size_t(k)] - grid[size_t(k - 1)]) / B;
      }
      // Continue both ends with the slope of their two outermost grid values.
      auto limited = [&](SInt32 v, SInt32 q) { return v < 0 ? 0 : std::min<SInt32>(v, line[size_t(q)]); };
      // Grid values 50 and 54 at B = 2 give a slope of 2 per pixel, so the pixels before the first
      // point get 48, 46 and so on. limited() compares with line, so both ends must be done before
      // the subtraction changes it.
      const SInt32 first = (s0 + 1) * B - 1, slope0 = (grid[size_t(s0 + 2)] - grid[size_t(s0 + 1)]) / B;
      for (SInt32 q = first - 1; q >= start; --q) back[size_t(q)] = limited(grid[size_t(s0 + 1)] - slope0 * (first - q), q);
      const SInt32 lastpos = s1 * B - 1, slope1 = (grid[size_t(s1)] - grid[size_t(s1 - 1)]) / B;
      for (SInt32 q = s1 * B; q < end; ++q) back[size_t(q)] = limited(grid[size_t(s1)] + slope1 * (q - lastpos), q);
      for (SInt32 q = start; q < end; ++q) line[size_t(q)] = UInt8(std::max<SInt32>(0, line[size_t(q)] - clamp255(back[size_t(q)])));
      for (SInt32 k = 0; k < length; ++k) {
        if (rows) img.row(n)[k] = line[size_t(k)];
        else img.row(k)[n] = line[size_t(k)];
      }
    }
    if (poll && n % 8 == 0 && n > 16 && !poll(100 * (n - lineFirst) / std::max<SInt32>(1, lineEnd - lineFirst), nullptr)) return false;
  }
  return true;
}

namespace {

// Items 1 to 4 on the current image or rectangular selection.
void subtractbackground(SInt16 item) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  // Undo brings back the calibration that the check below drops.
  const SInt32 keptFunction = p->DensityFunction;
  if (!Checkcalibration()) return;
  if (Notinbounds() || Notrectangular()) return;
  Stopdigitizing();
  bool made = false;
  // Without a selection the whole image is selected for the run, and made has that selection
  // removed again afterwards.
  if (!p->RoiShowing) {
    Selectall(false);
    made = true;
  }
  Setuporvundo("Set Up Gel");
  // The check may have set the function to 10 by now, hence the value read before it.
  p->UndoDensityFunction = keptFunction;
  if ((p->LutMode == 3 || p->LutMode == 5) && !p->IdentityFunction) {
    Applylookuptable();
    Keepforundo();
  }
  p->Changes = true;
  Showwatch();
  const Rect r = p->RoiRect;
  const Pixelplane img = Planeof(p);
  const Rollingparams params = Rollingparamsfor(item, BallRadius, FasterBackgroundSubtraction);
  // The progress box for large selections, not during the astronomy or cell runs.
  Openprogressbox("Building Rolling Ball...", Selectionbiggerthan(1000));
  // Command-period stops the run; a null step moves only the percentage.
  const Rollingpoll poll = [](SInt32 percent, const char* step) {
    if (step) Changeprogresstext(step);
    Updateprogresspercent(SInt16(percent));
    return !Commandperiod();
  };
  // Control held with item 3 writes the background itself. Item 4 rolls down the columns of what
  // the row pass left, and skips that when the row pass was stopped.
  bool done;
  if (item == 3) done = Rollingball2d(img, r, params, Controlkeydown(), poll);
  else if (item == 1) done = Rollingdisk1d(img, r, params, true, poll);
  else if (item == 2) done = Rollingdisk1d(img, r, params, false, poll);
  else done = Rollingdisk1d(img, r, params, true, poll) && Rollingdisk1d(img, r, params, false, poll);
  Closeprogressbox();
  Setuproirect();
  if (made) Killroi();
  // Needed for the disk above all, whose finished lines are already changed.
  if (!done) {
    Beep();
    Undo();
    Whattoundo = 0;
  }
  Updatepicwindow();
}

}  // namespace

void Dobackgroundmenuevent(SInt16 item) {
  if (item >= 1 && item <= 4) {
    subtractbackground(item);
  } else if (item == 6) {
    FasterBackgroundSubtraction = !FasterBackgroundSubtraction;
  } else if (item == 7) {
    // A radius from 1 to 319; the prompt refuses any other entry, saying so.
    bool cancelled = false;
    const SInt16 v = Getintin("Rolling BallRadius:", BallRadius, cancelled, 1, 319);
    if (cancelled) return;
    BallRadius = v;
  }
}

// Overwrites the shared radius and faster mode and leaves them so, which later menu runs then use.
// Otherwise it acts like menu item 3, undo included.
void Subback2d(SInt16 radius) {
  BallRadius = radius;
  FasterBackgroundSubtraction = true;
  Dobackgroundmenuevent(3);
}

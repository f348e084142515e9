/*
 * Counts the orientations of a KVP stack in the histogram Polefighist, smooths it, finds its
 * maximum and draws it as a stereographic density image. The results pass between the steps in
 * globals: the histogram, Polefiguniform, Polefigmaxcell and the pair Maxpfazi, Maxpfinc.
 * Buildpolefigure must therefore run before pixels are drawn, and the stereo tables must exist by
 * then. Azimuth is the row and inclination the column of the histogram, 256 cells to a row.
 */
#include "polarisation/polefigure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/numbers.h"
#include "display/colortables.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/stacks.h"
#include "display/displayglobals.h"
#include "display/titles.h"
#include "measure/calibration.h"
#include "fileio/import/importcalib.h"
#include "platform/windows/windows.h"
#include "polarisation/colourkey.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestra.h"
#include "polarisation/kestralog.h"
#include "polarisation/orientation.h"
#include "polarisation/prestack.h"
#include "display/slicepixels.h"
#include "polarisation/stereo.h"
#include "state/settings.h"

namespace {

constexpr double kHemisphere = 20626.48062470959;  // 360² / 2π square degrees

// Equivalent pairs share one cell: (270, 120) becomes (90, 60), cell 90 * 256 + 60 = 23100. The
// results stay within 0..179 for both angles.
SInt32 cellOf(SInt32 az, SInt32 inc) {
  Setazinc180(az, inc);
  return az * 256 + inc;
}

SInt32* cells() { return &Polefighist[0][0]; }

// The cell of each pair of slice bytes after the 180° rule, -1 where the
// inclination is 0 (not counted).
const std::vector<SInt32>& pairCells() {
  // Built on first use for all 65536 byte pairs, so that counting a pixel costs one lookup. The
  // pair (200, 30) becomes (20, 150), cell 5270.
  static const std::vector<SInt32> t = [] {
    std::vector<SInt32> v(256 * 256);
    for (SInt32 a = 0; a < 256; ++a)
      for (SInt32 i = 0; i < 256; ++i) {
        SInt32 az = a, inc = i;
        Setazinc180(az, inc);
        v[size_t(a * 256 + i)] = inc >= 1 && inc <= 179 ? az * 256 + inc : -1;
      }
    return v;
  }();
  return t;
}

// The cell that the smoothing reads for position (az, inc), az and inc from
// -3 to 183, after the 180° rule.
constexpr SInt32 kReach = 3, kSpan = 181 + 2 * kReach;
const std::vector<SInt32>& neighbourCells() {
  // Positions beyond the edge lead to the same axis on the other side: (-1, 50) reads the cell of
  // (179, 130). The offset kReach makes the index of -3 zero.
  static const std::vector<SInt32> t = [] {
    std::vector<SInt32> v(kSpan * kSpan);
    for (SInt32 a = 0; a < kSpan; ++a)
      for (SInt32 i = 0; i < kSpan; ++i) v[size_t(a * kSpan + i)] = cellOf(a - kReach, i - kReach);
    return v;
  }();
  return t;
}

// Text into the current port, left-justified, Monaco 9.
Str255 format(const char* f, double v) {
  char b[32];
  std::snprintf(b, sizeof b, f, v);
  return Str255(b);
}

}  // namespace

void Clearpolefigure() { std::fill(cells(), cells() + 256 * 256, 0); }

// Adds to the histogram without clearing it, so rows accumulate. A mask byte of 255 leaves the
// pixel out, and a null mask leaves none out. The result counts neither masked pixels nor those
// with inclination 0.
SInt64 Addpolefigurerow(const UInt8* a, const UInt8* i, const UInt8* m, SInt32 n) {
  const SInt32* pc = pairCells().data();
  SInt32* h = cells();
  SInt64 counted = 0;
  for (SInt32 x = 0; x < n; ++x) {
    if (m && m[x] == 255) continue;
    const SInt32 c = pc[size_t(a[x]) * 256 + i[x]];
    if (c < 0) continue;
    ++h[c];
    ++counted;
  }
  return counted;
}

SInt64 Countpolefigure(const PicInfo* s, SInt32 mode) {
  // Cleared before the arguments are checked, so a refused call leaves an empty histogram and not
  // the previous one.
  Clearpolefigure();
  if ((mode != 0 && mode != 1) || !s || s == NoInfo || Slicecount(s) < 2) return 0;
  // A stack without an active-mask slice has nothing masked.
  const bool masked = mode == 1 && Slicecount(s) >= 5;
  SInt64 n = 0;
  for (SInt32 y = 0; y < s->ImageHeight; ++y) {
    const UInt8* a = Slicerow(s, 1, y);
    const UInt8* i = Slicerow(s, 2, y);
    const UInt8* m = masked ? Slicerow(s, 5, y) : nullptr;
    if (!a || !i || (masked && !m)) continue;
    n += Addpolefigurerow(a, i, m, s->ImageWidth);
  }
  return n;
}

void Smoothpolefigure() {
  const std::vector<SInt32>& nb = neighbourCells();
  SInt32* h = cells();
  // In place, in the scan order: cells already smoothed enter the later sums.
  for (SInt32 i = 0; i <= 180; ++i)
    for (SInt32 j = 0; j <= 180; ++j) {
      SInt64 sum = 0;
      for (SInt32 k = 0; k <= 2 * kReach; ++k) {
        // The table's offset of 3 centres the 7 by 7 window on (i, j): k = 0 is azimuth i - 3 and
        // k = 6 is i + 3.
        const SInt32* row = &nb[size_t((i + k) * kSpan + j)];
        for (SInt32 l = 0; l <= 2 * kReach; ++l) sum += h[row[l]];
      }
      // This is sum / 49 rounded to the nearest integer: a sum of 24 gives 97 / 98 = 0, a sum of
      // 25 gives 99 / 98 = 1.
      h[i * 256 + j] = SInt32((2 * sum + 49) / 98);
    }
}

void Findpolefiguremax() {
  SInt32 best = 0;
  for (SInt32 az = 0; az <= 180; ++az)
    for (SInt32 inc = 0; inc <= 180; ++inc) {
      if (inc == 90) continue;
      // The strict comparison keeps the first of equal cells, the one with the lowest azimuth and
      // then the lowest inclination. If no cell is above 0, the two angles keep their values and
      // only the maximum cell is set to 0.
      if (Polefighist[az][inc] > best) {
        best = Polefighist[az][inc];
        Maxpfazi = SInt16(az);
        Maxpfinc = SInt16(inc);
      }
    }
  Polefigmaxcell = best;
}

void Buildpolefigure(const PicInfo* s, SInt32 mode) {
  Countpolefigure(s, mode);
  Smoothpolefigure();
  double total = 0;
  // Mode 1 takes the total from the smoothed cells, so masked pixels do not count. Otherwise it is
  // the pixel count, including pixels with inclination 0.
  if (mode == 1) {
    for (SInt32 az = 0; az <= 180; ++az)
      for (SInt32 inc = 0; inc <= 180; ++inc) total += Polefighist[az][inc];
  } else if (s && s != NoInfo) {
    total = double(s->ImageWidth) * s->ImageHeight;
  }
  // The count per square degree if the axes were spread evenly: 9216 pixels give about 0.447.
  // Densities are expressed as multiples of it.
  Polefiguniform = total / kHemisphere;
  Findpolefiguremax();
}

UInt8 Polefigurepixel(SInt16 x, SInt16 y, double uniform) {
  // Written as a negation so that a NaN is refused along with 0 and negative values. Positions
  // outside the plot get the lowest value, 1.
  if (x < 1 || y < 1 || x > 220 || y > 220 || !(uniform > 0)) return 1;
  if (Stereoazlut[x][y] < 0 || Stereoinclut[x][y] < 0) return 1;
  double sum = 0;
  SInt32 count = 0;
  for (SInt32 dy = -2; dy <= 2; ++dy)
    for (SInt32 dx = -2; dx <= 2; ++dx) {
      const SInt32 px = x + dx, py = y + dy;
      if (px < 1 || py < 1 || px > 220 || py > 220) continue;
      const SInt32 az = Stereoazlut[px][py], inc = Stereoinclut[px][py];
      if (az < 0 || inc < 0) continue;
      sum += cells()[cellOf(az, inc)];
      ++count;
    }
  // The centre pixel has passed the checks above, so count is at least 1. A density equal to the
  // uniform one becomes 32, and the cap of 254 is reached at about 7.9 times uniform.
  const double d = Roundaway(sum / count / uniform * 32);
  return UInt8(std::clamp(d, 1.0, 254.0));
}

void Makepolefigure(PicInfo* coi, SInt32 mode) {
  // Must come first, since the next line follows the link in Info.
  if (Azincstackinvalid()) return;
  PicInfo* stack = Info->KestraLinks[kAzIncStack];
  Info = stack;
  Buildpolefigure(stack, mode);
  if (!Stereoprojlutsvalid()) Createstereoprojluts();

  Resettoslice(1);
  const Str255 title = Getprefixfromname(Str255(stack->Title)) + Str255("pole");
  stack->RoiShowing = false;
  SInt16 size, centre, radius;
  Getkestraplotsize(size, centre, radius);
  // Both flags are set for the new window alone and put back before the result is tested, so a
  // failure does not leave them on.
  const bool keepOrv = ORVwindow, keepKestra = Kestrawindow;
  ORVwindow = Kestrawindow = true;
  const bool made = Newpicwindow(title, size, size);
  ORVwindow = keepOrv, Kestrawindow = keepKestra;
  if (!made) return;
  PicInfo* fig = Info;

  Donocalib();
  // The scale 0.03125 is 1 / 32 and undoes the factor in Polefigurepixel: byte 32 reads as 1, the
  // uniform density.
  Calibratezscale(fig, 0.03125, 0, "xUn");
  fig->ZeroClip = false;
  Updatetitlebar();
  Generatevalues();
  Setkestrakind(kKindPoleFig, coi);

  std::vector<UInt8> row(static_cast<size_t>(size));
  for (SInt16 y = 0; y < size; ++y) {
    for (SInt16 x = 0; x < size; ++x) row[size_t(x)] = Polefigurepixel(x, y, Polefiguniform);
    Putline(0, y, size, row.data());
  }

  // Taken from the histogram and not from the pixels, so the label can show more than the 7.9 at
  // which the image is capped. With a uniform density of 0 it shows 0.
  const double maxdensity = Polefiguniform > 0 ? Polefigmaxcell / Polefiguniform : 0;
  Drawintoimage(fig, [&] {
    Drawkestralabel(Str255("Max ") + format("%3.1f", maxdensity), 8, 12);
    Drawkestralabel(Str255("Azi ") + format("%3.0f", Maxpfazi), SInt16(size - 48), 12);
    Drawkestralabel(Str255("Inc ") + format("%3.0f", Maxpfinc), SInt16(size - 48), 24);
    Drawkestraplotframe();
  });

  Switchcolortables(Menu::ColorTables::Grays8, true);
  fig->Changes = false;
  Updatepicwindow();
  // Checked again because the record may not be open. Without a valid coi the pole figure remains
  // the current image.
  if (coi && Infoexists(coi)) {
    Info = coi;
    if (coi->Wptr) SelectWindow(coi->Wptr);
  }
  Kestralog(kLogTime, Str255("Make pole figure '") + title + Str255("'\r"));
}

/*
 * Corrects a raw rotation stack in place and lines its rotation images up with the first one.
 * Pixels are stored inverted, so the arithmetic is done on the grey value 255 - stored and the
 * result is turned back. The corrections set the global Info to Kestrarawinfo and find their
 * slices through Rawslicerec, which must describe the stack beforehand. Checklateralshift compares
 * the first and last rotation and calls Registerrotations only when they are clearly apart.
 * Registerrotations first measures the shifts into a shared table, then moves the images, and ends
 * by logging the remaining difference.
 */
#include "polarisation/rawcorrections.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/numbers.h"
#include "display/flips.h"
#include "display/records.h"
#include "display/stacks.h"
#include "platform/events/events.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestralog.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/logblocks.h"
#include "polarisation/slicecompare.h"
#include "display/slicepixels.h"
#include "process/filter.h"
#include "display/windowplacement.h"
#include "state/settings.h"

namespace {

// Rounds before it clamps, so lo and hi must lie within 0..255 for the cast to keep the value.
UInt8 clampStored(double v, SInt32 lo, SInt32 hi) { return UInt8(std::clamp(Roundaway(v), lo, hi)); }

bool rawOpen() { return Kestrarawinfo && Infoexists(Kestrarawinfo); }

// The shift of each raw slice against the first rotation.
struct Shift {
  SInt16 dx = 0, dy = 0;
  // Stays false when the measurement fails, which tells an unknown shift from a true shift of 0,
  // 0.
  bool measured = false;
};
// Indexed by slice number, not by rotation number; the entries up to the first rotation stay at
// their defaults.
std::vector<Shift> shifts;

std::string fixed(double v, int decimals) { return Fixedtext(v, 0, decimals); }

}  // namespace

void Applycameralut() {
  if (!KestraCamCalib.loaded || !rawOpen()) return;
  Info = Kestrarawinfo;
  UInt8 table[256];
  // Both index and entry are inverted, so one lookup maps stored to stored. If the camera table
  // holds 20 for grey 10, table[245] becomes 235.
  for (int g = 0; g < 256; ++g) table[255 - g] = UInt8(255 - std::clamp<SInt16>(KestraCamCalib.values[g], 0, 255));
  const PicInfo* p = Info;
  for (SInt32 n = 1; n <= Slicecount(p); ++n)
    for (SInt32 y = 0; y < p->ImageHeight; ++y) {
      UInt8* row = Slicerow(p, n, y);
      if (!row) continue;
      for (SInt32 x = 0; x < p->ImageWidth; ++x) row[x] = table[row[x]];
    }
  Kestralog(kLogTime, "Correcting all images with camera calibration LUT\r");
}

// Works on the current record and changes it: the flat-field slice itself is left smoothed. The
// caller must have checked that the slice exists. Info is set back to p after each pass so that
// the next step finds the same stack.
double Flatfieldstats() {
  PicInfo* p = Info;
  Resettosliceblind(Rawslicerec.FlatF);
  Smooth();
  Info = p;
  Smooth();
  Info = p;
  const double m = Slicemeanpixval(Rawslicerec.FlatF);
  Kestralog(kLogTime, Str255("Flat Field pixel values (mean = " + fixed(m, 0) + ")\r"));
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  // Small images: the sample places move inside the image.
  const auto at = [](SInt32 v, SInt32 size) { return std::clamp<SInt32>(v, 0, size - 1); };
  // For a height of 128 the rows are 10, 64 and 118. For a height of 5 they become 4, 2 and 0,
  // still inside the image though no longer in order.
  const SInt32 ys[3] = {at(10, h), at(h / 2, h), at(h - 10, h)};
  const SInt32 xs[3] = {at(10, w), at(w / 2, w), at(w - 10, w)};
  for (int r = 0; r < 3; ++r) {
    const UInt8* row = Slicerow(p, Rawslicerec.FlatF, ys[r]);
    if (!row) continue;
    std::string s = Rightnum(row[xs[0]], 3).str() + Rightnum(row[xs[1]], 4).str() + Rightnum(row[xs[2]], 4).str();
    if (r == 2) s += "\r";
    Kestralog(kLogIndent, Str255(s));
  }
  return m;
}

void Applyflatfield() {
  Showininfo("Applying Flat Field");
  if (!rawOpen()) return;
  Info = Kestrarawinfo;
  const SInt16 ff = Rawslicerec.FlatF;
  // A slice number of 0 or less means the stack has no flat field; leaving here keeps pixels and
  // log untouched.
  if (ff <= 0 || ff > Slicecount(Info)) return;
  // Has to run before the copy below, which must hold the smoothed flat field.
  const double m = Flatfieldstats();
  const double M = 255.0 - m;
  PicInfo* p = Info;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  // A copy is needed because the loop over all slices also rewrites the flat-field slice; reading
  // it directly would give the later slices a divisor that has already been flattened.
  std::vector<UInt8> flat(size_t(w) * size_t(h));
  for (SInt32 y = 0; y < h; ++y)
    if (const UInt8* row = Slicerow(p, ff, y)) std::copy(row, row + w, flat.begin() + ptrdiff_t(y) * w);
  // Per flat-field value, the factor M / g_f; a black flat field (g_f 0) has none.
  double factor[256];
  // With a mean grey M of 100, a flat-field pixel stored as 205 has grey 50 and factor 2. An image
  // pixel stored as 230 there, grey 25, becomes grey 50 and is stored as 205.
  for (int f = 0; f < 256; ++f) factor[f] = f == 255 ? 0.0 : M / double(255 - f);
  for (SInt32 n = 1; n <= Slicecount(p); ++n)
    for (SInt32 y = 0; y < h; ++y) {
      UInt8* row = Slicerow(p, n, y);
      if (!row) continue;
      const UInt8* f = flat.data() + ptrdiff_t(y) * w;
      // Results are kept within 1..254, so the stored extremes 0 and 255 do not occur after
      // flattening. Where the flat field is black there is no quotient and the pixel gets 1.
      for (SInt32 x = 0; x < w; ++x)
        row[x] = f[x] == 255 ? UInt8(1) : clampStored(255.0 - factor[f[x]] * double(255 - row[x]), 1, 254);
    }
  Kestralog(kLogTime, "Flattening all images\r");
}

void Applyemptystagelut() {
  if (!Kestramtstage.loaded || !rawOpen()) return;
  Info = Kestrarawinfo;
  const SInt16 n = std::clamp<SInt16>(Numrotimages, 1, 256);
  double sum = 0;
  // The levels are all checked before a pixel is changed, so a refused table leaves the stack as
  // it was.
  for (SInt16 k = 0; k < n; ++k) {
    if (Kestramtstage.values[k] <= 0) {
      // A level of 0 gives no factor: the table is refused rather than guessed at.
      Putmessage(Str255("The empty-stage LUT has no level for rotation " + std::to_string(k) +
                        "; the empty-stage correction is skipped."));
      return;
    }
    sum += Kestramtstage.values[k];
  }
  // The mean is rounded to a whole grey level before the factors are formed. Levels 100, 50, 100,
  // 100, 100 give a mean of 90, and rotation 1 gets the factor 90 / 50 = 1.8.
  const double mean = double(Roundaway(sum / n));
  PicInfo* p = Info;
  for (SInt16 k = 0; k < n; ++k) {
    const SInt32 slice = Rawslicerec.RotF + k;
    const double h = mean / double(Kestramtstage.values[k]);
    UInt8 table[256];
    // With the factor 1.8, stored 155 (grey 100) becomes grey 180, stored 75. Grey 200 would
    // become 360, which the clamp holds at stored 0. Unlike the flat field, this step allows the
    // full range 0..255.
    for (int v = 0; v < 256; ++v) table[v] = clampStored(255.0 - double(255 - v) * h, 0, 255);
    for (SInt32 y = 0; y < p->ImageHeight; ++y) {
      UInt8* row = Slicerow(p, slice, y);
      if (!row) continue;
      for (SInt32 x = 0; x < p->ImageWidth; ++x) row[x] = table[row[x]];
    }
  }
  Kestralog(kLogTime, "Correcting all azimuth images with empty stage LUT\r");
}

void Comparerot0and180() {
  if (!rawOpen()) return;
  Info = Kestrarawinfo;
  const double d = Slicedifference(Rawslicerec.RotF, Rawslicerec.RotL);
  Kestralog(kLogIndent, Str255("Difference (rms) Rot 0\xA1-180\xA1 = " + fixed(d, 1) + " gv\r"));
}

// Because the root is raised by one before rounding to fours, a significant shift gets at least 4:
// s = 3 gives 2 / 4, rounded up to 1. s = 24 gives 5 / 4, hence 4, and s = 25 gives 6 / 4, hence
// 8.
SInt16 Bordershift(SInt32 s) {
  if (s <= 2) return 0;
  const SInt32 b = SInt32(std::floor(std::sqrt(double(s)))) + 1;
  return SInt16(4 * Roundaway(double(b) / 4.0));
}

SInt16 Checklateralshift() {
  if (!rawOpen()) return 0;
  Info = Kestrarawinfo;
  SInt16 dx = 0, dy = 0;
  if (!Sliceshift(Rawslicerec.RotF, Rawslicerec.RotL, dx, dy, '\xA5')) {
    Kestralog(kLogIndent, "Lateral Shift in Rot 0\xA1-180\xA1 could not be measured: no registration\r");
    return 0;
  }
  Kestralog(kLogIndent, Str255("Lateral Shift in Rot 0\xA1-180\xA1  dX = " + Rightnum(dx, 2).str() + "\r" +
                               std::string(40, ' ') + "dY = " + Rightnum(dy, 2).str() + "\r"));
  const SInt32 s = SInt32(dx) * dx + SInt32(dy) * dy;
  // A squared length of 2 is one pixel in each direction; up to there the images are left unmoved
  // and no margin is asked for. The margin returned below comes from the shift measured before
  // registration.
  if (s <= 2) return 0;
  Registerrotations();
  return Bordershift(s);
}

void Registerrotations() {
  if (!rawOpen()) return;
  PicInfo* p = Kestrarawinfo;
  Info = p;
  const UInt32 start = TickCount();
  Clearrotshiftstrs();
  RotationIncr = Rotationincrement(Numrotimages);
  const SInt16 first = Rawslicerec.RotF, last = Rawslicerec.RotL;
  // Sized so that a slice number up to last is a direct index; assigning also discards the shifts
  // of an earlier run.
  shifts.assign(size_t(std::max<SInt32>(last, 0)) + 1, Shift{});
  // Measuring is finished before any image is moved. Each rotation is compared with the first, not
  // with its neighbour, so errors do not add up along the series.
  for (SInt16 s = SInt16(first + 1); s <= last; ++s) {
    Showininfo(Str255("Calc shift for rotation = " + Rightnum((s - first) * RotationIncr, 2).str() + "\xA1"));
    Info = p;
    Shift& d = shifts[size_t(s)];
    d.measured = Sliceshift(first, s, d.dx, d.dy, s == last ? '\xA5' : 'x');
  }
  Info = p;
  SInt16 ox = 0, oy = 0;
  Sliceshift(first, first, ox, oy, '\xA5');
  // TickCount runs at about 60 ticks a second, hence the division.
  Kestralog(kLogTime, Str255("Calculating shifts for " + std::to_string(Numrotimages) + " rotations took " +
                             fixed(double(TickCount() - start) / 60.0, 2) + " s\r"));
  Showrotshiftinlog();
  Kestralog(kLogTime, "Offsetting rotation images to compensate for shifts\r");
  Info = p;
  if (p->Wptr) Moveoffscreen();
  for (SInt16 s = SInt16(first + 1); s <= last; ++s) {
    const Shift& d = shifts[size_t(s)];
    if (!d.measured) {
      // An image whose shift is unknown stays where it is.
      Kestralog(kLogIndent, Str255("Rotation " + std::to_string(s - first + 1) + ": shift not measured, left as it is"));
      continue;
    }
    Info = p;
    Resettosliceblind(s);
    // The measured shift is undone by its negative: a rotation found at dx = 3, dy = -2 is offset
    // by -3, 2. The first rotation is the fixed reference and is not moved.
    Offsetrotslice(SInt16(-d.dx), SInt16(-d.dy));
  }
  Info = p;
  Resettosliceblind(first);
  if (p->Wptr) Movebacktohome();
  Comparerot0and180();
}

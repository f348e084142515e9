/*
 * Corrects the geometry of a scanned image by rotation, x and y scaling and shear, so that two
 * lattice vectors drawn on it get the lengths and angle the user gives. Recalibratexy works the
 * four values out from a segmented line, runs correct and, when that succeeds, keeps them in
 * Calibinfo and in the record of the image's format. Applyxycalib takes the values back from that
 * record and runs the same correction on another image. Both hand their settings to the scaling
 * code through shared globals, which setScale fills before the work and resets after it.
 */
#include "spm/xycalib.h"
#include "state/version.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/dialogs.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "state/macro.h"
#include "measure/units.h"
#include "measure/calibration.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "process/copies.h"
#include "process/scalerotate.h"
#include "shell/prefs.h"
#include "state/settings.h"
#include "spm/spmservices.h"
#include "text/textwindows.h"

namespace {

constexpr SInt16 kXYDialog = 2070;
constexpr double kPi = 3.1415926535898;

Str255 fixed(double v, int width, int decimals) { return Str255(Fixedtext(v, width, decimals)); }

double pm180(double a) { return Plusorminus180(single(a)); }

// The proposal for a measured angle: the nearest of the usual lattice angles.
double standardAngle(double m) {
  // Angles below 20 or above 150 fit no band and are proposed as measured: 57.3 becomes 60, but
  // 155 stays 155.
  const SInt32 r = Roundaway(m);
  if (r >= 20 && r <= 39) return 30;
  if (r >= 40 && r <= 49) return 45;
  if (r >= 50 && r <= 74) return 60;
  if (r >= 75 && r <= 104) return 90;
  if (r >= 105 && r <= 150) return 120;
  return m;
}

// One set of values for the globals that Scaleandrotate works from; the angle is in degrees.
struct Scaleset {
  double h, v, angle;
  SInt32 method;
  bool newWindow, interactive;
};

void setScale(const Scaleset& s) {
  Rshscale = s.h;
  Rsvscale = s.v;
  Rsangle = s.angle;
  Rsmethod = s.method;
  rsCreateNewWindow = s.newWindow;
  rsInteractive = s.interactive;
}

// Rotation, scaling, shear and crop by the four values; false when a
// bordered window could not be made (the image is left as far as it got).
bool correct(single rotation, double xs, double ys, double skew, bool scaleAlways, SInt32 w0, SInt32 h0) {
  bool ok = true;
  // Turns of 0.1 degree or less are skipped; over 1000 pixels that is a shift of under 2 pixels.
  // The border is added first, so that the turned corners have room.
  if (std::fabs(rotation) > 0.1) {
    Borderforrotation(rotation, " calib", ok);
  } else {
    rsCreateNewWindow = true;
  }
  if (!ok) return false;
  if (std::fabs(rotation) > 0.1) {
    Selectall(false);
    Rshscale = Rsvscale = 1;
    Rsangle = rotation;
    Scaleandrotate();
  }
  Selectall(false);
  rsCreateNewWindow = false;
  Rshscale = xs;
  Rsvscale = ys;
  Rsangle = 0;
  // Recalibratexy passes scaleAlways as true; Applyxycalib passes false, so factors of exactly 1
  // leave the pixels alone.
  if (scaleAlways || xs != 1 || ys != 1) Scaleandrotate();
  // The shear: every row moved right by its share of the skewness.
  const SInt32 H = Info->ImageHeight;
  // The row that moves furthest moves by about H times the skewness, so that many columns are
  // added at the right, as far as MaxPicWidth allows. Info is read again after this step, because
  // W must include the new columns.
  const double border = std::fabs(H * skew);
  const SInt16 n = SInt16(std::clamp<SInt32>(Roundaway(border), 0, MaxPicWidth - Info->ImageWidth));
  Addrightborder(n, ok);
  if (!ok) return false;
  PicInfo* p = Info;
  const SInt32 W = p->ImageWidth;
  std::vector<UInt8> line(static_cast<size_t>(W)), blank(static_cast<size_t>(W), UInt8(BackgroundIndex));
  if (skew != 0)
    for (SInt32 y = 0; y < H; ++y) {
      // The shift is never negative, so only a right border is needed. A positive skew keeps the
      // top row in place and moves lower rows; a negative one moves the top row most. With H = 400
      // and skew = -0.5, row 0 moves 200 pixels and row 300 moves 50.
      const SInt32 d = skew > 0 ? Roundaway(y * skew) : Roundaway((y - H) * skew);
      const SInt32 shift = std::clamp<SInt32>(d, 0, W);
      // The row is copied out before it is blanked, then put back shifted; what would pass the
      // right edge is dropped.
      Getline(0, y, W, line.data());
      Putline(0, y, W, blank.data());
      if (W - shift > 0) Putline(shift, y, W - shift, line.data());
    }
  Updatepicwindow();
  if (CropAfterCalib && (p->ImageWidth != w0 || p->ImageHeight != h0)) {
    // The middle of the corrected image, at the size the image had.
    PicInfo* big = p;
    // Newpicwindow makes the new image the current one, so the corrected image has to be held in
    // big from here on.
    const Str255 title(big->Title.view());
    if (!Newpicwindow(title, SInt16(w0), SInt16(h0))) return false;
    PicInfo* small = Info;
    // The new window carries the image's scales, calibration and maker.
    small->XScale = big->XScale;
    small->YScale = big->YScale;
    small->PixelAspectRatio = big->PixelAspectRatio;
    small->XYUnit = big->XYUnit;
    small->SpatiallyCalibrated = big->SpatiallyCalibrated;
    small->DensityFunction = big->DensityFunction;
    small->NCoefficients = big->NCoefficients;
    std::copy(big->Coefficients, big->Coefficients + 6, small->Coefficients);
    small->ZUnit = big->ZUnit;
    // recordOf finds the calibration record by this number. Recalibratexy calls it on the cropped
    // image, so the number must be carried over for the values to reach the right record.
    small->OrvFormat = big->OrvFormat;
    small->isSPM = big->isSPM;
    // With a corrected width of 1200 and w0 = 1000, left is 100 and columns 100 to 1099 are kept.
    // Where the corrected image is the smaller one, the offset is 0 and the rectangle ends at its
    // edge.
    const SInt32 left = std::max<SInt32>((big->ImageWidth - w0) / 2, 0), top = std::max<SInt32>((big->ImageHeight - h0) / 2, 0);
    const Rect sr{SInt16(top), SInt16(left), SInt16(std::min<SInt32>(top + h0, big->ImageHeight)),
                  SInt16(std::min<SInt32>(left + w0, big->ImageWidth))};
    Copypixelrect(big, sr, small, 0, 0);
    big->Changes = false;
    Closeawindow(big->Wptr);
    // big is gone after the close, so Info is set to the cropped image, which the callers go on to
    // use.
    Info = Getinfoforwin(small->Wptr);
    Updatepicwindow();
  }
  return true;
}

// Calibinfo holds rotation in degrees, x factor, y factor and skewness, in that order; the records
// and the calibration file use the same order.
void logValues(const char* title) {
  Sessionlog(title);
  Sessionlog(Str255("+Rotation  = ") + fixed(Calibinfo[0], 6, 3) + "\xA1");
  Sessionlog(Str255("+X scaling = ") + fixed(Calibinfo[1], 6, 3));
  Sessionlog(Str255("+Y scaling = ") + fixed(Calibinfo[2], 6, 3));
  Sessionlog(Str255("+Skewness  = ") + fixed(Calibinfo[3], 6, 3));
}

// Null when the image's format number has no record. The upper bound is included, so the table
// needs kMaxCalibFormats + 1 entries.
Calibrec* recordOf(const PicInfo* p) {
  return p->OrvFormat >= 0 && p->OrvFormat <= kMaxCalibFormats ? &Calibspmrec[p->OrvFormat] : nullptr;
}

}  // namespace

// Builds a fixed layout of 108 bytes: two text lines that together fill bytes 0 to 59, each ended
// by a CR, then four numbers of 12 characters at 60, 72, 84 and 96. Unused places are spaces, and
// no zero byte ends the text.
void Makecalibfile(const char* key, const char* date, const single values[4], UInt8 out[108]) {
  std::memset(out, ' ', 108);
  char line1[64];
  const int l = std::snprintf(line1, sizeof line1, "Orvane v%s %s Calib File\r", Orvaneversiontext().c_str(), key);
  // snprintf returns the full length even when it had to cut the text, so the length is limited
  // here; the last byte kept is then made a CR, so a cut line still ends properly.
  const size_t L = std::min<size_t>(size_t(std::max(l, 0)), 59);
  std::memcpy(out, line1, L);
  out[L - 1] = '\r';
  char line2[64];
  std::snprintf(line2, sizeof line2, "Saved:  %s", date);
  // The second line gets what the first left over: after a first line of 35 bytes, at most 24
  // characters fit before the CR at 59.
  std::memcpy(out + L, line2, std::min<size_t>(std::strlen(line2), 59 - L));
  out[59] = '\r';
  for (int k = 0; k < 4; ++k) {
    char f[32];
    std::snprintf(f, sizeof f, "%12.6f", double(values[k]));
    // 1.05 is written as 1.050000 behind four spaces. A longer text keeps its last 12 characters,
    // so the next field still starts in its place.
    std::memcpy(out + 60 + 12 * k, f + std::max<int>(int(std::strlen(f)) - 12, 0), 12);
  }
}

// Writes the values now in Calibinfo, not those in the record, which gives only the name;
// Calibinfo must therefore be set first. The file goes into the folder of the preferences file.
// False when the format has no record or the write fails.
bool Savexycalibfile() {
  const Calibrec* r = recordOf(Info);
  if (!r) return false;
  Str255 shortDate, longDate, time;
  Getdatetimestrs(shortDate, longDate, time);
  const std::string date = longDate.str().size() > 4 ? longDate.str().substr(4) : longDate.str();
  UInt8 bytes[108];
  Makecalibfile(r->Shortname.str().c_str(), date.c_str(), Calibinfo, bytes);
  const FSSpec spec{PrefsFSpec.vRefNum, PrefsFSpec.parID, Str63(Calibfilename(r->Shortname).view())};
  if (FSpReplaceFile(spec, bytes, sizeof bytes, Vireziz, Textost) != noErr) {
    Putmessage("Error writing calibration data to disk. No idea why. Sorry.");
    return false;
  }
  return true;
}

namespace {
// What the command needs, and how the user gives it.
constexpr const char* kNeedsLattice =
    "Recalibrate XY needs a segmented line along two lattice vectors: choose the segmented line from the line tool's pop-up, click a lattice point, the corner and the end of the second vector (double-click it), then choose Recalibrate XY again.";
}  // namespace

void Recalibratexy() {
  if (Isnotimage()) return;
  PicInfo* p = Info;
  // A macro skips the check of the selection's type, but still needs three corners below.
  if (!Macro && (!p->RoiShowing || p->RoiType != kRoiSegmentedLine || Ncoordinates < 3)) {
    Putmessage(kNeedsLattice);
    return;
  }
  // The three corners are the first three distinct vertices: a line drawn
  // with the mouse holds its start twice (the press and the release of the
  // first click), and a double click may repeat a corner.
  double vx[3], vy[3];
  int corners = 0;
  for (SInt32 k = 0; k < Ncoordinates && corners < 3; ++k) {
    const double x = Xcoordinates[k], y = Ycoordinates[k];
    // Only the corner before is compared, so a line that returns to its start still counts three;
    // its angle of 0 is refused by the sine test further down.
    if (corners > 0 && x == vx[corners - 1] && y == vy[corners - 1]) continue;
    vx[corners] = x;
    vy[corners] = y;
    ++corners;
  }
  if (corners < 3) {
    Putmessage(kNeedsLattice);
    return;
  }
  const SInt32 w0 = p->ImageWidth, h0 = p->ImageHeight;
  // An uncalibrated image is taken as one pixel per nm, which gives the lengths below a scale to
  // be divided by.
  if (!p->SpatiallyCalibrated) {
    p->XScale = p->YScale = 1;
    p->PixelAspectRatio = 1;
    p->XYUnit = "nm";
    p->SpatiallyCalibrated = true;
  }
  Pixpera = single(p->XScale);
  const double ox = p->RoiRect.left, oy = p->RoiRect.top;
  const double x0 = ox + vx[0], y0 = oy + vy[0];
  const double x1 = ox + vx[1], y1 = oy + vy[1];
  const double x2 = ox + vx[2], y2 = oy + vy[2];
  // The second corner is the origin of both vectors: a runs to the third, b to the first. Vertices
  // are relative to the selection's rectangle, and y is subtracted the other way round because
  // rows count downwards while angles count upwards.
  double La = std::hypot(x2 - x1, y1 - y2), Lb = std::hypot(x0 - x1, y1 - y0);
  double aa = pm180(Getangle(x2 - x1, y1 - y2)), ab = pm180(Getangle(x0 - x1, y1 - y0));
  if (La == 0 || Lb == 0) {
    Putmessage(kNeedsLattice);
    return;
  }
  if (pm180(ab - aa) < 0) {
    Putcaution("Angles are calculated in the range \xB1" "180\xA1 relative to the x-axis.\rThe selected vectors have been "
               "swapped to ensure a positive difference angle.");
    std::swap(La, Lb);
    std::swap(aa, ab);
  }
  // A lattice looks the same after a half turn, so both vectors may be turned by 180 degrees to
  // avoid a large rotation: 120 and 180 become -60 and 0, still 60 apart.
  if (aa > 90) {
    aa = pm180(aa - 180);
    ab = pm180(ab - 180);
  }
  const double thetaM = ab - aa;
  bool saveFile = false;
  // In a macro the dialog is skipped, and the lengths, angle and cell counts are used as the
  // globals already hold them.
  if (!Macro) {
    Newavector = single(La / Pixpera);
    Newbvector = single(Lb / Pixpera);
    Newtheta = single(standardAngle(thetaM));
    Displaydialog(kXYDialog);
    if (!Dlogref) return;
    const Str255 unit(p->XYUnit.view());
    const int dec = Newavector <= 10 ? 2 : 1;
    // Static texts have no handle: their text is set and the dialog drawn again.
    SetItemText(Dlogref, 3, Str255("a = ") + fixed(Newavector, 1, dec) + " " + unit);
    SetItemText(Dlogref, 4, Str255("b = ") + fixed(Newbvector, 1, dec) + " " + unit);
    SetItemText(Dlogref, 5, Str255("      ") + fixed(thetaM, 4, 1) + "\xA1");
    DrawDialog(Dlogref);
    Setdialogreal(6, Newavector, 4, SInt16(dec));
    Setdialogreal(7, Newbvector, 4, SInt16(dec));
    Setdialogreal(8, Newtheta, 4, 1);
    Setdialognum(9, Unitcellsa);
    Setdialognum(10, Unitcellsb);
    Setdialogcontrol(18, 0);
    Selectalldialogitemtext(6);
    do {
      ModalDialog(Filterproc, &Itemhit);
      switch (Itemhit) {
        case 6: Newavector = single(Getdreal(Dlogref, 6)); break;
        case 7: Newbvector = single(Getdreal(Dlogref, 7)); break;
        case 8: Newtheta = single(Getdreal(Dlogref, 8)); break;
        case 9: Unitcellsa = Getdnum(Dlogref, 9); break;
        case 10: Unitcellsb = Getdnum(Dlogref, 10); break;
        case 18:
          saveFile = !saveFile;
          Setdialogcontrol(18, saveFile ? 1 : 0);
          break;
        case 21: Dohelpbutton(); break;
        default: break;
      }
      // A true angle of 0 or 180 degrees, or no length, has no lattice: OK waits for one.
      if (Newavector > 0 && Newbvector > 0 && Unitcellsa > 0 && Unitcellsb > 0 && std::sin(Newtheta * kPi / 180) != 0)
        Enabledialogcontrol(1);
      else
        Disabledialogcontrol(1);
    } while (Itemhit != 1 && Itemhit != 2);
    Dismissdialog();
    if (Itemhit == 2) return;
  }
  // Both sines are divisors below, and a macro has not been through the dialog's own check.
  const double st = std::sin(Newtheta * kPi / 180), sm = std::sin(thetaM * kPi / 180);
  if (st == 0 || sm == 0) {
    Putmessage("The two vectors of the lattice must not lie on one line.");
    return;
  }
  // The caller's Macro is kept, as the flag is true during the correction and the test for saving
  // the file needs the earlier value.
  const bool smacro = Macro;
  Macro = true;
  setScale({1, 1, 0, 0, false, false});
  // The true lengths in pixels: cells spanned, times length of one cell, times pixels per unit.
  const double At = Unitcellsa * double(Newavector) * Pixpera, Bt = Unitcellsb * double(Newbvector) * Pixpera;
  const double xs = At / La, ys = (Bt * st / Lb) / sm;
  // Once a lies along x, xs gives it its true length, ys gives b its true height, and the shear
  // moves b's end sideways to its true place. With La = Lb = At = Bt = 100, 90 degrees measured
  // and 60 true: xs = 1, ys = 0.866, skew = (0 - 50) / 86.6 = -0.577, so 86.6 rows up the image
  // moves 50 pixels right.
  const double skew = (Lb * std::cos(thetaM * kPi / 180) * xs - Bt * std::cos(Newtheta * kPi / 180)) / (Bt * st);
  const bool ok = correct(single(aa), xs, ys, skew, true, w0, h0);
  if (ok) {
    Calibinfo[0] = single(aa);
    Calibinfo[1] = single(xs);
    Calibinfo[2] = single(ys);
    Calibinfo[3] = single(skew);
    // Info is looked up afresh, since the correction may have put the result in another window.
    if (Calibrec* r = recordOf(Info)) {
      for (int k = 0; k < 4; ++k) r->Values[k] = Calibinfo[k];
      r->Calibrated = true;
    }
    if (!smacro && saveFile) Savexycalibfile();
  }
  Macro = smacro;
  // These are fixed settings, not the ones in force before the command.
  setScale({1, 1, 0, 1, true, true});
  logValues("Recalibrate XY");
}

void Applyxycalib() {
  if (Isnotimage()) return;
  Calibrec* r = recordOf(Info);
  if (!r || !r->Calibrated) {
    Putmessage("XY calibration cannot be applied to this image as no calibration data can be found.");
    return;
  }
  // The size is taken before the correction enlarges the image, as the crop goes back to it.
  const SInt32 w0 = Info->ImageWidth, h0 = Info->ImageHeight;
  const bool smacro = Macro;
  Macro = true;
  setScale({1, 1, 0, 0, false, false});
  // Copied to Calibinfo because the log, and a later Savexycalibfile, read the values from there.
  for (int k = 0; k < 4; ++k) Calibinfo[k] = r->Values[k];
  correct(Calibinfo[0], Calibinfo[1], Calibinfo[2], Calibinfo[3], false, w0, h0);
  Macro = smacro;
  setScale({1, 1, 0, 1, true, true});
  logValues("Apply XY Calib");
}

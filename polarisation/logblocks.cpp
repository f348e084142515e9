/*
 * Writes a run's settings and two kinds of character plot to the module log. All output goes
 * through line to Kestralog, so nothing is written while no log is open. The settings blocks read
 * global state directly, and Showprepstackparamsinlog also updates RotationIncr on the way. Both
 * plots are laid out 43 columns wide, 42 for the bar and one for the bullet, with the bar itself
 * capped at 64.
 */
#include "polarisation/logblocks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/numbers.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "plots/histogram.h"
#include "polarisation/kestralog.h"
#include "state/settings.h"

namespace {

// One byte per character, so string lengths equal columns in the plots; a multi-byte encoding here
// would break the alignment.
const std::string kLongRule(43, '\xD1');
const char kBullet = '\xA5';

void line(SInt16 kind, const std::string& s) { Kestralog(kind, Str255(s)); }

}  // namespace

// The width is a minimum: 5 in width 2 gives " 5", while 123 in width 2 stays "123" and pushes the
// rest of its line to the right.
Str255 Rightnum(SInt32 v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*d", width, int(v));
  return Str255(buf);
}

Str255 Rightreal(double v, int width, int decimals) { return Str255(Fixedtext(v, width, decimals)); }

void Showprepstackparamsinlog() {
  line(kLogPlain, "Raw stack image order");
  line(kLogPlain, "");
  for (const SInt16 code : Kestrainputseq) {
    switch (code) {
      case 1: line(kLogIndent, "Circular Pol  ( 1)"); break;
      case 2: line(kLogIndent, "No Polariser  ( 1)"); break;
      case 3: line(kLogIndent, "Flat Field    ( 1)"); break;
      case 4: line(kLogIndent, "Rotation Img  (" + Rightnum(Numrotimages, 2).str() + ")"); break;
      // The count shown is the number of tilts times the images taken at each.
      case 5: line(kLogIndent, "Tilt Images   (" + Rightnum(NumTiltImages * NumEachTilt, 2).str() + ")"); break;
      default: break;
    }
  }
  line(kLogPlain, "");
  line(kLogPlain, "Raw stack parameters");
  line(kLogPlain, "");
  // Stored in the shared setting as well as printed, so calling this block changes state.
  RotationIncr = Rotationincrement(Numrotimages);
  line(kLogIndent, "Rotation Increm  = " + Rightnum(RotationIncr, 2).str() + "\xA1");
  std::string dirs = "Tilt Image Direc = ";
  if (NorthUp) dirs += "North ";
  if (EastUp) dirs += "East ";
  if (SouthUp) dirs += "South";
  if (WestUp) dirs += "West ";
  line(kLogIndent, dirs);
  if (KestraCamCalib.use) line(kLogIndent, "Camera Calib LUT = '" + KestraCamCalib.file.name.str() + "'");
  else line(kLogIndent, "Camera Calib LUT =  -");
  line(kLogIndent, "Image Scale p/\xB5m = " + Rightreal(KestraImageScale, 1, 2).str());
  line(kLogIndent, "");
}

void Showdlogparamsinlog() {
  if (OpticalActivity == 0) line(kLogIndent, "Optical Activity = + Quartz");
  else if (OpticalActivity == 1) line(kLogIndent, "Optical Activity = - Calcite");
  // Kestralog adds its own return, so a text that ends in "\r" leaves an empty line and sets off
  // the next group.
  if (KestraHistoAuto) line(kLogIndent, "Histogram Levels = Auto " + std::to_string(KestraHistoAutoLevel) + "%\r");
  else line(kLogIndent, "Histogram Levels = Manual\r");
  if (TiltInterp == 0) line(kLogIndent, "Tilt Interpretation = Soft");
  else if (TiltInterp == 1) line(kLogIndent, "Tilt Interpretation = Hard");
  line(kLogIndent, std::string("Smooth Tilt Images  = ") + (SmoothImagesForTilt ? "True" : "False"));
  line(kLogIndent, std::string("Set Mean of Tilt    = ") + (SetMeanOfTilt ? "True" : "False"));
  if (ProcessTindex == 0) line(kLogIndent, "Process Tilt Index  = Raw\r");
  else if (ProcessTindex == 1) line(kLogIndent, "Process Tilt Index  = Median Filter\r");
  else if (ProcessTindex == 2) line(kLogIndent, "Process Tilt Index  = Strong Filter\r");
  if (KestraSinSqr.use) line(kLogIndent, "Sin-Squared  LUT = '" + KestraSinSqr.file.name.str() + "'");
  else line(kLogIndent, "Sin-Squared  LUT =  -");
  // A colour file in use takes precedence; KestraUseCLUT is looked at only without one.
  if (KestraColour.use) line(kLogIndent, "AzInc Colour LUT = '" + KestraColour.file.name.str() + "'");
  else if (KestraUseCLUT == 0) line(kLogIndent, "AzInc Colour LUT = Standard CLUT\r");
  else if (KestraUseCLUT == 1) line(kLogIndent, "AzInc Colour LUT = Spectrum CLUT\r");
  else line(kLogIndent, "AzInc Colour LUT =  -\r");
  if (KestraComment.view() != "No Comment") line(kLogPlain, std::string(KestraComment.view().substr(0, 64)) + "\r");
}

void Showhistograminlog(SInt16 first, SInt16 last, SInt16 step) {
  // A step of 0 would make the remainders in the row loop divide by zero.
  if (step < 1) step = 1;
  // Both ends are held to 0..255 because they index Histogram. If first is above last, the loops
  // do not run and only the frame is written.
  first = std::clamp<SInt16>(first, 0, 255);
  last = std::clamp<SInt16>(last, 0, 255);
  SInt32 m = 0;
  for (SInt16 i = first; i <= last; ++i) m = std::max(m, Histogram[i]);
  // Whole counts per column: a peak of 100 gives 2.38, so 2. A peak below 21 rounds to 0, which
  // the bar length below has to guard against.
  const SInt32 scale = Roundaway(double(m) / 42.0);
  line(kLogIndent, "");
  line(kLogIndent, "     " + kLongRule);
  // Without a usable image the calibration is the identity, and a level stands for itself.
  const PicInfo* p = (Info && Info != NoInfo) ? Info : nullptr;
  const double c0 = p ? p->Coefficients[0] : 0.0, c1 = p ? p->Coefficients[1] : 1.0;
  for (SInt16 i = first; i <= last; ++i) {
    const SInt32 v = Roundaway(c0 + c1 * i);
    // The ends of the range have only one neighbour: the missing one counts as the level itself.
    const SInt32 below = i > 0 ? Histogram[i - 1] : Histogram[i];
    const SInt32 above = i < 255 ? Histogram[i + 1] : Histogram[i];
    // A bar shows the mean of three neighbouring levels, but 0, 90 and 180 count their own level
    // three times and stay unsmoothed. With counts 0, 60, 0 the mean is 20, while at 90 it is 60.
    const double s = (v == 0 || v == 90 || v == 180) ? 3.0 * Histogram[i] : double(below) + Histogram[i] + above;
    const SInt32 n = scale > 0 ? std::min<SInt32>(64, Roundaway(s / 3.0 / scale)) : 0;
    const std::string bar(size_t(std::max<SInt32>(0, n)), '-');
    const std::string gap(size_t(std::max<SInt32>(0, 42 - n)), ' ');
    const SInt32 a = std::abs(v);
    // Rows are chosen by the calibrated value, not the level. With step 5, multiples of 10 get a
    // label, other multiples of 5 a bare row, and the rest are left out.
    if (a % (2 * step) == 0) line(kLogIndent, Rightnum(v, 3).str() + "\xA1|" + bar + kBullet + gap + "|");
    else if (a % step == 0) line(kLogIndent, "    |" + bar + kBullet + gap + "|");
  }
  line(kLogIndent, "     " + kLongRule + "\r");
}

// The record is taken by value because entry 256 is overwritten below; the caller's table keeps
// its own.
void Showlutinlog(Lutfilerec r) {
  SInt32 m = 0;
  for (int k = 0; k < 256; ++k) m = std::max<SInt32>(m, r.values[k]);
  // Adding one keeps the scale above zero for a table of zeros; the footer takes it off again to
  // print the true maximum.
  m += 1;
  const double scale = double(m) / 42.0;
  // The rows read every 16th entry, and the last, 16 * 16 = 256, lies past the table proper, so it
  // repeats entry 255.
  r.values[256] = r.values[255];
  line(kLogIndent, "     " + kLongRule);
  for (int j = 0; j <= 16; ++j) {
    const SInt32 e = r.values[16 * j];
    const SInt32 n = std::clamp<SInt32>(Roundaway(double(e) / scale), 0, 64);
    const std::string left(size_t(n), ' ');
    const std::string right(size_t(std::max<SInt32>(0, 42 - n)), ' ');
    const std::string plot = "|" + left + kBullet + right + "|";
    if (j == 16) line(kLogIndent, " 255" + plot);
    else if (j % 2 == 0) line(kLogIndent, Rightnum(16 * j, 4).str() + plot);
    else line(kLogIndent, "    " + plot);
  }
  line(kLogIndent, "     " + kLongRule);
  line(kLogIndent, "     0" + std::string(39, ' ') + Rightnum(m - 1, 3).str() + "\r");
}

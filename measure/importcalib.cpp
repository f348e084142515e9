#include "fileio/import/importcalib.h"

#include <cmath>
#include <cstdio>

#include "fileio/identify/formattable.h"
#include "state/activity.h"
#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numberfields.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/titles.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "measure/readouts.h"
#include "measure/units.h"
#include "state/settings.h"
#include "text/afterload.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt16 kSetZScaleDialog = 2900;
enum : SInt16 { kZBlack = 9, kZWhite = 10, kZUnit = 11, kZBlackToZero = 12, kZWhiteToZero = 13, kZHelp = 15 };
constexpr const char* kSameLevels = "Black and White must be different levels.";

void spatialPart(PicInfo* p) {
  // Sizes come from files: one that is no finite positive number is none.
  const single px = std::isfinite(p->ScanStepX) ? p->ScanStepX : 0.0f;
  const single py = std::isfinite(p->ScanStepY) && p->ScanStepY > 0 ? p->ScanStepY : px;
  if (px > 0) {
    p->SpatiallyCalibrated = true;
    p->XScale = 1.0 / px;
    p->PixelAspectRatio = double(py) / px;
    p->YScale = p->XScale / p->PixelAspectRatio;
    Pixpera = single(1.0 / px);
  } else {
    p->SpatiallyCalibrated = false;
    p->XScale = p->PixelAspectRatio = p->YScale = 1.0;
    Pixpera = 1.0f;
  }
}

void clearScale(PicInfo* p) {
  p->XYUnit = p->ZUnit = "";
  p->XScale = p->YScale = p->PixelAspectRatio = 1.0;
  p->ScanStepX = p->ScanStepY = 1.0f;
  Pixpera = 1.0f;
  p->SpatiallyCalibrated = false;
  p->ScaleToFitWindow = false;
}

// Formats whose files give an absolute level: their Z offset is added.
bool addsZoffset(SInt32 f) {
  switch (Formatdescriptorfor(f).zOffset) {
    case Zoffset::kAdded: return true;
    case Zoffset::kAddedUnlessZeroScala: return !SetZeroOmSCALA;
    case Zoffset::kAddedUnlessZeroJpk: return !SetZeroJPK;
    case Zoffset::kAddedUnlessZeroNanonis: return !SetZeroNanonis;
    case Zoffset::kNotAdded: break;
  }
  return false;
}

Str255 realText(double v, SInt16 decimals) { return Str255(Fixedtext(v, 0, int(decimals))); }

// The file whose Z scale was last said to be no number: its further
// channels say it no more (Newreaderfile starts afresh).
bool gZscaleSaid = false;
FSSpec gZscaleSaidOf;

void cautionNoZscale(const PicInfo* p) {
  const bool same = gZscaleSaidOf.vRefNum == FileSpec.vRefNum && gZscaleSaidOf.parID == FileSpec.parID &&
                    gZscaleSaidOf.name.view() == FileSpec.name.view();
  if (gZscaleSaid && same) return;
  gZscaleSaid = true;
  gZscaleSaidOf = FileSpec;
  const Str255 file = Natostr(FileSpec.name);
  Str255 t = "The Z scale ";
  if (p->Title.view() != file.view()) t += Str255("of \"") + Str255(p->Title) + Str255("\" ");
  t += Str255("in the header of file \"") + file +
       Str255("\" is too large or no number: the file may be damaged. The image is not calibrated in Z.");
  Putcaution(t);
}

}  // namespace

void Newzscalecautions() { gZscaleSaid = false; }

void Doxycalib() {
  PicInfo* p = Info;
  spatialPart(p);
  p->DensityFunction = 10;
  p->ScaleToFitWindow = false;
  Generatevalues();
  Updatetitlebar();
  Doaftereachimageloaded();
}

void Doxyzcalib() {
  PicInfo* p = Info;
  // A damaged header's scale (one that overflows, or no number) gives no
  // heights: the image opens calibrated in XY only, and says so.
  if (!std::isfinite(p->ZScaleFactor)) {
    cautionNoZscale(p);
    p->ZScaleFactor = 0.0f;
    p->ZUnit = Str15();
    p->ZOffsetValue = p->RawMax - p->RawMin;
    if (p->OrvFormat == kFormatWatech) Invertlut();
    return Doxycalib();
  }
  spatialPart(p);
  p->NCoefficients = 2;
  p->ScaleToFitWindow = false;
  p->DensityFunction = 0;
  const SInt32 range = p->RawMax - p->RawMin;
  p->ZOffsetValue = range;
  const double k = p->ZScaleFactor;
  double b = (double(range) / -253.0) * k;
  double a = double(range) * k * (254.0 / 253.0);
  // Constant data are shown as the middle grey: the line keeps its unit
  // (one raw unit a grey level) and gives that grey the data's level, so
  // the channel stays calibrated instead of losing its value.
  if (range == 0) {
    b = -k;
    a = 128.0 * k;
    // Counted from the lowest sample, constant data would all read 0: they
    // keep their level whether or not the format's zero is set on opening.
    if (!addsZoffset(p->OrvFormat) && Formatdescriptorfor(p->OrvFormat).zOffset != Zoffset::kNotAdded)
      a += p->ZOffset;
  }
  if (addsZoffset(p->OrvFormat)) a += p->ZOffset;
  if (Clicklutvalue != 0) a += Clicklutvalue * b;
  Clicklutvalue = 0;
  p->Coefficients[0] = a;
  p->Coefficients[1] = b;
  for (int i = 2; i < 6; ++i) p->Coefficients[i] = 0;
  p->ZeroClip = false;
  Updatetitlebar();
  Generatevalues();
  if (p->OrvFormat == kFormatWatech) Invertlut();
  Doaftereachimageloaded();
}

void Donocalib() {
  PicInfo* p = Info;
  clearScale(p);
  p->ZOffsetValue = p->RawMax - p->RawMin;
  p->ZScaleFactor = 0.0f;
  if (p->OrvFormat == kFormatWatech) Invertlut();
  p->DensityFunction = 10;
  Generatevalues();
  Doaftereachimageloaded();
}

void Dozonlycalib() {
  PicInfo* p = Info;
  clearScale(p);
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[0] = 0;
  p->Coefficients[1] = 1;
  for (int i = 2; i < 6; ++i) p->Coefficients[i] = 0;
  p->ZOffsetValue = 253;
  p->ZScaleFactor = 1.0f;
  p->ZeroClip = false;
  Updatetitlebar();
  Generatevalues();
  Doaftereachimageloaded();
}

void Setzscale() {
  PicInfo* p = Info;
  if (!Macro && !OptionKeyWasDown) {
    if (p->DensityFunction == 10) {
      Setblack = 1;
      Setwhite = 254;
      Setunits = "";
    } else {
      Setblack = single(p->Coefficients[0] + 254 * p->Coefficients[1]);
      Setwhite = single(p->Coefficients[0] + p->Coefficients[1]);
      Setunits = p->ZUnit;
    }
    auto decimals = [] { return Setprecision(std::fabs(double(Setwhite) - Setblack) / 100); };
    Displaydialog(kSetZScaleDialog);
    if (!Dlogref) return;
    auto showValues = [&] {
      Setdialogreal(kZBlack, Setblack, 1, decimals());
      Setdialogreal(kZWhite, Setwhite, 1, decimals());
    };
    showValues();
    // Levels within what a height in any unit holds, so that their
    // difference stays a number.
    constexpr double kMostlevel = 1e9;
    Namednumberfield(Dlogref, kZBlack, "the value of black", -kMostlevel, kMostlevel);
    Namednumberfield(Dlogref, kZWhite, "the value of white", -kMostlevel, kMostlevel);
    Numberfieldsdiffer(Dlogref, kZBlack, kZWhite, kSameLevels);
    Setdialogtext(kZUnit, Setunits);
    single black = Setblack, white = Setwhite;
    // A level is taken once its field holds a number in range.
    const auto typedLevel = [](SInt16 item, single& level) {
      double t = 0;
      if (Readtypednumber(Getdstring(Dlogref, item), t) && std::fabs(t) <= kMostlevel) level = single(t);
    };
    Str255 units = Setunits;
    do {
      ModalDialog(Filterproc, &Itemhit);
      switch (Itemhit) {
        case kZBlack: typedLevel(kZBlack, black); break;
        case kZWhite: typedLevel(kZWhite, white); break;
        case kZUnit: units = Str255(Getdstring(Dlogref, kZUnit).view().substr(0, 31)); break;
        case kZBlackToZero:
          white -= black;
          black = 0;
          Setblack = black, Setwhite = white;
          showValues();
          break;
        case kZWhiteToZero:
          black -= white;
          white = 0;
          Setblack = black, Setwhite = white;
          showValues();
          break;
        case kZHelp: Dohelpbutton(); break;
        default: break;
      }
    } while (Itemhit != 1 && Itemhit != 2);
    Dismissdialog();
    if (Itemhit == 2) return;
    Setblack = black;
    Setwhite = white;
    Setunits = units;
  }
  // One level for both ends would flatten every height to it.
  if (Setblack == Setwhite) {
    Puterror(kSameLevels);
    return;
  }
  const double b = (double(Setblack) - Setwhite) / 253.0;
  p->Coefficients[1] = b;
  p->Coefficients[0] = Setwhite - b;
  for (int i = 2; i < 6; ++i) p->Coefficients[i] = 0;
  // Left to us: an image of no raw range keeps its Z scale.
  if (p->ZOffsetValue != 0) p->ZScaleFactor = single((double(Setwhite) - Setblack) / p->ZOffsetValue);
  p->ZUnit = Str15(Setunits.view().substr(0, 15));
  p->NCoefficients = 2;
  p->DensityFunction = 0;
  Generatevalues();
  Updatetitlebar();
  const SInt16 d = Setprecision(std::fabs(double(Setwhite) - Setblack) / 100);
  Sessionlog("Set Z Scale");
  Sessionlog(Str255("+Black = ") + realText(Setblack, d) + Str255(" ") + p->ZUnit);
  Sessionlog(Str255("+White = ") + realText(Setwhite, d) + Str255(" ") + p->ZUnit);
}

void Removezcalib() {
  for (int i = 0; i < 256; ++i) Cvalue[i] = i;
  Info->DensityFunction = 10;
  NoInfo->DensityFunction = 10;
  Info->ZUnit = "";
  InvertPixelValues = false;
  Drawlabels("", "", "");
  Updatetitlebar();
}

void Calctiltfromclicks(double& xtilt, double& ytilt) {
  const double x1 = Click[1].h, y1 = Click[1].v, z1 = Click[1].value;
  const double x2 = Click[2].h, y2 = Click[2].v, z2 = Click[2].value;
  const double x3 = Click[3].h, y3 = Click[3].v, z3 = Click[3].value;
  const double d = x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2);
  if (d == 0) {
    xtilt = ytilt = 0;
    return;
  }
  xtilt = (z1 * (y2 - y3) + z2 * (y3 - y1) + z3 * (y1 - y2)) / d;
  ytilt = (z1 * (x3 - x2) + z2 * (x1 - x3) + z3 * (x2 - x1)) / d;
}

void Surfnormfromclicks(single& x, single& y, single& z) {
  const double s = Info->XScale != 0 ? Info->XScale : 1.0;
  const double h = std::fabs(Click[1].heightFactor);
  double P[4][3];
  for (int i = 1; i <= 3; ++i) {
    P[i][0] = Click[i].h / s;
    P[i][1] = Click[i].v / s;
    P[i][2] = Click[i].value * h;
  }
  const double a[3] = {P[2][0] - P[1][0], P[2][1] - P[1][1], P[2][2] - P[1][2]};
  const double b[3] = {P[3][0] - P[2][0], P[3][1] - P[2][1], P[3][2] - P[2][2]};
  double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len > 0)
    for (double& c : n) c /= len;
  if (n[2] <= 0)
    for (double& c : n) c = -c;
  x = single(n[0]);
  y = single(n[1]);
  z = single(n[2]);
}

/*
 * Keeps the spatial scale of an image (pixels per unit) and its value calibration in step with
 * their unit names. Conversions go through one table of units per centimetre, and a change of unit
 * rescales the stored numbers so that the physical sizes stay the same. Setscale edits the scale
 * in a dialog, while Checkunits tidies the names, applies the preferred units and then picks a
 * unit that gives readable numbers. The functions work on the image in the global Info, so a
 * caller that wants another image must switch Info first and put it back.
 */
#include "measure/units.h"
#include "text/logcontext.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numberfields.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/titles.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "state/init.h"

namespace {

// One accepted unit name. Several names may share a code, and the name read may differ from the
// one written: "m" and "meter" both have code 4 and both write "meter".
struct Unit {
  SInt32 code;
  const char* accepts;
  const char* writes;
  // How many of the unit make a centimetre, so mm has 10. Pixel has 0, which callers test for
  // because no conversion exists.
  double perCm;
};
// Mac Roman: 0x81 is Å, 0xB5 µ.
constexpr Unit kUnits[] = {
    {12, "pm", "pm", 1e10},     {11, "\x81", "\x81", 1e8},   {0, "nm", "nm", 1e7},
    {1, "\xB5m", "\xB5m", 1e4}, {2, "mm", "mm", 10},         {3, "cm", "cm", 1},
    {4, "m", "meter", 0.01},    {4, "meter", "meter", 0.01}, {5, "km", "km", 0.00001},
    {6, "inch", "inch", 0.3937}, {7, "ft", "ft", 0.0328083},  {8, "mile", "mile", 0.000006213},
    {9, "pixel", "pixel", 0},
};

// The match is exact and case-sensitive, so "MM" is not found. The pointer leads into the constant
// table and stays valid.
const Unit* findUnit(const Str255& u) {
  for (const Unit& k : kUnits)
    if (u.view() == k.accepts) return &k;
  return nullptr;
}

// The dialog's unit code survives between invocations.
SInt32 dialogUnit = kUnitPixel;

// A scale of 0 becomes 1 before the divisions. With 200 pixels at 10 per mm the width is 20 mm and
// the step 0.1 mm.
void updateSizes(PicInfo* p) {
  if (p->XScale == 0) p->XScale = 1;
  if (p->YScale == 0) p->YScale = 1;
  p->ScanSizeX = single(p->ImageWidth / p->XScale);
  p->ScanSizeY = single(p->ImageHeight / p->YScale);
  p->ScanStepX = single(1.0 / p->XScale);
  p->ScanStepY = single(1.0 / p->YScale);
}

// Pixels per unit as item 7 shows it.
void showPixelsPerUnit(DialogPtr d, double v) {
  const bool whole = v == std::floor(v) || v >= 10000;
  if (whole || v >= 0.01) {
    Setdreal(d, kScalePixelsPerUnit, v, whole ? 0 : 3);
    return;
  }
  // A small scale keeps four figures: one shown as 0 would be refused at OK.
  const int decimals = std::clamp(3 - int(std::floor(std::log10(std::max(v, 1e-300)))), 6, 320);
  // For 0.00123 the floor of the logarithm is -3, which gives 6 decimals and the text 0.001230;
  // for 0.0000123 it is -5, which gives 8.
  Setdstring(d, kScalePixelsPerUnit, Str255(Fixedtext(v, 1, decimals)));
}

}  // namespace

SInt32 Unitcode(const Str255& unit) {
  const Unit* u = findUnit(unit);
  return u ? u->code : kUnitOther;
}

// An unknown name gets 1, the same factor as cm, so callers that must tell the two apart need
// Unitcode or findUnit.
double Unitfactor(const Str255& unit) {
  const Unit* u = findUnit(unit);
  return u ? u->perCm : 1.0;
}

// Not a pure query: when the unit is pixel it also clears the calibrated flag of Info.
void Getunitskind(SInt32& code, double& factor) {
  PicInfo* p = Info;
  const Unit* u = findUnit(p->XYUnit);
  code = u ? u->code : kUnitOther;
  factor = u ? u->perCm : 1.0;
  if (code == kUnitPixel) p->SpatiallyCalibrated = false;
}

// The first row with the code decides the name written; a code without a row leaves the unit as it
// was.
void Getxunits(SInt32 code) {
  for (const Unit& k : kUnits)
    if (k.code == code) {
      Info->XYUnit = k.writes;
      return;
    }
}

// These are labels for display, not names that findUnit accepts: code 6 gives "in", whereas the
// table knows only "inch".
const char* Unitabbreviation(SInt32 code) {
  switch (code) {
    case 0: return "nm";
    case 1: return "\xB5m";
    case 2: return "mm";
    case 3: return "cm";
    case 4: return "m";
    case 5: return "km";
    case 6: return "in";
    case 7: return "ft";
    case 8: return "mi";
    case 9: return "";
    case 11: return "\x81";
    default: return "?";
  }
}

void Removexyscale() {
  PicInfo* p = Info;
  p->SpatiallyCalibrated = false;
  dialogUnit = kUnitPixel;
  p->XYUnit = "";
  p->XScale = p->YScale = p->PixelAspectRatio = 1;
  p->ScanStepX = p->ScanStepY = 1;
  Pixpera = 1;
  p->ScanSizeX = single(p->ImageWidth);
  p->ScanSizeY = single(p->ImageHeight);
  Updatetitlebar();
}

// The dialog loop writes straight into the image record, so that the fields can follow each other
// while the user types. Cancel therefore has to put back the values kept before the dialog opened.
void Setscale() {
  if (OptionKeyWasDown) {
    OptionKeyWasDown = false;
    Removexyscale();
    return;
  }
  PicInfo* p = Info;
  if (p == NoInfo) return;
  // With no selection showing, a straight line held in NoInfo is brought back first, so that its
  // length can serve as the measured distance.
  if (!p->RoiShowing && Currenttool == 9 && NoInfo->RoiType == kRoiStraightLine) Restoreroi();
  double measured = 0, known = 0;
  if (p->RoiShowing && p->RoiType == kRoiStraightLine) {
    double cal;
    Getlengthorperimeter(measured, cal);
  } else if (DoingBMA || DoingBMC) {
    // The bacterial analyses calibrate from a known image width.
    measured = p->ImageWidth;
  }
  if (!p->SpatiallyCalibrated) p->XYUnit = "pixel";
  double factor;
  Getunitskind(dialogUnit, factor);
  // These are kept after Getunitskind has set dialogUnit, so the kept name and code belong
  // together.
  const Str11 keptUnit = p->XYUnit;
  const SInt32 keptCode = dialogUnit;
  const double keptScale = p->XScale, keptAspect = p->PixelAspectRatio;

  Displaydialog(kSetScaleDialog);
  DialogPtr d = Dlogref;
  if (!d) return;
  Setdreal(d, kScaleMeasured, measured, 2);
  Setdreal(d, kScaleKnown, known, 2);
  Setdreal(d, kScaleAspect, p->PixelAspectRatio, 4);
  // Popup items count from 1 and unit codes from 0, so mm, code 2, is item 3.
  Setpopupmenuitem(d, kScaleUnitPopup, SInt16(dialogUnit + 1));
  if (dialogUnit == kUnitPixel) Setdreal(d, kScalePixelsPerUnit, 1, 0);
  else Setdreal(d, kScalePixelsPerUnit, p->XScale, p->XScale == std::floor(p->XScale) ? 0 : 5);
  Setdstring(d, kScaleUnitText, p->XYUnit);
  // A distance is not negative, a scale and an aspect ratio lie in a range
  // whose numbers the image's sizes can be written with; OK refuses any other
  // entry, and while one is being typed the scale keeps the last number that
  // was one in its range (so that a scale out of range is not copied into
  // the distances, where its message would name the wrong field).
  constexpr double kMostdistance = 1e9, kLeastscale = 1e-9, kMostscale = 1e9;
  Namednumberfield(d, kScaleAspect, "the aspect ratio", 0.0001, 10000);
  Namednumberfield(d, kScalePixelsPerUnit, "the pixels per unit", kLeastscale, kMostscale);
  // Unreadable or out-of-range text returns false and leaves v alone.
  const auto typed = [d](SInt16 item, double lo, double hi, double& v) {
    double t = 0;
    if (!Readtypednumber(Getdstring(d, item), t) || t < lo || t > hi) return false;
    v = t;
    return true;
  };
  // Two distances make a scale in its range: a distance other than 0 is
  // bounded by the other one as last taken, so that the entry that would
  // make the scale out of range is the one refused, by its own name.
  const auto distancerange = [d](SInt16 item, double other, double& lo, double& hi) {
    // With 50 pixels measured, a known distance other than 0 may run from 5e-8, which makes the
    // scale 1e9, up to the general limit of 1e9.
    lo = 0, hi = kMostdistance;
    double t = 0;
    if (other <= 0 || (Readtypednumber(Getdstring(d, item), t) && t == 0)) return;
    // The least scale is one over the most: the ends are rounded once.
    lo = other / kMostscale, hi = std::min(hi, other * kMostscale);
  };
  const auto guarddistances = [&] {
    double lo, hi;
    distancerange(kScaleMeasured, known, lo, hi);
    Namednumberfield(d, kScaleMeasured, "the measured distance", lo, hi);
    distancerange(kScaleKnown, measured, lo, hi);
    Namednumberfield(d, kScaleKnown, "the known distance", lo, hi);
  };
  const auto typeddistance = [&](SInt16 item, double& v) {
    double lo, hi;
    distancerange(item, item == kScaleKnown ? measured : known, lo, hi);
    return typed(item, lo, hi, v);
  };
  SelectDialogItemText(d, kScaleKnown, 0, 32767);
  do {
    // The limits of each distance depend on the other one, so they are set again before every
    // event.
    guarddistances();
    ModalDialog(Filterproc, &Itemhit);
    const SInt16 item = Itemhit;
    bool entered = true;
    if (item == kScaleMeasured) entered = typeddistance(item, measured);
    if (item == kScaleKnown) entered = typeddistance(item, known);
    // A typed scale is turned into a pair of distances: 10 becomes 10 pixels measured for 1 unit
    // known, and the common division below then sets XScale to 10.
    if (item == kScalePixelsPerUnit && (entered = typed(item, kLeastscale, kMostscale, measured))) {
      known = 1;
      Setdreal(d, kScaleMeasured, measured, 2);
      Setdreal(d, kScaleKnown, known, 2);
    }
    if (item == kScaleAspect) {
      double a = 0;
      if (typed(item, 0.0001, 10000, a)) p->PixelAspectRatio = a;
    }
    if (item == kScaleUnitPopup) {
      const SInt32 before = dialogUnit;
      double oldFactor;
      SInt32 ignored;
      // The old factor must be read before the popup's choice replaces the unit name.
      Getunitskind(ignored, oldFactor);
      dialogUnit = Getpopupmenuitem(d, kScaleUnitPopup) - 1;
      if (dialogUnit == kUnitOther) {
        if (before != kUnitOther) p->XYUnit = "unit";
      } else {
        Getxunits(dialogUnit);
      }
      Setdstring(d, kScaleUnitText, p->XYUnit);
      const double newFactor = Unitfactor(p->XYUnit);
      const double scaleBefore = p->XScale;
      // Pixels per unit grow with the size of the unit: 10 per mm becomes 10 * 10 / 1 = 100 per
      // cm. A factor of 0 on either side means pixels, and the number is left alone.
      if (oldFactor != 0 && newFactor != 0 && oldFactor != newFactor) p->XScale = p->XScale * oldFactor / newFactor;
      if (dialogUnit == kUnitPixel) {
        known = 0;
      } else if (p->SpatiallyCalibrated && p->XScale != 0) {
        // The known distance follows the converted scale: 50 pixels at 100 per cm show as 0.5. A
        // result outside 0.00001 to 100000 puts the former scale number back.
        known = measured / p->XScale;
        if (known < 0.00001 || known > 100000) {
          p->XScale = scaleBefore;
          known = measured / p->XScale;
        }
      }
      Setdreal(d, kScaleKnown, known, 2);
    }
    // A refused entry does not reach the scale, and a distance of 0 leaves it unchanged, which
    // also avoids a division by zero.
    if (entered && (item == kScaleMeasured || item == kScaleKnown || item == kScalePixelsPerUnit)) {
      if (dialogUnit == kUnitPixel) {
        Puterror("Please select a measurent unit (not pixels) before setting or changing the scale.");
      } else if (measured > 0 && known > 0) {
        p->XScale = measured / known;
      }
    }
    // The pixels-per-unit field is not rewritten while the user types in it, as that would replace
    // a half-finished number.
    if (item != kScalePixelsPerUnit && item != 1 && item != 2)
      showPixelsPerUnit(d, dialogUnit == kUnitPixel ? 1.0 : p->XScale);
    // A typed name only selects the matching code and popup item. Unlike a choice from the popup,
    // it does not convert XScale.
    if (item == kScaleUnitText) {
      p->XYUnit = Getdstring(d, kScaleUnitText);
      double f;
      Getunitskind(dialogUnit, f);
      Setpopupmenuitem(d, kScaleUnitPopup, SInt16(dialogUnit + 1));
    }
  } while (Itemhit != 1 && Itemhit != 2);
  const bool ok = Itemhit == 1;
  Dismissdialog();
  if (ok) {
    p->Changes = true;
  } else {
    p->XYUnit = keptUnit;
    dialogUnit = keptCode;
    p->XScale = keptScale;
    p->PixelAspectRatio = keptAspect;
  }
  // After OK and Cancel alike the flag is worked out again from the resulting scale and unit,
  // since the loop may have cleared it.
  p->SpatiallyCalibrated = p->XScale != 0 && p->XYUnit.view() != "pixel";
  if (!p->SpatiallyCalibrated) {
    dialogUnit = kUnitPixel;
    p->PixelAspectRatio = 1;
  } else {
    // The aspect ratio is XScale over YScale: 10 pixels per unit across with a ratio of 2 gives 5
    // down.
    p->YScale = p->XScale / p->PixelAspectRatio;
  }
  Updatetitlebar();
  if (ok) {
    // An uncalibrated image gets scales of 1, so the sizes below come out as pixel counts and
    // XScale is not 0 when it divides.
    if (!p->SpatiallyCalibrated) p->XScale = p->YScale = 1;
    p->ScanSizeX = single(p->ImageWidth / p->XScale);
    p->ScanSizeY = single(p->ImageHeight / p->YScale);
    p->ScanStepX = single(1.0 / p->XScale);
    p->ScanStepY = single(1.0 / p->YScale);
    Pixpera = single(p->XScale);
  }
}

// Replaces variant spellings by the Mac Roman forms; 0xA1 is the degree sign. It has to run before
// units are looked up, because "~m" matches no row of the table.
void Checkunitchars() {
  PicInfo* p = Info;
  auto mend = [](auto& u) {
    if (u.view() == "~m") u = "\xB5m";
    if (u.view() == "deg" || u.view() == "\xBA") u = "\xA1";
    if (u.view() == "HZ") u = "Hz";
  };
  mend(p->XYUnit);
  mend(p->ZUnit);
}

// Converts the scale, sizes and steps together. From cm to mm r is 10: 100 pixels per cm become 10
// per mm, and a width of 2 becomes 20.
void Changexyunits(const Str255& unit) {
  PicInfo* p = Info;
  if (unit.view() == p->XYUnit.view() || p->XYUnit.empty() || p->XYUnit.view() == "\"") return;
  const Str11 old = p->XYUnit;
  const double oldFactor = Unitfactor(old);
  p->XYUnit = unit;
  const double newFactor = Unitfactor(p->XYUnit);
  const double r = oldFactor != 0 ? newFactor / oldFactor : 0;
  // The negated test also catches NaN, and a pixel unit on either side gives r = 0 and is refused.
  // From pm to mm r is 1e-9 and just passes; from km to nm it is 1e12, so the old name returns.
  if (!(r >= 1e-9 && r <= 1e9)) {
    p->XYUnit = old;
    return;
  }
  p->XScale /= r;
  p->YScale /= r;
  p->ScanSizeX = single(p->ScanSizeX * r);
  p->ScanSizeY = single(p->ScanSizeY * r);
  p->ScanStepX = single(p->ScanStepX * r);
  p->ScanStepY = single(p->ScanStepY * r);
  Changedisplayprecision();
}

// Does nothing unless the present value unit is a known length. The limits on r allow a step such
// as nm to µm (0.001) or Å to µm (0.0001, just inside), but refuse nm to mm (0.000001).
void Changezunits(const Str255& unit) {
  PicInfo* p = Info;
  if (unit.view() == p->ZUnit.view() || p->ZUnit.empty()) return;
  if (!findUnit(p->ZUnit) || findUnit(p->ZUnit)->code == kUnitPixel) return;
  const double oldFactor = Unitfactor(p->ZUnit), newFactor = Unitfactor(unit);
  if (oldFactor == 0) return;
  const double r = newFactor / oldFactor;
  if (!(r >= 0.0001 && r <= 10000)) return;
  // A value is offset plus slope times grey level, so both coefficients take the factor; the value
  // table is rebuilt only after they and the unit have changed.
  p->Coefficients[0] *= r;
  p->Coefficients[1] *= r;
  p->ZScaleFactor = single(p->ZScaleFactor * r);
  p->ZUnit = unit;
  Generatevalues();
  Changedisplayprecision();
}

namespace {
// The prefixes of forces (N) and currents (A), smallest first.
const char* const kForcePrefixes[] = {"f", "p", "n", "\xB5", "m", ""};
// The place of the unit's prefix in kForcePrefixes, or -1 for another unit.
int forceOrCurrentPrefix(std::string_view u) {
  // µ is a single byte in Mac Roman, so two bytes hold any prefix with its unit. "nN" gives 2,
  // while "mV" gives -1.
  if (u.empty() || (u.back() != 'N' && u.back() != 'A') || u.size() > 2) return -1;
  const std::string_view prefix = u.substr(0, u.size() - 1);
  for (int i = 0; i < 6; ++i)
    if (prefix == kForcePrefixes[i]) return i;
  return -1;
}
}  // namespace

// The order matters: names are mended before they are compared, and sizes are computed before they
// choose a unit. Preferred units come next, and the automatic choice runs last, so it can replace
// a preferred unit unless the matching Fix flag is set.
void Checkunits() {
  PicInfo* p = Info;
  Checkunitchars();
  p->ScanPoints = SInt16(p->ImageWidth);
  p->ScanLines = SInt16(p->ImageHeight);
  updateSizes(p);
  if (p->SpatiallyCalibrated) {
    const double w0 = p->ScanSizeX;
    // Lengths in cm or m are first brought to a finer unit: a width of 0.05 cm becomes 500 µm.
    if (p->XYUnit.view() == "cm") {
      if (w0 < 0.0001) Changexyunits("nm");
      else if (w0 < 0.1) Changexyunits("\xB5m");
    } else if (p->XYUnit.view() == "m") {
      if (w0 < 0.001) Changexyunits("\xB5m");
      else if (w0 < 1) Changexyunits("mm");
    }
    switch (PrefUnitsForXY) {
      case 0: Changexyunits("nm"); break;
      case 1: Changexyunits("\xB5m"); break;
      case 11: Changexyunits("\x81"); break;
      case 12: Changexyunits("pm"); break;
      default: break;
    }
    if (!FixUnitForXY) {
      // Size and unit are read again because the steps above may have changed both. An image 2500
      // nm wide then becomes 2.5 µm wide.
      const double w = p->ScanSizeX;
      const std::string_view u = p->XYUnit.view();
      const char* better = nullptr;
      if (u == "pm") better = w > 1e9 ? "mm" : w > 1e6 ? "\xB5m" : w > 1000 ? "nm" : nullptr;
      else if (u == "\x81") better = w > 1e7 ? "mm" : w > 1e4 ? "\xB5m" : w < 10 ? "pm" : nullptr;
      else if (u == "nm") better = w > 1e6 ? "mm" : w > 1000 ? "\xB5m" : w < 1 ? "pm" : nullptr;
      else if (u == "\xB5m") better = w > 1e6 ? "m" : w > 1000 ? "mm" : w < 1 ? "nm" : nullptr;
      else if (u == "mm") better = w > 1000 ? "m" : w < 1 ? "\xB5m" : nullptr;
      else if (u == "m") better = w > 1000 ? "km" : w < 1 ? "mm" : nullptr;
      if (better) Changexyunits(better);
    }
  }
  // A plot image's values are the plot's, kept in its unit (the line-scan
  // ring and the read-out use them); its pixels only draw the plot.
  const bool plotImage = (p->ImageClass >= 11 && p->ImageClass <= 15) || p->ImageClass == 21 || p->ImageClass == 23;
  if (p->DensityFunction != 10 && !plotImage) {
    switch (PrefUnitsForZ) {
      case 0: Changezunits("nm"); break;
      case 1: Changezunits("\xB5m"); break;
      case 11: Changezunits("\x81"); break;
      case 12: Changezunits("pm"); break;
      default: break;
    }
    if (!FixUnitForZ) {
      // The slope is the value of one grey level; its sign does not matter for the choice of unit.
      const double b = std::fabs(p->Coefficients[1]);
      const std::string_view u = p->ZUnit.view();
      if (u == "V") {
        if (b < 0.004) {
          p->Coefficients[0] *= 1000;
          p->Coefficients[1] *= 1000;
          p->ZScaleFactor = single(p->ZScaleFactor * 1000);
          p->ZUnit = "mV";
          Generatevalues();
        }
      } else if (const int k = forceOrCurrentPrefix(u); k >= 0) {
        // Forces and currents as lengths are: a grey level of 0.004 to 4 of
        // the unit, so that small values read as pN or fA, not 0.0000 nN.
        int at = k;
        // The place in the prefix list bounds both loops. A step raised by the first loop ends
        // below 4, so the second cannot undo it.
        double step = b;
        while (step < 0.004 && at > 0) step *= 1000, --at;
        while (step > 4 && at < 5) step /= 1000, ++at;
        if (at != k) {
          // For 0.0005 nN per grey level the place moves from 2 to 1, the factor is 1000, and the
          // slope becomes 0.5 pN.
          const double f = std::pow(1000.0, k - at);
          p->Coefficients[0] *= f;
          p->Coefficients[1] *= f;
          p->ZScaleFactor = single(p->ZScaleFactor * f);
          p->ZUnit = Str15(std::string(kForcePrefixes[at]) + std::string(1, u.back()));
          Generatevalues();
        }
      } else {
        // The limits of neighbouring units meet, so a second call does not switch back: 5 nm
        // becomes 0.005 µm, which is above the 0.004 that would return it to nm.
        const char* better = nullptr;
        if (u == "pm") better = b > 4 ? "nm" : nullptr;
        else if (u == "\x81") better = b > 40 ? "\xB5m" : b < 0.04 ? "pm" : nullptr;
        else if (u == "nm") better = b > 4 ? "\xB5m" : b < 0.004 ? "pm" : nullptr;
        else if (u == "\xB5m") better = b > 4 ? "mm" : b < 0.004 ? "nm" : nullptr;
        if (better) Changezunits(better);
      }
    }
  }
}

// With Option held the change goes to every image window that has a record, otherwise to Info
// alone.
void Changeunitsforimages(const Str255& unit, bool xy, bool z) {
  auto apply = [&] {
    if (xy) Changexyunits(unit);
    if (z) Changezunits(unit);
  };
  if (OptionKeyWasDown) {
    PicInfo* current = Info;
    for (SInt16 i = 1; i <= Npics; ++i)
      if (PicInfo* p = Getinfoforwin(Picwindow[i])) {
        // The conversions read Info, so each image takes its place in turn, and the current one
        // must be restored before the final refresh.
        Info = p;
        apply();
      }
    Info = current;
  } else {
    apply();
  }
  Generatevalues();
  Changedisplayprecision();
}

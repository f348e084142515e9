// The added macro procedures of the calibration, display and stack commands
// (the scanning-probe ones register in spm/macrocommands.cpp), and the
// functions surfacearea, surfacerough and arctan2.
// Each reads its arguments, stops when reading failed, sets what the menu
// item's dialog would set and runs the item's own routine.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/keys.h"
#include "base/navservices.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/lutoptions.h"
#include "display/paste.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "fileio/fileioglobals.h"
#include "macro/codes.h"
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "measure/calibbar.h"
#include "fileio/import/compensation.h"
#include "measure/distortion.h"
#include "fileio/import/importcalib.h"
#include "measure/units.h"
#include "process/convolve.h"
#include "process/realimage.h"
#include "display/windowsizing.h"
#include "spm/roughness.h"
#include "stacks/stackcommands.h"
#include "state/init.h"
#include "state/settings.h"
#include "state/version.h"
#include "text/batch.h"
#include "text/textwindows.h"

namespace {

SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32768, 32767)); }

// The option string of a command, lowered and cut to 255 characters; a
// keyword counts wherever it stands in it.
struct Options {
  std::string text;
  bool has(const char* k) const { return text.find(k) != std::string::npos; }
};
Options options() { return Options{Lowercase(Getstringexpr()).str().substr(0, 255)}; }

bool integers(SInt32* out, int n) { return Getintegers(out, n); }
bool reals(double* out, int n) { return Getreals(out, n); }

// requiresorvv(version): the program's version is at least the one asked for.
void requiresOrvane() {
  double v = 0;
  if (!reals(&v, 1)) return;
  const double scaled = std::clamp(v * 1000, -2.0e9, 2.0e9);
  const SInt32 r = Roundaway(scaled);
  if (r <= kOrvaneVersionNumber / 10) return;
  char version[40];
  if (r % 10 == 0) std::snprintf(version, sizeof version, "%3d-1", int(r / 10));
  else std::snprintf(version, sizeof version, "%3d-%d", int(r / 10), int(r % 10));
  Puterror(Str255("This macro requires \rOrvane version ") + Str255(version) + " or later.");
  Token = DoneT;
}

// saveroiarray(slot), restoreroiar(slot): slots outside 1..8 do nothing.
void roiSlot(bool save) {
  SInt32 slot = 0;
  if (!integers(&slot, 1) || !Needimage()) return;
  if (slot < 1 || slot > kRoiSlots) return;
  if (save) Savetoroiarray(SInt16(slot));
  else Restorefromroiarray(SInt16(slot));
}

// unsharpmask('11x11'): the first size named runs.
void unsharpMask() {
  Getlparen();
  const Options o = options();
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  if (o.has("7x7")) Unsharpmask7x7();
  else if (o.has("11x11")) Unsharpmask11x11();
  else if (o.has("15x15")) Unsharpmask15x15();
  else if (o.has("31x31")) Unsharpmask31x31();
  OptionKeyWasDown = ShiftKeyWasDown = false;
}

// averagewithl(first, last, low, high): Average Slices with limits, no dialog.
void averageWithLimits() {
  SInt32 v[4] = {};
  if (!integers(v, 4) || !Needimage()) return;
  Avgfirstslice = clamp16(v[0]);
  Avglastslice = clamp16(v[1]);
  Avglowlimit = clamp16(v[2]);
  Avghighlimit = clamp16(v[3]);
  Doingavglimitsmacro = true;
  Averageslices(0, 0);
  Doingavglimitsmacro = false;
}

// makemontage(columns, rows, scale, first, last, increment, numbers, borders)
void makeMontage() {
  Getlparen();
  SInt32 colrow[2] = {};
  for (int k = 0; k < 2; ++k) {
    if (k > 0) Getcomma();
    colrow[k] = Getinteger();
  }
  Getcomma();
  const double scale = Getreal();
  SInt32 range[3] = {};
  for (SInt32& r : range) {
    Getcomma();
    r = Getinteger();
  }
  Getcomma();
  const bool numbers = Getboolean();
  Getcomma();
  const bool borders = Getboolean();
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  if (!Info->StackInfo) {
    Macroerror("No stack");
    return;
  }
  const SInt32 n = Info->StackInfo->nSlices;
  auto slices = [&](SInt32 v) { return SInt16(std::clamp<SInt32>(v, 1, n)); };
  Mmnumcols = slices(colrow[0]);
  Mmnumrows = slices(colrow[1]);
  Mmmag = single(scale);
  Mmfirst = slices(range[0]);
  Mmlast = slices(range[1]);
  Mmincr = slices(range[2]);
  Mmaddnumbers = numbers;
  Mmdrawborders = borders;
  if (Mmfirst < Mmlast) Makemontage();
}

// dispcalibbar(corner, size, label, style, angstroms)
void displayCalibBar() {
  Getlparen();
  const Options corner = options();
  Getcomma();
  const Options size = options();
  Getcomma();
  const Options label = options();
  Getcomma();
  const SInt32 style = Getinteger();
  Getcomma();
  const bool angstroms = Getboolean();
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  const char* corners[] = {"topleft", "topright", "bottomleft", "bottomright"};
  for (SInt16 k = 0; k < 4; ++k)
    if (corner.has(corners[k])) CalibBarCorn = k;
  const char* sizes[] = {"barsizesmall", "barsizeopt", "barsizelarge"};
  for (SInt16 k = 0; k < 3; ++k)
    if (size.has(sizes[k])) CalibBarScale = k;
  if (label.has("fontsizefixed")) CalibBarLabel = 0;
  if (label.has("fontsizeopt")) CalibBarLabel = 1;
  CalibBarStyle = clamp16(style);
  Useangstroms = angstroms;
  Displaycalibbar();
}

// batchconvers(options, new folder name)
void batchConversion() {
  Getlparen();
  const Options o = options();
  Getcomma();
  const Str255 folder = Getstringexpr();
  Getrparen();
  if (Token == DoneT) return;
  LoadPICT = o.has("loadpict");
  LoadTIFF = o.has("loadtiff");
  LoadORV = o.has("loadorv");
  if (o.has("saveaspict")) Batchsaveas = 1;
  if (o.has("saveastiff")) Batchsaveas = 0;
  if (o.has("samefolder")) SaveSameAsLoad = true;
  if (o.has("newfolder")) SaveSameAsLoad = false;
  Newfoldername = folder;
  // The folder to convert is the one chosen last; with none chosen yet the
  // macro asks for it, as the options box does when Convert is clicked.
  if (Loadfspec.vRefNum == 0) {
    FSSpec chosen;
    Navservwintitle = "Select Batch Folder";
    const bool ok = Navservchoosefolder(chosen);
    Navservwintitle = "";
    if (!ok) {
      Token = DoneT;
      return;
    }
    Loadfspec = chosen;
  }
  Batchconversion();
}

// changedimens(unit): the unit of x-y and z, of every image with setoption.
void changeDimensions() {
  Getlparen();
  const Str255 unit = Getstringexpr();
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  Changeunitsforimages(Str255(unit.view().substr(0, 11)), true, true);
}

// addborder('forrot' | '50%' | '100%' | 'specify', pixels)
void addBorder() {
  Getlparen();
  const Options o = options();
  SInt16 size = Bordersize;
  if (o.has("forrot")) size = 0;
  if (o.has("50%")) size = 1;
  if (o.has("100%")) size = 2;
  SInt32 pixels = Borderpixels;
  if (o.has("specify")) {
    size = 3;
    Getcomma();
    pixels = Getinteger();
  }
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  Bordersize = size;
  // The border width the dialog accepts.
  Borderpixels = std::clamp<SInt32>(pixels, 0, MaxPicWidth);
  Addborder();
}

// setzscale(black, white, unit)
void setZScale() {
  Getlparen();
  const double black = Getreal();
  Getcomma();
  const double white = Getreal();
  Getcomma();
  const Str255 unit = Getstringexpr();
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  Setblack = single(black);
  Setwhite = single(white);
  Setunits = unit;
  Setzscale();
}

// getzscale(var scale, string var unit): the height of one grey level.
void getZScale() {
  Getlparen();
  const SInt16 scale = Getvarref();
  Getcomma();
  const SInt16 unit = Getstrvarref();
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  double s = 1;
  Str255 u = "pixel";
  if (Info->DensityFunction != 10) {
    const double f = Info->Coefficients[1];
    if (f != 0) {
      s = 1 / std::fabs(f);
      u = Str255(Info->ZUnit.view());
    } else {
      Putmessage("Error in calculating Z scale of image");
      u = "";
    }
  }
  Storevariable(scale, s);
  Storestring(unit, u);
}

// resizewindow(percent): the Window Size menu's reductions.
void resizeWindow() {
  SInt32 percent = 0;
  if (!integers(&percent, 1) || !Needimage()) return;
  SInt16 g = 1;
  switch (percent) {
    case 20: g = 5; break;
    case 25: g = 4; break;
    case 33: g = 3; break;
    case 50: g = 2; break;
    case 100: g = 1; break;
    case 200: g = 0; break;
    case 400: g = -1; break;
    default: g = 1; break;
  }
  Resizeorvwindow(g);
}

// applyrandoml(seed): a random table from that seed, applied to the pixels.
void applyRandomLut() {
  SInt32 seed = 0;
  if (!integers(&seed, 1) || !Needimage()) return;
  Randomseed = seed;
  const bool kept = OptionKeyWasDown;
  OptionKeyWasDown = true;
  Showrandomlut();
  Applylookuptable();
  OptionKeyWasDown = kept;
}

}  // namespace

bool Spmcommand() {
  switch (Macrocommand) {
    case Macroproc::Requiresorvv: requiresOrvane(); return true;
    case Macroproc::Saveroiarray: roiSlot(true); return true;
    case Macroproc::Restoreroiar: roiSlot(false); return true;
    case Macroproc::Unsharpmask: unsharpMask(); return true;
    case Macroproc::Averagewithl: averageWithLimits(); return true;
    case Macroproc::Makemontage: makeMontage(); return true;
    case Macroproc::Dispcalibbar: displayCalibBar(); return true;
    case Macroproc::Batchconvers: batchConversion(); return true;
    case Macroproc::Changedimens: changeDimensions(); return true;
    case Macroproc::Addborder: addBorder(); return true;
    case Macroproc::Setzscale: setZScale(); return true;
    case Macroproc::Getzscale: getZScale(); return true;
    case Macroproc::Getdistcalib:
      if (Currentwindow() == kTextWindowKind) Getdistcalibfromwindow();
      else Getdistcalibfromfile();
      return true;
    case Macroproc::Setstsoption: {  // setstsoption(minimum, maximum current)
      double v[2] = {};
      if (reals(v, 2)) {
        Imin = single(v[0]);
        Imax = single(v[1]);
      }
      return true;
    }
    // These read no arguments.
    case Macroproc::Setspmoption: Putmessage("SPM options not yet implemented."); return true;
    case Macroproc::Setorvoption: Putmessage("ORV options not yet implemented."); return true;
    case Macroproc::Resizewindow: resizeWindow(); return true;
    case Macroproc::Applyrandoml: applyRandomLut(); return true;
    default: return false;
  }
}

bool Spmfunction(double& value) {
  switch (Macrocommand) {
    case Macrofunc::Surfacearea:
      value = Needimage() ? Surfacearea() : 0;
      return true;
    case Macrofunc::Surfacerough: {  // surfacerough('zrms' | 'zra')
      Getlparen();
      const Options o = options();
      Getrparen();
      value = 0;
      if (Token == DoneT || !Needimage()) return true;
      Surfaceroughness();
      if (o.has("zrms")) value = Zrms;
      else if (o.has("zra")) value = Zra;
      return true;
    }
    case Macrofunc::Arctan2: {  // arctan2(x, y)
      double v[2] = {};
      value = reals(v, 2) ? Arctan2(v[0], v[1]) : 0;
      return true;
    }
    default: return false;
  }
}

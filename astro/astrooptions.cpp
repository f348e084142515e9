/*
 * Runs the modal dialog for the astro processing options and builds the suffix that names the
 * chosen steps. The options are globals that the dialog edits in place: each turn of the loop
 * brings every item in line with them, waits for one hit and changes the matching global.
 * Dependencies between options are settled in setItems, not where an item is hit, except for the
 * two ways of aligning, which exclude each other in the loop. Cancel puts back a copy taken before
 * the first turn.
 */
#include "astro/astrooptions.h"

#include <string>

#include "astro/astro.h"
#include "astro/rawprocess.h"
#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/keys.h"
#include "base/navservices.h"
#include "base/pathnames.h"
#include "fileio/fileioglobals.h"
#include "state/settings.h"

namespace {

constexpr SInt16 kAstroOptionsDialog = 8600;

void enable(SInt16 item, bool on) {
  if (on) Enabledialogcontrol(item);
  else Disabledialogcontrol(item);
}
void set(SInt16 item, bool on) { Setdialogcontrol(item, on ? 1 : 0); }

// An FSSpec with nothing filled in stands for no folder chosen yet.
bool noFolder() {
  const FSSpec none{};
  return Samefolder(AstroSaveFolder, none);
}

void writeFactor(SInt16 item, double v) {
  if (v > 0.01) Setdialogreal(item, single(v), 4, 2);
  else Setdialogreal(item, single(v), 1, 0);
}

// Every item in line with the settings, the switch-offs in this order.
void setItems(SInt16 mode, bool factors) {
  // Only mode 1 needs the dark to be loaded already; in other modes the setting stands without
  // one.
  if (mode == 1 && !DarkIsLoaded) {
    AstroSubDark = false;
    enable(6, false);
  }
  set(6, AstroSubDark);
  // Hot pixels depend on the dark, so this comes after the test above: in mode 1 with no dark,
  // both go off in the same pass.
  if (AstroSubDark) enable(7, true);
  else {
    AstroFixHotPix = false;
    enable(7, false);
  }
  set(7, AstroFixHotPix);
  if (mode == 1 && !FlatIsLoaded) {
    AstroDivFlat = false;
    enable(8, false);
  }
  set(8, AstroDivFlat);
  if (AstroDivFlat) enable(10, true);
  else {
    AstroGreyFlat = false;
    enable(10, false);
  }
  set(10, AstroGreyFlat);
  set(9, AstroSkyGlow);
  set(13, Astrogradient);
  set(14, AstroScale);
  // Items 15 to 18 stand for these gammas in turn; any other value, such as 16, leaves all four
  // unmarked.
  const SInt16 gammas[4] = {1, 2, 4, 8};
  for (int k = 0; k < 4; ++k) {
    set(SInt16(15 + k), AstroGamma == gammas[k]);
    enable(SInt16(15 + k), AstroScale);
  }
  set(19, AstroBatchLevels);
  set(20, AstroOpenHalfSize);
  set(11, AstroAlignOnStars);
  set(12, AstroAlignUsingCC);
  // Item 31 is enabled here with the others and may be dimmed again just below, so the order
  // matters.
  for (const SInt16 item : {25, 26, 31}) enable(item, AstroAlignOnStars);
  set(25, AutoSelectStars);
  if (AutoSelectStars) {
    AstroSelectFirst = false;
    enable(31, false);
  }
  set(31, AstroSelectFirst);
  set(26, AstroDeTrail);
  set(27, AstroCoAdd);
  for (SInt16 m = 1; m <= 3; ++m) {
    set(SInt16(27 + m), AstroCoAddMode == m);
    enable(SInt16(27 + m), AstroCoAdd);
  }
  set(33, AstroSaveTIFF);
  set(34, !AstroSaveSpecify);
  set(35, AstroSaveSpecify);
  // OK is enabled afresh on every pass, since only the missing-folder case dims it; without this
  // it would stay dimmed after a folder was chosen.
  enable(1, true);
  if (AstroSaveTIFF) {
    enable(34, true);
    enable(35, true);
    enable(36, AstroSaveSpecify);
    if (AstroSaveSpecify && noFolder()) {
      // OK stays dimmed until the folder is chosen: the field says how.
      Setdialogtext(37, "<< No Folder Selected: click Folder... to choose where the frames go >>");
      enable(1, false);
    } else if (AstroSaveSpecify) {
      Setdialogtext(37, Abbrevpathname(AstroSaveFolder, true, 36));
    } else {
      Setdialogtext(37, "");
    }
  } else {
    for (const SInt16 item : {34, 35, 36}) enable(item, false);
    Setdialogtext(37, "");
  }
  // Built after all the switch-offs, so the suffix shown never names a step that was just turned
  // off.
  Makeastroprocsuffix();
  Setdialogtext(41, AstroProcSuffix);
  // The factor fields are left alone right after a keystroke in them, as rewriting would reformat
  // a half-typed number.
  if (factors) {
    writeFactor(51, Astrored);
    writeFactor(52, Astroblue);
  }
}

}  // namespace

// Letters are added in a fixed order, whatever order the options were chosen in. Dark, sky glow
// and gamma 2 give "-DSg2" when Alignletters adds nothing; the dash is there even with every
// option off.
void Makeastroprocsuffix() {
  std::string s = "-";
  if (AstroSubDark) s += "D";
  if (AstroFixHotPix) s += "H";
  if (AstroDivFlat) s += "F";
  if (AstroGreyFlat) s += "g";
  if (AstroSkyGlow) s += "S";
  if (AstroOpenHalfSize) s += "50";
  if (AstroScale && AstroGamma == 1) s += "L";
  // A "g" with a number is the gamma, a bare "g" the grey flat: flat, grey flat and gamma 4 give
  // "-Fgg4". A gamma outside 1 to 32 adds nothing.
  if (AstroScale && AstroGamma >= 2 && AstroGamma <= 32) s += std::string("g") + std::to_string(AstroGamma);
  if (AstroDeTrail) s += "T";
  s += Alignletters().str();
  if (AstroCoAdd && AstroCoAddMode == 1) s += "Cs";
  if (AstroCoAdd && AstroCoAddMode == 2) s += "Cq";
  if (AstroCoAdd && AstroCoAddMode == 3) s += "C";
  if (Astrogradient) s += "G";
  AstroProcSuffix = Str255(s);
}

// Returns the item that ended the dialog, 1 for OK or 2 for Cancel. A dialog that could not be
// opened also gives 2, with the options untouched.
SInt16 Astrooptionsdialog(SInt16 mode) {
  OptionKeyWasDown = false;
  Displaydialog(kAstroOptionsDialog);
  if (!Dlogref) return 2;
  // What Cancel gives back (a folder chosen meanwhile stays).
  struct Copy {
    // Taken before the first setItems, which may itself switch options off, so Cancel undoes those
    // changes too.
    bool subDark = AstroSubDark, hotPix = AstroFixHotPix, divFlat = AstroDivFlat, greyFlat = AstroGreyFlat,
         skyGlow = AstroSkyGlow, gradient = Astrogradient, scale = AstroScale, batch = AstroBatchLevels,
         half = AstroOpenHalfSize, stars = AstroAlignOnStars, cc = AstroAlignUsingCC, autoStars = AutoSelectStars,
         first = AstroSelectFirst, trail = AstroDeTrail, coAdd = AstroCoAdd, tiff = AstroSaveTIFF,
         specify = AstroSaveSpecify;
    SInt16 gamma = AstroGamma, mode = AstroCoAddMode, bins = AstroBins, fit = AstroSkyGlowFit;
    double red = Astrored, blue = Astroblue;
    Str255 suffix = AstroProcSuffix;
  } const copy;
  // SOK only ends the loop here. Cancel sets it true as well, so a caller has to tell the two
  // apart by the returned item.
  SOK = false;
  bool factors = true;
  while (!SOK) {
    setItems(mode, factors);
    factors = true;
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 1: SOK = true; break;
      case 2:
        AstroSubDark = copy.subDark, AstroFixHotPix = copy.hotPix, AstroDivFlat = copy.divFlat;
        AstroGreyFlat = copy.greyFlat, AstroSkyGlow = copy.skyGlow, Astrogradient = copy.gradient;
        AstroScale = copy.scale, AstroBatchLevels = copy.batch, AstroOpenHalfSize = copy.half;
        AstroAlignOnStars = copy.stars, AstroAlignUsingCC = copy.cc, AutoSelectStars = copy.autoStars;
        AstroSelectFirst = copy.first, AstroDeTrail = copy.trail, AstroCoAdd = copy.coAdd;
        AstroSaveTIFF = copy.tiff, AstroSaveSpecify = copy.specify, AstroGamma = copy.gamma;
        AstroCoAddMode = copy.mode, AstroBins = copy.bins, AstroSkyGlowFit = copy.fit;
        // The suffix goes back too, since setItems has rebuilt it on every pass.
        Astrored = copy.red, Astroblue = copy.blue, AstroProcSuffix = copy.suffix;
        SOK = true;
        break;
      case 6: AstroSubDark = !AstroSubDark; break;
      case 7: AstroFixHotPix = !AstroFixHotPix; break;
      case 8: AstroDivFlat = !AstroDivFlat; break;
      case 9: AstroSkyGlow = !AstroSkyGlow; break;
      case 10: AstroGreyFlat = !AstroGreyFlat; break;
      case 11:
        AstroAlignOnStars = !AstroAlignOnStars;
        // Turning one way of aligning on turns the other off, but both may be off.
        if (AstroAlignOnStars) AstroAlignUsingCC = false;
        break;
      case 12:
        AstroAlignUsingCC = !AstroAlignUsingCC;
        if (AstroAlignUsingCC) AstroAlignOnStars = false;
        break;
      case 13: Astrogradient = !Astrogradient; break;
      case 14: AstroScale = !AstroScale; break;
      case 15: AstroGamma = 1; break;
      case 16: AstroGamma = 2; break;
      case 17: AstroGamma = 4; break;
      case 18: AstroGamma = 8; break;
      case 19: AstroBatchLevels = !AstroBatchLevels; break;
      case 20: AstroOpenHalfSize = !AstroOpenHalfSize; break;
      case 25: AutoSelectStars = !AutoSelectStars; break;
      case 26: AstroDeTrail = !AstroDeTrail; break;
      case 27: AstroCoAdd = !AstroCoAdd; break;
      case 28: AstroCoAddMode = 1; break;
      case 29: AstroCoAddMode = 2; break;
      case 30: AstroCoAddMode = 3; break;
      case 31: AstroSelectFirst = !AstroSelectFirst; break;
      case 33: AstroSaveTIFF = !AstroSaveTIFF; break;
      case 34: AstroSaveSpecify = false; break;
      case 35: AstroSaveSpecify = true; break;
      case 36: {
        Navservwintitle = "Save Astro TIFFs";
        FSSpec folder;
        const bool chosen = Navservchoosefolder(folder);
        Navservwintitle = "";
        // Backing out of the chooser keeps the earlier folder. A spec without a name is first
        // turned into one by Getfolderspec.
        if (chosen) AstroSaveFolder = folder.name.empty() ? Getfolderspec(folder) : folder;
        break;
      }
      case 51:
      case 52:
        // Read at every keystroke; the text typed stays as typed until the next item.
        (Itemhit == 51 ? Astrored : Astroblue) = Getdialogreal();
        // Holds for one pass only: the loop sets it true again, so the next hit on another item
        // rewrites both fields from the stored values.
        factors = false;
        break;
      default: break;
    }
  }
  // The ending item is kept across Dismissdialog and put back, so Itemhit and the returned value
  // agree whatever the dismissal does to the global.
  const SInt16 ended = Itemhit;
  Dismissdialog();
  Itemhit = ended;
  return ended;
}

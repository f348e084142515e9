#include "shell/specialdispatch.h"
#include "process/overlap.h"

#include "process/scalerotate.h"

#include "measure/importcalib.h"

#include "diffraction/gridoverlay.h"
#include "display/drawing.h"
#include "measure/calibbar.h"
#include "measure/distortion.h"
#include "measure/presets.h"
#include "text/textwindows.h"

#include "base/keys.h"
#include "base/messages.h"
#include "display/paste.h"
#include "importers/meanparticle.h"
#include "measure/units.h"
#include "plots/histogram.h"
#include "plots/stepheight.h"
#include "process/axes.h"
#include "process/copies.h"
#include "process/scalerotate.h"
#include "importers/sam.h"
#include "importers/semtools.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "spm/compensate.h"
#include "spm/roughness.h"
#include "spm/zcalib.h"
#include "spm/xycalib.h"
#include "spm/luts.h"
#include "spm/poisson.h"
#include "spm/spmservices.h"

namespace {

// The SPM units submenu: which unit, and whether it goes to XY, to Z or both.
bool unitOfItem(SInt16 item, Str255& unit, bool& xy, bool& z) {
  static const char* const kUnits[] = {"pm", "\x81", "nm", "\xB5m"};  // Mac Roman angstrom and micro
  const SInt16 groups[3] = {3, 9, 15};
  for (int g = 0; g < 3; ++g) {
    if (item >= groups[g] && item < groups[g] + 4) {
      unit = kUnits[item - groups[g]];
      xy = g != 2;
      z = g != 1;
      return true;
    }
  }
  return false;
}

}  // namespace

void Doleedevent(SInt16, SInt16) {
  // No diffraction routine is built yet.
}

void Doastroevent(SInt16 menuID, SInt16 item) {
  if (menuID == kAstroMenuID && item == 15) Dooverlap();
}

void Dokestraevent(SInt16 menuID, SInt16 item) {
  if (menuID != kKestraMenuID) return;
  if (item == 7) Putmessage("Not yet implemented");
  else if (item == 14) Swapkestramenu();
}

void Docellsevent(SInt16 menuID, SInt16 item) {
  if (menuID != kBriscaMenuID) return;
  if (item == 17) Swapbriscamenu();
}

void Dosemevent(SInt16 menuID, SInt16 item) {
  if (menuID != kSemMenuID) return;
  if (item == 3) Displaycalibbar();
  else if (item == 6) Phasepercentage();
  else if (item == 7) Blackwhite();
  else if (item == 11) Samoptionsbox();
  else if (item == 12) Semoptionsbox();
  else if (item == 9) Calcmeanparticlesize();
}

void Dospmevent(SInt16 menuID, SInt16 item) {
  if (menuID == kSpmMenuID) {
    if (item == 12) Spmoptionsbox();
    else if (item == 13) Orvoptionsbox();
  } else if (menuID == kSpmUnitsMenuID) {
    Str255 unit;
    bool xy = false, z = false;
    if (unitOfItem(item, unit, xy, z)) Changeunitsforimages(unit, xy, z);
  } else if (menuID == kSpmCompMenuID) {
    if (item == 1) Docompensation(1);
    else if (item == 2) Docompensation(3);
    else if (item == 3) Docompensation(7);
    else if (item >= 5 && item <= 7) {
      LineFitOrder = SInt16(item - 5);
      Docompensation(5);
    } else if (item == 9) Docompensation(0);
  } else if (menuID == kSpmImageMenuID) {
    if (item == 1) Recompensate();
    else if (item == 2) Rotatetohoriz();
    else if (item == 3) {
      if (OptionKeyWasDown) Changeluts();
      else Matchluts();
    } else if (item == 4) Tiplocuseffect();
    else if (item == 6) Overlaygrid();
    else if (item == 9) Trimimagecommand();
    else if (item == 10) Addborder();
    else if (item == 11) Displayaxescommand();
  } else if (menuID == kSpmCalibMenuID) {
    if (item == 1) Recalibratexy();
    else if (item == 2) Applyxycalib();
    else if (item == 4) Recalibratez();
    else if (item == 5) Applyzcalib();
    else if (item == 7) Setzscale();
    else if (item == 9) Calibdistortion();
    else if (item == 10) Applycorrection();
    else if (item == 11) Getaspectratio();
    else if (item == 12) {
      // From the front text window when there is one, else from a file.
      if (Currentwindow() == kTextWindowKind) Getdistcalibfromwindow();
      else Getdistcalibfromfile();
    } else if (item == 13) {
      if (OptionKeyWasDown) Savedefaultdistcalib();
      else Savedistcalibtofile();
    } else if (item == 15) Distorttofit();
  } else if (menuID == kSpmCalcMenuID) {
    if (item == 1) Calcstepheights(false);
    else if (item == 2) Surfacearea();
    else if (item == 3) Surfaceroughness();
    else if (item == 4) Calcpoissonzvalue();
  }
}

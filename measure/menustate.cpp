// The menu state of measure's items: the preset scales, pincushion
// distortion, the results' Option text and the SEM menu's measurements
// (steps of shell/menuitemstate.h).
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "measure/presets.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"

namespace {

using namespace Menu;

const Optiontext kTexts[] = {
    {Analyze::PresetScales, "Preset Scale", "Clear Preset Scale", "Save Preset Scale", nullptr},
    {Process::PincushionDistortion, "Pincushion/Barrel Distortion", nullptr, "Set Pin/Barrel Options...", nullptr},
    {Analyze::ShowResults, "Show Results", nullptr, "Analyze Results", nullptr},
};

}  // namespace

// Items are switched off first and then on where the state allows, so the early return for a zoom
// window leaves the SEM items off.
void Updatemeasureitems() {
  // Shift alone makes the preset scales available, even with no image in front.
  Enableitem(Analyze::PresetScales, Menushift());
  Enableitem(Process::PincushionDistortion, false);
  Enableitems({Sem::CalibrationBar, Sem::PhasePercentage, Sem::BlackWhite, Sem::MeanParticleSize}, false);
  if (Zoominfront()) return;
  if (Imageinfront()) {
    Enableitem(Process::PincushionDistortion);
    Enableitem(Analyze::PresetScales);
  }
  const PicInfo* p = Info;
  Enableitems({Sem::CalibrationBar, Sem::MeanParticleSize}, p->SpatiallyCalibrated);
  Enableitem(Sem::PhasePercentage, DensitySlicing);
  Enableitem(Sem::BlackWhite, p->Thresholding);
  for (SInt16 n = 1; n <= MaxPresets; ++n) {
    // Presets count from 1 and the item tables from 0: preset 1 is kPresetitems[0]. Option also
    // enables empty presets, since one can then be saved into.
    Enableitem(kPresetitems[n - 1], Menuoption() || Presetscale[n].PSvalid);
    Enableitem(kPresetpopupitems[n - 1], Menuoption() || Presetscale[n].PSvalid);
  }
  // Not reached with a zoom window in front: the texts then stay as they were.
  Setoptionitemtexts(kTexts);
}
ORVANE_MENU_UPDATE(Updatemeasureitems);

// The menu state of measure's items: the preset scales, pincushion
// distortion, the results' Option text and the SEM menu's measurements
// (steps of shell/menuitemstate.h).
#include <iterator>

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

constexpr Preset::Item kPresets[] = {Preset::Scale1, Preset::Scale2, Preset::Scale3, Preset::Scale4,
                                     Preset::Scale5, Preset::Scale6, Preset::Scale7, Preset::Scale8};
constexpr PresetPopup::Item kPopup[] = {PresetPopup::Scale1, PresetPopup::Scale2, PresetPopup::Scale3,
                                        PresetPopup::Scale4, PresetPopup::Scale5, PresetPopup::Scale6,
                                        PresetPopup::Scale7, PresetPopup::Scale8};
static_assert(std::size(kPresets) == MaxPresets && std::size(kPopup) == MaxPresets, "one item for each preset");

}  // namespace

void Updatemeasureitems() {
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
    Enableitem(kPresets[n - 1], Menuoption() || Presetscale[n].PSvalid);
    Enableitem(kPopup[n - 1], Menuoption() || Presetscale[n].PSvalid);
  }
  Setoptionitemtexts(kTexts);
}
ORVANE_MENU_UPDATE(Updatemeasureitems);

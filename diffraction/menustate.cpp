// The menu state of diffraction's items: the LEED menu's energies and I-V
// curves, and the unit cell of the SPM Image menu (steps of
// shell/menuitemstate.h).
#include "diffraction/leed.h"
#include "display/picinfo.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"

namespace {

using namespace Menu;

const Optiontext kTexts[] = {
    {Leed::ExtractIVCurves, "Extract I-V Curves...", nullptr, "Extract One I-V Curve...", nullptr},
    {SpmImage::DisplayUnitCell, "Display Unit Cell...", nullptr, "Display Unit Cell", nullptr},
};

}  // namespace

void Updatediffractionitems() {
  Enableitems({Leed::SetEnergyAndAverage, Leed::IdentifySpots, Leed::ExtractIVCurves}, false);
  Enableitem(SpmImage::DisplayUnitCell, false);
  if (Zoominfront()) return;
  if (Imageinfront()) {
    const PicInfo* p = Info;
    const bool energiesZero = p->LivInts[0] == 0 && p->LivInts[1] == 0;
    Enableitem(Leed::SetEnergyAndAverage, !p->LEEDIVstack || Menuoption() || energiesZero);
    Enableitem(Leed::IdentifySpots, p->LEEDIVstack);
    Enableitem(Leed::ExtractIVCurves,
               p->LEEDIVstack && (Menuoption() || (Calibenergy[2] >= 1 && Calibenergy[3] >= 1)));
    Enableitem(SpmImage::DisplayUnitCell, p->RoiShowing && p->RoiType == 9);
  }
  Setoptionitemtexts(kTexts);
}
ORVANE_MENU_UPDATE(Updatediffractionitems);

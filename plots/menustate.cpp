// The menu state of plots' items: the radial and azimuthal distributions,
// the 3D plot and the SPM spectroscopy menu (steps of shell/menuitemstate.h).
#include "display/picinfo.h"
#include "display/records.h"
#include "plots/plotwindow.h"
#include "plots/stsservices.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"

namespace {

using namespace Menu;

const Optiontext kTexts[] = {
    {Analyze::RadialDistribution, "Radial Distribution", nullptr, "Radial Distrib From Click", nullptr},
    {Analyze::AzimuthalDistribution, "Azimuthal Distribution", nullptr, "Azimuthal Distrib From Click", nullptr},
};

}  // namespace

void Updateplotsitems() {
  using namespace Menu::SpmSpectra;
  Enableitems({Analyze::RadialDistribution, Analyze::AzimuthalDistribution}, false);
  Enableitem(Spm::Plot3D, false);
  Enableitems({ShowSTSPlot, ShowSPSRegion, IVToDIDV, SaveAsReference, SubtractReference, MakeSTSMap, MakeSTSStack},
              false);
  if (Zoominfront()) return;
  if (Imageinfront()) {
    Enableitems({Analyze::RadialDistribution, Analyze::AzimuthalDistribution});
    Enableitem(Spm::Plot3D);
  }
  // A distribution plot in front still has the current image behind it: its
  // azimuthal distribution can be taken again (from another centre).
  if (Info != NoInfo && !Isnotimage() && Frontwindowkind() == kUserPlotWindowKind)
    Enableitem(Analyze::AzimuthalDistribution);
  const PicInfo* p = Info;
  const bool spectra = (p->hasSTS && p->STSloaded) || (p->hasSPS && p->SPSloaded);
  const bool plotOpen = Stsplotwindow != nullptr;
  Enableitem(ShowSTSPlot, spectra);
  Enableitem(ShowSPSRegion, spectra && p->hasSPS && p->SPSloaded);
  Enableitems({IVToDIDV, SaveAsReference}, spectra && plotOpen && !SubtractRefSTS);
  Enableitem(SubtractReference, spectra && plotOpen && SavedRefSTS);
  Enableitems({MakeSTSMap, MakeSTSStack}, spectra);
  Setoptionitemtexts(kTexts);
  Setitemtext(ShowSTSPlot, Stsplotwindow ? "Hide STS Plot" : "Show STS Plot");
  Setitemtext(IVToDIDV, dIdV ? "dI/dV \xD1> I/V" : "I/V \xD1> dI/dV");
  Checkitem(SubtractReference, SubtractRefSTS);
}
ORVANE_MENU_UPDATE(Updateplotsitems);

// The menu state of morphology's analyses in the Brisca menu (steps of
// shell/menuitemstate.h).
#include "display/picinfo.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"

namespace {

using namespace Menu::Brisca;

// The batch texts, and with Shift those of a single image.
const Optiontext kTexts[] = {
    {ParasiteCountingAnalysis, "Parasite Counting Analysis...", "PCA For Single Image...",
     "Parasite Counting Options...", "Parasite Counting Options..."},
    {CellMorphologyAnalysis, "Cell Morphology Analysis...", "CMA For Single Image...", "Cell Morphology Analysis...",
     "CMA For Single Image..."},
    {MicrofibrilAnalysis, "Microfibril Analysis...", "MFA For Single Image...", "Microfibril Analysis...",
     "MFA For Single Image..."},
    {MicroneedleAnalysis, "Microneedle Analysis...", "MNA For Single Image...", "Microneedle Breach...",
     "MNA Breach Single Image..."},
};

}  // namespace

void Updatemorphologyitems() {
  // Always there: each run opens the images it measures, whatever is in front.
  Enableitems({ParasiteCountingAnalysis, CellMorphologyAnalysis, MicrofibrilAnalysis, MicroneedleAnalysis,
               BlinkComparator});
  if (Zoominfront()) return;
  Setoptionitemtexts(kTexts);
}
ORVANE_MENU_UPDATE(Updatemorphologyitems);

// The menu state of the microcirculation and lymphocyte flow analyses in the
// Brisca menu (steps of shell/menuitemstate.h).
#include "display/picinfo.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"

namespace {

using namespace Menu::Brisca;

// The batch text, and with Shift that of a single video.
const Optiontext kTexts[] = {
    {MicrocirculationAnalysis, "Microcirculation Analysis...", "MCA For Single Video...",
     "Microcirculation Analysis...", "MCA For Single Video..."},
};

}  // namespace

void Updatemicrocirculationitems() {
  Enableitem(MicrocirculationAnalysis);
  Enableitem(LymphocyteFlowAnalysis, false);
  if (Zoominfront()) return;
  // The lymphocyte flow follows cells through the frames of a stack.
  if (Imageinfront()) Enableitem(LymphocyteFlowAnalysis, Info->StackInfo != nullptr);
  Setoptionitemtexts(kTexts);
}
ORVANE_MENU_UPDATE(Updatemicrocirculationitems);

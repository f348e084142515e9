// The microcirculation commands of the Brisca menu.
#include "shell/commands.h"

#include "base/keys.h"
#include "microcirculation/mcadrivers.h"

namespace {

// Without Shift a folder of videos, with Shift one video.
void microcirculation() { Microcircanalysis(!ShiftKeyWasDown); }

}  // namespace

ORVANE_COMMAND(Menu::Brisca, Item::MicrocirculationAnalysis, microcirculation);

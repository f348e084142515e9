// The Brisca menu's morphology items: cell morphometrics, microfibrils and
// microneedles; Shift picks the one-image run of each.
#include "shell/commands.h"

#include "base/keys.h"
#include "morphology/mfarun.h"
#include "morphology/microfibril.h"
#include "morphology/microneedle.h"
#include "morphology/morphometrics.h"

namespace {

void morphometrics() {
  if (ShiftKeyWasDown)
    Parasitemorphsingle();
  else
    Parasitemorph();
}

void microfibrils() {
  if (ShiftKeyWasDown)
    Microfibrilsingle();
  else
    Microfibrilanalysis();
}

// Option picks the breach variant; the run itself must not see Option.
void microneedles() {
  Mnabreach = OptionKeyWasDown;
  OptionKeyWasDown = false;
  if (ShiftKeyWasDown)
    Microneedlesingle();
  else
    Microneedleanalysis();
}

}  // namespace

ORVANE_COMMAND(Menu::Brisca, Item::CellMorphologyAnalysis, morphometrics);
ORVANE_COMMAND(Menu::Brisca, Item::MicrofibrilAnalysis, microfibrils);
ORVANE_COMMAND(Menu::Brisca, Item::MicroneedleAnalysis, microneedles);

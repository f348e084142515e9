// The Brisca (cells) menu's commands of the morphology analyses: the
// parasite count (with Shift on one image) and the blink comparator.
#include "shell/commands.h"

#include "base/fspecs.h"
#include "base/keys.h"
#include "morphology/blink.h"
#include "morphology/parasites.h"

namespace {

void parasiteCount() {
  if (ShiftKeyWasDown) Parasitecountsingle();
  else Parasitecount();
}

void blinkComparator() { Blinkcomparator(Emptyfspec, Emptyfspec); }

}  // namespace

ORVANE_COMMAND(Menu::Brisca, Item::ParasiteCountingAnalysis, parasiteCount);
ORVANE_COMMAND(Menu::Brisca, Item::BlinkComparator, blinkComparator);

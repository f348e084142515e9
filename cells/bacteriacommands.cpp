// The Brisca menu's bacterial analyses (items 10 and 11) and the chromosome
// analysis (item 12). Option is tested before Shift.
#include "shell/commands.h"

#include "base/keys.h"
#include "cells/bacteriarun.h"
#include "cells/membrane.h"

namespace {

// Option: Set Scale for the micro-compartment images. The analysis itself
// registers here once it is built.
void microcompItem() {
  if (OptionKeyWasDown) SOK = Bmcscaleset();
}
bool microcompAvailable() { return OptionKeyWasDown && hasImage(); }

void membraneItem() {
  if (OptionKeyWasDown) SOK = Bmascaleset();
  else if (ShiftKeyWasDown) Membranesingle();
  else Membraneanalysis();
}
// Set Scale calibrates the front image; the runs open their own.
bool membraneAvailable() { return !OptionKeyWasDown || hasImage(); }

void chromosomeItem() {
  if (ShiftKeyWasDown && !OptionKeyWasDown) Chromosomesingle();
  else Chromosomeanalysis();
}

}  // namespace

ORVANE_COMMAND(Menu::Brisca, Item::BacterialMicroCompartments, microcompItem, microcompAvailable);
ORVANE_COMMAND(Menu::Brisca, Item::BacterialMembraneAnalysis, membraneItem, membraneAvailable);
ORVANE_COMMAND(Menu::Brisca, Item::ChromosomeAnalysis, chromosomeItem);

// The Brisca menu's bacterial membrane analysis (item 11) and the chromosome
// analysis (item 12); item 10 is cells/microcompcommands.cpp. Option is
// tested before Shift.
#include "shell/commands.h"

#include "base/keys.h"
#include "cells/bacteriarun.h"
#include "cells/membrane.h"

namespace {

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

ORVANE_COMMAND(Menu::Brisca, Item::BacterialMembraneAnalysis, membraneItem, membraneAvailable);
ORVANE_COMMAND(Menu::Brisca, Item::ChromosomeAnalysis, chromosomeItem);

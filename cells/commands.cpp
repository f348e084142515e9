// The Brisca (cells) menu's commands and the straightening of the Specialist menu.
#include "shell/commands.h"

#include "base/dialogs.h"
#include "base/keys.h"
#include "cells/celldialogs.h"
#include "cells/cornea.h"
#include "cells/outlinestraighten.h"
#include "cells/straighten.h"
#include "morphology/particulate.h"
#include "shell/specialmenus.h"

namespace {

// The item that moves the menu between the bar and the Specialist submenu,
// there while Control is held.
void cellsMoveMenu() { Swapbriscamenu(); }

// Item 1 with Option: the veto rules. Without Option the particulate-matter
// analysis, of one image with Shift.
void cellsFirstItem() {
  if (OptionKeyWasDown) Itemhit = Cellvetodialog();
  else if (ShiftKeyWasDown) Particmatteranalysissingle();
  else Particmatteranalysis();
}

// With Option the item is the outline straightening.
void straighten() {
  if (!OptionKeyWasDown) Straightenobject();
  else Straightenoutline();
}

}  // namespace

ORVANE_COMMAND(Menu::Brisca, Item::ParticulateMatterAnalysis, cellsFirstItem);
ORVANE_COMMAND(Menu::Brisca, Item::CorneaCellCount, Countcorneacells, hasImage);
ORVANE_COMMANDS(Menu::Brisca, Menu::Brisca::kItems + 2, Menu::Brisca::kItems + 2, cellsMoveMenu);
ORVANE_COMMAND(Menu::Specialist, Item::StraightenCurvilinearObject, straighten);

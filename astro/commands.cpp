// The Astro menu's commands.
#include "shell/commands.h"

#include "astro/astrooptions.h"
#include "astro/procrecord.h"
#include "base/dialogs.h"
#include "process/overlap.h"

namespace {

// The options dialog answers the item that closed it, as the menu leaves it.
void astroOptions() { Itemhit = Astrooptionsdialog(0); }

}  // namespace

ORVANE_COMMAND(Menu::Astro, Item::Overlap, Dooverlap);
ORVANE_COMMAND(Menu::Astro, Item::AstroOptions, astroOptions);
ORVANE_COMMAND(Menu::Astro, Item::ShowAstroHistory, Showastrohistory);

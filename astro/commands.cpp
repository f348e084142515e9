// The Astro menu's commands.
#include "shell/commands.h"

#include "process/overlap.h"

ORVANE_COMMAND(Menu::Astro, Item::Overlap, Dooverlap);

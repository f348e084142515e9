// The Specialist menu's karyotype display.
#include "shell/commands.h"

#include "cells/karyotype.h"

ORVANE_COMMAND(Menu::Specialist, Item::DisplayKaryotype, Displaykaryotype, hasImage);

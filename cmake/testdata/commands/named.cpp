// Registers a range with the name Gap as both its ends.
ORVANE_COMMANDS(Menu::Tools, Menu::Tools::Gap, Menu::Tools::Gap, gapRoutine);

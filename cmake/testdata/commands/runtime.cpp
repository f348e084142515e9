// Registers moveRoutine with the same computed item, kItems + 2, as both ends.
ORVANE_COMMANDS(Menu::Tools, Menu::Tools::kItems + 2, Menu::Tools::kItems + 2, moveRoutine);

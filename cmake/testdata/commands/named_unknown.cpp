// Registers a range ending at Gaps, where named.cpp writes Gap.
ORVANE_COMMANDS(Menu::Tools, Menu::Tools::Count + 1, Menu::Tools::Gaps, gapRoutine);

// Registers a range starting at Gap, as the one in bare.cpp does.
ORVANE_COMMANDS(Menu::Tools, Menu::Tools::Gap, Menu::kHighestitem, rangeRoutine);

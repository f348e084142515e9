// Registers rangeRoutine for a range whose ends are Gap and 9.
ORVANE_COMMANDS(Menu::Tools, Menu::Tools::Gap, 9, rangeRoutine);

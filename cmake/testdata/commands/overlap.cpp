ORVANE_COMMANDS(Menu::Tools, 2, 9, rangeRoutine);

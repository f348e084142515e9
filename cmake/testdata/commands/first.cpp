// Registers one item, then a range with a rule, then an update routine.
ORVANE_COMMAND(Menu::Tools, Item::Count, countRoutine);
ORVANE_COMMANDS(Menu::One, Menu::One::kItems + 3, Menu::kHighestitem, listRoutine, listRule);
ORVANE_MENU_UPDATE(Updatetools);

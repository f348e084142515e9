ORVANE_COMMAND(Menu::Tools, Item::Count, countRoutine);
ORVANE_COMMANDS(Menu::One, 5, 999, listRoutine, listRule);
ORVANE_MENU_UPDATE(Updatetools);

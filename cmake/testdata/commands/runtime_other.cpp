// Registers under Menu::Tools with both ends computed from Menu::One::kItems.
ORVANE_COMMANDS(Menu::Tools, Menu::One::kItems + 1, Menu::One::kItems + 1, moveRoutine);

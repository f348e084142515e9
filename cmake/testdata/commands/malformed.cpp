// Passes ORVANE_COMMAND five arguments, one more than duplicate.cpp does.
ORVANE_COMMAND(Menu::Tools, Item::Count, countRoutine, rule, extra);

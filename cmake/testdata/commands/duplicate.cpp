// Registers otherRoutine for Count, the item first.cpp gives to countRoutine.
ORVANE_COMMAND(Menu::Tools, Item::Count, otherRoutine, otherRule);

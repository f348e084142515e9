// A registration the compiler never sees.
ORVANE_COMMAND(Menu::Tools, Item::Measure, measureRoutine);
#if 0
ORVANE_COMMAND(Menu::Tools, Item::Count, countRoutine);
#endif

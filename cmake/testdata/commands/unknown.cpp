// Registers Item::Counts, where the neighbouring files write Item::Count.
ORVANE_COMMAND(Menu::Tools, Item::Counts, countRoutine);

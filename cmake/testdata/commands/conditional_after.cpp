// A block before the registrations, closed: they count.
#ifdef SOMETHING
void helper() {}
#endif
ORVANE_COMMAND(Menu::Tools, Item::Count, countRoutine);

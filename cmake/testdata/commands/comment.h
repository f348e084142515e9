// Registrations in comments and the macro's own definition are no registrations:
//   ORVANE_COMMAND(Menu::Tools, Item::Count, countRoutine);
#define ORVANE_COMMAND(menu, item, ...) nothing

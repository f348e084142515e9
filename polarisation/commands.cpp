// The Kestra menu's commands.
#include "shell/commands.h"

#include "base/messages.h"
#include "shell/specialmenus.h"

namespace {

void kestraOrientationStatistics() { Putmessage("Not yet implemented"); }
// The item that moves the menu between the bar and the Specialist submenu,
// there while Control is held.
void kestraMoveMenu() { Swapkestramenu(); }

}  // namespace

ORVANE_COMMAND(Menu::Kestra, Item::OrientationStatistics, kestraOrientationStatistics);
ORVANE_COMMANDS(Menu::Kestra, 14, 14, kestraMoveMenu);

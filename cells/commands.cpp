// The Brisca (cells) menu's commands.
#include "shell/commands.h"

#include "shell/specialmenus.h"

namespace {

// The item that moves the menu between the bar and the Specialist submenu,
// there while Control is held.
void cellsMoveMenu() { Swapbriscamenu(); }

}  // namespace

ORVANE_COMMANDS(Menu::Brisca, 17, 17, cellsMoveMenu);

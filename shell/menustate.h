// The menu state before a menu is shown: enabling, check marks and texts
// from the front window, the current image, the settings and the modifier
// keys held at the click or key. Updateallmenus (shell/dispatch.h) runs these
// in order, then the updates the folders registered (ORVANE_MENU_UPDATE); an
// item without a command stays disabled whatever they decide.
#pragma once
#include "platform/menus/menus.h"

// The standard menus of the shell.
void Updateoptionsmenu();
void Updateprocessmenu();
void Updatespecialmenu();
void Updatestacksmenu();

// "Move This Menu To Specialist Analysis Submenu" while the menu is on the
// bar, else "Move This Menu To Menu Bar".
const char* Movemenuitemtext(bool onBar);

// Menu command dispatch: one table maps each (menu id, item) to the routine
// of the subsystem that owns the command; the folders register the rows
// (shell/commands.h). An item without an entry has no routine yet; it is
// disabled before any menu is shown and does nothing.
#pragma once
#include <span>

#include "platform/menus/menus.h"
#include "shell/commands.h"

// Every registered row.
std::span<const Menucommand> Menucommands();
// The row registered for (menu, item) whatever its rule says, nil when none is.
const Menucommand* Registeredmenucommand(SInt16 menuID, SInt16 item);
// The entry of (menu, item), nil when the command has no routine now.
const Menucommand* Findmenucommand(SInt16 menuID, SInt16 item);
// Whether choosing (menu, item) now reaches a routine.
bool Commandconnected(SInt16 menuID, SInt16 item);

// Menu result: menu id in the high half, item in the low half.
void Domenucommand(SInt32 result);
void Domenuitem(MenuHandle menu, SInt16 item);
// Before a menu can be seen: every item without a routine is disabled, every
// connected one enabled; a submenu's title item follows its submenu.
void Updateallmenus();
// Installs Updateallmenus as the menu manager's hook before menus are shown.
void Installmenuupdate();

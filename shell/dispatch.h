// Menu command dispatch: one table maps each (menu id, item) to the routine
// of the subsystem that owns the command. An item without an entry has no
// routine yet; it is disabled before any menu is shown and does nothing.
#pragma once
#include "platform/menus/menus.h"

using Menucommandproc = void (*)(SInt16 item);

struct Menucommand {
  SInt16 menu;
  SInt16 first;  // items first..last share the routine, which gets the item
  SInt16 last;
  Menucommandproc run;
  // Nil: always there; otherwise whether this item has its routine now (the
  // Windows menu's items follow the open windows, some commands lack a
  // variant for some windows).
  bool (*available)(SInt16 item) = nullptr;
};

// The entry of (menu, item), nil when the command has no routine.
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

// The dispatchers of the specialised menus: each takes (menu id, item) of its
// menus and runs the routine the module registered for the item
// (ORVANE_COMMAND, shell/commands.h), which chooses variants by the modifier
// keys latched for the command. A menu id that is not the dispatcher's, and an
// item without a routine, do nothing.
#pragma once
#include "platform/types.h"

void Doleedevent(SInt16 menuID, SInt16 item);
void Doastroevent(SInt16 menuID, SInt16 item);
void Dokestraevent(SInt16 menuID, SInt16 item);
void Docellsevent(SInt16 menuID, SInt16 item);
void Dosemevent(SInt16 menuID, SInt16 item);
void Dospmevent(SInt16 menuID, SInt16 item);

using Specialmenudispatcher = void (*)(SInt16 menuID, SInt16 item);
// The dispatcher of a specialised menu or submenu; nil for the other menus.
Specialmenudispatcher Specialdispatcherfor(SInt16 menuID);

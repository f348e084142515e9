// The dispatchers of the specialised menus: each takes (menu id, item) of its
// menus and calls the module's routine, choosing variants by the modifier
// keys latched for the command. The command table (shell/dispatch.cpp) has a
// row for each item whose routine is built; the others stay disabled.
#pragma once
#include "platform/types.h"

void Doleedevent(SInt16 menuID, SInt16 item);
void Doastroevent(SInt16 menuID, SInt16 item);
void Dokestraevent(SInt16 menuID, SInt16 item);
void Docellsevent(SInt16 menuID, SInt16 item);
void Dosemevent(SInt16 menuID, SInt16 item);
void Dospmevent(SInt16 menuID, SInt16 item);

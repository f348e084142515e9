/*
 * Routes a choice in a specialised menu to the routine registered for that menu id and item. Six
 * id lists, one per module, serve two uses: each Do...event function refuses ids outside its own
 * list, and Specialdispatcherfor searches the same lists to tell which function owns an id. An id
 * added to a list is thus known to both at once.
 */
#include "shell/specialdispatch.h"

#include <algorithm>
#include <initializer_list>

#include "shell/dispatch.h"
#include "shell/specialmenus.h"

namespace {

using Menus = std::initializer_list<SInt16>;
const Menus kLeedMenus = {kLeedMenuID};
const Menus kAstroMenus = {kAstroMenuID, kAstroCoaddMenuID, kAstroSpecMenuID};
const Menus kKestraMenus = {kKestraMenuID, kKestraMaskMenuID, kKestraMoiMenuID, kKestraGrainMenuID};
const Menus kCellsMenus = {kBriscaMenuID};
const Menus kSemMenus = {kSemMenuID};
const Menus kSpmMenus = {kSpmMenuID,     kSpmFilesMenuID, kSpmCompMenuID,    kSpmUnitsMenuID, kSpmImageMenuID,
                         kSpmCalcMenuID, kSpmCalibMenuID, kSpmSpectraMenuID, kSpmParamsMenuID};

void dispatch(const Menus& menus, SInt16 menuID, SInt16 item) {
  // Tested before the lookup, so Doleedevent given kAstroMenuID returns even where that item has a
  // command.
  if (std::find(menus.begin(), menus.end(), menuID) == menus.end()) return;
  if (const Menucommand* c = Registeredmenucommand(menuID, item)) c->run(item);
}

}  // namespace

void Doleedevent(SInt16 menuID, SInt16 item) { dispatch(kLeedMenus, menuID, item); }
void Doastroevent(SInt16 menuID, SInt16 item) { dispatch(kAstroMenus, menuID, item); }
void Dokestraevent(SInt16 menuID, SInt16 item) { dispatch(kKestraMenus, menuID, item); }
void Docellsevent(SInt16 menuID, SInt16 item) { dispatch(kCellsMenus, menuID, item); }
void Dosemevent(SInt16 menuID, SInt16 item) { dispatch(kSemMenus, menuID, item); }
void Dospmevent(SInt16 menuID, SInt16 item) { dispatch(kSpmMenus, menuID, item); }

Specialmenudispatcher Specialdispatcherfor(SInt16 menuID) {
  const struct {
    const Menus* menus;
    Specialmenudispatcher dispatcher;
  } kDispatchers[] = {{&kLeedMenus, Doleedevent}, {&kAstroMenus, Doastroevent}, {&kKestraMenus, Dokestraevent},
                      {&kCellsMenus, Docellsevent}, {&kSemMenus, Dosemevent},   {&kSpmMenus, Dospmevent}};
  // The first list that holds the id wins: 181 (kAstroCoaddMenuID) gives Doastroevent.
  for (const auto& d : kDispatchers)
    if (std::find(d.menus->begin(), d.menus->end(), menuID) != d.menus->end()) return d.dispatcher;
  return nullptr;
}

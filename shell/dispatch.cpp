#include "shell/dispatch.h"

#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/roislots.h"
#include "display/selections.h"
#include "display/stackservices.h"
#include "display/undoring.h"
#include "fileio/filecommands.h"
#include "platform/menus/menus.h"
#include "shell/filenew.h"
#include "shell/menubar.h"
#include "shell/menustate.h"
#include "shell/shell.h"
#include "shell/specialdispatch.h"
#include "shell/specialmenus.h"
#include "stacks/stackcommands.h"
#include "stacks/video/capture.h"
#include "stacks/video/seqgrab.h"
#include "text/textwindows.h"

namespace {

// The rows the folders registered, gathered once.
const std::vector<Menucommand>& commandTable() {
  static const std::vector<Menucommand> table = [] {
    std::vector<Menucommand> rows;
    for (const Commandregistration* r = kRegisteredcommands; *r; ++r) rows.push_back((*r)());
    return rows;
  }();
  return table;
}

// Commands that stop live video before they run.
bool stopsDigitizing(SInt16 menuID, SInt16 item) {
  switch (menuID) {
    case kFileMenuID:
    case kEditMenuID:
    case kProcessMenuID:
    case kStacksMenuID: return true;
    case kAnalyzeMenuID:
    case kWindowsMenuBarID: return item != 4;  // live histogram, live paste
    default: return false;
  }
}

// Whether an item reaches a routine now; a submenu's title item does when
// any of its submenu's items does (through submenus of submenus too).
bool itemConnected(MenuHandle m, SInt16 i, int depth = 0) {
  const MenuItem& it = (**m).items[size_t(i - 1)];
  if (it.submenuID == 0 && it.key != hMenuCmd) return Commandconnected(GetMenuID(m), i);
  const SInt16 sub = it.submenuID != 0 ? it.submenuID : SInt16(it.mark);
  MenuHandle s = GetMenuHandle(sub);
  if (!s || s == m || depth > 4) return false;
  const SInt16 subCount = CountMenuItems(s);
  for (SInt16 j = 1; j <= subCount; ++j)
    if (!(**s).items[size_t(j - 1)].separator && itemConnected(s, j, depth + 1)) return true;
  return false;
}

// Connected items enabled and the others disabled; with onlyDisable the
// enabled state the menus' own updates chose is kept for connected items.
void updateMenu(MenuHandle m, bool onlyDisable) {
  if (!m || !*m) return;
  const SInt16 n = CountMenuItems(m);
  for (SInt16 i = 1; i <= n; ++i) {
    if ((**m).items[size_t(i - 1)].separator) continue;
    const bool on = itemConnected(m, i);
    if (!on) DisableMenuItem(m, i);
    else if (!onlyDisable) EnableMenuItem(m, i);
  }
}

void menuHook(SInt16) {
  // A scripted choice finds its items as they are shown with its keys held;
  // the keys count again from its press, as a person's do.
  const EventModifiers held = MenuChoiceModifiers();
  if (!held) {
    Updateallmenus();
    return;
  }
  const bool option = OptionKeyWasDown, shift = ShiftKeyWasDown, control = Controlkeywasdown,
             command = Commandkeywasdown;
  // Set from the choice's keys alone: reading the keyboard here would take
  // the script's next input before its turn.
  OptionKeyWasDown = (held & optionKey) != 0, ShiftKeyWasDown = (held & shiftKey) != 0;
  Controlkeywasdown = (held & controlKey) != 0, Commandkeywasdown = (held & cmdKey) != 0;
  Updateallmenus();
  OptionKeyWasDown = option, ShiftKeyWasDown = shift, Controlkeywasdown = control, Commandkeywasdown = command;
}

}  // namespace

const Menucommand* Registeredmenucommand(SInt16 menuID, SInt16 item) {
  for (const Menucommand& c : commandTable())
    if (c.menu == menuID && item >= c.first && item <= c.last) return &c;
  return nullptr;
}

const Menucommand* Findmenucommand(SInt16 menuID, SInt16 item) {
  const Menucommand* c = Registeredmenucommand(menuID, item);
  return c && (!c->available || c->available(item)) ? c : nullptr;
}

std::span<const Menucommand> Menucommands() { return commandTable(); }

bool Commandconnected(SInt16 menuID, SInt16 item) { return Findmenucommand(menuID, item) != nullptr; }

void Domenucommand(SInt32 result) {
  const SInt16 menuID = SInt16(result >> 16);
  const SInt16 item = SInt16(result & 0xFFFF);
  // The platform's own quit command arrives without a menu.
  if (menuID == 0 && item == 9) {
    Finished = true;
    return;
  }
  if (menuID == 0 || item == 0) {
    HiliteMenu(0);
    return;
  }
  Domenuitem(GetMenuHandle(menuID), item);
}

void Domenuitem(MenuHandle menu, SInt16 item) {
  const SInt16 menuID = menu ? GetMenuID(menu) : 0;
  if (menuID == 0 && item == 9) {
    Finished = true;
  } else if (menuID != 0) {
    if (stopsDigitizing(menuID, item) && Digitizing) Stopdigitizing();
    // A command of any menu ends a playing animation first.
    if (Animating()) Stopanimation();
    if (menuID == kFileMenuID) Isinsertionpoint = false;
    if (menuID == kEditMenuID) GetMenuItemText(menu, item, Tbstr);
    if (const Menucommand* c = Findmenucommand(menuID, item)) {
      // A specialised menu's choice goes whole to its module's dispatcher.
      if (Specialmenudispatcher d = Specialdispatcherfor(menuID)) d(menuID, item);
      else c->run(item);
    }
  }
  HiliteMenu(0);
  Roiupdatetime = 0;
}

void Updateallmenus() {
  MenuHandle menus[] = {Applemenuh,       Filemenuh,        Editmenuh,       Optionsmenuh,     Processmenuh,
                        Analyzemenuh,     Specialmenuh,     Videomenuh,      Macromenuh,       Stacksmenuh,
                        Windowsmenuh,     Presetmenuh,      Specialistmenuh, Orvsizesh,        Fontmenuh,
                        Sizemenuh,        Stylemenuh,       Binarymenuh,     Arithmeticmenuh,  Fftmenuh,
                        Backgroundmenuh,  Propagatemenuh,   Colortablesmenuh, Dictmenuh,       Acquiremenuh,
                        Exportmenuh,      Filtermenuh,      Undohistoryh,    Saveroih,         Restoreroih,
                        // The specialised menus and their submenus.
                        Presetpopuph,     Leedmenuh,        Astromenuh,      Astrocoaddh,      Astrospech,
                        Kestramenuh,      Kestramaskh,      Kestramoih,      Kestragrainh,     Briscamenuh,
                        Semmenuh,         Spmmenuh,         Spmfilesh,       Spmcomph,         Spmdimsh,
                        Spmimagesh,       Spmcalch,         Spmcalibh,       Spmspectrah,      Spmparamsh,
                        Helpmenuh};
  Currentkind = Currentwindow();
  for (MenuHandle m : menus) updateMenu(m, false);
  // The menus' own states: texts, marks and the items that need a window,
  // an image, a selection or something on the clipboard.
  Updatefilemenu();
  Updateeditmenu();
  Updateundohistmenu();
  Updateoptionsmenu();
  Updatetextitems();  // the current font, size and style checked
  Updateprocessmenu();
  Updateanalysismenu();
  Updatespecialmenu();
  Updatevideomenu();
  Updatestacksmenu();
  Updateroimenus();
  Updatewindowsmenu();
  // Last: the updates the folders registered for their own items, the
  // specialised menus and the standard items that follow the modules' state.
  for (const Menuupdate* u = kRegisteredmenuupdates; *u; ++u) (*u)();
  // Whatever those enabled, an item without its routine stays disabled.
  for (MenuHandle m : menus) updateMenu(m, true);
}

void Installmenuupdate() { SetMenuUpdateHook(menuHook); }

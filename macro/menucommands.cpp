// The Macros menu: loading a macro file and running its macros, which the
// menu lists after its own items.
#include "shell/commands.h"

#include "display/displayglobals.h"
#include "shell/menubar.h"
#include "text/textwindows.h"

#include "macro/files.h"
#include "macro/run.h"
#include "state/macro.h"

namespace {

void macrosLoad() { Loadmacros(); }
void macrosRun(SInt16 item) { Runmacro(SInt16(item - Menu::Macros::kItems)); }
bool macroItem(SInt16 item) { return item - Menu::Macros::kItems >= 1 && item - Menu::Macros::kItems <= Nmacros; }

}  // namespace

// From a text window in front the macros load from its text.
void Updatemacrosmenu() {
  if (Macromenuh)
    SetMenuItemText(Macromenuh, Menu::Macros::LoadMacros,
                    Str255(Currentkind == kTextWindowKind ? "Load Macros from Window" : "Load Macros\xC9").pascal());
}
ORVANE_MENU_UPDATE(Updatemacrosmenu);

static_assert(MaxMacros == 100, "one item for each macro after Load Macros and the separator: the range below ends kItems + MaxMacros");

ORVANE_COMMAND(Menu::Macros, Item::LoadMacros, macrosLoad);
ORVANE_COMMANDS(Menu::Macros, Menu::Macros::kItems + 1, Menu::Macros::kItems + 100, macrosRun, macroItem);

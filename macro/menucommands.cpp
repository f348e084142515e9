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
void macrosRun(SInt16 item) { Runmacro(SInt16(item - 2)); }
bool macroItem(SInt16 item) { return item - 2 >= 1 && item - 2 <= Nmacros; }

}  // namespace

// From a text window in front the macros load from its text.
void Updatemacrosmenu() {
  if (Macromenuh)
    SetMenuItemText(Macromenuh, 1,
                    Str255(Currentkind == kTextWindowKind ? "Load Macros from Window" : "Load Macros\xC9").pascal());
}
ORVANE_MENU_UPDATE(Updatemacrosmenu);

static_assert(2 + MaxMacros == 102, "one item for each macro after Load Macros and the separator");

ORVANE_COMMAND(Menu::Macros, Item::LoadMacros, macrosLoad);
ORVANE_COMMANDS(Menu::Macros, 3, 102, macrosRun, macroItem);

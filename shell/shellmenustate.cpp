// The shell's part of the menu update for the specialised states: the Apple
// menu's Preferences, the Windows menu's Window Size and the check marks of
// its sizes (steps of shell/menuitemstate.h).
#include <cmath>

#include "base/dialogs.h"
#include "display/picinfo.h"
#include "shell/commands.h"
#include "shell/menuitemstate.h"
#include "text/textwindows.h"

namespace {

// Preferences, the item the system adds after the menu's own.
constexpr auto kPreferences = Menu::Apple::Item(Menu::Apple::kItems + 1);
// Window Size follows the text windows' items.
Menu::Windows::Item windowSize() { return Menu::Windows::Item(Menu::Windows::WindowSize + Ntextwindows); }

}  // namespace

void Updateshellitems() {
  if (Macosx) Enableitem(kPreferences);
  Enableitem(windowSize(), false);
  if (Zoominfront()) return;
  if (Imageinfront()) Enableitem(windowSize());
  using namespace Menu::Sizes;
  static const Item kSizes[] = {Fifth, Quarter, Third, Half, Actual, Double, Quadruple};
  static const double kMags[] = {1.0 / 5, 1.0 / 4, 1.0 / 3, 1.0 / 2, 1, 2, 4};
  for (int k = 0; k < 7; ++k) Checkitem(kSizes[k], std::fabs(Info->Magnification - kMags[k]) < 0.01);
}
ORVANE_MENU_UPDATE(Updateshellitems);

// The menu state of display's items that follows the program's state: the
// selection slots, Undo and Fill, RGB to Indexed Color, the dictionary's
// colour tables and the items that exist while keys are held (steps of
// shell/menuitemstate.h).
#include <string>

#include "base/keys.h"
#include "base/textwindowindex.h"
#include "display/colortables.h"
#include "display/picinfo.h"
#include "platform/resources/resources.h"
#include "shell/commands.h"
#include "shell/menubar.h"
#include "shell/menuitemstate.h"
#include "state/settings.h"

namespace {

void insertAfter(MenuHandle m, SInt16 after, const char* t) { InsertMenuItem(m, Str255(t).pascal(), after); }

// One item for each colour table of the dictionary ('CPAL' 1400 on), with
// its number; an empty slot only with Option.
void dictionaryItems() {
  MenuHandle m = Menuhandleof(Menu::Dictionary::kId);
  if (!m) return;
  SetResLoad(false);
  for (SInt16 n = 1; n <= kDictionarytables && kDictionaryitems[n - 1] <= CountMenuItems(m); ++n) {
    const auto item = kDictionaryitems[n - 1];
    std::string label = std::to_string(n - 1) + "   ";
    if (n <= 10) label = "  " + label;
    Handle h = GetResource(kCpalType, SInt16(1399 + n));
    if (h) {
      Str255 name;
      SInt16 id;
      ResType type;
      GetResInfo(h, &id, &type, name);
      Setitemtext(item, Str255(label.c_str()) + name);
      Enableitem(item);
    } else {
      Setitemtext(item, Str255(label.c_str()));
      Enableitem(item, Menuoption());
    }
  }
  SetResLoad(true);
}

// Clear All ROIs after the slots while Option is held.
void restoreItems() {
  MenuHandle m = Menuhandleof(Menu::RestoreRoi::kId);
  if (!m) return;
  constexpr SInt16 base = Menu::RestoreRoi::kItems;
  const SInt16 n = CountMenuItems(m);
  if (Menuoption() && n == base) {
    insertAfter(m, base, "(-");
    insertAfter(m, SInt16(base + 1), "Clear All ROIs");
  } else if (!Menuoption() && n > base) {
    DeleteMenuItem(m, SInt16(base + 2));
    DeleteMenuItem(m, SInt16(base + 1));
  }
}

// Loading and saving a colour table through a text window, after the
// tables, while Option, Shift and Control are held.
void colorTableItems() {
  MenuHandle m = Menuhandleof(Menu::ColorTables::kId);
  if (!m) return;
  const SInt16 n = CountMenuItems(m);
  const SInt16 base = Ctmenumax;
  if (Menuoption() && Menushift() && Controlkeywasdown && n == base) {
    insertAfter(m, base, "(-");
    insertAfter(m, SInt16(base + 1), "Load CT From Window...");
    insertAfter(m, SInt16(base + 2), "Save CT As Resource...");
    Enableitem(Menu::ColorTables::Item(base + 2), Frontwindowkind() == kTextWindowKind);
  } else if (!Controlkeywasdown && n > base) {
    for (SInt16 i = SInt16(base + 3); i > base; --i) DeleteMenuItem(m, i);
  }
}

}  // namespace

void Updatedisplayitems() {
  Enableitems({Menu::Options::SaveROI, Menu::Options::RestoreROI}, false);
  if (Menuoption()) Enableitem(Menu::Stacks::RGBToIndexedColor);
  if (Zoominfront()) return;
  if (Imageinfront()) {
    Enableitem(Menu::Options::SaveROI, Info->RoiShowing);
    Enableitem(Menu::Options::RestoreROI);
  }
  Setitemkey(Menu::Edit::Fill, Frontwindowkind() == kTextWindowKind ? 'F' : 0);  // Find in a text window
  if (Menuoption()) {
    Enableitem(Menu::Edit::Undo);
    Enableitem(Menu::Options::RestoreROI);
  }
  dictionaryItems();
  Setoptionitemtext({Menu::Options::RestoreROI, "Restore ROI", nullptr, "Clear ROI", nullptr});
  if (Menuhandleof(Menu::Stacks::kId)) {
    const char* t = nullptr;
    const bool option = Menuoption(), shift = Menushift();
    switch (ConvertRGBmode) {
      case 8: t = option ? "RGB to 8/24-bit Color..." : shift ? "RGB to 24-bit Color" : "RGB to 8-bit Color"; break;
      case 24: t = option ? "RGB to 8/24-bit Color..." : shift ? "RGB to 8-bit Color" : "RGB to 24-bit Color"; break;
      case 0: t = "RGB to 8/24-bit Color..."; break;
      default: break;  // keeps its text
    }
    if (t) Setitemtext(Menu::Stacks::RGBToIndexedColor, t);
  }
  restoreItems();
  colorTableItems();
}
ORVANE_MENU_UPDATE(Updatedisplayitems);

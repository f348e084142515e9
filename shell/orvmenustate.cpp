// The helpers of the folders' menu updates (shell/menuitemstate.h): an item is
// reached by its name alone. The enable rules, texts, marks and keys of the
// specialised menus and of the standard items that follow the modules' state
// live beside the commands of the folder that registers each item, in that
// folder's menustate.cpp.
#include "shell/menuitemstate.h"

#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "shell/menustate.h"
#include "shell/specialmenus.h"

namespace {

SInt16 gWanted = 0;
MenuHandle gFound = nullptr;

void findMenu(MenuHandle* m) {
  if (!gFound && *m && GetMenuID(*m) == gWanted) gFound = *m;
}

}  // namespace

MenuHandle Menuhandleof(SInt16 menuID) {
  gWanted = menuID;
  gFound = nullptr;
  Forallmenuhandles(findMenu);
  return gFound;
}

namespace menuitemstate {

void Enable(SInt16 menuID, SInt16 item, bool on) {
  MenuHandle m = Menuhandleof(menuID);
  if (!m) return;
  if (on) EnableMenuItem(m, item);
  else DisableMenuItem(m, item);
}

void Settext(SInt16 menuID, SInt16 item, const Str255& text) {
  if (MenuHandle m = Menuhandleof(menuID)) SetMenuItemText(m, item, text.pascal());
}

void Check(SInt16 menuID, SInt16 item, bool on) {
  if (MenuHandle m = Menuhandleof(menuID)) CheckMenuItem(m, item, on);
}

void Setkey(SInt16 menuID, SInt16 item, char key) {
  if (MenuHandle m = Menuhandleof(menuID)) SetItemCmd(m, item, CharParameter(key));
}

}  // namespace menuitemstate

void Setoptionitemtext(const Optiontext& t) {
  const bool option = Menuoption(), shift = Menushift();
  const char* s = option ? (shift && t.optShifted ? t.optShifted : t.opt) : (shift && t.shifted ? t.shifted : t.plain);
  menuitemstate::Settext(t.menu, t.item, Str255(s));
}

bool Menuoption() { return OptionKeyWasDown; }
bool Menushift() { return ShiftKeyWasDown; }

SInt16 Frontwindowkind() {
  WindowPtr w = Activewindow();
  return w ? GetWindowKind(w) : SInt16(0);
}

bool Imageinfront() { return Frontwindowkind() == kImageWindowKind && Info != NoInfo; }

bool Zoominfront() { return Imageinfront() && Info->Title.view() == "Zoom"; }

void Updatemovemenuitem(SInt16 menuID, SInt16 resourceItems, bool onBar) {
  MenuHandle m = Menuhandleof(menuID);
  if (!m) return;
  const bool control = Controlkeywasdown;
  const SInt16 base = resourceItems;
  const SInt16 n = CountMenuItems(m);
  if (control && n == base) {
    InsertMenuItem(m, Str255("(-").pascal(), base);
    InsertMenuItem(m, Str255("Move").pascal(), SInt16(base + 1));
  }
  if (control && CountMenuItems(m) > base) {
    SetMenuItemText(m, SInt16(base + 2), Str255(Movemenuitemtext(onBar)).pascal());
    EnableMenuItem(m, SInt16(base + 2));
  } else if (!control && n > base) {
    DeleteMenuItem(m, SInt16(base + 2));
    DeleteMenuItem(m, SInt16(base + 1));
  }
}

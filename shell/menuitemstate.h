// Setting a menu item's state by its name, for the menu updates the folders
// register beside their commands (ORVANE_MENU_UPDATE, shell/commands.h):
//
//   Enableitem(Menu::Astro::LoadDarks, !DarkIsLoaded);
//   Setitemtext(Menu::Astro::LoadDarks, "Load Darks...");
//
// The helpers take only an item's name (Menu::X::Y, generated/menuitems.h),
// never a bare number, so that an item inserted into a menu resource moves
// every other item's state with its name. An item of a menu that is not
// loaded (a specialised menu switched off) is left alone.
//
// Each folder's update runs the same steps in the same order the menu update
// always did: first it switches off what it governs, then switches on what is
// always there; with the Zoom window in front nothing more; then what the
// current image in front allows, what the front window allows, what the
// modules' state allows, the texts, the items that exist while keys are held,
// and last the check marks.
#pragma once
#include <concepts>
#include <initializer_list>
#include <type_traits>

#include "generated/menuitems.h"
#include "platform/menus/menus.h"
#include "platform/pstring.h"

// An item's name: one of the item enums of generated/menuitems.h.
template <class I>
concept Menuitemname = std::is_enum_v<I> && requires(I i) {
  { Menuof(i) } -> std::same_as<SInt16>;
};

// The loaded menu with that id, nil when there is none.
MenuHandle Menuhandleof(SInt16 menuID);
template <Menuitemname I>
MenuHandle Menuhandleof(I item) {
  return Menuhandleof(Menuof(item));
}

namespace menuitemstate {
void Enable(SInt16 menuID, SInt16 item, bool on);
void Settext(SInt16 menuID, SInt16 item, const Str255& text);
void Check(SInt16 menuID, SInt16 item, bool on);
void Setkey(SInt16 menuID, SInt16 item, char key);
}  // namespace menuitemstate

template <Menuitemname I>
void Enableitem(I item, bool on = true) {
  menuitemstate::Enable(Menuof(item), item, on);
}
template <Menuitemname I>
void Enableitems(std::initializer_list<I> items, bool on = true) {
  for (I i : items) Enableitem(i, on);
}
template <Menuitemname I>
void Setitemtext(I item, const Str255& text) {
  menuitemstate::Settext(Menuof(item), item, text);
}
template <Menuitemname I>
void Checkitem(I item, bool on) {
  menuitemstate::Check(Menuof(item), item, on);
}
// The Command key of the item; 0 takes it away.
template <Menuitemname I>
void Setitemkey(I item, char key) {
  menuitemstate::Setkey(Menuof(item), item, key);
}

// An item's text by the modifier keys held: plain, with Option, and the forms
// of both with Shift held (nil: the same as without Shift).
struct Optiontext {
  SInt16 menu;
  SInt16 item;
  const char* plain;
  const char* shifted;
  const char* opt;
  const char* optShifted;
  template <Menuitemname I>
  constexpr Optiontext(I i, const char* plainText, const char* shiftedText, const char* optText,
                       const char* optShiftedText)
      : menu(Menuof(i)), item(i), plain(plainText), shifted(shiftedText), opt(optText), optShifted(optShiftedText) {}
};
void Setoptionitemtext(const Optiontext& t);
template <std::size_t N>
void Setoptionitemtexts(const Optiontext (&texts)[N]) {
  for (const Optiontext& t : texts) Setoptionitemtext(t);
}

// What the steps go by.
bool Menuoption();  // Option was down at the click or key
bool Menushift();
SInt16 Frontwindowkind();  // the kind of the front window, 0 with none
// An image window is in front and an image is current.
bool Imageinfront();
// The Zoom window is in front: the updates stop after what is always there.
bool Zoominfront();

// The Move item of a menu that moves between the bar and the Specialist
// submenu: a separator and the item after the resource's items exist while
// Control is held, and the item says where the menu goes.
void Updatemovemenuitem(SInt16 menuID, SInt16 resourceItems, bool onBar);

// The command table: each menu item's routine, registered by the folder that
// owns the command, in its own file, with one line at namespace scope (outside
// any namespace block):
//
//   ORVANE_COMMAND(Menu::SpmCalib, Item::SetZScale, Setzscale, hasImage);
//
// Menu::SpmCalib and Item::SetZScale are the names the menu resources give the
// menu and the item (resources/menus.r, resources/specialmenus.r); the build
// makes the item enum from them (generated/menuitems.h). The routine takes
// nothing or the item number (SInt16); the optional rule, with the same choice
// of argument, says whether the item has its routine now: an item whose rule
// says no is disabled and choosing it does nothing. The menus whose items the
// program makes at run time (fonts, windows, macros, plug-ins ...) register a
// range instead, whose ends are names too (never a bare number, which is an
// item's place): an item or one after it, the resource's end or one after it,
// or one of the ends below that no resource gives:
//
//   ORVANE_COMMANDS(Menu::Font, Menu::Font::kItems + 1, Menu::kHighestitem, fontChoose);
//
// A folder that sets its items' texts, marks or enabled state by the program's
// state registers the routine that does it, run by every menu update after
// the shell's own (shell/dispatch.h, Updateallmenus):
//
//   ORVANE_MENU_UPDATE(Updatemacrosmenu);
//
// cmake/command_registry.cmake collects the lines of every folder into the
// table; two registrations for one item of a menu stop the build.
#pragma once
#include <type_traits>

#include "generated/menuitems.h"
#include "platform/types.h"

using Menucommandproc = void (*)(SInt16 item);
using Menucommandrule = bool (*)(SInt16 item);

struct Menucommand {
  SInt16 menu;
  SInt16 first;  // items first..last share the routine, which gets the item
  SInt16 last;
  Menucommandproc run;
  // Nil: always there; otherwise whether this item has its routine now (the
  // Windows menu's items follow the open windows, some commands lack a
  // variant for some windows).
  Menucommandrule available = nullptr;
};

// The menu the system puts on the bar itself: no resource of ours names it or
// gives it items; the program's own are appended at run time.
namespace Menu::Help {
inline constexpr SInt16 kId = -16490;
inline constexpr SInt16 kItems = 0;
}
// The ends of a registered range that no resource gives: the lowest number
// an item can be chosen by, no item (0), and the highest item number.
namespace Menu {
inline constexpr SInt16 kLowestitem = -32768;
inline constexpr SInt16 kNoitem = 0;
inline constexpr SInt16 kHighestitem = 32767;
}

// One registration: defined by the registering file, collected by the build.
template <SInt16 MenuID, SInt16 First>
Menucommand Registeredcommand();
using Commandregistration = Menucommand (*)();
// The registrations the build collected (generated file), ending in nullptr.
extern const Commandregistration kRegisteredcommands[];

namespace commandframe {

template <class T>
inline constexpr bool kTakesitem = false;
template <class R>
inline constexpr bool kTakesitem<R (*)(SInt16)> = true;

// A routine or rule of either form, called with the item when it takes one.
template <auto F>
auto Call(SInt16 item) {
  if constexpr (std::is_invocable_v<decltype(F)>) {
    (void)item;
    return F();
  } else {
    static_assert(kTakesitem<decltype(F)>, "a command's routine or rule takes nothing or the item number (SInt16)");
    return F(item);
  }
}
template <auto F>
void Run(SInt16 item) {
  (void)Call<F>(item);
}
template <auto F>
bool Check(SInt16 item) {
  static_assert(std::is_same_v<decltype(Call<F>(0)), bool>, "a command's rule answers bool");
  return Call<F>(item);
}

template <auto RunF, auto Rule = nullptr>
constexpr Menucommand Make(SInt16 menu, SInt16 first, SInt16 last) {
  Menucommandrule rule = nullptr;
  if constexpr (!std::is_null_pointer_v<decltype(Rule)>) rule = &Check<Rule>;
  return {menu, first, last, &Run<RunF>, rule};
}

}  // namespace commandframe

using Menuupdate = void (*)();
// The folders' menu updates (generated file), ending in nullptr.
extern const Menuupdate kRegisteredmenuupdates[];
#define ORVANE_MENU_UPDATE(routine) \
  static_assert(std::is_same_v<decltype(&routine), Menuupdate>, "a menu update takes nothing and gives nothing")

#define ORVANE_COMMAND(menu, item, ...)                                    \
  template <>                                                              \
  Menucommand Registeredcommand<menu::kId, menu::item>() {                 \
    return commandframe::Make<__VA_ARGS__>(menu::kId, menu::item, menu::item); \
  }
#define ORVANE_COMMANDS(menu, first, last, ...)                   \
  template <>                                                     \
  Menucommand Registeredcommand<menu::kId, first>() {             \
    return commandframe::Make<__VA_ARGS__>(menu::kId, first, last); \
  }

// Rules that commands of many folders share.
bool hasImage();          // an image is current
bool hasImageToMeasure(); // an image is current and not the Get Info window's picture of text
bool hasImages();         // at least one image window is open
bool hasSeveralImages();  // more than one
bool hasStack();          // the current image is a stack
bool isSingleImage();     // the current image is no stack
bool cameraImage();       // the current image came from the frame source
bool textInFront();       // a text window is in front

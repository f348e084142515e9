// Writes the state of every item of every menu (enabled, mark, Command key,
// text) as the menu update leaves it, in a row of program states reached as a
// person reaches them: start-up with every module menu on the bar, an image,
// a selection, a stack, a text window in front, the Kestra and Brisca menus
// moved into the Specialist submenu by their Move items, each looked at with
// no key, Option, Shift, Option-Shift, Control and all three held.
//
//   orvane_menudump OUT [--skip MENUID ITEM]...
//
// With --skip the item is left out of the dump and the items after it are
// numbered as if it were not there; its text goes to standard output. The
// insertion test (cmake/menu_insertion_test.cmake) compares the dump of the
// program with that of the program built with items more.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/newwindow.h"
#include "generated/menuitems.h"
#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "platform/menus/menus.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace fs = std::filesystem;

namespace {

struct Skip {
  SInt16 menu, item;
  std::string text;
};
std::vector<Skip> gSkips;
std::ofstream* gOut = nullptr;

// The item left out of the dump, or nil.
Skip* skipped(SInt16 menu, SInt16 item) {
  for (Skip& s : gSkips)
    if (s.menu == menu && s.item == item) return &s;
  return nullptr;
}
// How many items of the menu up to this one are left out.
SInt16 skippedUpTo(SInt16 menu, SInt16 item) {
  SInt16 n = 0;
  for (const Skip& s : gSkips)
    if (s.menu == menu && s.item <= item) ++n;
  return n;
}

void dumpMenu(MenuHandle* h) {
  MenuHandle m = *h;
  if (!m) return;
  const SInt16 id = GetMenuID(m);
  const SInt16 n = CountMenuItems(m);
  *gOut << "menu " << id << " enabled " << IsMenuItemEnabled(m, 0) << " items " << n - skippedUpTo(id, n) << "\n";
  for (SInt16 i = 1; i <= n; ++i) {
    Str255 text;
    GetMenuItemText(m, i, text);
    if (Skip* s = skipped(id, i)) {
      s->text = text.str();
      continue;
    }
    CharParameter mark = 0, key = 0;
    GetItemMark(m, i, &mark);
    GetItemCmd(m, i, &key);
    const SInt16 number = SInt16(i - skippedUpTo(id, i));
    *gOut << "  " << id << ":" << number << " on " << IsMenuItemEnabled(m, i) << " mark " << int(UInt8(mark))
          << " key " << int(UInt8(key)) << " \"" << text.str() << "\"\n";
  }
}

// A click on the File menu's title with the keys held, let go away from the
// menu: the update runs with those keys latched.
void lookIntoMenus(EventModifiers mods) {
  const Rect r = menus::TitleRect(kFileMenuID);
  drive::Move(SInt16((r.left + r.right) / 2), SInt16((r.top + r.bottom) / 2));
  drive::Press(mods);
  drive::Move(SInt16(r.left + 2), 700);
  drive::Release(mods);
  Play();
}

void dumpState(const char* state) {
  static const struct {
    const char* name;
    EventModifiers mods;
  } kKeys[] = {{"none", 0},
               {"option", optionKey},
               {"shift", shiftKey},
               {"option-shift", EventModifiers(optionKey | shiftKey)},
               {"control", controlKey},
               {"option-shift-control", EventModifiers(optionKey | shiftKey | controlKey)}};
  for (const auto& k : kKeys) {
    lookIntoMenus(k.mods);
    *gOut << "state " << state << " keys " << k.name << "\n";
    Forallmenuhandles(dumpMenu);
  }
}

// Chooses the item as the menu bar does.
void choose(MenuHandle menu, SInt16 item) {
  Domenuitem(menu, item);
  Play();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: orvane_menudump OUT [--skip MENUID ITEM]...\n");
    return 2;
  }
  for (int a = 2; a + 2 < argc; a += 3) {
    if (std::string(argv[a]) != "--skip") {
      std::fprintf(stderr, "usage: orvane_menudump OUT [--skip MENUID ITEM]...\n");
      return 2;
    }
    gSkips.push_back({SInt16(std::atoi(argv[a + 1])), SInt16(std::atoi(argv[a + 2])), ""});
  }
  std::ofstream out(argv[1]);
  gOut = &out;
  // Every module menu on the bar: their markers in a data folder of our own.
  const fs::path data = fs::temp_directory_path() / ("orvane-menudump-" + std::to_string(getpid()));
  fs::create_directories(data / "orvane");
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  for (const char* marker : {kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker})
    std::ofstream(data / "orvane" / marker).flush();

  Startprogram();
  dumpState("start");
  Newpicwindow("Image", 64, 48);
  Play();
  dumpState("image");
  choose(Editmenuh, Menu::Edit::SelectAll);
  dumpState("selection");
  Newpicwindow("Second", 64, 48);
  Play();
  choose(Stacksmenuh, Menu::Stacks::WindowsToStack);
  dumpState("stack");
  Makenewtextwindow("Notes", 200, 120);
  Play();
  dumpState("text window");
  // The module menus' Move items (there while Control is held) take them off
  // the bar into the Specialist submenu.
  lookIntoMenus(controlKey);
  choose(Kestramenuh, Menu::Kestra::kItems + 2);
  lookIntoMenus(controlKey);
  choose(Briscamenuh, Menu::Brisca::kItems + 2);
  dumpState("modules in Specialist");
  // Stopprogram closes the text window without asking about its changes.
  if (Textinforec* t = Textinfoof(Textwindow[1])) t->Changed = false;
  Stopprogram();

  std::error_code ec;
  fs::remove_all(data, ec);
  for (const Skip& s : gSkips) std::printf("%s\n", s.text.c_str());
  return out.good() ? 0 : 1;
}

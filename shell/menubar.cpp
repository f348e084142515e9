#include "shell/menubar.h"

#include "base/dialogs.h"
#include "display/stackservices.h"
#include "measure/presets.h"
#include "shell/specialmenus.h"

#include <utility>

namespace {

MenuHandle onBar(SInt16 id) {
  MenuHandle m = GetMenu(id);
  if (m) InsertMenu(m, 0);
  return m;
}

MenuHandle submenu(SInt16 id) {
  MenuHandle m = GetMenu(id);
  if (m) InsertMenu(m, hierMenu);
  return m;
}

}  // namespace

void Setupmenus() {
  Applemenuh = onBar(kAppleMenuID);
  if (Applemenuh) {
    // The menu is the loaded resource itself: a second set-up must not add
    // the item twice.
    Str255 third;
    if (CountMenuItems(Applemenuh) >= Menu::Apple::kItems + 1) GetMenuItemText(Applemenuh, Menu::Apple::kItems + 1, third);
    const bool has = third.view() == "Preferences...";
    if (Macosx && !has) InsertMenuItem(Applemenuh, Str255("Preferences...").pascal(), Menu::Apple::kItems);
    if (!Macosx && has) DeleteMenuItem(Applemenuh, Menu::Apple::kItems + 1);
  }
  Filemenuh = onBar(kFileMenuID);
  Editmenuh = onBar(kEditMenuID);
  Optionsmenuh = onBar(kOptionsMenuID);
  Processmenuh = onBar(kProcessMenuID);
  Analyzemenuh = onBar(kAnalyzeMenuID);
  // A video digitiser (4) or none (5) gets the Video menu, the sequence
  // grabber's. The frame source stands for the digitiser as well, so the
  // frame grabber's Special menu stays beside it: its commands have no other
  // menu here. Register-card kinds get the Special menu alone.
  if (Framegrabber == 4 || Framegrabber == 5) {
    Videomenuh = onBar(kVideoMenuID);
    Specialmenuh = onBar(kSpecialMenuID);
  } else {
    Specialmenuh = onBar(kSpecialMenuID);
    Videomenuh = nullptr;
  }
  Macromenuh = onBar(kMacrosMenuID);
  // A new start has loaded no macros yet: the items an earlier start in
  // this process added go.
  while (Macromenuh && CountMenuItems(Macromenuh) > Menu::Macros::kItems)
    DeleteMenuItem(Macromenuh, CountMenuItems(Macromenuh));
  Stacksmenuh = onBar(kStacksMenuID);
  Windowsmenuh = onBar(kWindowsMenuBarID);

  Fontmenuh = submenu(kFontMenuID);
  Sizemenuh = submenu(kSizeMenuID);
  Stylemenuh = submenu(kStyleMenuID);
  Binarymenuh = submenu(kBinaryMenuID);
  Arithmeticmenuh = submenu(kArithmeticMenuID);
  Fftmenuh = submenu(kFftMenuID);
  Backgroundmenuh = submenu(kBackgroundMenuID);
  Propagatemenuh = submenu(kPropagateMenuID);
  Colortablesmenuh = submenu(kColorTablesMenuID);
  Ctmenumax = Colortablesmenuh ? CountMenuItems(Colortablesmenuh) : 0;
  Dictmenuh = submenu(kDictMenuID);
  Acquiremenuh = submenu(kAcquireMenuID);
  Exportmenuh = submenu(kExportMenuID);
  Filtermenuh = submenu(kFilterMenuID);
  Transfermodemenuh = submenu(kTransferModeMenuID);
  Linetoolmenuh = submenu(kLineToolMenuID);
  Imagemathopsmenuh = submenu(kImageMathOpsMenuID);
  Imagelistmenu1h = submenu(kImageList1MenuID);
  Imagelistmenu2h = submenu(kImageList2MenuID);
  Unitsmenuh = submenu(kUnitsMenuID);

  if (Fontmenuh) {
    AppendResMenu(Fontmenuh, FOUR_CHAR("FONT"));
    Numfontitems = CountMenuItems(Fontmenuh);
  }
}

void Initpresetmenuitems() {
  for (SInt16 n = 1; n <= MaxPresets; ++n) Setpresetitemtexts(n, Presetscale[n].PStext);
}

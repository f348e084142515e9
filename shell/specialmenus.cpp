/*
 * Puts the specialised modules' menus in place at start-up and later moves two of them between the
 * menu bar and the Specialist submenu. A marker file, or its chord held at launch, decides whether
 * an optional menu goes on the bar; the ...menuon flags keep the answer, and the swap routines
 * flip it. Setuporvmenus depends on its order, since later steps use handles that earlier ones
 * load. The handles are globals, which Forallmenuhandles walks so that a caller can dispose of
 * them and clear them.
 */
#include "shell/specialmenus.h"

#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "base/textservices.h"
#include "display/newwindow.h"
#include "display/titles.h"
#include "fileio/open/channels.h"
#include "platform/files/files.h"
#include "shell/about.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/shell.h"

namespace {

constexpr SInt16 kSpecialistKestraItem = Menu::Specialist::Polarisation;
constexpr SInt16 kSpecialistBriscaItem = Menu::Specialist::Cells;

// Inserting with hierMenu makes the menu available as a submenu without a title on the bar. A menu
// that cannot be loaded gives nil, which the caller stores as it is.
MenuHandle submenu(SInt16 id) {
  MenuHandle m = GetMenu(id);
  if (m) InsertMenu(m, hierMenu);
  return m;
}

// The data folder, made when asked and missing.
bool dataFolder(bool create, FSSpec& folder) {
  SInt16 vRef;
  SInt32 dirID;
  if (FindFolder(kOnSystemDisk, kApplicationSupportFolderType, create, &vRef, &dirID) != noErr) return false;
  return FSMakeFSSpec(vRef, dirID, Str255(""), &folder) == noErr;
}

bool markerIn(const FSSpec& folder, const Str255& name) { return Fileexists(Makefspecinfolder(name, folder)); }

bool chordHeld(const Menuchord& c) {
  KeyMap keys;
  GetKeys(keys);
  // One bit per key code: kVK_ANSI_L is 37, so it is byte 4 (37 >> 3), bit 5 (37 & 7). Other keys
  // held as well make no difference.
  auto down = [&](UInt8 k) { return (keys.bytes[k >> 3] >> (k & 7)) & 1; };
  return down(c.key1) && down(c.key2) && down(c.key3);
}

// Writes the marker; the result stays in Err.
bool writeMarker(const Str255& name) {
  FSSpec folder;
  if (!dataFolder(true, folder)) {
    // Stands for whatever kept the folder from being found or made; the cause itself is not kept.
    Err = dirNFErr;
    return false;
  }
  const FSSpec spec = Makefspecinfolder(name, folder);
  Err = FSpCreate(&spec, Vireziz, Prefsost, smSystemScript);
  return Err == noErr;
}

void markerError(const Str255& name) {
  Putmessage(Str255("Error creating '") + name + "' file in Preferences folder.");
}

// Each menu goes directly left of Windows, so menus inserted one after another stand from left to
// right in the order of the calls.
void onBarBeforeWindows(MenuHandle m) {
  if (m) InsertMenu(m, kWindowsMenuBarID);
}

void insertLeedMenu() {
  Leedivmenuon = Checkmenumarker(kLeedMarker, Leedchord);
  if (!Leedivmenuon) return;
  Leedmenuh = GetMenu(kLeedMenuID);
  onBarBeforeWindows(Leedmenuh);
}

void insertAstroMenu() {
  Astromenuon = Checkmenumarker(kAstroMarker, Astrochord);
  if (!Astromenuon) return;
  Astromenuh = GetMenu(kAstroMenuID);
  onBarBeforeWindows(Astromenuh);
  Astrocoaddh = submenu(kAstroCoaddMenuID);
  Astrospech = submenu(kAstroSpecMenuID);
}

void setSpecialistItem(SInt16 item, bool enabled) {
  if (!Specialistmenuh) return;
  if (enabled) EnableMenuItem(Specialistmenuh, item);
  else DisableMenuItem(Specialistmenuh, item);
}

void insertKestraMenu() {
  const bool first = Checkmenumarker(kKestraMarker, Kestrachord1);
  // Both chords are checked against the one marker. With K held and no marker, the first call
  // writes the file and this one then finds it; with P held, only this call is true.
  const bool second = Checkmenumarker(kKestraMarker, Kestrachord2);
  Kestramenuon = first;
  Dovrel = first || second;
  if (!Kestramenuh) return;
  if (Dovrel) {
    // Needed for the P chord, where first is false and the flag was set from it above.
    Kestramenuon = true;
    onBarBeforeWindows(Kestramenuh);
    setSpecialistItem(kSpecialistKestraItem, false);
  } else {
    // Off the bar the menu is still installed, as a submenu.
    InsertMenu(Kestramenuh, hierMenu);
  }
}

void insertBriscaMenu() {
  Briscamenuon = Checkmenumarker(kCellsMarker, Cellschord);
  if (!Briscamenuh) return;
  if (Briscamenuon) {
    onBarBeforeWindows(Briscamenuh);
    setSpecialistItem(kSpecialistBriscaItem, false);
  } else {
    InsertMenu(Briscamenuh, hierMenu);
  }
}

// The SEM and SPM menus go left of Special on a narrow screen.
void insertSemAndSpm() {
  Semmenuh = GetMenu(kSemMenuID);
  Spmmenuh = GetMenu(kSpmMenuID);
  SInt16 before = kWindowsMenuBarID;
  // At a width of 639 both menus go left of Special, at 640 left of Windows. Without a Special
  // menu, 0 puts them at the end of the bar.
  if (Screenwidth <= 639) before = Specialmenuh ? kSpecialMenuID : 0;
  if (Semmenuh) InsertMenu(Semmenuh, before);
  if (Spmmenuh) InsertMenu(Spmmenuh, before);
}

void appendHelpItems() {
  // Cleared first, so that a failure below leaves nil and not the handle of an earlier set-up.
  Helpmenuh = nullptr;
  MenuHandle help = nullptr;
  Err = OSErr(HMGetHelpMenu(&help, nullptr));
  if (Err != noErr || !help) return;
  Helpmenuh = help;
  // The menu lives for the run: a second set-up must not add the items twice.
  const SInt16 c = CountMenuItems(help);
  Str255 last;
  if (c > 0) GetMenuItemText(help, c, last);
  // The last item tells whether the set is there, so "View History" must stay last in this list:
  // with another item after it, each set-up would append the set again.
  if (last.view() != "View History")
    for (const char* item : {"Orvane Help", "Orvane Macros", "List Macros", "(-", "View History"})
      AppendMenu(help, Str255(item).pascal());
}

// Moves a module menu between the bar and its Specialist item.
void swapMenu(MenuHandle m, SInt16 id, bool& onBar, SInt16 specialistItem, const char* marker) {
  if (!m) return;
  const bool wasOnBar = onBar;
  onBar = !onBar;
  // Only takes the menu out of the menu list; m stays valid and goes back in at its new place
  // below.
  DeleteMenu(id);
  if (wasOnBar) {
    // The marker stays: the menu is back on the bar at the next launch.
    InsertMenu(m, hierMenu);
    setSpecialistItem(specialistItem, true);
  } else {
    // Makes the menu come up on the bar at the next launch too. A failure is reported, but the
    // move goes on.
    Createmenumarker(marker);
    // Directly left of SEM: if Brisca is already on the bar there, a Kestra menu swapped in lands
    // between the two.
    InsertMenu(m, Semmenuh ? kSemMenuID : kWindowsMenuBarID);
    setSpecialistItem(specialistItem, false);
  }
  DrawMenuBar();
}

}  // namespace

bool Menumarkerexists(const Str255& name) {
  FSSpec folder;
  // Looks without creating the folder. If the data folder cannot be found, the program's own
  // folder is still tried.
  if (dataFolder(false, folder) && markerIn(folder, name)) return true;
  return GetApplicationFolder(&folder) == noErr && markerIn(folder, name);
}

bool Checkmenumarker(const Str255& name, const Menuchord& chord) {
  if (Menumarkerexists(name)) return true;
  // The keys are read only when the marker is missing, so holding the chord with a marker present
  // shows no message.
  if (!chordHeld(chord)) return false;
  if (writeMarker(name)) Putmessage(Str255("File '") + name + "' created in Preferences folder.");
  else markerError(name);
  // On for this run even when the marker could not be written.
  return true;
}

void Createmenumarker(const Str255& name) {
  if (Menumarkerexists(name)) return;
  if (!writeMarker(name)) markerError(name);
}

void Setuporvmenus() {
  Undohistoryh = submenu(kUndoHistoryMenuID);
  Saveroih = submenu(kSaveRoiMenuID);
  Restoreroih = submenu(kRestoreRoiMenuID);
  Presetmenuh = submenu(kPresetMenuID);
  Presetpopuph = submenu(kPresetPopupID);
  Initpresetmenuitems();
  // Must come before the Kestra and Brisca steps: setSpecialistItem does nothing while this handle
  // is nil, and their items would stay enabled.
  Specialistmenuh = submenu(kSpecialistMenuID);

  // insertLeedMenu returns early when the menu is off, so a handle from an earlier set-up would
  // otherwise remain. The Astro handles below are cleared for the same reason.
  Leedmenuh = nullptr;
  insertLeedMenu();
  Astromenuh = nullptr;
  Astrospech = nullptr;
  Astrocoaddh = nullptr;
  insertAstroMenu();

  // Loaded but not yet inserted: insertKestraMenu chooses between the bar and the submenus.
  Kestramenuh = GetMenu(kKestraMenuID);
  insertKestraMenu();
  Kestramaskh = submenu(kKestraMaskMenuID);
  Kestramoih = submenu(kKestraMoiMenuID);
  Kestragrainh = submenu(kKestraGrainMenuID);
  Kestramasklisth = submenu(kKestraMaskListMenuID);
  Kestraproctindexh = submenu(kKestraProcIndexMenuID);

  Briscamenuh = GetMenu(kBriscaMenuID);
  insertBriscaMenu();

  // After the optional menus, so that on a wide screen SEM and SPM stand to their right.
  insertSemAndSpm();
  Spmfilesh = submenu(kSpmFilesMenuID);
  Spmcomph = submenu(kSpmCompMenuID);
  Spmdimsh = submenu(kSpmUnitsMenuID);
  Spmimagesh = submenu(kSpmImageMenuID);
  Spmcalch = submenu(kSpmCalcMenuID);
  Spmcalibh = submenu(kSpmCalibMenuID);
  Spmspectrah = submenu(kSpmSpectraMenuID);
  Spmparamsh = submenu(kSpmParamsMenuID);
  Orvsizesh = submenu(kSizesMenuID);

  for (int k = 0; k < 3; ++k) {
    Multiimagemenuh[k] = submenu(SInt16(kMultiImageMenuID + 2 * k));
    if (Multiimagemenuh[k]) SetMenuItemText(Multiimagemenuh[k], kCustomchannelitem[k], CustomImageData.pascal());
  }
  // Blank and en dash (0xD0) by turns: a dashed line that is not a separator.
  const Str255 dashes(" \xD0 \xD0 \xD0 \xD0 \xD0 ");
  for (int k = 0; k < 6; ++k) {
    Kestraseqmenuh[k] = submenu(SInt16(kKestraSeqMenuID + k));
    if (Kestraseqmenuh[k]) SetMenuItemText(Kestraseqmenuh[k], kSequencedashesitem[k], dashes.pascal());
  }

  appendHelpItems();

  if (Imagevariant == 1 || Imagevariant == 3) {
    if (Applemenuh) SetMenuItemText(Applemenuh, Menu::Apple::AboutOrvane, Str255("About Orvane...").pascal());
    if (Analyzemenuh) SetItemCmd(Analyzemenuh, Menu::Analyze::Histogram, 'G');
    // A command character of 0 leaves the item without a keyboard shortcut.
    if (Specialmenuh) SetItemCmd(Specialmenuh, Menu::Special::StartDigitizing, 0);
  }
  // File > Quit stays: this desktop has no application menu that would
  // offer Quit in its place.
  DrawMenuBar();
}

// Dovrel keeps its value from start-up; only Kestramenuon follows the swap.
void Swapkestramenu() { swapMenu(Kestramenuh, kKestraMenuID, Kestramenuon, kSpecialistKestraItem, kKestraMarker); }

void Swapbriscamenu() { swapMenu(Briscamenuh, kBriscaMenuID, Briscamenuon, kSpecialistBriscaItem, kCellsMarker); }

// Passes the address of each handle, so that f can set it to nil after disposing of the menu.
// Handles that are nil, such as Leedmenuh without its marker, are passed too. A new menu global
// has to be added here, or its menu outlives a restart of the shell in the tests.
void Forallmenuhandles(void (*f)(MenuHandle*)) {
  for (MenuHandle* m :
       {&Applemenuh,       &Filemenuh,         &Editmenuh,        &Optionsmenuh,     &Processmenuh,
        &Analyzemenuh,     &Specialmenuh,      &Videomenuh,       &Macromenuh,       &Stacksmenuh,
        &Windowsmenuh,     &Presetmenuh,       &Specialistmenuh,  &Orvsizesh,        &Fontmenuh,
        &Sizemenuh,        &Stylemenuh,        &Binarymenuh,      &Arithmeticmenuh,  &Fftmenuh,
        &Backgroundmenuh,  &Propagatemenuh,    &Colortablesmenuh, &Dictmenuh,        &Acquiremenuh,
        &Exportmenuh,      &Filtermenuh,       &Undohistoryh,     &Transfermodemenuh, &Linetoolmenuh,
        &Imagemathopsmenuh, &Imagelistmenu1h,  &Imagelistmenu2h,  &Unitsmenuh,       &Saveroih,
        &Restoreroih,      &Presetpopuph,      &Leedmenuh,        &Astromenuh,       &Astrospech,
        &Kestramenuh,      &Kestramaskh,       &Kestramoih,       &Kestragrainh,     &Kestramasklisth,
        &Kestraproctindexh, &Briscamenuh,      &Semmenuh,         &Spmmenuh,         &Spmfilesh,
        &Spmcomph,         &Spmdimsh,          &Spmimagesh,       &Spmcalch,         &Spmcalibh,
        &Spmspectrah,      &Spmparamsh,        &Multiimagemenuh[0], &Multiimagemenuh[1], &Multiimagemenuh[2],
        &Kestraseqmenuh[0], &Kestraseqmenuh[1], &Kestraseqmenuh[2], &Kestraseqmenuh[3], &Kestraseqmenuh[4],
        &Kestraseqmenuh[5], &Astrocoaddh})
    f(m);
}

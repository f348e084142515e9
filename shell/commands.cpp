// The shell's commands: the Apple menu, the File menu's new, duplicate,
// preferences and quit, the preferences dialogs, and the Windows menu with
// window placement and sizing. The rules other folders' commands share.
#include "diagnostics/sysconfig.h"
#include "shell/commands.h"

#include "base/dialogs.h"
#include "base/itemcodes.h"
#include "base/keys.h"
#include "base/infowindow.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "fileio/filecommands.h"
#include "measure/results.h"
#include "plots/histogramcommand.h"
#include "plots/plotcopy.h"
#include "plots/plotwindow.h"
#include "shell/about.h"
#include "shell/filenew.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/shell.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/stackservices.h"
#include "stacks/video/seqgrab.h"
#include "state/settings.h"
#include "text/textwindows.h"

static_assert(Menu::Help::kId == kHelpMenuID);

bool hasImage() { return Info != NoInfo; }
bool hasImageToMeasure() { return Info != NoInfo && Info != InfoAboutInfo; }
bool hasImages() { return Npics > 0; }
bool hasSeveralImages() { return Npics > 1; }
bool hasStack() { return Info != NoInfo && Info->StackInfo != nullptr; }
bool isSingleImage() { return Info != NoInfo && Info->StackInfo == nullptr; }
bool cameraImage() { return Info != NoInfo && Info->PictureType == 5; }
bool textInFront() { return Currentwindow() == kTextWindowKind; }

namespace {

// ---------------------------------------------------------------- Apple, File
void appleAbout() { Doaboutbox(); }
// The Preferences item the menu bar set-up adds to the Apple menu on Mac OS X.
void applePreferences() {
  if (Macosx) Doorvprefs();
}
bool applePreferencesAvailable() { return Macosx; }
void fileNew() { Donewwindow(); }
void fileQuit() { Finished = true; }
void fileRecordPreferences() { Savesettings(); }
void optionsGeneral() { Dopreferences(); }
// With Option the item shows the system configuration instead of the hub.
void optionsPreferences() {
  if (OptionKeyWasDown) Getsysconfig(false);
  else Doorvprefs();
}

// The video preview duplicates its frame; the histogram and plot windows
// duplicate as pictures.
bool previewInFront() { return Seqgrabwindow && Seqgrabwindow == FrontNonFloatingWindow() && !NoVideoSignal; }
bool duplicateAvailable() {
  switch (Currentwindow()) {
    case 89: case 90: case 99: case 102: case 103: case 104: case 105: case 106: case 111: return true;
    case 107: return false;
    default: return Info != NoInfo;
  }
}
bool fileDuplicateAvailable() { return previewInFront() || duplicateAvailable(); }
void fileDuplicate() {
  if (previewInFront()) {
    Grabframe(2);
    return;
  }
  if (Currentwindow() == 89) Duplicatehistowindow("Copy of Histogram");
  else if (Frontwindowisplot()) Duplicatefrontplot(Str255(), false);
  else Duplicate(Str255(), false);
}

// ---------------------------------------------------------------- Windows
WindowPtr fixedWindow(SInt16 item) {
  switch (item) {
    case Menu::Windows::Tools: return Toolwindow;
    case Menu::Windows::Map: return Mapwindow;
    case Menu::Windows::LUT: return Lutwindow;
    case Menu::Windows::Info: return Infowindow;
    case Menu::Windows::Histogram: return Histowindow;
    case Menu::Windows::Plot: return Plotwindow;
    case Menu::Windows::Results: return Resultswindow;
    default: return nullptr;
  }
}
// The window a Windows-menu item brings forward: fixed windows, then one item
// per text window after the separator BeforeTextWindows, then one per image after the options.
WindowPtr windowOfItem(SInt16 item) {
  if (item >= Menu::Windows::Tools && item <= Menu::Windows::Results) return fixedWindow(item);
  SInt16 k = SInt16(item - Menu::Windows::BeforeTextWindows);
  if (k >= 1 && k <= Ntextwindows) return Textwindow[k];
  k = SInt16(item - Ntextwindows - Menu::Windows::kItems);
  if (k >= 1 && k <= Npics) return Picwindow[k];
  return nullptr;
}
// The options item follows the text windows.
bool isWindowOptionsItem(SInt16 item) { return item == Ntextwindows + Menu::Windows::WindowOptions; }
bool windowsItemAvailable(SInt16 item) { return windowOfItem(item) != nullptr || isWindowOptionsItem(item); }
void windowsItem(SInt16 item) {
  WindowPtr w = windowOfItem(item);
  if (!w) {
    if (isWindowOptionsItem(item)) Dowindowoptions();
    return;
  }
  SelectWindow(w);
  if (GetWindowKind(w) == kImageWindowKind) {
    if (PicInfo* p = Getinfoforwin(w)) {
      Info = p;
      Doautoupdates(p, true);
    }
  }
}
void windowsShowNext() { Shownextimage(); }
void windowsCascade() { Cascadeimages(); }
void windowsTile() { Tileimages(); }
// The reduction each size stands for (5 is 1:5, -1 is 4:1).
constexpr Itemcode kReductions[] = {{Menu::Sizes::Fifth, 5}, {Menu::Sizes::Quarter, 4}, {Menu::Sizes::Third, 3},
                                    {Menu::Sizes::Half, 2},  {Menu::Sizes::Actual, 1},  {Menu::Sizes::Double, 0},
                                    {Menu::Sizes::Quadruple, -1}};
void windowSize(SInt16 item) {
  if (Itemnamed(kReductions, item)) Resizeorvwindow(Codeofitem(kReductions, item));
}
void optionsScaleToFit() { Scaletofit(); }
void editUnzoom() { Unzoom(); }

}  // namespace

ORVANE_COMMAND(Menu::Apple, Item::AboutOrvane, appleAbout);
ORVANE_COMMANDS(Menu::Apple, Menu::Apple::kItems + 1, Menu::Apple::kItems + 1, applePreferences, applePreferencesAvailable);
ORVANE_COMMAND(Menu::File, Item::New, fileNew);
ORVANE_COMMAND(Menu::File, Item::Duplicate, fileDuplicate, fileDuplicateAvailable);
ORVANE_COMMAND(Menu::File, Item::RecordPreferences, fileRecordPreferences);
ORVANE_COMMAND(Menu::File, Item::Quit, fileQuit);
ORVANE_COMMAND(Menu::Options, Item::Options, optionsGeneral);
ORVANE_COMMAND(Menu::Options, Item::Preferences, optionsPreferences);
// Window placement and sizing.
ORVANE_COMMAND(Menu::Windows, Item::ShowNextImage, windowsShowNext, hasImages);
ORVANE_COMMAND(Menu::Windows, Item::Cascade, windowsCascade, hasImages);
ORVANE_COMMAND(Menu::Windows, Item::Tile, windowsTile, hasImages);
// The fixed windows, the text windows, the options and the images.
ORVANE_COMMANDS(Menu::Windows, Menu::Windows::Tools, Menu::kHighestitem, windowsItem, windowsItemAvailable);
ORVANE_COMMAND(Menu::Sizes, Item::Fifth, windowSize, hasImage);
ORVANE_COMMAND(Menu::Sizes, Item::Quarter, windowSize, hasImage);
ORVANE_COMMAND(Menu::Sizes, Item::Third, windowSize, hasImage);
ORVANE_COMMAND(Menu::Sizes, Item::Half, windowSize, hasImage);
ORVANE_COMMAND(Menu::Sizes, Item::Actual, windowSize, hasImage);
ORVANE_COMMAND(Menu::Sizes, Item::Double, windowSize, hasImage);
ORVANE_COMMAND(Menu::Sizes, Item::Quadruple, windowSize, hasImage);
ORVANE_COMMAND(Menu::Options, Item::ScaleToFit, optionsScaleToFit, hasImage);
ORVANE_COMMAND(Menu::Edit, Item::Unzoom, editUnzoom, hasImage);

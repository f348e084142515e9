/*
 * Runs the New dialog and opens an image or text window from its answers, and keeps the Windows
 * menu in step with the open windows. While the dialog is up, typed sizes go straight into the
 * shared NewPicWidth and NewPicHeight, so the old ones are saved first and put back on Cancel. The
 * menu code finds a window's item by arithmetic on its number, so text and image windows must be
 * numbered from 1 in menu order.
 */
#include "shell/filenew.h"

#include "base/dialogs.h"
#include "base/messages.h"
#include "base/numberfields.h"
#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/titles.h"
#include "display/undo.h"
#include "measure/results.h"
#include "process/pastecontrol.h"
#include "shell/menubar.h"
#include "text/textwindows.h"

namespace {

enum : SInt16 { kOK = 1, kCancel = 2, kImageRadio = 4, kTextRadio = 5, kWidthItem = 6, kHeightItem = 7, kTitleItem = 8 };
constexpr SInt32 kLargestSide = 16382;

void setKind(DialogPtr d, bool image) {
  Setdlogitem(d, kImageRadio, image ? 1 : 0);
  Setdlogitem(d, kTextRadio, image ? 0 : 1);
}

// A size is taken once it is a whole number from 0 to 16,382; OK refuses
// any other entry, saying so (a size that went back without a word let the
// window open at the old size).
void readSize(DialogPtr d, SInt16 item, SInt32& size) {
  double v = 0;
  // The range is tested on the double, before the cast, so the value fits both SInt32 and the
  // later SInt16 casts. A refused entry leaves size at the last value taken.
  if (Readtypednumber(Getdstring(d, item), v, true) && v >= 0 && v <= kLargestSide) size = SInt32(v);
}

}  // namespace

void Donewwindow() {
  InitCursor();
  const SInt32 oldWidth = NewPicWidth, oldHeight = NewPicHeight;
  const Str31 oldTitle = Newtitle;
  bool image = true;
  DialogPtr d = Getgreydialog(kNewDialogID);
  if (!d) return;
  setKind(d, image);
  Setdnum(d, kWidthItem, NewPicWidth);
  Setdnum(d, kHeightItem, NewPicHeight);
  Namednumberfield(d, kWidthItem, "the width", 0, kLargestSide, true);
  Namednumberfield(d, kHeightItem, "the height", 0, kLargestSide, true);
  Setdstring(d, kTitleItem, Newtitle);
  SelectDialogItemText(d, kWidthItem, 0, 32767);
  SInt16 item = 0;
  // Every item hit comes back here, so a size is read again after each edit of its field, not just
  // on OK.
  do {
    ModalDialog(nullptr, &item);
    switch (item) {
      case kImageRadio: image = true; setKind(d, image); break;
      case kTextRadio: image = false; setKind(d, image); break;
      case kWidthItem: readSize(d, kWidthItem, NewPicWidth); break;
      case kHeightItem: readSize(d, kHeightItem, NewPicHeight); break;
      default: break;
    }
  } while (item != kOK && item != kCancel);
  if (item == kOK) Newtitle = Getdstring(d, kTitleItem);  // Str31 keeps the first 31 characters
  DisposeDialog(d);
  // Least sizes, for text windows too: a width of 0 to 31 becomes 32, a height of 0 becomes 1.
  // After OK the raised values are also what the next dialog offers.
  if (NewPicWidth <= 31) NewPicWidth = 32;
  if (NewPicHeight < 1) NewPicHeight = 1;
  // Comes after the limits above, so Cancel restores exactly the sizes that stood before.
  if (item == kCancel) {
    NewPicWidth = oldWidth;
    NewPicHeight = oldHeight;
    Newtitle = oldTitle;
    return;
  }
  if (image) {
    // An image is at least 2 pixels high: a smaller height gives the least one.
    if (NewPicHeight < 2) NewPicHeight = 2;
    // The lines below write through Info, so they may run only once the new image exists.
    if (!Newpicwindow(Newtitle, SInt16(NewPicWidth), SInt16(NewPicHeight))) return;
    Info->SpatiallyCalibrated = false;
    Info->DensityFunction = 10;
    Updatetitlebar();
    Resetinfoorvparams();
    if (Info->ImageSize > Undobufsize) Putwarning();
    Sessionlog("New Image Window");
  } else {
    CurrentFontID = Monaco;
    CurrentSize = 9;
    if (Makenewtextwindow(Newtitle, SInt16(NewPicWidth), SInt16(NewPicHeight))) Sessionlog("New Text Window");
  }
}

void Updatewindowsmenu() {
  MenuHandle m = Windowsmenuh;
  if (!m) return;
  namespace W = Menu::Windows;
  for (SInt16 i : {W::ShowNextImage, W::Cascade, W::Tile}) Setmenuitem(m, i, Npics > 1);
  // All marks are cleared before one is set at the end; otherwise the item of the window that was
  // in front before would stay checked.
  for (SInt16 i : {W::Tools, W::Map, W::LUT, W::Info, W::Histogram, W::Plot, W::Results}) CheckMenuItem(m, i, false);
  Setmenuitem(m, Menu::Windows::Histogram, Histowindow != nullptr);
  Setmenuitem(m, Menu::Windows::Plot, Plotwindow != nullptr);
  Setmenuitem(m, Menu::Windows::Results, Resultswindow != nullptr);
  for (SInt16 k = 1; k <= Ntextwindows; ++k) CheckMenuItem(m, SInt16(Menu::Windows::BeforeTextWindows + k), false);
  // Images follow the text windows: with 2 text windows open, image 3 is item kItems + 5.
  for (SInt16 k = 1; k <= Npics; ++k) CheckMenuItem(m, SInt16(Ntextwindows + Menu::Windows::kItems + k), false);
  SetMenuItemText(m, Menu::Windows::ShowPasteControl, Str255(Pastecondlog ? "Hide Paste Control" : "Show Paste Control").pascal());
  if (Currentkind < 0) return;
  // Stays 0 when the front window has no item of its own, and then nothing is checked.
  SInt16 item = 0;
  switch (Currentkind) {
    case kImageWindowKind:
    case 112:
      if (Info != NoInfo) item = SInt16(Ntextwindows + Info->PicNumber + Menu::Windows::kItems);
      break;
    case 89: item = Menu::Windows::Histogram; break;
    case 90: case 95: case 103: case 105: case 106: case 111: item = Menu::Windows::Plot; break;
    case 91: item = Menu::Windows::LUT; break;
    case 92: item = Menu::Windows::Map; break;
    case 93: item = Menu::Windows::Tools; break;
    case 94: item = Menu::Windows::Info; break;
    case 97: item = Menu::Windows::Results; break;
    case kTextWindowKind:
      if (TextInfo) item = SInt16(TextInfo->Index + Menu::Windows::BeforeTextWindows);
      break;
    default: break;
  }
  if (item > 0) CheckMenuItem(m, item, true);
}

/*
 * Shows the About box until a click or a key. Doaboutbox sets the sound flag before the window
 * appears, since Drawaboutitem reads it while drawing, and Aboutfilter then ends the modal loop.
 * The image's colours are switched before the box opens and restored after it.
 */
#include "shell/about.h"
#include "state/version.h"

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "helptags/helptags.h"
#include "shell/init.h"
#include "shell/shell.h"

namespace {

enum : SInt16 { kEndItem = 1, kFirstEdition = 3, kLastEdition = 6, kVersionItem = 7, kMemoryItem = 8, kTitleItem = 9 };

// Play the sound at the next drawing of the title line.
bool aboutSound = false;
// Kilobytes of memory shown in the box.
SInt32 aboutMemory = 0;

}  // namespace

// Takes kilobytes; above 7500 they are rounded to the nearest megabyte, so 8000 gives (8000 + 512)
// / 1024 = 8 Mb.
Str255 Aboutmemorytext(SInt32 m) {
  if (m > 7500) return Numtogpcstr((m + 512) / 1024) + " Mb free";
  return Numtogpcstr(m) + " K free";
}

// Font and size are set in the current port and the face is left alone, so the caller sets the
// port and the face first.
void Drawtextinitem(SInt16 item, SInt16 font, SInt16 size, DialogPtr d, const Str255& text) {
  Rect r;
  Getditemrect(d, item, r);
  TextFont(font);
  TextSize(size);
  TETextBox(text.view().data(), text.length(), &r, teFlushLeft);
}

void Drawaboutitem(DialogPtr d, SInt16 item) {
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetDialogPort(d));
  switch (item) {
    case kVersionItem: Drawsitem(item, Geneva, 9, d, Str255(("Version " + Orvaneversiontext()).c_str())); break;
    case kMemoryItem: Drawsitem(item, Geneva, 9, d, Aboutmemorytext(aboutMemory)); break;
    case kTitleItem:
      TextFace(bold);
      Drawtextinitem(item, Geneva, 10, d, Str255("Orvane ") + Orvverstr + "   " + Orvverdate);
      TextFace(normal);
      if (aboutSound) {
        Playsound(kAboutSoundID);
        // Cleared at once, so that a redraw of the box makes no second sound.
        aboutSound = false;
      }
      break;
    default: break;
  }
  SetPort(savePort);
}

// Returning true makes ModalDialog end with the item set here; false leaves the event to its usual
// handling.
bool Aboutfilter(DialogPtr, EventRecord* event, SInt16* item) {
  if (event->what == mouseDown || event->what == keyDown || event->what == autoKey) {
    *item = kEndItem;
    return true;
  }
  *item = 0;
  return false;
}

void Doaboutbox() {
  aboutSound = !Optionkeydown();
  if (Macosx) aboutMemory = SInt32(std::min<SInt64>(SInt64(Actualram) * 1024, 0x7FFFFFFF));
  // The image's whole LUT, whatever made it, comes back when the box closes.
  Greyimagecolours();
  if (DialogPtr d = GetNewDialog(kAboutDialogID, nullptr, reinterpret_cast<WindowPtr>(-1))) {
    for (SInt16 i = kFirstEdition; i <= kLastEdition; ++i) HideDialogItem(d, i);
    // Of the edition items just one is shown: variant 1 gives item 3.
    ShowDialogItem(d, SInt16(Imagevariant + 2));
    Setupdloghelptags(kAboutDialogID, d);
    // The drawing procedures are set before ShowWindow, because the first drawing already needs
    // them.
    for (SInt16 i : {kVersionItem, kMemoryItem, kTitleItem}) SetUserItemProc(d, i, Drawaboutitem);
    ShowWindow(GetDialogWindow(d));
    SInt16 item = 0;
    do {
      ModalDialog(Aboutfilter, &item);
    } while (item != kEndItem);
    DisposeDialog(d);
    FlushEvents(everyEvent, 0);
  }
  // This stands outside the if, so the colours come back even when no dialog could be made.
  Restoreimagecolours();
}

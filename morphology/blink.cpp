/*
 * Shows matching images from two folders in turn at one window position. Blinkcomparator runs the
 * folder dialog, then an event loop in which the arrow keys move a position through the sorted
 * list of folder 1. Each move opens the image found there, and its name picks the partner in
 * folder 2; a toggle brings the other image of the pair to the front. Blinkrun carries the
 * folders, counts, position and image pointers between the functions, while the sorted lists and
 * the current image, Info, are shared program-wide.
 */
#include "morphology/blink.h"

#include <string>

#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/navservices.h"
#include "base/filetypes.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/pathnames.h"
#include "base/ports.h"
#include "base/strings.h"
#include "cells/folderbatch.h"
#include "cells/resulttables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/rgb.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "measure/readouts.h"
#include "morphology/cellwork.h"
#include "morphology/mfarun.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"
#include "display/closing.h"
#include "shell/shell.h"
#include "text/folders.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

// n1 and n2 count the list entries, folders among them, and bound pos and the partner search;
// files1 and files2 decide whether Start is allowed. pos counts from 1. a and b stay null until an
// image of their folder has been opened.
struct Blinkrun {
  FSSpec f1, f2;
  SInt16 n1 = 0, n2 = 0, files1 = 0, files2 = 0, pos = 1;
  PicInfo* a = nullptr;
  PicInfo* b = nullptr;
};

void listblinkfolders(Blinkrun& r) {
  // Cleared first because an unset folder skips its sort and would otherwise keep the counts of an
  // earlier listing.
  Numfilesinsortdir = Numfilesnotfolders = Numfilesinsortdir2 = Numfilesnotfolders2 = 0;
  if (!Emptyorerror(r.f1)) Sortdiralphanum(r.f1);
  if (!Emptyorerror(r.f2)) Sortdir2alphanum(r.f2);
  r.n1 = Numfilesinsortdir;
  r.n2 = Numfilesinsortdir2;
  r.files1 = Numfilesnotfolders;
  r.files2 = Numfilesnotfolders2;
}

void showblinkfolders(const Blinkrun& r) {
  bool start = true;
  auto path = [&](SInt16 item, const FSSpec& f) {
    if (Emptyorerror(f)) {
      Setdialogtext(item, "<< No Folder Selected >>");
      start = false;
    } else {
      Setdialogtext(item, Abbrevpathname(f, true, 62));
    }
  };
  path(8, r.f1);
  path(12, r.f2);
  Setdialognum(19, r.files1);
  Setdialognum(20, r.files2);
  if (r.files1 == 0 || r.files2 == 0) start = false;
  if (start) Enabledialogcontrol(1);
  else Disabledialogcontrol(1);
}

// Runs while the dialog waits, so the button titles follow the Option key as it goes down and up.
// Returning false leaves the event to ModalDialog's normal handling.
bool blinkdialogfilter(DialogPtr, EventRecord*, SInt16*) {
  OptionKeyWasDown = Optionkeydown();
  Setdialogcontroltitle(15, OptionKeyWasDown ? "Up" : "Prev");
  Setdialogcontroltitle(17, OptionKeyWasDown ? "Up" : "Prev");
  Setdialogcontroltitle(16, OptionKeyWasDown ? "Down" : "Next");
  Setdialogcontroltitle(18, OptionKeyWasDown ? "Down" : "Next");
  return false;
}

// Cancelling returns false and leaves folder as it was.
bool choosefolder(const char* title, FSSpec& folder) {
  Navservwintitle = title;
  FSSpec chosen;
  if (!Navservchoosefolder(chosen)) return false;
  folder = chosen.name.empty() ? Getfolderspec(chosen) : chosen;
  return true;
}

// Returns 1 for Start and 2 for Cancel, and also 2 when the dialog cannot be shown. Choices go
// straight into r, so they remain there even after a Cancel.
SInt16 blinkfolderdialog(Blinkrun& r) {
  // A remembered folder fills an empty slot only; one passed in by the caller wins.
  if (Emptyorerror(r.f1) && !Emptyorerror(Lastblinkfolder1)) r.f1 = Lastblinkfolder1;
  if (Emptyorerror(r.f2) && !Emptyorerror(Lastblinkfolder2)) r.f2 = Lastblinkfolder2;
  listblinkfolders(r);
  OptionKeyWasDown = false;
  Displaydialog(kBlinkDialog);
  if (!Dlogref) return 2;
  SInt16 hit = 0;
  do {
    showblinkfolders(r);
    ModalDialog(blinkdialogfilter, &Itemhit);
    hit = Itemhit;
    switch (hit) {
      case 7: case 8: choosefolder("Select Folder 1", r.f1); break;
      case 11: case 12: choosefolder("Select Folder 2", r.f2); break;
      case 15: Nudgefolder(-1, r.f1); break;
      case 16: Nudgefolder(1, r.f1); break;
      case 17: Nudgefolder(-1, r.f2); break;
      case 18: Nudgefolder(1, r.f2); break;
      default: break;
    }
    // Listing again after every click brings the counts up to date before Start is judged and the
    // dialog text is redrawn.
    listblinkfolders(r);
    // Start stays out of reach while a folder is missing or empty.
    if (hit == 1 && (r.files1 == 0 || r.files2 == 0)) hit = 0;
  } while (hit != 1 && hit != 2);
  Dismissdialog();
  return hit;
}

void showblinkhelp(const Blinkrun& r) {
  const char* lines[] = {"Blink Comparator", "", nullptr, nullptr, "", "<---- cursor keys ---->",
                         "for previous/next image", "", "Tab or Space to toggle", "Caps Lock to animate", "",
                         "F to change folder", "Esc or X to end"};
  Str255 text;
  // Entries 2 and 3 are null in the table because the two folder paths take their place here.
  for (int k = 0; k < 13; ++k) {
    Str255 line = k == 2 ? Abbrevpathname(r.f1, true, 32) : k == 3 ? Abbrevpathname(r.f2, true, 32) : Str255(lines[k]);
    text = text + line;
    if (k < 12) text = text + "\r";
  }
  Messagestr = text;
  Showininfo(Messagestr);
}

// Both images of a pair go to the same spot, so a toggle flips them in place. Info has to follow
// the front window, since toggle reads it to tell which image is showing.
void place(PicInfo* p) {
  if (!p || !p->Wptr) return;
  MoveWindow(p->Wptr, SInt16(Rleft + Rwidth + 1), Picbasetop, true);
  SelectWindow(p->Wptr);
  Info = p;
  Updatepicwindow();
}

PicInfo* openfile(const FSSpec& spec) {
  PicInfo* before = Info;
  const SInt16 npics = Npics;
  // A true result from Doopen is not enough: Info must be a real image, and either Info has
  // changed or Npics has grown.
  if (!Doopen(spec) || Info == NoInfo || (Info == before && Npics <= npics)) return nullptr;
  Fitwindowtoscreen();
  place(Info);
  return Info;
}

// The folder-1 image at the position; its name (without suffix) is the key
// of the pairing. Nothing is paired when no folder-1 image is there.
bool openblinkimage(Blinkrun& r, Str255& key) {
  if (r.pos < 1 || r.pos > r.n1) return false;
  const Dirrec d = Sortdirrec[size_t(r.pos)];
  if (d.Isfolder || d.Isinvisible || Getfiletype(d.Fspec) != Tiffost) return false;
  PicInfo* img = openfile(d.Fspec);
  if (!img) return false;
  // The old image is closed only after the new one has opened, so a failed open leaves r.a usable.
  Closeworkimage(r.a);
  r.a = img;
  // The added blank ends the match at a whole name: a1.tif gives "a1 ", which fits "a1 result.tif"
  // but neither "a1.tif" nor "a10 result.tif".
  key = Removesuffix(Natostr(d.Fspec.name)) + " ";
  return true;
}

// The search runs on after a match, so the last one in sort order stays: with "a2 x.tif" and "a2
// y.tif", x is opened and then replaced by y. A failed open ends the search but keeps an earlier
// match.
bool openpairedimage(Blinkrun& r, const Str255& key) {
  bool ok = false;
  for (SInt16 j = 1; j <= r.n2; ++j) {
    const Dirrec d = Sortdir2rec[size_t(j)];
    if (d.Isfolder || d.Isinvisible || d.Fspec.name.view().substr(0, size_t(key.length())) != key.view()) continue;
    PicInfo* img = openfile(d.Fspec);
    if (!img) break;
    Closeworkimage(r.b);
    r.b = img;
    ok = true;
  }
  return ok;
}

void openpair(Blinkrun& r) {
  Str255 key;
  // The order matters: the key is set once the folder-1 image is open, and the partner, opened
  // last, ends up in front.
  SOK = openblinkimage(r, key) && openpairedimage(r, key);
  if (!SOK) Beep();
}

// The comparator's key of one key-down: the code, or 0 for one it ignores.
// While Shift, Command or Caps Lock is held, Tab, Space and Escape do nothing.
SInt16 blinkkey(const EventRecord& e) {
  const SInt16 code = SInt16((e.message & keyCodeMask) >> 8);
  const bool masked = (e.modifiers & (shiftKey | cmdKey | alphaLock)) != 0 || Capslockkeydown();
  switch (code) {
    case kVK_Tab: case kVK_Space: case kVK_Escape: return masked ? 0 : code;
    case kVK_ANSI_D: case kVK_ANSI_F: case kVK_ANSI_X: case kVK_LeftArrow: case kVK_RightArrow: return code;
    default: return 0;
  }
}

void toggle(Blinkrun& r) {
  // If neither image of the pair is current, r.a is chosen.
  PicInfo* target = Info == r.a ? r.b : r.a;
  if (!Isworkimage(target)) return;
  place(target);
}

}  // namespace

void Blinkcomparator(FSSpec folder1, FSSpec folder2) {
  Blinkrun r;
  r.f1 = folder1;
  r.f2 = folder2;
  // Leaving here precedes the flags below, so there is nothing to undo and the remembered folders
  // stay unchanged.
  if (blinkfolderdialog(r) == 2) return;
  Diagnosticlog("+");
  Sessionlog("Blink Comparator Start");
  showblinkhelp(r);
  // These flags are shared program-wide and are cleared after the loop, so any new way out of the
  // loop must still reach that line.
  Doingblinkcomp = SuppressLog = Suppressmessages = ORVwindow = Openonly24 = true;
  listblinkfolders(r);
  r.pos = 1;
  openpair(r);
  UInt32 lastflip = TickCount();
  bool done = false;
  while (!done) {
    // The window stays responsive: every event is taken, the keys among
    // them steer the comparison and the rest are handled as usual.
    EventRecord e{};
    SInt16 k = 0;
    // The wait is at most 2 ticks, so the loop comes round without events too, as the Caps Lock
    // animation needs.
    if (WaitNextEvent(everyEvent, &e, 2, nullptr)) {
      // Repeats of a held key count for stepping but not for Tab and Space, so holding those down
      // flips once.
      if (e.what == keyDown || (e.what == autoKey && ((e.message & keyCodeMask) >> 8) != kVK_Tab &&
                                ((e.message & keyCodeMask) >> 8) != kVK_Space))
        k = blinkkey(e);
      else if (e.what == updateEvt)
        Doupdate(WindowFromMessage(e.message));
    }
    // 30 ticks are about half a second.
    if (Capslockkeydown() && TickCount() - lastflip >= 30) {
      toggle(r);
      lastflip = TickCount();
    }
    const bool shift = (e.modifiers & shiftKey) != 0 || Shiftkeydown();
    switch (k) {
      case kVK_Tab: case kVK_Space: toggle(r); break;
      case kVK_ANSI_D: case kVK_ANSI_F:
        if (blinkfolderdialog(r) == 2) {
          done = true;
        } else {
          showblinkhelp(r);
          listblinkfolders(r);
          r.pos = 1;
          openpair(r);
        }
        break;
      case kVK_LeftArrow:
        if (r.pos <= 1) {
          Beep();
        } else {
          r.pos = SInt16(std::clamp<SInt32>(r.pos - (shift ? 10 : 1), 1, r.n1));
          openpair(r);
        }
        break;
      case kVK_RightArrow:
        if (r.pos >= r.n1) {
          Beep();
        } else {
          // Held to the list: with 3 entries, Shift-Right from 1 gives 11, cut to 3. The position
          // moves even when openpair fails, so a folder in the list beeps and the next arrow goes
          // past it.
          r.pos = SInt16(std::clamp<SInt32>(r.pos + (shift ? 10 : 1), 1, r.n1));
          openpair(r);
        }
        break;
      case kVK_Escape: case kVK_ANSI_X: done = true; break;
      default: break;
    }
  }
  Openonly24 = ORVwindow = Suppressmessages = SuppressLog = Doingblinkcomp = false;
  Lastblinkfolder1 = r.f1;
  Lastblinkfolder2 = r.f2;
  Sessionlog("Blink Comparator End");
  Diagnosticlog("+");
  Tidyupinfowindow();
}

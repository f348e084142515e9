/*
 * Puts messages before the user as alerts or Info-window lines, composes the longer texts about
 * files, memory and the undo buffer, and allocates an image's pixel block. Putmessage, Putcaution
 * and Checkio show their alert at once or, while gHolding is set, queue it in gHeld with its alert
 * number. Showheldmessages and Takeheldmessages both end the holding and empty the queue; the
 * first shows the texts, the second hands them over. Composed texts are built in the shared
 * Messagestr, and the file routines pass their result through the shared Err, which has to survive
 * the lookups made while a text is put together.
 */
#include "base/messages.h"
#include "base/heldmessages.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "fileio/identify/formattable.h"
#include "state/activity.h"
#include "base/fspecs.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/selection.h"
#include "state/macro.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/textutils.h"
#include "state/init.h"
#include "base/textwindowindex.h"

namespace {

// Messages given before the menu bar stands, kept to be shown once it does.
std::vector<std::pair<SInt16, Str255>> gHeld;
// Putmessagewithcancel and Putnotrecogmessage do not look at this flag and show their alert even
// while others are held.
bool gHolding = false;

// Main screen current, arrow cursor, text as ^0, then the alert; the device
// that was current comes back afterwards.
SInt16 showAlert(SInt16 id, const Str255& text, bool keepDevice = false) {
  GDHandle saved = GetGDevice();
  if (!keepDevice) SetGDevice(GetMainDevice());
  InitCursor();
  ParamText(text.pascal(), Nullstr.pascal(), Nullstr.pascal(), Nullstr.pascal());
  // Counted when shown, not when queued, so a held message raises the number only once
  // Showheldmessages gets to it.
  ++Alertsshown;
  SInt16 item = Alert(id, nullptr);
  if (!keepDevice) SetGDevice(saved);
  return item;
}

// lround takes halves away from zero: 3,000,000 bytes are 2929.69 Kb and read 2930.
Str255 roundedNumber(double v) { return Numtogpcstr(SInt32(std::lround(v))); }

// "2930 Kb" up to 3,000,000 bytes, "3 Mb" above.
Str255 sizeText(SInt32 bytes) {
  // The limit is decimal but the divisors are binary, so 3,000,001 bytes come to 2.86 and read "3
  // Mb".
  if (bytes <= 3000000) return roundedNumber(bytes / 1024.0) + " Kb";
  return roundedNumber(bytes / 1048576.0) + " Mb";
}

}  // namespace

void Holdmessages() { gHolding = true; }

void Showheldmessages(const Str255& leaveout) {
  // Cleared before the first alert, so that a message raised while these are up is shown and not
  // queued again.
  gHolding = false;
  std::vector<std::pair<SInt16, Str255>> held;
  // The swap empties gHeld first; the loop then walks a list of its own that a new message cannot
  // change.
  held.swap(gHeld);
  // An empty leaveout drops nothing. Each text comes up in the alert it was queued with, so a held
  // caution is still a caution.
  for (const auto& [id, text] : held)
    if (leaveout.empty() || text != leaveout) showAlert(id, text);
}

size_t Numheldmessages() { return gHeld.size(); }

// Ends the holding without an alert: the texts come back in the order given, their alert numbers
// are dropped and Alertsshown stays as it was.
std::vector<Str255> Takeheldmessages() {
  gHolding = false;
  std::vector<Str255> texts;
  for (const auto& held : gHeld) texts.push_back(held.second);
  gHeld.clear();
  return texts;
}

void Putmessage(const Str255& text) {
  if (gHolding) gHeld.emplace_back(kMessageAlert, text);
  else showAlert(kMessageAlert, text);
}

void Puterror(const Str255& text) { Putmessage(text); }

void Putcaution(const Str255& text) {
  // SuppressWarnings alone silences nothing; one of the four runs must be on too. Both tests stand
  // before the holding one, so a suppressed caution is dropped, not queued.
  if (SuppressWarnings && (Macro || Browsing || Batch || Stacking)) return;
  if (RereadingFile) return;
  if (gHolding) gHeld.emplace_back(kCautionAlert, text);
  else showAlert(kCautionAlert, text);
}

// Not held, because the caller needs the item clicked. The last argument leaves the current device
// as it is.
SInt16 Putmessagewithcancel(const Str255& text) { return showAlert(kCancelAlert, text, true); }

void Putnotrecogmessage(const Str255& text) { showAlert(kNotRecognisedAlert, text); }

Str255 Checkiotext(OSErr code) {
  switch (code) {
    case -120: return "Folder not found";
    case -61: return "Write permission error";
    case -50: return "Alias file corrupt";
    case -49:
    case -47: return "File in use";
    case -46: return "Volume is locked";
    case -45: return "File is locked";
    case -44: return "Disk is write-protected";
    case -43: return "File not found";
    case -39: return "End of file error";
    case -36: return "I/O error";
    case -35: return "No such volume or Volume not mounted";
    case -34: return "Disk full";
    default: return "";
  }
}

// The code comes back unchanged on every path, so a call can be wrapped around a file operation
// and its result still tested.
OSErr Checkio(OSErr code) {
  if (code == noErr) return code;
  Tbstr = Checkiotext(code);
  Str255 num;
  NumToString(code, num);
  // An unattended run holds its alerts for its log.
  if (gHolding) {
    // A queue entry has room for one text, so message and number are joined: -43 gives "File
    // system error: File not found (error number -43)".
    gHeld.emplace_back(kFileErrorAlert, Str255("File system error: ") + Tbstr + " (error number " + num + ")");
    return code;
  }
  GDHandle saved = GetGDevice();
  SetGDevice(GetMainDevice());
  InitCursor();
  // This alert takes two texts, ^0 and ^1, where showAlert passes one; hence the device switch and
  // the count are repeated here.
  ParamText(Tbstr.pascal(), num.pascal(), Nullstr.pascal(), Nullstr.pascal());
  ++Alertsshown;
  Alert(kFileErrorAlert, nullptr);
  SetGDevice(saved);
  return code;
}

void Showmessage(const Str255& text) {
  if (Suppressmessages || !Infowindow) return;
  Infomessage = text;
  Showinfo();
  Infomessage = "";
}

void Showininfo(const Str255& text) {
  if (!Infowindow) return;
  bool saved = Suppressmessages;
  Suppressmessages = false;
  Showmessage(text);
  Suppressmessages = saved;
}

void Putstrplus2nums(const Str255& text, SInt32 n1, SInt32 n2) {
  char nums[32];
  // A 32-bit number takes at most 11 characters, so two and the closing zero need 23 of the 32.
  std::snprintf(nums, sizeof nums, "%10d%10d", int(n1), int(n2));
  Messagestr = text;
  Messagestr += cr;
  Messagestr += cr;
  Messagestr += nums;
  Putmessage(Messagestr);
}

void Putstrplus2reals(const Str255& text, single r1, single r2) {
  char nums[96];
  std::snprintf(nums, sizeof nums, "%10.2f%10.2f", double(r1), double(r2));
  Messagestr = text;
  Messagestr += cr;
  Messagestr += cr;
  Messagestr += nums;
  Putmessage(Messagestr);
}

Str255 Memorymessagetext() {
  return "There is not enough free memory to open this image. Try closing some windows or allocating more memory to "
         "Orvane.";
}

void Putmemorymessage() { Putmessage(Memorymessagetext()); }

void Putmemoryalert() {
  // Counted before the test below, so a failure kept silent during a Finder opening still
  // registers.
  ++Memoryfailures;
  if (!OpeningFinderFiles) Putmemorymessage();
  Abortmacro();
}

namespace {
// The images the undo warning was given for (their PicIDs).
std::vector<SInt32>& warnedImages() {
  static std::vector<SInt32> ids;
  return ids;
}
}  // namespace

void Putwarning() {
  if (SuppressUndoWarning && Undowarninggiven) return;
  // Returns before any flag is set, so a batch or stack run does not use up the once-only warning.
  if (Browsing || Batch || Stacking || Orvtoopen == kFormatPhilipssem) return;
  if (Undobufmissing && Undobufsize <= 0) {
    // No image is too large for a buffer that is not there: that start-up
    // could not make it is said once a run, not blamed on each image.
    if (!Undobufmissingtold)
      Putcaution("There is no Undo buffer: there was not enough memory for it when Orvane started. Many operations "
                 "may fail or not be undoable.");
    Undobufmissingtold = true;
    Undowarninggiven = true;
    return;
  }
  // Sizes are not compared here: the caller must already have found Info's image larger than the
  // buffer.
  Messagestr = "This " + sizeText(Info->ImageSize) + " image ";
  Messagestr += "is larger than the ";
  Messagestr += cr;
  Messagestr += sizeText(Undobufsize) + " Undo buffer. ";
  Messagestr += "Many operations may fail or not be undoable.";
  Putcaution(Messagestr);
  Undowarninggiven = true;
  warnedImages().push_back(Info->PicID);
}

void Putwarningonceperimage() {
  if (Info == NoInfo) return;
  if (Undobufmissing && Undobufsize <= 0) return Putwarning();  // once a run, whatever the image
  const std::vector<SInt32>& w = warnedImages();
  if (std::find(w.begin(), w.end(), Info->PicID) != w.end()) return;
  // The image is listed only if Putwarning gets to its end; after an early return there, a later
  // change can still warn.
  Putwarning();
}

void Putfileerrmessage(const Str255& context, const FSSpec& file) {
  OSErr code = Err;
  if (code == noErr) return;
  constexpr char Q = '"';
  Str255 name = Natostr(file.name);
  // A file that is there but is no file to read says what it is instead.
  if (code == fnfErr || code == permErr) {
    std::string kind;
    const Diskitem item = FSpDiskitem(file, &kind);
    const Str255 what = "The " + context + " file " + Q + name + Q;
    Str255 why;
    if (item == Diskitem::Other) why = Str255(" is not a regular file: it is ") + Str255(kind) + ".";
    else if (item == Diskitem::Linkloop) why = " is not a regular file: it is a link that leads round in a loop of links.";
    else if (item == Diskitem::Danglinglink) why = " is not a regular file: it is a link to a file that does not exist.";
    else if (code == permErr) why = " cannot be read: permission denied.";
    // With no reason found, as for a file that is plainly missing, the general texts below apply.
    if (!why.empty()) {
      Messagestr = what + why;
      Err = code;
      Putmessage(Messagestr);
      return;
    }
  }
  if (code == fnfErr) {
    // Left open after the quote mark; the folder name and closing quote are added below.
    Messagestr = "The " + context + " file " + Q + name + Q + " is not in the folder " + Q;
  } else if (code == opWrErr) {
    Messagestr = "The " + context + " file " + Q + name + Q + " is already open.";
  } else {
    Messagestr = "Error opening " + context + " file " + Q + name + Q + " in folder " + Q;
  }
  if (code != opWrErr) {
    // The folder lookup sets Err; the message must name the open's code.
    Str255 folder = Folderof(file);
    Err = code;
    if (code == fnfErr) {
      Messagestr = Messagestr + folder + Q + ". ";
    } else {
      Messagestr = Messagestr + folder + Q + ". Sorry." + cr + cr + "Error Code = " + Numtogpcstr(code);
    }
  }
  Putmessage(Messagestr);
}

bool Fspopenerr(const FSSpec& file, SInt16& refNum, const Str255& context) {
  Err = FSpOpenDF(&file, fsCurPerm, &refNum);
  OSErr result = Err;
  Putfileerrmessage(context, file);
  return result != noErr;
}

Ptr Getimagememory(PicInfo* prev) {
  PicInfo* p = Info;
  SInt64 rowBytes;
  if (Newwindow24) {
    rowBytes = 4 * SInt64(p->ImageWidth);
  } else {
    rowBytes = p->ImageWidth + (p->ImageWidth & 1);
    // Rounds up to a multiple of 32: 102 becomes 128, while 64 stays 64.
    if (Orvtoopen == kFormatUbm) rowBytes = ((rowBytes - 1) / 32) * 32 + 32;
  }
  // Multiplied in 64 bits, so that a huge image fails the limit test below instead of wrapping
  // round to a small size.
  SInt64 size = rowBytes * SInt64(p->ImageHeight);
  Handle h = nullptr;
  // A size the record's 32-bit fields can't hold can't be allocated either.
  if (p->ImageWidth > 0 && p->ImageHeight > 0 && size <= 0x7FFFFFFF) {
    p->RowBytes = SInt32(rowBytes);
    p->ImageSize = SInt32(size);
    p->PixelCount = p->ImageWidth * p->ImageHeight;
    h = Getbighandle(p->ImageSize);
  }
  if (h) {
    p->PixelHandle = h;
    // Locked because the caller gets the bare pointer, which a moving block would leave dangling.
    HLock(h);
    return *h;
  }
  // The image in front again before the alert: windows drawn while it is up
  // (the map, the tools) read Info.
  if (p != NoInfo) delete p;
  // The new record is gone by now: after nil a caller must go by Info, not by a pointer it kept.
  Info = prev;
  Putmemoryalert();
  return nullptr;
}

void Killoperation() {
  if (!OpPending || Info == NoInfo) return;
  // The operation runs while the selection still shows; only then is the selection switched off
  // and its rectangle redrawn, and OpPending is cleared last.
  Dooperation(Currentop);
  Info->RoiShowing = false;
  Updatescreen(Info->RoiRect);
  OpPending = false;
}

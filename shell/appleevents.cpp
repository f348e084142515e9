/*
 * Turns Apple events into actions of the program. Open and print share Opendocumentlist and differ
 * only in a flag; it checks the parameters, walks the list and hands each usable file to
 * Openonedocument. A file that cannot be found is reported and the walk goes on. Quit only raises
 * Finished, which the main loop acts on.
 */
#include "shell/appleevents.h"

#include <filesystem>
#include <string>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "platform/windows/windows.h"
#include "shell/init.h"
#include "shell/prefs.h"
#include "shell/shell.h"
#include "text/print.h"

namespace {

void clearMessageLine() { Showmessage(" "); }

// The list of documents, let go however the handler ends: a run may end
// while one of its documents still asks something.
struct Ownedlist {
  AEDescList d{};
  ~Ownedlist() { AEDisposeDesc(&d); }
};

}  // namespace

void Installappleevents() {
  AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, NewAEEventHandlerUPP(Handleopenapp), 0, false);
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, NewAEEventHandlerUPP(Handleopendocs), 0, false);
  AEInstallEventHandler(kCoreEventClass, kAEPrintDocuments, NewAEEventHandlerUPP(Handleprintdocs), 0, false);
  AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, NewAEEventHandlerUPP(Handlequit), 0, false);
  // Macosx must be known by now: Startup runs Init, which sets it, before the handlers are
  // installed.
  if (Macosx)
    AEInstallEventHandler(kCoreEventClass, kAEShowPreferences, NewAEEventHandlerUPP(Handleprefs), 0, false);
}

OSErr Handleopenapp(const AppleEvent*, AppleEvent*, SInt32) { return noErr; }

OSErr Handleopendocs(const AppleEvent* event, AppleEvent* reply, SInt32 refCon) {
  return Opendocumentlist(event, reply, refCon, false);
}

OSErr Handleprintdocs(const AppleEvent* event, AppleEvent* reply, SInt32 refCon) {
  return Opendocumentlist(event, reply, refCon, true);
}

// Closes nothing itself, so the event is answered first; Doquit lowers the flag again when the
// unsaved-results alert is cancelled.
OSErr Handlequit(const AppleEvent*, AppleEvent*, SInt32) {
  Finished = true;  // the quit sequence may still be cancelled
  return noErr;
}

OSErr Handleprefs(const AppleEvent*, AppleEvent*, SInt32) {
  Doorvprefs();
  return noErr;
}

// Asks for the attribute that names a parameter nobody has read. Not finding it is the success
// case, finding it means one was missed, and other errors are passed on.
OSErr Gotrequiredparams(const AppleEvent* event) {
  DescType type;
  Size size = 0;
  const OSErr e = AEGetAttributePtr(event, keyMissedKeywordAttr, typeWildCard, &type, nullptr, 0, &size);
  if (e == errAEDescNotFound) return noErr;
  if (e == noErr) return errAEParamMissed;
  return e;
}

OSErr Opendocumentlist(const AppleEvent* event, AppleEvent*, SInt32, bool print) {
  Ownedlist owned;
  AEDescList& list = owned.d;
  OSErr e = AEGetParamDesc(event, keyDirectObject, typeAEList, &list);
  if (e != noErr) {
    clearMessageLine();
    return e;
  }
  // Must come after the direct object is read, or that parameter would itself count as missed.
  e = Gotrequiredparams(event);
  SInt32 count = 0;
  if (e == noErr) e = AECountItems(&list, &count);
  if (e != noErr || count == 0) {
    clearMessageLine();
    return e;
  }
  OSErr result = noErr;
  for (SInt32 i = 1; i <= count; ++i) {
    // Documents come as paths; a path that names no file is this item's failure.
    Size size = 0;
    // The first call has no buffer and only learns the length; the second fills a string of that
    // size. An empty path becomes fnfErr below.
    result = AEGetNthPtr(&list, i, typeUTF8Text, nullptr, nullptr, nullptr, 0, &size);
    std::string path(size_t(result == noErr && size > 0 ? size : 0), '\0');
    if (result == noErr && size > 0)
      result = AEGetNthPtr(&list, i, typeUTF8Text, nullptr, nullptr, path.data(), size, &size);
    FSSpec spec;
    std::error_code ec;
    if (result == noErr && !path.empty() && std::filesystem::is_directory(path, ec)) {
      // A folder dropped on the window is no document.
      Messagestr = Str255("\"") + Utf8ToMacRoman(std::filesystem::path(path).filename().string()).c_str() +
                   "\" is a folder; only files can be opened.";
      Putmessage(Messagestr);
      result = fnfErr;
      continue;
    }
    if (result == noErr && (path.empty() || FSSpecFromPath(path, &spec) != noErr)) result = fnfErr;
    if (result != noErr) {
      Messagestr = Str255("File not found: ") + Utf8ToMacRoman(path).c_str();
      Putmessage(Messagestr);
      continue;
    }
    Showmessage(Str255("Opening ") + cr + spec.name);
    // Overwrites the outcome of earlier items: a missing file followed by a good one ends as
    // noErr, the reverse as fnfErr.
    result = Openonedocument(spec, print);
  }
  clearMessageLine();
  return result;
}

OSErr Openonedocument(const FSSpec& spec, bool print) {
  if (Info != NoInfo && Info->Wptr) SelectWindow(Info->Wptr);
  Resetmodifierkeys();
  PreLoad = true;
  OpeningFinderFiles = true;
  // Printing opens the document itself, prints its window whole without the
  // print dialog and closes it again (text windows too).
  const bool done = print ? Printfiles({spec}) > 0 : Doopen(spec);
  OpeningFinderFiles = false;
  // Every failure becomes fnfErr, so the caller cannot tell a missing file from one that would not
  // open or print.
  return done ? noErr : fnfErr;
}

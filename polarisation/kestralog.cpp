/*
 * Keeps the running log of an analysis in a text window and makes the dated folder for its
 * results. Makenewlogwindow opens the window and remembers its key, Kestralog appends lines to it,
 * Makekestratimefspec names the log after the new folder exists, and Closekestralog saves it and
 * ends the run. The window is looked up by key each time, so if the user has closed it, entries
 * are dropped quietly.
 */
#include "polarisation/kestralog.h"

#include <cstdio>
#include <string>

#include "base/filespecs.h"
#include "base/messages.h"
#include "base/pathnames.h"
#include "base/prompts.h"
#include "base/textservices.h"
#include "display/newwindow.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestrasettings.h"
#include "display/windowplacement.h"
#include "state/settings.h"
#include "state/version.h"
#include "text/logcontext.h"

namespace {

// The log's window key; 0 while none. A closed window's key is never reused.
SInt32 logKey = 0;
// Set once the log has said that it is full.
bool logFull = false;

void placeLog(Textinforec* t) {
  if (t && t->Wptr) MoveWindow(t->Wptr, SInt16(Fullscreenwidth - 642), Picbasetop, false);
}

SInt16 textLength(const Textinforec* t) { return t && t->hTE && *t->hTE ? (*t->hTE)->teLength : 0; }

void rename(Textinforec* t, const Str255& name) {
  t->Title = name;
  if (t->Wptr) SetWTitle(t->Wptr, name);
  // Keeps the Windows menu in step with the title; text window 1 has the item
  // kFirstTextWindowItem.
  if (Windowsmenuh) SetMenuItemText(Windowsmenuh, SInt16(t->Index + kFirstTextWindowItem - 1), name.pascal());
}

}  // namespace

Textinforec* Kestraloginfo() {
  if (logKey == 0) return nullptr;
  for (SInt16 k = 1; k <= Ntextwindows && k <= kMaxTextWindows; ++k) {
    Textinforec* t = Textinfoof(Textwindow[k]);
    if (t && t->Key == logKey) return t;
  }
  // The window is gone, so the key is forgotten and later calls return at once, until
  // Makenewlogwindow sets a new one.
  logKey = 0;
  return nullptr;
}

Str255 Kestrarule() { return Str255(std::string(64, '\xD1')); }

void Kestralog(SInt16 kind, const Str255& text) {
  Textinforec* t = Kestraloginfo();
  if (!t) return;
  // Insertion works on the current text window, so the log is made current and stays so after the
  // call.
  TextInfo = t;
  const SInt32 length = textLength(t);
  if (logFull || length >= kKestraLogLimit) return;
  std::string line;
  if (kind == kLogIndent) line = std::string(10, ' ');
  else if (kind == kLogTime) {
    Str255 shortDate, longDate, time;
    Getdatetimestrs(shortDate, longDate, time);
    line = std::string(time.view()) + "  ";
  }
  line += text.view();
  // A Str255 holds 255 characters; the prefix of spaces or time counts towards them.
  if (line.size() > 255) line.resize(255);
  // The last line that fits says that the log is full rather than dropping
  // entries without a word.
  if (length + SInt32(line.size()) + 1 >= kKestraLogLimit - 64) {
    line = "Log full: later entries are not kept.";
    // Stops further entries even though the text is still short of the limit, so the notice
    // appears once.
    logFull = true;
  }
  // A full 255-character line leaves no room for the return in one insert.
  Inserttext(Str255(line), false);
  Inserttext(Str255("\r"), false);
}

void Makenewlogwindow() {
  if (Kestraloginfo()) return;
  Doingkestra = true;
  // The new window takes its font from these globals, so the user's choice is saved and put back
  // on both ways out.
  const SInt16 font = CurrentFontID, size = CurrentSize;
  CurrentFontID = monaco;
  CurrentSize = 9;
  Str255 shortDate, longDate, time;
  Getdatetimestrs(shortDate, longDate, time);
  SPMparWindow = true;
  const bool made = Makenewtextwindow(Str255("Dovrel Log ") + shortDate, 420, 800);
  SPMparWindow = false;
  if (!made || !TextInfo) {
    CurrentFontID = font;
    CurrentSize = size;
    return;
  }
  placeLog(TextInfo);
  // From here on Kestraloginfo finds the window; the flag is reset because it belonged to the
  // previous log.
  logKey = TextInfo->Key;
  logFull = false;
  char version[8];
  std::snprintf(version, sizeof version, "%3d", kOrvaneVersionNumber / 100);
  Inserttext(Str255(std::string("\rOrvane ") + version), false);
  Inserttext(Str255(" Dovrel Log ") + shortDate + " " + time, true);
  Inserttext(Kestrarule(), true);
  Inserttext(Str255(""), true);
  CurrentFontID = font;
  CurrentSize = size;
}

void Savekestralog() {
  Textinforec* t = Kestraloginfo();
  if (!t) return;
  TextInfo = t;
  Savetext();
  t->Changed = false;
}

bool Makekestratimefspec(const Str255& prefix) {
  std::string name(prefix.view());
  // The last character of the prefix is dropped and a hyphen takes its place before the date.
  if (!name.empty()) name.pop_back();
  name += "-";
  name += Makemondaytimesuffix().view();
  // Date and time can bring in slashes and colons, which are path separators and cannot stand in a
  // folder name.
  for (char& c : name)
    if (c == '/' || c == ':') c = '-';
  bool made = false;
  // A folder that is gone (moved or deleted since it was chosen) takes no run.
  const bool folderThere = KestraSaveFSpec.vRefNum != 0 && Getdirid(KestraSaveFSpec) != 0;
  while (folderThere) {
    KestraTimeFSpec = Makefspecinfolder(Str255(name), KestraSaveFSpec);
    SInt32 dir = 0;
    Err = KestraTimeFSpec.vRefNum != 0 ? FSpDirCreate(&KestraTimeFSpec, smSystemScript, &dir) : bdNamErr;
    if (Err == noErr) {
      made = true;
      break;
    }
    // Any failure, such as a name already taken, is retried with one more "+". The attempts end
    // once a name longer than 30 characters has failed, which bounds the loop.
    if (name.size() > 30 || name.size() >= 63) break;
    name += "+";
  }
  if (!made) {
    if (KestraSaveFSpec.vRefNum == 0)
      Putmessage("No output folder is set for the results (Prepare KVP Stack\xC9 chooses one); the run stops.");
    else if (!folderThere)
      Putmessage(Str255("The output folder chosen for the results, '") + Abbrevpathname(KestraSaveFSpec, true, 120) +
                 "', is not there any more; the run stops.");
    else
      Putmessage(Str255("Could not make an output folder '") + Str255(name) + "' for the results; the run stops.");
    return false;
  }
  // Only the folder part matters here: FileSpec now points into the new folder.
  FileSpec = Makefspecinfolder(Str255("dummy"), KestraTimeFSpec);
  Kestralog(kLogTime, Str255("Make new folder  '") + Str255(name) + "'");
  if (Textinforec* t = Kestraloginfo()) {
    const Str63 logName = Kestrafilename(Kestraprefix, LogSuffix);
    t->Fspec = Makefspecinfolder(logName, KestraTimeFSpec);
    rename(t, logName);
    TextInfo = t;
    Updatetexttitlebar();
  }
  return true;
}

void Closekestralog() {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", double(TickCount() - Kestraclock) / 60.0);
  Kestralog(kLogTime, Str255(std::string("Elapsed time = ") + buf + " s\r"));
  Kestralog(kLogTime, "End of Log\r");
  if (Textinforec* t = Kestraloginfo()) {
    // Saved under its first name before the rename, so that file ends with "End of Log". Lines
    // added afterwards belong to the log renamed with "logA", in the same folder.
    Savekestralog();
    const Str63 name = Kestrafilename(Kestraprefix, "logA");
    t->Fspec = FSSpec{t->Fspec.vRefNum, t->Fspec.parID, name};
    rename(t, name);
  }
  Kestralog(kLogPlain, Kestrarule() + "\r");
  Kestralog(kLogIndent, "Azi/Inc calculations complete... \r");
  Kestralog(kLogIndent, "Interactive analysis continues...\r");
  Kestralog(kLogPlain, Kestrarule() + "\r");
  placeLog(Kestraloginfo());
  Doingkestra = false;
  Sessionlog("Dovrel analysis");
}

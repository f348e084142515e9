/*
 * Keeps a running log of events in a text window, with the time, the event and the image it
 * concerns. Sessionlog builds a line, makes room once the text passes kSessionLogFull, writes the
 * line at the end and can also add it to an array. Room is made either by saving the log and
 * starting another or by deleting its earliest lines, as SaveWhenFull says. SessionLogInfo is the
 * open log, null while there is none. The text routines work on the global TextInfo, so it has to
 * point at the log before they are called.
 */
#include "text/sessionlog.h"

#include <algorithm>
#include <string>

#include "state/activity.h"
#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "state/init.h"
#include "shell/shell.h"

namespace {

// The title last written in the Image column; a new log starts without one.
Str255 Lastlogtitle;

constexpr SInt32 kLogEnd = 32760;  // past any text: TextEdit clips it to the end
constexpr int kEventColumns = 34;  // time, two blanks and the event
constexpr int kDetailIndent = 10;
constexpr int kDetailShown = 55;

// Cuts or pads to exactly n characters, so that whatever follows starts in a fixed column.
Str255 fitted(const std::string& s, int n) {
  std::string t = s.substr(0, size_t(n));
  t.resize(size_t(n), ' ');
  return Str255(t);
}

SInt32 logLength() {
  if (!SessionLogInfo || !SessionLogInfo->hTE || !*SessionLogInfo->hTE) return 0;
  return (**SessionLogInfo->hTE).teLength;
}

// Drops the log's earliest lines: through the first line end at positions
// 2,000 to 2,999, or the first 3,000 characters when there is none there.
void deleteEarliestEntries() {
  TEHandle te = SessionLogInfo->hTE;
  const char* text = (**te).hText ? *(**te).hText : nullptr;
  // The length is held to the size of the text block, so the search below cannot read past its
  // end.
  const SInt32 length = text ? std::min<SInt32>((**te).teLength, GetHandleSize((**te).hText)) : 0;
  SInt32 cut = std::min<SInt32>(3000, length);
  for (SInt32 i = 1999; i < std::min<SInt32>(2999, length); ++i)
    if (text[i] == cr) {
      // The line end goes too: one found at index 2100 removes 2,101 characters, and the log then
      // starts with a whole line.
      cut = i + 1;
      break;
    }
  TESetSelect(0, cut, te);
  TEDelete(te);
}

// Gives the text of the Image column. Events with a name of their own are settled first and leave
// Lastlogtitle alone. For the others a title appears only when it differs from the last one:
// events on "a", "a" and "b" show "a", a blank and "b".
Str255 imageColumn(const Str255& event) {
  const std::string_view e = event.view();
  if (e == "Browse") return Natostr(BrFolderSpec.name);
  if (e == "File Dump") return Natostr(FileSpec.name);
  if (e == "Save Selection As...") return Selectionsavedas;
  if (e.starts_with("Load Prefs") || e == "Save Prefs") return Str255();
  if (e.starts_with("TIFF  Tag")) return (Info && Info != NoInfo) ? Str255(Natostr(Info->SourceFile.name)) : Str255();
  if (e.starts_with("Loading Astro") || e.starts_with("Loading Dark")) return Natostr(FileSpec.name);

  WindowPtr front = Activewindow();
  if (front && GetWindowKind(front) == kTextWindowKind) {
    Str255 title;
    if (Textinforec* t = Textinfoof(front))
      title = t->Title;
    else
      GetWTitle(front, title);
    Str255 shown;
    if (title != Lastlogtitle && !(SessionLogInfo && title == SessionLogInfo->Title)) shown = title;
    // Remembered even when it was not shown. After an event in the log's own window, the next
    // image title therefore counts as new and is written again.
    Lastlogtitle = title;
    return shown;
  }
  Str255 title = Info ? Str255(Info->Title) : Str255("<< none >>");
  Str255 shown;
  if (title != Lastlogtitle && title != "<< none >>") shown = title;
  Lastlogtitle = title;
  return shown;
}

// Adds the name of the step concerned to an Undo or Redo event. Undo takes the record at
// Undoindex, Redo the one before it, going round the ring: with UndoMax 5, index 3 gives 2 and
// index 0 gives 4. An index outside the table leaves the event as it came.
Str255 withUndoName(const Str255& event) {
  if (UndoMax <= 1 || Undoindex > 99 || !Undorecptr) return event;
  const std::string_view e = event.view();
  SInt32 index = -1;
  if (e.starts_with("Undo"))
    index = Undoindex;
  else if (e.starts_with("Redo"))
    index = (SInt32(Undoindex) - 1 + UndoMax) % UndoMax;
  if (index < 0 || index >= kUndoRecCount) return event;
  return event + " " + Undorecptr[index].Name;
}

}  // namespace

void Sessionlog(const Str255& event) {
  if (!SessionLogInfo || SuppressLog || Doingkestra) return;
  Textinforec* savedText = TextInfo;
  // Kept as a flag because a renewal replaces the log, and savedText would then still mean the old
  // one.
  const bool callerWasLog = savedText == SessionLogInfo;
  const SInt16 savedUndo = Whattoundo;
  TextInfo = SessionLogInfo;
  Str255 shortDate, longDate, time;
  Getdatetimestrs(shortDate, longDate, time);

  bool deleted = false;
  if (logLength() > kSessionLogFull) {
    Textinforec* full = SessionLogInfo;
    if (SaveWhenFull) {
      // A renewal asks nothing: the options dialog belongs to the menu command.
      const bool option = OptionKeyWasDown;
      OptionKeyWasDown = false;
      // Closesessionlog clears SessionLogInfo only once the log has been saved, so a new one is
      // made in just that case.
      Closesessionlog();
      if (!SessionLogInfo) Makesessionlog();
      OptionKeyWasDown = option;
    }
    // A log that could not be saved, or no renewal wanted: keep the log and
    // make room in it instead.
    if (SessionLogInfo == full) {
      deleteEarliestEntries();
      deleted = true;
    }
    if (!SessionLogInfo) {
      // The old log was closed and no new one could be made, so a caller that was working in the
      // log gets the active window's record instead.
      TextInfo = callerWasLog ? Textinfoof(ActiveNonFloatingWindow()) : savedText;
      Whattoundo = savedUndo;
      return;
    }
    TextInfo = SessionLogInfo;
  }

  Str255 windowLine, arrayLine;
  // A leading "+" marks a detail of the event before: it is indented and has no time or image. The
  // window shows at most 55 characters, so a detail of 60 becomes its first 52 and "...", while
  // the array gets it whole.
  if (event.view().starts_with("+")) {
    const std::string detail(event.view().substr(1));
    const std::string indent(kDetailIndent, ' ');
    windowLine = indent + (int(detail.size()) > kDetailShown ? detail.substr(0, 52) + "..." : detail);
    arrayLine = indent + detail;
  } else {
    const Str255 named = withUndoName(event);
    std::string line(time.view());
    line += "  ";
    line += named.view();
    windowLine = fitted(line, kEventColumns) + imageColumn(named);
    arrayLine = windowLine;
  }
  Logstr = windowLine;
  // Moves the insertion point to the end, as the user may have left the caret anywhere in the log.
  TESetSelect(kLogEnd, kLogEnd, SessionLogInfo->hTE);
  if (!Slogarrayblind) Inserttext(windowLine, true);
  // Put back after the insertion, so that writing to the log leaves the caller's pending undo as
  // it was.
  Whattoundo = savedUndo;
  TextInfo = callerWasLog ? SessionLogInfo : savedText;

  if (deleted) Showmessage(Str255("Session Log > 32K") + cr + "Earliest entries deleted");
  if (Saveslogtoarray) Addslogarrayline(arrayLine + cr);
}

// Gives the next name to try: "Log" becomes "Log #2", and "Log #2" becomes "Log #3". The number is
// read after the first '#', and whatever followed that sign is replaced by the new number.
Str63 Nextslogname(const Str63& name) {
  const std::string s(name.view());
  const size_t hash = s.find('#');
  if (hash != std::string::npos && hash + 1 < s.size()) {
    SInt32 n = 0;
    Gpcstrtonum(Str255(s.substr(hash + 1)), n);
    // Widened before the addition, so that 2147483647 goes on to 2147483648 without overflow.
    const std::string number = std::to_string(SInt64(n) + 1);
    // Keep the number whole when the name is at its longest.
    std::string head = s.substr(0, hash);
    // With a three-digit number the head keeps at most 59 characters; '#' and the digits bring
    // that to 63, the most a Str63 holds.
    head = head.substr(0, std::min(head.size(), size_t(62 - std::min<size_t>(number.size(), 61))));
    return Str63(head + "#" + number);
  }
  return Str63(s.substr(0, 60) + " #2");
}

// Finds a free file name for the log in TextInfo, gives it to the window as well, and saves. An
// early return leaves the log open under its first title, with no file.
void Setslogfilename() {
  Textinforec* t = TextInfo;
  if (!t) return;
  Str63 name = Str63(t->Title);
  // Without a folder for logs (none could be made) the log has no file yet;
  // saving it asks where, rather than writing into whatever folder is current.
  if (SLogFSpec.vRefNum == 0 && SLogFSpec.parID == 0 && SLogFSpec.name.empty()) return;
  FSSpec spec = Makefspecinfolder(name, SLogFSpec);
  if (spec.name == kErrorName) return;  // no folder for logs: saved when the user names a file
  // The folder is looked up once: a folder of many earlier logs is probed
  // name by name.
  const SInt16 vol = spec.vRefNum;
  const SInt32 dir = spec.parID;
  for (int guard = 0; Fileexists(spec) && guard < 10000; ++guard) {
    name = Nextslogname(name);
    // A colon separates folders in a Mac path, so a name with one could lead out of the log
    // folder.
    if (name.view().find(':') != std::string_view::npos) return;
    // fnfErr is the result hoped for: the name is free, and spec is filled in for a file yet to be
    // made.
    if (OSErr e = FSMakeFSSpec(vol, dir, Str255(name), &spec); e != noErr && e != fnfErr) return;
  }
  t->Title = name;
  if (t->Wptr) SetWTitle(t->Wptr, t->Title);
  // Index counts from 1, so the window with Index 1 has the item kFirstTextWindowItem itself.
  if (Windowsmenuh && t->Index >= 1)
    SetMenuItemText(Windowsmenuh, SInt16(t->Index + kFirstTextWindowItem - 1), t->Title.pascal());
  t->Fspec = spec;
  t->Vrefnum = spec.vRefNum;
  Savetext();
}

SInt16 Slogoptionsdialog() {
  Displaydialog(kSlogOptionsDialog);
  if (!Dlogref) return 2;
  auto setButtons = [] {
    Setdialogcontrol(kSlogDeleteEarliestItem, SaveWhenFull ? 0 : 1);
    Setdialogcontrol(kSlogSaveAndRenewItem, SaveWhenFull ? 1 : 0);
  };
  setButtons();
  do {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == kSlogDeleteEarliestItem || Itemhit == kSlogSaveAndRenewItem) {
      // A click on either button flips the setting at once, and leaving by item 2 does not take it
      // back.
      SaveWhenFull = !SaveWhenFull;
      setButtons();
    }
  } while (Itemhit != 1 && Itemhit != 2);
  Dismissdialog();
  return Itemhit;
}

void Makesessionlog() {
  SessionLogInfo = nullptr;
  if (OptionKeyWasDown) Slogoptionsdialog();
  const SInt16 font = CurrentFontID, size = CurrentSize;
  // Monaco gives all characters the same width, which keeps the padded columns in line. The user's
  // font and size are restored on both ways out.
  CurrentFontID = monaco;
  CurrentSize = 9;
  Str255 shortDate, longDate, time;
  Getdatetimestrs(shortDate, longDate, time);
  // The log's name is its file's name: a '/' there would have to change on disk.
  std::string day(shortDate.view());
  std::replace(day.begin(), day.end(), '/', '-');
  shortDate = day;

  SPMparWindow = true;
  const bool made = Makenewtextwindow(Str255("Session Log ") + shortDate, 420, Rheight);
  SPMparWindow = false;
  if (!made) {
    CurrentFontID = font;
    CurrentSize = size;
    return;
  }
  Textinforec* log = TextInfo;
  SessionLogInfo = log;
  const Str255 lead = (DoingBRISCA || DoingMCA) ? Str255("BRISCA ") : Str255("Orvane ");
  const Str255 header[5] = {
      lead + log->Title,
      Str255(),
      Str255("Time      Event                   Image"),
      Str255("--------  ----------------------  -------------------------------"),
      time + "  Log Started",
  };
  for (const Str255& line : header) Inserttext(line, true);

  // Called once the header is in, so the first save already contains it.
  Setslogfilename();

  WindowPtr w = log->Wptr;
  auto growMove = [&](SInt16 height, SInt16 left, SInt16 top) {
    // Height and width travel in one number, height in the high word: 300 by 420 is 300 * 65536 +
    // 420.
    Growtextwindow((SInt32(UInt16(height)) << 16) | UInt16(420));
    MoveWindow(w, left, top, false);
    Updatetextwindow(w);
    TextInfo = log;
  };
  if (Doingmfa)
    growMove(SInt16(Rbottom - Picbasetop), SInt16(std::min(Rleft + Rwidth + 1056, Fullscreenwidth - 420)), Picbasetop);
  else if (Doingmna || DoingBMC || DoingBMA || Doinghca)
    growMove(SInt16(Screenheight - 100), SInt16(Screenwidth - 500), Picbasetop);
  else if (DoingBRISCA)
    growMove(SInt16(Screenheight - 100), SInt16(Rleft + Rwidth - 55), Picbasetop);
  else if (HorizontalInfoWindow)
    MoveWindow(w, Picbaseleft, Picbasetop, true);
  else
    MoveWindow(w, SInt16(Rleft + Rwidth + Hgrout), Rtop, true);

  Lastlogtitle = Str255();
  CurrentFontID = font;
  CurrentSize = size;

  // Only an empty array gets the header, so renewing a full log does not repeat it there.
  if (Saveslogtoarray && Slogindex == 0) {
    // Built afresh instead of copied from header[0], since Setslogfilename may have added a number
    // to the title.
    Slogarray[1] = lead + log->Title + cr;
    for (int i = 1; i < 5; ++i) Slogarray[i + 1] = header[i] + cr;
    Slogindex = 5;
  }
}

void Forgetlogtitle() { Lastlogtitle = Str255(); }

// Writes a line even while logging is suppressed, opening a log if there is none. Both blocking
// flags are lifted for the one call and then put back.
void Diagnosticlog(const Str255& text) {
  if (!DoingBRISCA || Suppressdiagnostics) return;
  if (!SessionLogInfo) Makesessionlog();
  // A log just opened may lie in front, and the Image column goes by the active window, so the
  // image and then the progress dialog are brought forward before the line is written.
  if (Info && Info != NoInfo && Info->Wptr) SelectWindow(Info->Wptr);
  if (Progdialog) SelectWindow(Progdialog);
  const bool suppress = SuppressLog, kestra = Doingkestra;
  SuppressLog = false;
  Doingkestra = false;
  Sessionlog(text);
  SuppressLog = suppress;
  Doingkestra = kestra;
}

void Showloadinslog(OSType fileType) {
  if (Browsing) return;
  const char* event = nullptr;
  // A type variable that is still 0 must match nothing, or a file of type 0 would be logged as a
  // PICT. The same holds for TIFF and text below, and a type not listed writes no line.
  if (fileType == Pictost && Pictost != 0)
    event = "Load PICT";
  else if (fileType == Tiffost && Tiffost != 0)
    event = "Load TIFF";
  else if (fileType == FOUR_CHAR("BMP ") || fileType == FOUR_CHAR("BMPf"))
    event = "Load Bit Map";
  else if (fileType == FOUR_CHAR("CCDI"))
    event = "Load SBIG CCD";
  else if (fileType == FOUR_CHAR("GSHN"))
    event = "Load Gatan";
  else if (fileType == FOUR_CHAR("PICS"))
    event = "Load PICS";
  else if (fileType == FOUR_CHAR("smS1"))
    event = "Load SM-Camera";
  else if (fileType == Textost && Textost != 0)
    event = "Load Text";
  if (event) Sessionlog(event);
}

// TextInfo stays on the log afterwards, or null when there is none.
void Savesessionlog() {
  TextInfo = SessionLogInfo;
  if (SessionLogInfo) Savetext();
}

// Adds the closing line before saving, so that the file contains it. If the save fails,
// SessionLogInfo stays set, which tells Sessionlog to trim the log instead of renewing it.
void Closesessionlog() {
  TextInfo = SessionLogInfo;
  Textinforec* log = SessionLogInfo;
  if (!log || !log->hTE) return;
  Str255 shortDate, longDate, time;
  Getdatetimestrs(shortDate, longDate, time);
  // The closing line goes at the end, wherever the user left the caret.
  TESetSelect(kLogEnd, kLogEnd, log->hTE);
  Inserttext(time + "  Log Saved", true);
  Savetext();
  // A log that could not be written stays open with its text.
  if (log->Changed) return;
  Err = Closetextwindow(log->Wptr);
  SessionLogInfo = nullptr;
}

void Closeslognosave() {
  Textinforec* log = SessionLogInfo;
  if (!log) return;
  // Cleared before the window is closed, so the text no longer counts as unsaved.
  log->Changed = false;
  Err = Closetextwindow(log->Wptr);
  SessionLogInfo = nullptr;
}

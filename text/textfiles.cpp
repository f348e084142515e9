/*
 * Opens, searches, translates, restyles and saves the text of text windows. The commands work on
 * TextInfo, the current window's record, whose TextEdit handle holds the text. Opening makes the
 * window first and then fills it from the file; searches run on a copy of the text and return
 * offsets, which become the new selection. Whatever changes text or font sets the port,
 * recalculates the line starts and then updates the scroll bars, in that order. Outcomes are left
 * in the shared Err, SOK and Messagestr.
 */
#include "text/textfiles.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/textimport.h"
#include "platform/events/events.h"
#include "platform/sound/sound.h"
#include "state/init.h"
#include "text/logcontext.h"
#include "text/rename.h"
#include "text/textwindows.h"

namespace {

// A null at any link gives null, so callers need just one test before they touch the text.
TERec* teOf(Textinforec* t) { return (t && t->hTE && *t->hTE) ? *t->hTE : nullptr; }

std::string textOf(Textinforec* t) {
  TERec* te = teOf(t);
  if (!te || !te->hText || !*te->hText) return {};
  return std::string(*te->hText, size_t(te->teLength));
}

void portOf(Textinforec* t) {
  // TextEdit draws in the current port, so this comes before calls that may draw.
  if (t && t->Wptr) SetPort(GetWindowPort(t->Wptr));
}

// Font and size are the caller's own again on every way out.
struct KeepFont {
  // The values are taken when the object is built, so it must be declared before the font or size
  // is changed.
  SInt16 font = CurrentFontID, size = CurrentSize;
  ~KeepFont() {
    CurrentFontID = font;
    CurrentSize = size;
  }
};

// The bytes of a text file as the window shows them: UTF-8 becomes Mac
// Roman, anything else is taken as Mac Roman already; line ends stay as they
// are (the translations change them on request). A head cut out of a
// longer file may end inside a UTF-8 character, which is dropped.
std::string windowTextOf(std::string bytes, bool cut) {
  // A byte order mark is no part of the text and would show up as stray characters.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  if (cut) {
    size_t lead = bytes.size();
    // Steps back over continuation bytes to the byte that starts the last character, at most four
    // bytes away. A head ending in E2 82 needs three bytes and has two, so both are dropped; left
    // in, they would make the whole head invalid UTF-8, and it would be shown as Mac Roman.
    for (size_t back = 0; back < 4 && lead > 0; ++back) {
      const UInt8 c = UInt8(bytes[lead - 1]);
      if (c < 0x80) break;
      --lead;
      if (c >= 0xC0) {
        const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // Bytes are dropped only when all before them is valid UTF-8; in a Mac Roman file a high
        // byte at the end is a letter of its own.
        if (bytes.size() - lead < need && IsValidUtf8(std::string_view(bytes).substr(0, lead))) bytes.resize(lead);
        break;
      }
    }
  }
  return IsValidUtf8(bytes) ? Utf8ToMacRoman(bytes) : bytes;
}

// Replaces the whole text of the current window, keeping the selection
// where it can, and marks the window changed.
void replaceText(Textinforec* t, const std::string& text) {
  TERec* te = teOf(t);
  if (!te) return;
  portOf(t);
  // Only the start of the selection survives, as an insertion point. If it was at 500 and the new
  // text has 400 characters, it moves to 400.
  const SInt32 start = std::min<SInt32>(te->selStart, SInt32(text.size()));
  TESetText(text.data(), SInt32(text.size()), t->hTE);
  TESetSelect(start, start, t->hTE);
  TECalText(t->hTE);
  if (t->Wptr) {
    Rect r = te->viewRect;
    // Erased first, since lines of the old text may reach further than the new ones drawn over
    // them.
    EraseRect(&r);
    TEUpdate(&r, t->hTE);
  }
  t->Changed = true;
  Updatescrollbars();
}

enum class Lineends { UnixToMac, MacToUnix, PcToMac, MacToPc };

void translate(Lineends how) {
  Textinforec* t = TextInfo;
  if (!teOf(t)) return;
  const std::string in = textOf(t);
  std::string out;
  // Room for one line feed per eight characters; a wrong guess costs only a reallocation.
  out.reserve(in.size() + (how == Lineends::MacToPc ? in.size() / 8 : 0));
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    switch (how) {
      case Lineends::UnixToMac: out += c == lf ? cr : c; break;
      case Lineends::MacToUnix: out += c == cr ? lf : c; break;
      case Lineends::PcToMac:
        // Only a line feed right after a carriage return is dropped: "a\r\nb\nc" becomes
        // "a\rb\nc".
        if (!(c == lf && i > 0 && in[i - 1] == cr)) out += c;
        break;
      case Lineends::MacToPc:
        // With the carriage return already in out, its size plus the unread rest is the final
        // length without this line feed; staying below the limit leaves room for one more.
        out += c;
        // The scan ends after offset 32,766, and a line feed that would
        // take the text past what a window holds is not inserted.
        if (c == cr && i <= 32766 && SInt32(out.size() + (in.size() - i - 1)) < kMaxTextLength) out += lf;
        break;
    }
  }
  replaceText(t, out);
}

void scrollToSelection(Textinforec* t) {
  TERec* te = teOf(t);
  if (!te) return;
  portOf(t);
  // TESelView scrolls only while automatic scrolling is on, so it is switched on first.
  TEAutoView(true, t->hTE);
  TESelView(t->hTE);
  Updatescrollbars();
  // The view may end in part of a line: the selection's line is brought
  // wholly into view.
  SInt32 line = 0;
  while (line + 1 < te->nLines && te->lineStarts[size_t(line + 1)] <= te->selStart) ++line;
  if (t->Vscroll && t->Vpage > 0 && line >= GetControlValue(t->Vscroll) + t->Vpage) {
    SetControlValue(t->Vscroll, SInt16(line - t->Vpage + 1));
    Scrolltext();
    Updatescrollbars();
  }
}

}  // namespace

// Returns the offset of the first match at or after from, or -1. There is no wrap to the
// beginning, a negative start counts as 0, and an empty search string matches nothing.
SInt32 Findintext(std::string_view text, std::string_view what, SInt32 from) {
  // Only A to Z are folded; accented letters must match exactly.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
  const SInt32 n = SInt32(text.size()), m = SInt32(what.size());
  if (m == 0) return -1;
  for (SInt32 at = std::max<SInt32>(from, 0); at + m <= n; ++at) {
    SInt32 k = 0;
    while (k < m && lower(text[size_t(at + k)]) == lower(what[size_t(k)])) ++k;
    if (k == m) return at;
  }
  return -1;
}

SInt32 Lineoffset(std::string_view text, SInt32 n) {
  if (n < 1) return -1;
  SInt32 line = 1;
  // CR, LF and CR LF each end a line, as the window shows them.
  for (SInt32 i = 0; i < SInt32(text.size()) && line < n; ++i) {
    const char c = text[size_t(i)];
    if (c == '\r' && i + 1 < SInt32(text.size()) && text[size_t(i) + 1] == '\n') ++i;
    if ((c == '\r' || c == '\n') && ++line == n) return i + 1;
  }
  return line == n ? 0 : -1;
}

bool Opentextfile(const FSSpec& spec) {
  const std::string_view name = spec.name.view();
  if (name.find(".xyz") != std::string_view::npos || name.find(".XYZ") != std::string_view::npos) {
    Importcontext ctx = Importsettings;
    // When the import fails, the file is opened as plain text below.
    if (Importxyzfile(spec, ctx)) return true;
  }
  KeepFont keep;
  CurrentSize = 9;
  CurrentFontID = (name.substr(0, 11) == "ORV History" || name.substr(0, 14) == "ORV PreHistory") ? Geneva : Monaco;
  if (Getfreemem() <= 499999) {
    Puterror("Not enough memory to open text file.");
    return false;
  }
  SInt16 ref = 0;
  Err = FSpOpenDF(&spec, fsRdPerm, &ref);
  if (Err == fnfErr) {
    Messagestr = Str255("File '") + spec.name + "' not found in folder '" + Folderof(spec) + "'.";
    Putmessage(Messagestr);
    return false;
  }
  if (Err != noErr) return false;
  // Closes the file on every return from here on. It refers to ref itself, so setting ref to 0
  // after an explicit close prevents a second one.
  struct Closer {
    SInt16& ref;
    ~Closer() {
      if (ref) FSClose(ref);
    }
  } closer{ref};
  SInt32 size = 0;
  GetEOF(ref, &size);
  bool partial = false;
  if (size > MaxTextBufSize) {
    if (Putmessagewithcancel("This text file is larger than 32K. Would you like to to open the first 32K?") != 1)
      return false;
    partial = true;
    size = kTextFileHead;
  }
  const bool small = name.find("Dist Calib") != std::string_view::npos;
  SOK = Makenewtextwindow(spec.name, small ? 300 : 540, small ? 200 : 400);
  if (!SOK) return false;
  Textinforec* t = TextInfo;
  std::vector<char> bytes;
  try {
    bytes.resize(size_t(std::max<SInt32>(size, 0)));
  } catch (const std::bad_alloc&) {
    FSClose(ref);
    ref = 0;
    Puterror("Out of memory.");
    Closetextwindow(t->Wptr);
    TextInfo = nullptr;
    return false;
  }
  Showwatch();
  SInt32 count = size;
  // FSRead puts the number of bytes really read into count, and the buffer is cut to that below.
  // Reaching the end early is therefore no failure.
  const OSErr readErr = size > 0 ? FSRead(ref, &count, bytes.data()) : noErr;
  InitCursor();
  if (readErr != noErr && readErr != eofErr) return false;  // the empty window stays
  bytes.resize(size_t(std::max<SInt32>(count, 0)));
  std::string text = windowTextOf(std::string(bytes.begin(), bytes.end()), partial);
  if (SInt32(text.size()) > kMaxTextLength) text.resize(size_t(kMaxTextLength));
  portOf(t);
  TESetText(text.data(), SInt32(text.size()), t->hTE);
  TESetSelect(0, 0, t->hTE);
  TECalText(t->hTE);
  Updatescrollbars();
  if (t->Wptr) {
    Rect r;
    GetWindowPortBounds(t->Wptr, &r);
    InvalWindowRect(t->Wptr, &r);
  }
  // Set only after the text is in, so the window ends up unchanged and tied to its file; Partial
  // records that it holds just the head.
  t->Title = spec.name;
  t->Vrefnum = spec.vRefNum;
  t->Fspec = spec;
  t->Partial = partial;
  t->Changed = false;
  ImageIsLoaded = false;
  return true;
}

// Looks in the launch folder itself, then in the named folder inside it, then in the named folder
// inside the documents folder. The first place where the file exists ends the search, even if
// opening fails there; SOK tells whether it opened.
void Openfileinfolder(const Str255& fileName, const Str255& folderName) {
  SOK = false;
  auto tryAt = [&](const FSSpec& folder) {
    if (folder.vRefNum == 0 && folder.parID == 0) return false;
    const FSSpec f = Makefspecinfolder(fileName, folder);
    if (!Fileexists(f)) return false;
    FileSpec = f;
    SOK = Opentextfile(FileSpec);
    return true;
  };
  if (tryAt(LaunchFSpec)) return;
  FSSpec inApp = Makefspecinfolder(folderName, LaunchFSpec);
  if (tryAt(inApp)) {
    FolderSpec = inApp;
    return;
  }
  FSSpec inDoc = Makefspecinfolder(folderName, DocFSpec);
  if (tryAt(inDoc)) {
    FolderSpec = inDoc;
    return;
  }
  Messagestr = Str255("Unable to locate file \"") + fileName + "\" in folder \"" + folderName + "\".";
  Putmessage(Messagestr);
}

void Dofind() {
  Textinforec* t = TextInfo;
  TERec* te = teOf(t);
  if (!te) return;
  // With Option held the last search string is used again and no dialog appears.
  if (!OptionKeyWasDown) {
    InitCursor();
    ParamText(Str255("What would you like to find?").pascal(), nullptr, nullptr, nullptr);
    DialogPtr d = Getgreydialog(kFindDialog);
    if (!d) return;
    Setnmdlogtext(d, kFindDialogText, Searchstring);
    SelectDialogItemText(d, kFindDialogText, 0, 32767);
    do {
      ModalDialog(Filterproc, &Itemhit);
    } while (Itemhit != 1 && Itemhit != 2);
    const Str255 typed = Getnmdlogstr(d, kFindDialogText);
    DisposeDialog(d);
    if (Itemhit == 2) return;
    Searchstring = typed;  // cut to 31 characters
  }
  // Filterproc handles events while the dialog is up, so the window the search began with is made
  // current again and its record is fetched afresh.
  TextInfo = t;
  te = teOf(t);
  if (!te || Searchstring.empty()) return;
  const std::string text = textOf(t);
  const std::string_view s = Searchstring.view();
  if (s.size() >= 2 && s[0] == '#' && s[1] >= '0' && s[1] <= '9') {
    SInt32 n = 0;
    for (size_t i = 1; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = n * 10 + (s[i] - '0');
    const SInt32 at = Lineoffset(text, n);
    if (at < 0) {
      SysBeep(1);
      return;
    }
    portOf(t);
    TESetSelect(at, at, t->hTE);
    scrollToSelection(t);
    return;
  }
  // Starting at the end of the selection makes a repeated search move on to the next match instead
  // of finding the same one.
  const SInt32 at = Findintext(text, s, te->selEnd);
  if (at < 0) {
    SysBeep(1);
    return;
  }
  portOf(t);
  TESetSelect(at, at + SInt32(s.size()), t->hTE);
  scrollToSelection(t);
}

void Changefontorsize() {
  Textinforec* t = TextInfo;
  TERec* te = teOf(t);
  if (!te) return;
  portOf(t);
  te->txFont = CurrentFontID;
  Setfontsize();
  // Other character widths move the line breaks, so the lines are recalculated before anything is
  // drawn.
  TECalText(t->hTE);
  Rect r = te->viewRect;
  EraseRect(&r);
  TEUpdate(&r, t->hTE);
  Updatescrollbars();
}

void Savetextusingpath(const Str255& path) {
  Textinforec* t = TextInfo;
  if (!teOf(t)) return;
  // The whole path is resolved, never a cut copy of it: a path that names
  // no file in an existing folder is refused.
  // A path may be the desktop's (from '/'), a colon path from the volume's
  // name, or a name in the folder of the window's file.
  FSSpec target;
  OSErr e;
  if (!path.empty() && path.view()[0] == '/') {
    e = FSSpecFromPath(MacRomanToUtf8(path.view()), &target);
  } else {
    // A plain name goes into the folder of the window's file, provided the window has one;
    // otherwise the path is resolved with volume and folder 0.
    const bool inFolder = path.view().find(':') == std::string_view::npos && t->Fspec.parID != 0;
    e = FSMakeFSSpec(inFolder ? t->Fspec.vRefNum : 0, inFolder ? t->Fspec.parID : 0, path, &target);
  }
  // fnfErr is fine here: the folder exists and the file will be new. An empty name means that the
  // path leads to no file.
  if ((e != noErr && e != fnfErr) || target.name.empty()) {
    Messagestr = Str255("The text cannot be saved: \"") + path + "\" does not name a file in an existing folder.";
    Putmessage(Messagestr);
    Err = e != noErr ? e : bdNamErr;
    return;
  }
  // The path serves as the title only while Dosavetext runs; afterwards the window has its own
  // title again, and Err holds the result.
  const Str255 title = t->Title;
  t->Title = path;
  t->Vrefnum = 0;
  t->Fspec = target;
  Err = Dosavetext();
  t->Title = title;
}

// All four act on the current text window, and nothing happens when it has no text record.
void Translateunixtomac() { translate(Lineends::UnixToMac); }
void Translatemactounix() { translate(Lineends::MacToUnix); }
void Translatepctomac() { translate(Lineends::PcToMac); }
void Translatemactopc() { translate(Lineends::MacToPc); }

// The file dialogs, built on the dialog manager: items from an item list
// made here, the folder list drawn by a user item, pop-up menus of the menu
// manager, and the queued answers of headless runs.
#include "platform/navigation/navigation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/itemlist.h"
#include "platform/events/events.h"
#include "platform/events/wheel.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/script.h"
#include "platform/menus/menus.h"
#include "platform/sound/sound.h"

namespace {

// ---------------------------------------------------------------- queued answers
struct Answer {
  // Looked at before the other fields: takeAnswer closes the dialog as cancelled and ignores the
  // rest.
  bool cancel = false;
  // Usually the file or folder to choose. With a pop-up item or a strip button it may also be the
  // folder to show, or be empty.
  std::string path;
  SInt16 popup = 0;  // the type pop-up's item to choose first (0: as it is)
  SInt16 button = 0;  // the strip's button to press (0: none)
  std::vector<std::string> more;  // further files, for a dialog that takes several
  UInt32 modifiers = 0;  // the keys held as the file is chosen
};

// The queue is built on the first call, so it is ready whatever order the program's static objects
// start in. Answers are added at the back and taken from the front.
std::deque<Answer>& answers() {
  static std::deque<Answer> q;
  return q;
}

// GetFile differs from ChooseFile in runDialog: it can take several files, can show the caller's
// strip, and its button says Open instead of Choose.
enum class Kind { GetFile, ChooseFile, ChooseFolder, PutFile };

// ---------------------------------------------------------------- layout
constexpr SInt16 kWidth = 460, kHeight = 330;
constexpr SInt16 kRowHeight = 16;
// The pop-up controls find their menus by these IDs, so they must not clash with menus of the
// program while a dialog is up.
constexpr SInt16 kFolderMenuID = 32201, kTypeMenuID = 32202;
// The boxes are given as top, left, bottom, right in the dialog's own coordinates.
const Rect kPromptBox = MakeRect(10, 15, 26, 445);
const Rect kFolderBox = MakeRect(32, 15, 52, 445);
const Rect kListBox = MakeRect(60, 15, 222, 445);  // the list and its scroll bar
const Rect kNameLabel = MakeRect(232, 15, 248, 62);
const Rect kNameBox = MakeRect(232, 68, 248, 300);
const Rect kTypeBox = MakeRect(260, 15, 280, 300);
const Rect kCancelBox = MakeRect(295, 270, 315, 350);
const Rect kActionBox = MakeRect(295, 365, 315, 445);
// The caller's strip takes the row of Cancel and the action button, which
// move down by kStripHeight.
constexpr SInt16 kStripTop = 295, kStripHeight = 30, kStripLeft = 15, kStripRight = 445, kStripGap = 10;
constexpr SInt16 kScrollWidth = 16;

// The numbers follow the order of the items.add calls in runDialog, so those five items must stay
// first and in this order. Later items shift with the kind of dialog, and NavDialog notes their
// numbers.
enum : SInt16 { kItemAction = 1, kItemCancel = 2, kItemPrompt = 3, kItemFolder = 4, kItemList = 5 };


// The root has no file name and is handled first. A Mac name cannot hold a colon, so one in the
// file system's name is shown as a slash: "a:b" becomes "a/b".
Str255 folderTitle(const std::filesystem::path& p) {
  if (p == p.root_path()) return Str255("/");
  std::string name = p.filename().string();
  std::replace(name.begin(), name.end(), ':', '/');
  return Str255(Utf8ToMacRoman(name));
}

// ---------------------------------------------------------------- the dialog's state
struct Entry {
  Str63 name;
  bool folder = false;
  FSSpec spec;
};

// The whole state of one dialog. It lives on the stack of runDialog, and gNav points to it for the
// callbacks that are given no context. The options, types and refCon are borrowed and must outlast
// the dialog.
struct NavDialog {
  Kind kind = Kind::GetFile;
  UInt32 modifiers = 0;  // the keys held as the choice was made
  // Points into the answer that takeAnswer is working on and is null otherwise, in which case
  // finish reads the keyboard.
  const UInt32* answerKeys = nullptr;  // a headless answer's keys, while it is taken
  const NavDialogOptions* options = nullptr;
  const NavTypeList* types = nullptr;
  NavObjectFilterUPP filter = nullptr;
  NavEventUPP eventProc = nullptr;
  void* refCon = nullptr;
  bool multiple = false;

  DialogPtr d = nullptr;
  // Zero means that the dialog has no such item: itemName is set in save dialogs, itemType when
  // there is a type pop-up.
  SInt16 itemName = 0, itemType = 0;
  SInt16 itemTyped = 0;  // where names and paths are typed: the save name, or the open dialogs' own field
  SInt16 firstExtra = 0;  // the strip's first item (0: no strip)
  SInt16 extraHit = 0;    // the strip's button that ended the dialog
  ControlHandle folderPopup = nullptr, typePopup = nullptr, scroll = nullptr;
  MenuHandle folderMenu = nullptr, typeMenu = nullptr;

  std::string folder;  // the folder shown, an absolute UTF-8 path
  // chain[0] is the folder shown and the last element the top of the path, so item v of the folder
  // menu stands for chain[v - 1].
  std::vector<std::string> chain;  // the folder and its parents, for the pop-up
  std::vector<Entry> entries;
  std::vector<bool> selected;
  // The row from which a shift-click extends the selection; -1 while there is none.
  SInt32 anchor = -1;
  // The index in entries of the first row drawn.
  SInt32 top = 0;
  // The time and row of the last click in the list, from which clickList recognises a double
  // click.
  UInt32 lastClick = 0;
  SInt32 lastRow = -1;

  // The outcome.
  bool done = false;
  // Outranks result in runDialog. A strip button that takes no files sets it too, and is told from
  // a plain cancel by extraHit.
  bool cancelled = false;
  std::vector<FSSpec> result;
  bool replacing = false;
};

// Set once the window exists and cleared after it is disposed of. Besides serving the callbacks it
// makes runDialog refuse a second dialog inside the first.
NavDialog* gNav = nullptr;
// Kept after a cancelled dialog too; startFolder falls back on it when the caller gives no usable
// location.
std::string gLastFolder;

Rect listRect() {
  Rect r = kListBox;
  r.right = SInt16(r.right - kScrollWidth);
  return r;
}
// The frame takes one pixel above and below: (222 - 60 - 2) / 16 = 10 rows.
SInt32 visibleRows() { return (listRect().bottom - listRect().top - 2) / kRowHeight; }

// Keeps the caller's port and drawing settings around the dialog's own drawing.
struct PortScope {
  GrafPtr saved = nullptr;
  GrafPtr port = nullptr;
  SInt16 font = 0, size = 0, mode = 0;
  Style face = 0;
  RGBColor fg, bk;
  PenState pen;
  explicit PortScope(GrafPtr p) : port(p) {
    // The port is switched before its settings are read, because the colour and pen calls act on
    // the current port.
    GetPort(&saved);
    SetPort(p);
    font = p->txFont;
    size = p->txSize;
    face = p->txFace;
    mode = p->txMode;
    GetForeColor(&fg);
    GetBackColor(&bk);
    GetPenState(&pen);
    TextFont(systemFont);
    TextSize(12);
    TextFace(normal);
    PenNormal();
    ForeColor(blackColor);
    BackColor(whiteColor);
  }
  ~PortScope() {
    // The settings go back while the dialog's port is still current. Restoring the caller's port
    // first would put them into the wrong one.
    TextFont(font);
    TextSize(size);
    TextFace(face);
    TextMode(mode);
    RGBForeColor(&fg);
    RGBBackColor(&bk);
    SetPenState(&pen);
    SetPort(saved);
  }
};

// No list, or a list without types, shows files of every type.
bool typeShown(const NavDialog& n, OSType type) {
  if (!n.types || n.types->osType.empty()) return true;
  return std::find(n.types->osType.begin(), n.types->osType.end(), type) != n.types->osType.end();
}

void readFolder(NavDialog& n) {
  n.entries.clear();
  const SInt32 dirID = DirIDFromPath(n.folder);
  FSSpec folderSpec;
  const OSErr fe = FSSpecFromPath(n.folder, &folderSpec);
  // A missing-file error is let through because just the volume number of folderSpec is used
  // below.
  if (!dirID || (fe != noErr && fe != fnfErr)) return;
  const bool showInvisible = n.options && (n.options->dialogOptionFlags & kNavAllowInvisibleFiles);
  // Catalogue indexes start at 1, and the first error, normally the end of the folder, stops the
  // loop. The bound keeps the 16-bit index from overflowing.
  for (SInt16 index = 1; index < 32767; ++index) {
    unsigned char name[256] = {0};
    CInfoPBRec pb;
    pb.hFileInfo.ioNamePtr = name;
    pb.hFileInfo.ioVRefNum = folderSpec.vRefNum;
    // The call returns the entry's own ID in this field, so the folder's ID must be put in again
    // for each index.
    pb.hFileInfo.ioDirID = dirID;
    pb.hFileInfo.ioFDirIndex = index;
    if (PBGetCatInfoSync(&pb) != noErr) break;
    Entry e;
    e.name = Str63::fromPascal(name);
    e.folder = (pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) != 0;
    if ((pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) && !showInvisible) continue;
    // Folders skip the type test, so the user can still move through them. A dialog that chooses a
    // folder lists no files.
    if (!e.folder && (n.kind == Kind::ChooseFolder || !typeShown(n, pb.hFileInfo.ioFlFndrInfo.fdType))) continue;
    if (FSMakeFSSpec(folderSpec.vRefNum, dirID, Str255(e.name), &e.spec) != noErr) continue;
    // The caller's filter comes last, so it sees entries that passed the other tests, with their
    // spec filled in. Folders go through it too and can be hidden by it.
    if (n.filter && !n.filter(&e.spec, e.folder, n.refCon)) continue;
    n.entries.push_back(e);
  }
  // A new listing starts with nothing selected, no anchor and the first row at the top, since old
  // row numbers would point at other entries.
  n.selected.assign(n.entries.size(), false);
  n.anchor = -1;
  n.top = 0;
}

void drawList(NavDialog& n) {
  PortScope scope(n.d);
  const Rect lr = listRect();
  Rect inner = lr;
  InsetRect(&inner, 1, 1);
  FrameRect(&lr);
  EraseRect(&inner);
  RgnHandle saved = NewRgn();
  GetClip(saved);
  // Clipping to the inside of the frame cuts off long names before they run into the scroll bar.
  ClipRect(&inner);
  FontInfo fi;
  GetFontInfo(&fi);
  const SInt32 rows = visibleRows();
  for (SInt32 i = 0; i < rows && n.top + i < SInt32(n.entries.size()); ++i) {
    const SInt32 row = n.top + i;
    const Entry& e = n.entries[size_t(row)];
    const Rect r = MakeRect(inner.top + i * kRowHeight, inner.left, inner.top + (i + 1) * kRowHeight, inner.right);
    const SInt16 base = SInt16(r.bottom - 4);
    if (e.folder) {
      // A small folder: its tab and its body.
      Rect body = MakeRect(r.top + 5, r.left + 4, r.bottom - 2, r.left + 18);
      Rect tab = MakeRect(r.top + 3, r.left + 4, r.top + 6, r.left + 10);
      FrameRect(&tab);
      FrameRect(&body);
    }
    MoveTo(SInt16(r.left + 24), base);
    DrawString(Str255(e.name).pascal());
    // Inverted after the icon and name are drawn, so a selected row comes out white on black.
    if (n.selected[size_t(row)]) {
      Rect h = r;
      InvertRect(&h);
    }
  }
  SetClip(saved);
  DisposeRgn(saved);
  // The scroll bar lies outside the list's clip, so it is drawn after the old clip is back.
  if (n.scroll) Draw1Control(n.scroll);
}

void updateScroll(NavDialog& n) {
  if (!n.scroll) return;
  // The highest value for top: 25 entries with 10 rows visible give 15, while 4 entries give 0 and
  // nothing to scroll.
  const SInt32 max = std::max<SInt32>(0, SInt32(n.entries.size()) - visibleRows());
  // The maximum is set before the value, since a control keeps its value within its range. Both
  // are capped because control values have 16 bits.
  SetControlMaximum(n.scroll, SInt16(std::min<SInt32>(max, 32767)));
  SetControlViewSize(n.scroll, visibleRows());
  SetControlValue(n.scroll, SInt16(std::min<SInt32>(n.top, 32767)));
}

void fillFolderMenu(NavDialog& n) {
  n.chain.clear();
  std::filesystem::path p(n.folder);
  while (true) {
    n.chain.push_back(p.string());
    // Stops at the root, or where a path has no parent left, which would otherwise loop for ever.
    // "/a/b" gives "/a/b", "/a" and "/".
    if (p == p.root_path() || !p.has_parent_path() || p.parent_path() == p) break;
    p = p.parent_path();
  }
  while (CountMenuItems(n.folderMenu) > 0) DeleteMenuItem(n.folderMenu, 1);
  for (size_t i = 0; i < n.chain.size(); ++i) {
    // AppendMenu gives characters such as ";" and "(" a meaning of their own. A blank item is
    // therefore added first, and SetMenuItemText then puts in the name as it is.
    AppendMenu(n.folderMenu, Str255(" ").pascal());
    SetMenuItemText(n.folderMenu, SInt16(i + 1), folderTitle(n.chain[i]).pascal());
  }
  if (n.folderPopup) {
    SetControlMaximum(n.folderPopup, SInt16(n.chain.size()));
    // Item 1 is the folder shown, so the pop-up names it while closed.
    SetControlValue(n.folderPopup, 1);
  }
}

void showFolder(NavDialog& n, const std::string& folder) {
  // Copied before anything else, because folder may be an element of n.chain, which fillFolderMenu
  // clears.
  n.folder = folder;
  readFolder(n);
  fillFolderMenu(n);
  // Comes after readFolder, which changes the number of entries and sets top back to 0.
  updateScroll(n);
  // What was typed to get here is done with; a name to save under stays.
  if (n.d && n.itemTyped && n.itemTyped != n.itemName) SetItemText(n.d, n.itemTyped, Str255());
  // During the first call the window is still hidden, and DrawDialog draws it all later.
  if (n.d && n.d->visible) {
    if (n.folderPopup) Draw1Control(n.folderPopup);
    drawList(n);
  }
}

void userItemProc(DialogRecord* d, SInt16 item) {
  NavDialog* n = gNav;
  // The dialog manager passes no context, so the state comes from gNav, and items of another
  // dialog are left alone.
  if (!n || n->d != d) return;
  if (item == kItemList) drawList(*n);
  else if (item == kItemFolder && n->folderPopup) Draw1Control(n->folderPopup);
  else if (item == n->itemType && n->typePopup) Draw1Control(n->typePopup);
}

void scrollTo(NavDialog& n, SInt32 top) {
  const SInt32 max = std::max<SInt32>(0, SInt32(n.entries.size()) - visibleRows());
  top = std::clamp<SInt32>(top, 0, max);
  // Without a change there is no redraw, which keeps the list from flickering while an arrow is
  // held at either end.
  if (top == n.top) return;
  n.top = top;
  if (n.scroll) SetControlValue(n.scroll, SInt16(top));
  drawList(n);
}

// Called repeatedly by TrackControl while an arrow or page area is held down. The thumb is not
// among the cases, as clickList scrolls once it is released.
void scrollAction(ControlHandle, ControlPartCode part) {
  NavDialog* n = gNav;
  if (!n) return;
  // A page is one row less than what is visible, 9 of 10, so one row of the old page stays in
  // view.
  const SInt32 page = std::max<SInt32>(1, visibleRows() - 1);
  switch (part) {
    case kControlUpButtonPart: scrollTo(*n, n->top - 1); break;
    case kControlDownButtonPart: scrollTo(*n, n->top + 1); break;
    case kControlPageUpPart: scrollTo(*n, n->top - page); break;
    case kControlPageDownPart: scrollTo(*n, n->top + page); break;
    default: break;
  }
}

std::string entryPath(const NavDialog&, const Entry& e) { return FSSpecToPath(e.spec); }

// ---------------------------------------------------------------- outcomes
void finish(NavDialog& n, std::vector<FSSpec> specs) {
  n.result = std::move(specs);
  // An answer's keys replace the real keyboard, so a headless run does not depend on it. The bits
  // for the mouse button and window activation are masked out because they are not keys.
  n.modifiers = n.answerKeys ? *n.answerKeys : GetCurrentKeyModifiers() & ~UInt32(btnState | activeFlag);
  n.done = true;
}

// A caution over the file dialog with one button per label (the last one
// the default and cancel button); the number of the button clicked.
SInt16 askOver(const std::string& text, const std::vector<const char*>& buttons) {
  ItemListWriter items;
  SInt16 right = 370;
  std::vector<Rect> places;
  // Placed from the right edge leftwards, and put at the front so that places keeps the order of
  // the labels. With two buttons the last gets 290 to 370 and the first 200 to 280.
  for (size_t i = buttons.size(); i-- > 0;) {
    places.insert(places.begin(), MakeRect(90, SInt16(right - 80), 110, right));
    right = SInt16(right - 90);
  }
  // The buttons are added before the text so that item numbers equal their 1-based places among
  // the labels.
  for (size_t i = 0; i < buttons.size(); ++i) items.add(ctrlItem + btnCtrl, places[i], buttons[i]);
  items.add(statText | itemDisable, MakeRect(12, 70, 80, 370), text);
  Handle list = items.handle();
  // Zero matches no button, so confirmReplace takes a dialog that could not be made as a refusal.
  if (!list) return 0;
  const Rect bounds = Centreddialogrect(385, 122, Point{-1, -1});
  DialogPtr d = NewDialog(nullptr, &bounds, Str255("").pascal(), false, movableDBoxProc, reinterpret_cast<WindowPtr>(-1),
                          false, 0, list);
  DisposeHandle(list);
  if (!d) return 0;
  d->isAlert = true;
  d->alertIcon = 2;  // caution
  const SInt16 last = SInt16(buttons.size());
  SetDialogDefaultItem(d, last);
  SetDialogCancelItem(d, last);
  ShowWindow(d);
  SelectWindow(d);
  DrawDialog(d);
  SInt16 hit = 0;
  while (hit < 1 || hit > last) {
    ModalDialog(nullptr, &hit);
    // Ends the loop if the caution is gone, since no button could be hit any more.
    if (!GetDialogFromWindow(FrontWindow())) break;
  }
  DisposeDialog(d);
  return hit;
}

// Asks whether an existing file may be replaced; true when it may.
bool confirmReplace(const Str63& name) {
  // Built by appending: "\xD2" + string draws a false -Wrestrict from g++ 12.
  std::string text(1, '\xD2');
  // 0xD2 and 0xD3 are the curly double quotes of Mac Roman, the encoding of dialog text.
  text += name.str();
  text += "\xD3 already exists. Do you want to replace it?";
  return askOver(text, {"Replace", "Cancel"}) == 1;
}

// The Save button: the name typed into the folder shown.
void trySave(NavDialog& n) {
  // The dialog stays open on each early return: nothing typed, a name too long, a file system
  // error, the name of a folder, or a refused replacement. The outcome is set just on the last
  // line.
  Str255 typed;
  GetItemText(n.d, n.itemName, typed);
  if (typed.empty()) {
    SysBeep(1);
    return;
  }
  // An FSSpec has room for a name of 63 characters.
  if (typed.length() > 63) {
    askOver("The name is too long: a file name may have at most 63 characters. Please choose a shorter one.", {"OK"});
    return;
  }
  FSSpec spec;
  const SInt32 dirID = DirIDFromPath(n.folder);
  FSSpec folderSpec;
  FSSpecFromPath(n.folder, &folderSpec);
  const OSErr e = FSMakeFSSpec(folderSpec.vRefNum, dirID, typed, &spec);
  // A missing-file error is the normal case of a new file; noErr means that something by that name
  // exists.
  if (e != noErr && e != fnfErr) {
    SysBeep(1);
    return;
  }
  if (e == noErr) {
    const std::string path = FSSpecToPath(spec);
    std::error_code ec;
    // The name of a folder in the list opens that folder instead of saving.
    if (std::filesystem::is_directory(path, ec)) {
      showFolder(n, path);
      return;
    }
    if (!confirmReplace(spec.name)) return;
    n.replacing = true;
  }
  finish(n, {spec});
}

// ---------------------------------------------------------------- typing
Str255 typedText(const NavDialog& n) {
  // Stays empty when the dialog has no field for typing.
  Str255 t;
  if (n.itemTyped) GetItemText(n.d, n.itemTyped, t);
  return t;
}

// Character 1 is the first one, as a Pascal string keeps its length at 0.
bool pathTyped(const Str255& t) { return !t.empty() && (t[1] == '/' || t[1] == '~'); }

// A typed path as a file system path: "~" is the home folder.
std::string expandedPath(const Str255& typed) {
  std::string p = MacRomanToUtf8(typed.view());
  while (!p.empty() && p.back() == ' ') p.pop_back();
  // A lone "~" or a leading "~/" is expanded; "~name" stays as typed. With HOME at /home/a,
  // "~/x/../y/" ends up as "/home/a/y".
  if (!p.empty() && p[0] == '~' && (p.size() == 1 || p[1] == '/')) {
    const char* home = std::getenv("HOME");
    p = std::string(home && *home ? home : "/") + p.substr(1);
  }
  // Works on the text alone, so ".." takes away the name before it even where that name is a
  // symbolic link.
  std::string normal = std::filesystem::path(p).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

void showRow(NavDialog& n, SInt32 row) {
  // Scrolls just far enough to bring the row in: with top 0 and 10 rows visible, row 12 makes top
  // 12 - 10 + 1 = 3.
  if (row < n.top) scrollTo(n, row);
  else if (row >= n.top + visibleRows()) scrollTo(n, row - visibleRows() + 1);
}

// Folds the ASCII letters; accented Mac Roman letters must match exactly.
char folded(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// A name being typed selects the first entry it begins, whatever the case.
void typeSelect(NavDialog& n) {
  const Str255 t = typedText(n);
  // With nothing typed, a path, or a name that matches no entry, the selection stays as it is.
  if (t.empty() || pathTyped(t)) return;
  const std::string_view want = t.view();
  for (size_t i = 0; i < n.entries.size(); ++i) {
    const std::string name = n.entries[i].name.str();
    // The comparison below reads as many characters from name as want has, so shorter names must
    // be skipped first.
    if (name.size() < want.size()) continue;
    if (!std::equal(want.begin(), want.end(), name.begin(), [](char a, char b) { return folded(a) == folded(b); }))
      continue;
    std::fill(n.selected.begin(), n.selected.end(), false);
    n.selected[i] = true;
    n.anchor = SInt32(i);
    // Draws the new highlight even when showRow has no need to scroll.
    drawList(n);
    showRow(n, SInt32(i));
    return;
  }
}

// Return (or the action button) with a path typed goes there: a folder is
// shown; a file is opened, or saved under; false when no path was typed.
bool goToTyped(NavDialog& n) {
  // True means that the text was a path and has been dealt with, even if that ended in a message
  // or a refused replacement. The main loop must then not go on to trySave or openOrChoose.
  const Str255 t = typedText(n);
  if (!pathTyped(t)) return false;
  const std::string path = expandedPath(t);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    showFolder(n, path);
    // In a save dialog the path was typed into the name field, which showFolder leaves alone, so
    // it would otherwise remain as the file's name.
    if (n.kind == Kind::PutFile) {
      // The name the dialog proposed, to save under there.
      SetItemText(n.d, n.itemName, n.options->savedFileName);
      SelectDialogItemText(n.d, n.itemName, 0, 32767);
    }
    return true;
  }
  const std::filesystem::path p(path);
  const std::string parent = p.parent_path().string();
  // "/tmp/new.txt" with an existing /tmp shows that folder, puts "new.txt" into the name field and
  // leaves the length and replace checks to trySave.
  if (n.kind == Kind::PutFile && std::filesystem::is_directory(parent, ec) && p.has_filename()) {
    showFolder(n, parent);
    SetItemText(n.d, n.itemName, Str255(Utf8ToMacRoman(p.filename().string())));
    trySave(n);
    return true;
  }
  FSSpec spec;
  if ((n.kind == Kind::GetFile || n.kind == Kind::ChooseFile) && std::filesystem::is_regular_file(path, ec) &&
      FSSpecFromPath(path, &spec) == noErr) {
    // Shown although the dialog is about to end, because runDialog remembers the folder shown for
    // the next dialog.
    showFolder(n, parent);
    finish(n, {spec});
    return true;
  }
  // A save dialog names the parent folder that is missing, an open dialog the whole path. The text
  // is then selected for correction.
  askOver("There is no folder \xD2" + Utf8ToMacRoman(n.kind == Kind::PutFile ? parent : path) +
              "\xD3. Please check the path.",
          {"OK"});
  if (n.itemTyped) SelectDialogItemText(n.d, n.itemTyped, 0, 32767);
  return true;
}

void openOrChoose(NavDialog& n) {
  std::vector<SInt32> rows;
  for (size_t i = 0; i < n.selected.size(); ++i)
    if (n.selected[i]) rows.push_back(SInt32(i));
  if (n.kind == Kind::ChooseFolder) {
    // A selected folder is the answer; without a selection it is the folder shown.
    if (rows.size() == 1) {
      finish(n, {n.entries[size_t(rows[0])].spec});
    } else {
      FSSpec spec;
      if (FSSpecFromPath(n.folder, &spec) == noErr) finish(n, {spec});
    }
    return;
  }
  // A single folder is opened in the list. In a selection of several rows folders are dropped and
  // the files count.
  if (rows.size() == 1 && n.entries[size_t(rows[0])].folder) {
    showFolder(n, entryPath(n, n.entries[size_t(rows[0])]));
    return;
  }
  std::vector<FSSpec> specs;
  for (SInt32 r : rows)
    if (!n.entries[size_t(r)].folder) specs.push_back(n.entries[size_t(r)].spec);
  if (specs.empty()) {
    SysBeep(1);
    return;
  }
  finish(n, specs);
}

SInt16 extraCount(const NavDialog& n) { return n.firstExtra ? SInt16(n.options->extraButtons.size()) : 0; }

// A button of the caller's strip (1-based): every file shown, or cancelled.
void pressExtra(NavDialog& n, SInt16 button) {
  const NavExtraButton& b = n.options->extraButtons[size_t(button - 1)];
  // A button that does not take all files, or one in a save dialog, ends the dialog as cancelled,
  // and the caller learns its number from the reply.
  if (!b.selectAll || n.kind == Kind::PutFile) {
    n.extraHit = button;
    n.cancelled = true;
    n.done = true;
    return;
  }
  std::vector<FSSpec> specs;
  for (size_t i = 0; i < n.entries.size(); ++i) {
    if (n.entries[i].folder) continue;
    // Marked as well as collected, so that the drawing below shows what was taken.
    n.selected[i] = true;
    specs.push_back(n.entries[i].spec);
  }
  // The dialog stays open and extraHit stays 0; takeAnswer detects this case by done still being
  // false.
  if (specs.empty()) {
    SysBeep(1);
    return;
  }
  drawList(n);
  n.extraHit = button;
  finish(n, std::move(specs));
}

// Tells the caller of a new choice in the type pop-up.
void reportPopup(NavDialog& n) {
  if (!n.eventProc || !n.typePopup) return;
  NavCBRec cb;
  // A callback can hand this pointer back to NavCustomControl, which accepts the open dialog's
  // state as its context.
  cb.context = &n;
  cb.window = n.d;
  cb.popupItem = GetControlValue(n.typePopup);
  n.eventProc(kNavCBPopupMenuSelect, &cb, n.refCon);
}

void choosePopupItem(NavDialog& n, SInt16 item) {
  if (!n.typePopup || item > CountMenuItems(n.typeMenu)) {
    std::fprintf(stderr, "file dialog: its pop-up has no item %d\n", int(item));
    return;
  }
  // Choosing the item already shown is not reported, as with the mouse in navFilter.
  if (item == GetControlValue(n.typePopup)) return;
  SetControlValue(n.typePopup, item);
  reportPopup(n);
}

// Takes a queued answer of a headless run.
void takeAnswer(NavDialog& n, const Answer& a) {
  n.answerKeys = &a.modifiers;
  // Clears the pointer on every way out. The answer is a local copy of the caller, and the dialog
  // may stay open after it is gone.
  struct Done {
    NavDialog& n;
    ~Done() { n.answerKeys = nullptr; }
  } done{n};
  if (a.cancel) {
    n.cancelled = true;
    n.done = true;
    return;
  }
  if (a.popup > 0) choosePopupItem(n, a.popup);
  if (a.popup > 0 && a.button == 0 && a.more.empty() && n.kind != Kind::ChooseFolder) {
    // A pop-up choice alone, or with the folder to show: the dialog stays
    // open, as for a person who has not finished.
    std::error_code ec;
    if (a.path.empty()) return;
    // A folder is shown and the dialog stays open, while a path to a file goes on below and is
    // chosen under the new pop-up item.
    if (std::filesystem::is_directory(a.path, ec)) {
      showFolder(n, a.path);
      return;
    }
  }
  if (a.button > 0) {
    std::error_code ec;
    // Checked here because pressExtra uses the number as an index without testing it.
    if (a.button > extraCount(n)) {
      std::fprintf(stderr, "file dialog: it has no button %d; cancelled\n", int(a.button));
      n.cancelled = true;
      n.done = true;
      return;
    }
    if (!a.path.empty()) {
      // A path to a file stands for the folder it lies in.
      const std::string folder =
          std::filesystem::is_directory(a.path, ec) ? a.path : std::filesystem::path(a.path).parent_path().string();
      if (!std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "file dialog: cannot show %s; cancelled\n", a.path.c_str());
        n.cancelled = true;
        n.done = true;
        return;
      }
      showFolder(n, folder);
    }
    pressExtra(n, a.button);
    // The strip button found no file to take. A headless run has nobody to choose another folder,
    // so the dialog is cancelled.
    if (!n.done) {
      std::fprintf(stderr, "file dialog: no file to choose in %s; cancelled\n", n.folder.c_str());
      n.cancelled = true;
      n.done = true;
    }
    return;
  }
  FSSpec spec;
  const OSErr e = FSSpecFromPath(a.path, &spec);
  std::error_code ec;
  const bool isDir = std::filesystem::is_directory(a.path, ec);
  bool ok = false;
  switch (n.kind) {
    case Kind::GetFile:
    case Kind::ChooseFile: ok = e == noErr && !isDir; break;
    case Kind::ChooseFolder: ok = e == noErr && isDir; break;
    // A save may name an existing file or a new one, for which the missing-file error is expected,
    // but not a folder.
    case Kind::PutFile: ok = (e == noErr && !isDir) || e == fnfErr; break;
  }
  if (!ok) {
    std::fprintf(stderr, "file dialog: cannot answer with %s; cancelled\n", a.path.c_str());
    n.cancelled = true;
    n.done = true;
    return;
  }
  if (n.kind == Kind::PutFile) {
    // The folder and name are shown as a person would have chosen them.
    showFolder(n, std::filesystem::path(a.path).parent_path().string());
    SetItemText(n.d, n.itemName, Str255(spec.name));
    if (e == noErr) {
      if (!confirmReplace(spec.name)) return;  // back in the dialog, as after a refusal
      n.replacing = true;
    }
  }
  std::vector<FSSpec> specs{spec};
  // One path that cannot be taken, or further files in a dialog that takes a single one, cancels
  // the whole answer and not just that file.
  for (const std::string& p : a.more) {
    FSSpec s;
    std::error_code dirError;
    if (!n.multiple || FSSpecFromPath(p, &s) != noErr || std::filesystem::is_directory(p, dirError)) {
      std::fprintf(stderr, "file dialog: cannot answer with %s as well; cancelled\n", p.c_str());
      n.cancelled = true;
      n.done = true;
      return;
    }
    specs.push_back(s);
  }
  finish(n, specs);
}

void clickList(NavDialog& n, Point local, EventModifiers mods) {
  Rect lr = listRect();
  // To the right of the rows lies the scroll bar.
  if (local.h >= lr.right) {
    ControlHandle c = nullptr;
    const ControlPartCode part = FindControl(local, n.d, &c);
    if (c == n.scroll && part != kControlNoPart) {
      if (part == kControlIndicatorPart) {
        // The thumb is tracked without an action, and the list follows once on release; arrows and
        // page areas scroll while held.
        TrackControl(c, local, nullptr);
        scrollTo(n, GetControlValue(c));
      } else {
        TrackControl(c, local, scrollAction);
      }
    }
    return;
  }
  InsetRect(&lr, 1, 1);
  // With the rows starting at 61, a click at 96 gives (96 - 61) / 16 = 2, and with top at 5 that
  // is row 7.
  const SInt32 row = n.top + (local.v - lr.top) / kRowHeight;
  const UInt32 now = TickCount();
  // The second click must fall on the same row within the system's double-click time.
  const bool twice = row == n.lastRow && now - n.lastClick <= GetDblTime();
  n.lastClick = now;
  n.lastRow = row;
  // The test against lr.top is needed because division rounds towards zero: a click on the frame
  // just above would otherwise count as the first row. A click beside the entries clears the
  // selection.
  if (row < 0 || row >= SInt32(n.entries.size()) || local.v < lr.top) {
    std::fill(n.selected.begin(), n.selected.end(), false);
    drawList(n);
    return;
  }
  // In a dialog for a single file shift and command are ignored, so one row stays selected.
  const bool extend = n.multiple && (mods & (shiftKey | cmdKey));
  // Replaces the selection by the span between anchor and click, 2 to 5 for anchor 2 and row 5.
  // The anchor stays, so another shift-click measures from the same row.
  if (extend && (mods & shiftKey) && n.anchor >= 0) {
    std::fill(n.selected.begin(), n.selected.end(), false);
    for (SInt32 i = std::min(n.anchor, row); i <= std::max(n.anchor, row); ++i) n.selected[size_t(i)] = true;
  } else if (extend) {
    // A command-click adds or removes one row. A shift-click without an anchor comes here too and
    // sets one.
    n.selected[size_t(row)] = !n.selected[size_t(row)];
    n.anchor = row;
  } else {
    std::fill(n.selected.begin(), n.selected.end(), false);
    n.selected[size_t(row)] = true;
    n.anchor = row;
  }
  drawList(n);
  const Entry& e = n.entries[size_t(row)];
  // Clicking a file in a save dialog takes over its name, ready for editing; Save then asks before
  // replacing it.
  if (n.kind == Kind::PutFile && !e.folder) {
    SetItemText(n.d, n.itemName, Str255(e.name));
    SelectDialogItemText(n.d, n.itemName, 0, 32767);
  }
  if (twice) {
    // entryPath makes a separate string, which is needed because showFolder clears the entries
    // that e refers to.
    if (e.folder) showFolder(n, entryPath(n, e));
    else if (n.kind != Kind::PutFile && n.kind != Kind::ChooseFolder) finish(n, {e.spec});
  }
}

bool navFilter(DialogPtr d, EventRecord* e, SInt16* itemHit) {
  NavDialog* n = gNav;
  if (!n || n->d != d) return StdFilterProc(d, e, itemHit);
  // Also reached after the dialog has opened, so an answer that left it open is followed by the
  // next one in the queue.
  if (!answers().empty()) {
    // Copied and removed first, since takeAnswer may run the replace question and the queue should
    // no longer hold this answer then.
    const Answer a = answers().front();
    answers().pop_front();
    takeAnswer(*n, a);
    if (n->done) {
      *itemHit = kItemAction;
      return true;
    }
  }
  if (IsMouseWheelEvent(*e)) {
    // Over the dialog the wheel scrolls its one list, three rows a line.
    WindowPtr w = nullptr;
    FindWindow(e->where, &w);
    if (w == d) scrollTo(*n, n->top + 3 * SInt32(MouseWheelLines(*e)));
    // The event is blanked so that the dialog manager does nothing more with it.
    e->what = nullEvent;
    return false;
  }
  // Updates of windows behind the dialog go to the caller, which has to redraw them itself.
  if (e->what == updateEvt && n->eventProc && WindowFromMessage(e->message) != d) {
    NavCBRec cb;
    cb.window = d;
    cb.event = e;
    n->eventProc(kNavCBEvent, &cb, n->refCon);
    return false;
  }
  if (e->what == mouseDown) {
    WindowPtr w = nullptr;
    if (FindWindow(e->where, &w) == inContent && w == d) {
      // GlobalToLocal converts for the current port, so the dialog must be that port first.
      SetPort(d);
      Point local = e->where;
      GlobalToLocal(&local);
      if (PtInRect(local, &kListBox)) {
        clickList(*n, local, e->modifiers);
        e->what = nullEvent;
        if (n->done) {
          *itemHit = kItemAction;
          return true;
        }
        return false;
      }
      ControlHandle popup = PtInRect(local, &kFolderBox) ? n->folderPopup
                            : (n->typePopup && PtInRect(local, &kTypeBox)) ? n->typePopup : nullptr;
      if (popup) {
        e->what = nullEvent;
        const SInt16 before = GetControlValue(popup);
        if (TrackControl(popup, local, nullptr) != kControlNoPart && popup == n->folderPopup) {
          const SInt16 v = GetControlValue(popup);
          // Item 1 is the folder already shown. Choosing it, or a value beyond the chain, just
          // sets the pop-up back to 1.
          if (v > 1 && size_t(v) <= n->chain.size()) showFolder(*n, n->chain[size_t(v - 1)]);
          else SetControlValue(popup, 1);
        } else if (popup == n->typePopup && GetControlValue(popup) != before) {
          reportPopup(*n);
        }
        return false;
      }
    }
  }
  return StdFilterProc(d, e, itemHit);
}

// Tries in order the caller's location, its parent if it is not a folder, the folder of the last
// dialog, the default directory and finally the root. A folder that has since gone is passed over.
std::string startFolder(const FSSpec* location) {
  std::error_code ec;
  if (location) {
    std::string p = FSSpecToPath(*location);
    if (std::filesystem::is_directory(p, ec)) return p;
    p = std::filesystem::path(p).parent_path().string();
    if (std::filesystem::is_directory(p, ec)) return p;
  }
  if (!gLastFolder.empty() && std::filesystem::is_directory(gLastFolder, ec)) return gLastFolder;
  SInt16 vref = 0;
  SInt32 dir = 0;
  if (HGetVol(nullptr, &vref, &dir) == noErr) {
    const std::string p = DirIDToPath(vref, dir);
    if (!p.empty()) return p;
  }
  return "/";
}

OSErr runDialog(Kind kind, const FSSpec* location, NavReplyRecord* reply, const NavDialogOptions* options,
                NavEventUPP eventProc, NavObjectFilterUPP filter, const NavTypeList* types, void* refCon) {
  if (!reply) return paramErr;
  *reply = NavReplyRecord();
  // The reply is already cleared here, so a refused call leaves no old selection in it.
  if (gNav) return paramErr;  // one file dialog at a time
  NavDialogOptions defaults;
  NavGetDefaultDialogOptions(&defaults);
  const NavDialogOptions& o = options ? *options : defaults;

  NavDialog n;
  n.kind = kind;
  n.options = &o;
  n.types = types;
  n.filter = filter;
  n.eventProc = eventProc;
  n.refCon = refCon;
  n.multiple = kind == Kind::GetFile && (o.dialogOptionFlags & kNavAllowMultipleFiles);

  const char* action = kind == Kind::PutFile ? "Save" : kind == Kind::GetFile ? "Open" : "Choose";
  ItemListWriter items;
  const SInt16 strip =
      kind == Kind::GetFile || kind == Kind::PutFile ? SInt16(std::min<size_t>(o.extraButtons.size(), 8)) : 0;
  // With a strip, Cancel and the action button go below it.
  Rect actionBox = kActionBox, cancelBox = kCancelBox;
  if (strip > 0) {
    OffsetRect(&actionBox, 0, kStripHeight);
    OffsetRect(&cancelBox, 0, kStripHeight);
  }
  items.add(ctrlItem + btnCtrl, actionBox, o.actionButtonLabel.empty() ? action : o.actionButtonLabel.view());
  items.add(ctrlItem + btnCtrl, cancelBox, o.cancelButtonLabel.empty() ? "Cancel" : o.cancelButtonLabel.view());
  items.add(statText | itemDisable, kPromptBox, o.message.view());
  // The pop-ups and the list are disabled user items: userItemProc draws them and navFilter
  // handles their clicks, so they end no ModalDialog call.
  items.add(userItem | itemDisable, kFolderBox, "");
  items.add(userItem | itemDisable, kListBox, "");
  if (kind == Kind::PutFile) {
    items.add(statText | itemDisable, kNameLabel, "Name:");
    items.add(editText, kNameBox, o.savedFileName.view());
    // The count after an add is the number of the item just added, as items count from 1.
    n.itemName = SInt16(items.count);
  }
  const bool typePopup = !o.popupExtension.empty() && !(o.dialogOptionFlags & kNavNoTypePopup);
  if (typePopup) {
    items.add(userItem | itemDisable, kTypeBox, "");
    n.itemType = SInt16(items.count);
  }
  if (strip > 0) {
    // The usable width is 430 pixels: two buttons are held to 140 each, while four share it as
    // (430 - 30) / 4 = 100.
    const SInt16 w = SInt16(std::min(140, (kStripRight - kStripLeft - kStripGap * (strip - 1)) / strip));
    for (SInt16 i = 0; i < strip; ++i) {
      const SInt16 left = SInt16(kStripLeft + i * (w + kStripGap));
      items.add(ctrlItem + btnCtrl, MakeRect(kStripTop, left, kStripTop + 20, left + w), o.extraButtons[size_t(i)].label.view());
      if (i == 0) n.firstExtra = SInt16(items.count);
    }
  }
  if (kind == Kind::PutFile) {
    n.itemTyped = n.itemName;
  } else {
    // Where a name is typed to find it, or a path to go to; last, so that
    // the items above keep their numbers.
    items.add(statText | itemDisable, kNameLabel, "Name:");
    items.add(editText, kNameBox, "");
    n.itemTyped = SInt16(items.count);
  }

  Handle list = items.handle();
  if (!list) return memFullErr;

  Str255 title = o.windowTitle;
  if (title.empty()) title = kind == Kind::PutFile ? "Save" : kind == Kind::ChooseFolder ? "Choose a Folder" : "Open";
  const Rect bounds = Centreddialogrect(kWidth, SInt16(kHeight + (n.firstExtra ? kStripHeight : 0)), o.location);
  // Made invisible, so that controls, menus and the first listing are in place before it is shown.
  n.d = NewDialog(nullptr, &bounds, title.pascal(), false, movableDBoxProc, reinterpret_cast<WindowPtr>(-1), false, 0,
                  list);
  DisposeHandle(list);
  if (!n.d) return memFullErr;
  // Set after the early returns, which therefore need not clear it, and before userItemProc can be
  // called.
  gNav = &n;
  SetDialogDefaultItem(n.d, kItemAction);
  SetDialogCancelItem(n.d, kItemCancel);
  SetUserItemProc(n.d, kItemFolder, userItemProc);
  SetUserItemProc(n.d, kItemList, userItemProc);
  if (n.itemType) SetUserItemProc(n.d, n.itemType, userItemProc);

  n.folderMenu = NewMenu(kFolderMenuID, Str255("").pascal());
  // Inserted this way a menu can be found by its ID but does not appear in the menu bar.
  InsertMenu(n.folderMenu, hierMenu);
  {
    PortScope scope(n.d);
    n.folderPopup = NewControl(n.d, &kFolderBox, Str255("").pascal(), true, 0, kFolderMenuID, 0, popupMenuProc, 0);
    Rect sb = kListBox;
    sb.left = SInt16(sb.right - kScrollWidth);
    n.scroll = NewControl(n.d, &sb, Str255("").pascal(), true, 0, 0, 0, scrollBarProc, 0);
    if (typePopup) {
      n.typeMenu = NewMenu(kTypeMenuID, Str255("").pascal());
      for (size_t i = 0; i < o.popupExtension.size() && i < 255; ++i) {
        AppendMenu(n.typeMenu, Str255(" ").pascal());
        SetMenuItemText(n.typeMenu, SInt16(i + 1), o.popupExtension[i].pascal());
      }
      InsertMenu(n.typeMenu, hierMenu);
      // Open dialogs filter by it; save dialogs write in its format.
      const Str255 label(kind == Kind::PutFile ? "Format:" : "Show:");
      n.typePopup = NewControl(n.d, &kTypeBox, label.pascal(), true, 0, kTypeMenuID, 0, popupMenuProc, 0);
      // Set directly, without a report to the caller. Zero, 1 or a number beyond the list leaves
      // the first item chosen.
      if (n.typePopup && o.popupInitialItem > 1 && size_t(o.popupInitialItem) <= o.popupExtension.size())
        SetControlValue(n.typePopup, o.popupInitialItem);
    }
  }
  showFolder(n, startFolder(location));
  if (n.itemTyped) SelectDialogItemText(n.d, n.itemTyped, 0, 32767);
  ShowWindow(n.d);
  SelectWindow(n.d);
  DrawDialog(n.d);

  // A headless answer queued before the dialog opened is taken once it is drawn.
  if (!answers().empty()) {
    const Answer a = answers().front();
    answers().pop_front();
    takeAnswer(n, a);
  }
  while (!n.done) {
    SInt16 hit = 0;
    ModalDialog(navFilter, &hit);
    // navFilter returns the action item when the outcome is already set, so done must be tested
    // before hit or the choice would be made twice.
    if (n.done) break;
    if (!GetDialogFromWindow(FrontWindow()) && hit == 0) {
      n.cancelled = true;  // the dialog went away under us
      break;
    }
    if (hit == kItemCancel) {
      n.cancelled = true;
      n.done = true;
    } else if (hit == kItemAction) {
      // A typed path goes before the selected rows and the plain name.
      if (goToTyped(n)) continue;
      if (kind == Kind::PutFile) trySave(n);
      else openOrChoose(n);
    } else if (hit == n.itemTyped) {
      // Reached as the text in the field changes. In save dialogs this is the name field, so
      // typing a name also selects a matching entry there.
      typeSelect(n);
    } else if (n.firstExtra && hit >= n.firstExtra && hit < n.firstExtra + extraCount(n)) {
      pressExtra(n, SInt16(hit - n.firstExtra + 1));
    }
  }

  // Read before DisposeDialog, which takes the controls and text items with it. These fields are
  // filled after a cancel too, so the caller can see the pop-up, the strip button and the name.
  if (n.typePopup) reply->popupItem = GetControlValue(n.typePopup);
  reply->extraButton = n.extraHit;
  if (n.itemName) GetItemText(n.d, n.itemName, reply->saveFileName);
  gLastFolder = n.folder;
  DisposeDialog(n.d);
  // The menus go after the dialog, whose controls use them, and each leaves the menu list before
  // it is disposed of.
  DeleteMenu(kFolderMenuID);
  DisposeMenu(n.folderMenu);
  if (n.typeMenu) {
    DeleteMenu(kTypeMenuID);
    DisposeMenu(n.typeMenu);
  }
  gNav = nullptr;
  // A strip button without files also returns this error, with extraButton set in the reply.
  if (n.cancelled || n.result.empty()) return userCanceledErr;
  reply->validRecord = true;
  reply->replacing = n.replacing;
  reply->modifiers = n.modifiers;
  reply->selection = std::move(n.result);
  return noErr;
}

// ---------------------------------------------------------------- the script verb
std::string fileVerb(const ScriptVerbCall& call) {
  // With several words the unsplit rest of the line is used, so that the words before a path, and
  // spaces inside it, are kept. An empty result means success; other text is the error.
  std::string what = call.args.size() == 1 ? call.args[0] : call.rest;
  while (!what.empty() && (what.back() == ' ' || what.back() == '\t')) what.pop_back();
  while (!what.empty() && (what.front() == ' ' || what.front() == '\t')) what.erase(what.begin());
  if (what.empty()) return "expected: file PATH or file cancel";
  if (what == "cancel") {
    nav::QueueFileDialogCancel();
    return "";
  }
  // "file show N PATH" chooses item N of the dialog's Show pop-up first;
  // "file button N [FOLDER]" presses button N of the dialog's strip.
  auto number = [&](const char* word, SInt16& value) -> bool {
    const size_t len = std::strlen(word);
    // Without the word, what and value stay as they are and the result is still true, because both
    // parts are optional.
    if (what.compare(0, len, word) != 0) return true;
    size_t at = len;
    while (at < what.size() && what[at] == ' ') ++at;
    size_t end = at;
    while (end < what.size() && what[end] >= '0' && what[end] <= '9') ++end;
    // Needs one to three digits, which keeps the number within 16 bits. Zero is refused at the
    // end, as it stands for none.
    if (end == at || end - at > 3) return false;
    value = SInt16(std::stoi(what.substr(at, end - at)));
    while (end < what.size() && what[end] == ' ') ++end;
    what = what.substr(end);
    return value > 0;
  };
  // "file option PATH": the modifiers named first are held as the file is chosen.
  UInt32 mods = 0;
  // Goes round until a pass finds no modifier, so they may come in either order: "shift option /a"
  // sets both bits and leaves "/a".
  for (bool more = true; more;) {
    more = false;
    for (const auto& [word, bit] : {std::pair<const char*, UInt32>{"option ", optionKey}, {"alt ", optionKey},
                                    {"shift ", shiftKey}, {"cmd ", cmdKey}, {"command ", cmdKey},
                                    {"control ", controlKey}, {"ctrl ", controlKey}}) {
      const size_t len = std::strlen(word);
      if (what.compare(0, len, word) != 0) continue;
      mods |= bit;
      what = what.substr(len);
      while (!what.empty() && what.front() == ' ') what.erase(what.begin());
      more = true;
    }
  }
  SInt16 popup = 0, button = 0;
  // The order is fixed as modifiers, show, button, path: "show 2 button 1 /a" works, while "button
  // 1 show 2" leaves "show 2" to be refused as a path.
  if (!number("show ", popup)) return "expected: file show N [PATH]";
  if (!number("button ", button)) return "expected: file button N [FOLDER]";
  if (what.empty() && !button && !popup) return "expected: file PATH";
  if (!what.empty() && what.front() != '/') return "the path must be absolute: " + what;
  nav::QueueFileDialogAnswer(what, popup, button, mods);
  return "";
}

// "wheel N": N lines of the mouse wheel where the mouse is, towards the
// user (negative: away).
std::string wheelVerb(const ScriptVerbCall& call) {
  if (call.args.size() != 1) return "expected: wheel N";
  char* end = nullptr;
  const long lines = std::strtol(call.args[0].c_str(), &end, 10);
  // A character left after the number, as in "3x", is refused. The limits also make the cast to 16
  // bits exact.
  if (call.args[0].empty() || *end || lines < -1000 || lines > 1000 || lines == 0)
    return "expected: wheel N, N from -1000 to 1000 and not 0";
  PostMouseWheel(SInt16(lines));
  return "";
}

// The verbs register while the program's static objects are set up, before main runs.
const bool gVerbRegistered = [] {
  RegisterScriptVerb("file", fileVerb);
  RegisterScriptVerb("wheel", wheelVerb);
  return true;
}();

}  // namespace

// ---------------------------------------------------------------- the calls
OSErr NavGetDefaultDialogOptions(NavDialogOptions* options) {
  if (!options) return paramErr;
  *options = NavDialogOptions();
  return noErr;
}

OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* options) {
  return NavGetDefaultDialogOptions(options);
}

// A reply that is not valid counts as empty, so NavReplyItem refuses every index for it.
SInt32 NavReplyCount(const NavReplyRecord& reply) { return reply.validRecord ? SInt32(reply.selection.size()) : 0; }

OSErr NavReplyItem(const NavReplyRecord& reply, SInt32 index, FSSpec* item) {
  // The index is 1-based: 1 gives the first file of the selection.
  if (!item || index < 1 || index > NavReplyCount(reply)) return paramErr;
  *item = reply.selection[size_t(index - 1)];
  return noErr;
}

SInt16 NavReplyPopupItem(const NavReplyRecord& reply) { return reply.popupItem; }
SInt16 NavReplyExtraButton(const NavReplyRecord& reply) { return reply.extraButton; }

OSErr NavCustomControl(NavContext context, NavCustomControlMessage selector, void* parms) {
  NavDialog* n = gNav;
  if (!n || context != n || !parms) return paramErr;
  // Dialogs without a save name have nothing to read or set here.
  if (!n->itemName) return paramErr;
  switch (selector) {
    case kNavCtlGetEditFileName: GetItemText(n->d, n->itemName, *static_cast<Str255*>(parms)); return noErr;
    case kNavCtlSetEditFileName:
      SetItemText(n->d, n->itemName, *static_cast<const Str255*>(parms));
      // Selects the new name whole, so that typing replaces it.
      SelectDialogItemText(n->d, n->itemName, 0, 32767);
      return noErr;
    default: return paramErr;
  }
}

OSErr NavDisposeReply(NavReplyRecord* reply) {
  if (!reply) return paramErr;
  *reply = NavReplyRecord();
  return noErr;
}

OSErr NavGetFile(const FSSpec* defaultLocation, NavReplyRecord* reply, const NavDialogOptions* options,
                 NavEventUPP eventProc, NavPreviewUPP, NavObjectFilterUPP filterProc, const NavTypeList* typeList,
                 void* callBackUD) {
  return runDialog(Kind::GetFile, defaultLocation, reply, options, eventProc, filterProc, typeList, callBackUD);
}

OSErr NavChooseFile(const FSSpec* defaultLocation, NavReplyRecord* reply, const NavDialogOptions* options,
                    NavEventUPP eventProc, NavPreviewUPP, NavObjectFilterUPP filterProc, const NavTypeList* typeList,
                    void* callBackUD) {
  return runDialog(Kind::ChooseFile, defaultLocation, reply, options, eventProc, filterProc, typeList, callBackUD);
}

OSErr NavChooseFolder(const FSSpec* defaultLocation, NavReplyRecord* reply, const NavDialogOptions* options,
                      NavEventUPP eventProc, NavObjectFilterUPP filterProc, void* callBackUD) {
  // Takes no type list, since readFolder leaves files out of this kind of dialog.
  return runDialog(Kind::ChooseFolder, defaultLocation, reply, options, eventProc, filterProc, nullptr, callBackUD);
}

OSErr NavPutFile(const FSSpec* defaultLocation, NavReplyRecord* reply, const NavDialogOptions* options,
                 NavEventUPP eventProc, OSType, OSType, void* callBackUD) {
  // The two types are ignored, and without a filter or type list the files appear whatever their
  // type.
  return runDialog(Kind::PutFile, defaultLocation, reply, options, eventProc, nullptr, nullptr, callBackUD);
}

OSErr NavAskSaveChanges(const NavDialogOptions* options, NavAskSaveChangesAction action,
                        NavAskSaveChangesResult* reply, NavEventUPP, void*) {
  if (!reply) return paramErr;
  *reply = kNavAskSaveChangesCancel;
  NavDialogOptions defaults;
  const NavDialogOptions& o = options ? *options : defaults;
  std::string text;
  // A message from the caller replaces the whole question, the document's name included.
  if (!o.message.empty()) {
    text = o.message.str();
  } else {
    const std::string name = o.savedFileName.empty() ? "untitled" : o.savedFileName.str();
    text = "Save changes to the document \xD2" + name + "\xD3 before " +
           (action == kNavSaveChangesQuittingApplication ? "quitting?" : "closing?");
  }
  ItemListWriter items;
  // The order sets the numbers tested at the end: Save 1, Cancel 2, Don't Save 3. On screen Don't
  // Save stands leftmost and Save rightmost.
  items.add(ctrlItem + btnCtrl, MakeRect(90, 290, 110, 370), "Save");
  items.add(ctrlItem + btnCtrl, MakeRect(90, 200, 110, 280), "Cancel");
  items.add(ctrlItem + btnCtrl, MakeRect(90, 70, 110, 160), "Don\xD5t Save");
  items.add(statText | itemDisable, MakeRect(12, 70, 80, 370), text);
  Handle list = items.handle();
  if (!list) return memFullErr;
  const Rect bounds = Centreddialogrect(385, 122, o.location);
  DialogPtr d = NewDialog(nullptr, &bounds, o.windowTitle.pascal(), false, movableDBoxProc,
                          reinterpret_cast<WindowPtr>(-1), false, 0, list);
  DisposeHandle(list);
  if (!d) return memFullErr;
  d->isAlert = true;
  d->alertIcon = 2;
  SetDialogDefaultItem(d, 1);
  SetDialogCancelItem(d, 2);
  ShowWindow(d);
  SelectWindow(d);
  DrawDialog(d);
  SInt16 hit = 0;
  while (hit < 1 || hit > 3) {
    ModalDialog(nullptr, &hit);
    // If the dialog went away without a button, hit is still 0 and the reply becomes Cancel, which
    // loses no changes.
    if (hit == 0 && !GetDialogFromWindow(FrontWindow())) break;
  }
  DisposeDialog(d);
  *reply = hit == 1 ? kNavAskSaveChangesSave : hit == 3 ? kNavAskSaveChangesDontSave : kNavAskSaveChangesCancel;
  return noErr;
}

namespace nav {
void QueueFileDialogAnswer(const std::string& utf8Path, SInt16 popupItem, SInt16 button, UInt32 modifiers) {
  answers().push_back(Answer{false, utf8Path, popupItem, button, {}, modifiers});
}
void QueueFileDialogAnswers(const std::vector<std::string>& utf8Paths) {
  // An empty list queues nothing, and front below needs at least one path.
  if (utf8Paths.empty()) return;
  Answer a{false, utf8Paths.front(), 0, 0, {}, 0};
  // The first path is the main answer and the others ride along in more, so the whole list answers
  // one dialog and not several.
  a.more.assign(utf8Paths.begin() + 1, utf8Paths.end());
  answers().push_back(a);
}
void QueueFileDialogCancel() { answers().push_back(Answer{true, "", 0, 0, {}, 0}); }
void ClearFileDialogAnswers() { answers().clear(); }
size_t PendingFileDialogAnswers() {
  (void)gVerbRegistered;
  return answers().size();
}
}  // namespace nav

// Dialogs: windows whose items come from an item list, drawn and answered
// by ModalDialog (modal) and DialogSelect (modeless), and the script verbs
// that answer them as a person would.
#include <algorithm>
#include <map>
#include <new>
#include <set>

#include "platform/dialogs/confirm.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/frontend/headless.h"
#include "platform/pstring.h"
#include "platform/memory/memory.h"
#include "platform/pictures/pictures.h"
#include "platform/resources/resources.h"
#include "platform/sound/sound.h"
#include "platform/windows/wm_internal.h"

using namespace dlg;

namespace {

constexpr OSErr errItemNotControl = -30599;
// The low seven bits of a type are the kind, and itemDisable lies above them: a disabled button,
// 128 + 4, still has kind 4.
constexpr SInt16 kItemKindMask = 0x7F;

// The dialogs that exist now: makeDialogWindow enters them and the destructor takes them out.
// Pointers are only compared with it, so one to a dialog already disposed of can be tested without
// being followed.
std::set<DialogPtr>& liveDialogs() {
  static std::set<DialogPtr> s;
  return s;
}

// The handles GetDialogItem gives out for text items, and whose they are.
struct ItemRef {
  DialogPtr dialog;
  size_t index;
};
// Lets GetDialogItemText and SetDialogItemText find an item from its handle alone. The index is
// kept rather than a pointer, because the items move in memory when the vector grows.
std::map<Handle, ItemRef>& itemHandles() {
  static std::map<Handle, ItemRef> m;
  return m;
}

void (*gUpdateHook)(WindowPtr) = nullptr;

// Kept beside the dialogs, not in them. The destructor removes the entry, or a later dialog at the
// same address would inherit the procedure.
std::map<DialogPtr, DialogConfirmProcPtr>& confirmProcs() {
  static std::map<DialogPtr, DialogConfirmProcPtr> m;
  return m;
}

SInt16 kindOf(const DialogItem& it) { return SInt16(it.type & kItemKindMask); }
// Relies on the control kinds being consecutive, from ctrlItem up to ctrlItem + resCtrl.
bool isControlKind(SInt16 k) { return k >= ctrlItem && k <= ctrlItem + resCtrl; }
bool enabled(const DialogItem& it) { return !(it.type & itemDisable); }

// Callers count items from 1 and the vector from 0. Zero, used for "no such item", gives null like
// any number out of range. The pointer holds only until items are added.
DialogItem* itemOf(DialogPtr d, SInt16 item) {
  if (!IsLiveDialog(d) || item < 1 || size_t(item) > d->items.size()) return nullptr;
  return &d->items[size_t(item - 1)];
}

// The edit record with the focus, or null when editField is -1 or its item has no record.
TEHandle currentTE(DialogPtr d) {
  if (d->editField < 0 || size_t(d->editField) >= d->items.size()) return nullptr;
  return d->items[size_t(d->editField)].te;
}

// A window number for a record made here: the window manager hands out
// numbers only to the windows it makes, so one is taken from a window that
// lives for a moment (numbers are never reused).
UInt32 takeWindowID() {
  WindowRecord* tmp = wm::Create(nullptr, Rect{}, nullptr, false, plainDBox, nullptr, false, 0);
  if (!tmp) return 0;
  UInt32 id = tmp->wmID;
  wm::Destroy(tmp);
  return id;
}

// What the window manager's own Create does, for a record of the dialog's type.
DialogRecord* makeDialogWindow(void* storage, const Rect& bounds, ConstStr255Param title, SInt16 procID,
                               WindowPtr behind, bool goAway, SInt32 refCon) {
  wm::EnsureInit();
  // Taken before the record is made, so that a failure here leaves nothing to undo.
  UInt32 id = takeWindowID();
  if (!id) return nullptr;
  // Storage from the caller must be large enough for a whole DialogRecord, not only a window
  // record. ownsStorage then stays false, marking that the memory is not ours to free.
  DialogRecord* d = storage ? new (storage) DialogRecord : new (std::nothrow) DialogRecord;
  if (!d) return nullptr;
  d->ownsStorage = storage == nullptr;
  GrafPtr save;
  // The caller's port is saved and put back, so making a dialog does not change where the program
  // draws.
  GetPort(&save);
  InitPort(d);
  SetPort(save);
  d->portPixMap = NewPixMap();
  d->ownsPixMap = true;
  d->strucRgn = NewRgn();
  d->contRgn = NewRgn();
  d->updateRgn = NewRgn();
  d->shownRgn = NewRgn();
  // The allocations are checked together. In the caller's storage the record is only destructed; a
  // record allocated here is deleted as well.
  if (!d->portPixMap || !d->strucRgn || !d->contRgn || !d->updateRgn || !d->shownRgn || !d->visRgn) {
    if (storage) d->~DialogRecord();
    else delete d;
    return nullptr;
  }
  d->windowKind = dialogKind;
  d->procID = procID;
  wm::Geometry g = wm::GeometryOf(d);
  d->floating = g.floating;
  d->hasZoom = g.zoom;
  d->hasGrow = g.grow;
  d->goAwayFlag = goAway;
  d->refCon = refCon;
  if (title) d->title = Str255::fromPascal(title);
  d->wmID = id;
  d->portRect = Rect{};
  Rect c = bounds;
  // Inverted bounds become empty ones: left 100 with right 60 gives right 100, a width of 0.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  wm::SetContent(d, c);
  d->userState = c;
  d->stdState = wm::DefaultStdState(d);
  // Starts hidden whatever was asked; makeDialog shows the window once its items are in, so it
  // never appears without them.
  d->visible = false;
  d->hilited = false;
  // Entered before Relink puts the window in the list, so that GetDialogFromWindow knows it from
  // the moment it can be found there.
  liveDialogs().insert(d);
  wm::Relink(d, behind);
  wm::Refresh(wm::Change{});
  return d;
}

// The handle is an empty token: the text itself lives in the item or its edit record. If no handle
// can be made, the item goes unregistered and GetItemText and SetItemText take their other
// branches.
void registerHandle(DialogPtr d, size_t index) {
  DialogItem& it = d->items[index];
  if (!it.handle) it.handle = NewHandle(0);
  if (it.handle) itemHandles()[it.handle] = ItemRef{d, index};
}

// Adds the items of a list, their boxes moved by (dh, dv).
void addItems(DialogPtr d, const ItemListTemplate& list, SInt16 dh, SInt16 dv) {
  DrawScope scope(d);  // edit records take the dialog's font
  for (const ItemTemplate& t : list.items) {
    DialogItem it;
    // The template keeps "enabled" apart from the type; in the item it becomes the itemDisable bit
    // that enabled() reads.
    it.type = SInt16(t.type | (t.enabled ? 0 : itemDisable));
    it.box = t.bounds;
    OffsetRect(&it.box, dh, dv);
    it.text = t.text;
    it.resID = t.resID;
    // Stored first, so that the control or edit record is made from the box in the vector. The
    // reference is taken afresh for each item because push_back may move the earlier ones.
    d->items.push_back(it);
    size_t index = d->items.size() - 1;
    DialogItem& ref = d->items[index];
    switch (t.type) {
      case ctrlItem + btnCtrl:
      case ctrlItem + chkCtrl:
      case ctrlItem + radCtrl: {
        SInt16 proc = t.type == ctrlItem + btnCtrl ? pushButProc : t.type == ctrlItem + chkCtrl ? checkBoxProc : radioButProc;
        ref.control = NewControl(d, &ref.box, ref.text.pascal(), true, 0, 0, 1, proc, 0);
        break;
      }
      case ctrlItem + resCtrl:
        ref.control = GetNewControl(t.resID, d);
        // The item's box is where the control is shown and hit.
        if (ref.control) (**ref.control).contrlRect = ref.box;
        break;
      // Only static and edit text get a registered handle. GetDialogItem answers other kinds with
      // their control, procedure or resource.
      case statText: registerHandle(d, index); break;
      case editText: {
        registerHandle(d, index);
        ref.te = TENew(&ref.box, &ref.box);
        if (ref.te) TESetText(t.text.view().data(), t.text.length(), ref.te);
        // The first edit item with a record takes the focus, its whole text selected so that
        // typing replaces it. Later ones, including those appended to a dialog that already has a
        // focus, stay inactive.
        if (d->editField < 0 && ref.te) {
          d->editField = SInt16(index);
          d->textH = ref.te;
          TESetSelect(0, teMaxLength, ref.te);
          TEActivate(ref.te);
        }
        break;
      }
      default: break;
    }
  }
}

DialogPtr makeDialog(void* storage, const Rect& bounds, ConstStr255Param title, bool visible, SInt16 procID,
                     WindowPtr behind, bool goAway, SInt32 refCon, const ItemListTemplate& items) {
  DialogRecord* d = makeDialogWindow(storage, bounds, title, procID, behind, goAway, refCon);
  if (!d) return nullptr;
  // The items go in while the window is still hidden, so the first drawing shows them all.
  addItems(d, items, 0, 0);
  if (visible) ShowWindow(d);
  return d;
}

// Where a dialog of the template's position goes on the main screen.
Rect placed(const Rect& bounds, UInt16 position, bool alert) {
  Rect b = bounds;
  SInt16 w = SInt16(b.right - b.left), h = SInt16(b.bottom - b.top);
  Rect desk = wm::DeskRect();
  const SInt16 titleRoom = 22;
  // The parent-window positions are treated like the main-screen ones: both are worked out from
  // the one desktop rectangle.
  bool centre = position == kWindowCenterMainScreen || position == kWindowCenterParentWindow ||
                position == kWindowCenterParentWindowScreen;
  bool alertPos = position == kWindowAlertPositionMainScreen || position == kWindowAlertPositionParentWindow ||
                  position == kWindowAlertPositionParentWindowScreen;
  // An alert is placed even when its template names no position; only a request to centre
  // overrides the alert position.
  if (alert && !centre) alertPos = true;
  if (!centre && !alertPos) return b;
  int left = desk.left + (desk.right - desk.left - w) / 2;
  // On a desktop of 640 by 480 at the origin, a dialog 300 wide and 200 tall gets left 170 and
  // room 258. Centred, its top is 22 + 129 = 151; as an alert, 22 + 86 = 108. If it is taller than
  // the room, the top stays at 22, so the title bar can still be reached.
  int room = desk.bottom - desk.top - h - titleRoom;
  int top = desk.top + titleRoom + std::max(0, centre ? room / 2 : room / 3);
  return MakeRect(top, left, top + h, left + w);
}

// ---------------------------------------------------------------- drawing items
void drawIconResource(const DialogItem& it) {
  Handle h = GetResource(FOUR_CHAR("ICON"), it.resID);
  // An icon is 32 rows of 4 bytes, 128 in all; a shorter resource is not read and gets the
  // placeholder frame below.
  if (h && GetHandleSize(h) >= 128) {
    const UInt8* bits = reinterpret_cast<const UInt8*>(*h);
    // The icon is cut off at the box, not scaled. Each pixel is one bit, the highest first: x 10
    // in row 2 is byte 9, mask 0x20. A one-point line sets it.
    for (int y = 0; y < 32 && it.box.top + y < it.box.bottom; ++y)
      for (int x = 0; x < 32 && it.box.left + x < it.box.right; ++x)
        if (bits[y * 4 + x / 8] & (0x80 >> (x % 8))) {
          MoveTo(SInt16(it.box.left + x), SInt16(it.box.top + y));
          LineTo(SInt16(it.box.left + x), SInt16(it.box.top + y));
        }
    return;
  }
  RGBForeColor(&kShadow);
  FrameRect(&it.box);
}

void drawItem(DialogPtr d, size_t index) {
  DialogItem& it = d->items[index];
  if (it.hidden) return;
  SInt16 kind = kindOf(it);
  if (isControlKind(kind)) {
    if (!it.control) return;
    Draw1Control(it.control);
    // The ring belongs to the default item only when that is a push button, and is drawn along
    // with it because it lies outside the control's own box.
    if (SInt16(index + 1) == d->aDefItem && kind == ctrlItem + btnCtrl) DrawDefaultRing(it.control);
    return;
  }
  DrawScope scope(d);
  switch (kind) {
    case statText: {
      // Substitution happens at each drawing, on a copy: the item keeps the text as it was set,
      // and GetDrawnItemText gives the text as shown.
      Str255 s = Substitute(it.text);
      EraseRect(&it.box);
      TETextBox(s.view().data(), s.length(), &it.box, teFlushLeft);
      break;
    }
    case editText: {
      // The frame lies 3 pixels outside the box, so whoever erases or tests the item's area must
      // allow for more than the box.
      Rect frame = it.box;
      InsetRect(&frame, -3, -3);
      FrameRect(&frame);
      if (it.te) TEUpdate(&it.box, it.te);
      break;
    }
    case iconItem: drawIconResource(it); break;
    case picItem: {
      // The resource is the stored bytes: read through the checking reader.
      Handle h = GetPicture(it.resID);
      OSErr err = noErr;
      // The picture built from the bytes belongs to this call and is killed after drawing. With no
      // resource, or bytes that do not make a picture, a frame marks the place.
      PicHandle pic = h && *h ? PictureFromBytes(*h, size_t(GetHandleSize(h)), &err) : nullptr;
      if (pic) {
        DrawPicture(pic, &it.box);
        KillPicture(pic);
      } else {
        RGBForeColor(&kShadow);
        FrameRect(&it.box);
      }
      break;
    }
    case userItem:
      if (it.userProc) it.userProc(d, SInt16(index + 1));
      break;
    default: break;
  }
}

void eraseItem(DialogPtr d, const DialogItem& it) {
  DrawScope scope(d);
  Rect r = it.box;
  // Four pixels cover the edit frame, which reaches 3 outside the box: 10 to 30 is erased as 6 to
  // 34. Neighbours touched by the margin come back through the invalidation.
  InsetRect(&r, -4, -4);
  EraseRect(&r);
  InvalWindowRect(d, &r);
}

void redrawItem(DialogPtr d, size_t index) {
  if (d->visible) drawItem(d, index);
}

// ---------------------------------------------------------------- focus and keys
void setFocus(DialogPtr d, SInt16 index) {
  // Takes an index from 0, or -1 for no focus. Setting the same field again changes nothing, so
  // its selection survives.
  if (index == d->editField) return;
  // The old record must be deactivated before editField changes, since currentTE looks it up
  // through that field.
  if (TEHandle old = currentTE(d)) TEDeactivate(old);
  d->editField = index;
  TEHandle te = currentTE(d);
  d->textH = te;
  if (te) {
    DrawScope scope(d);
    TEActivate(te);
  }
}

SInt16 nextEditItem(DialogPtr d, bool backwards) {
  SInt16 n = SInt16(d->items.size());
  if (n == 0) return -1;
  // With no focus, the start is chosen so that the first step lands on item 0 going forwards, or
  // on the last item going backwards.
  SInt16 from = d->editField < 0 ? (backwards ? 0 : SInt16(n - 1)) : d->editField;
  for (SInt16 step = 1; step <= n; ++step) {
    // Adding n after the first remainder keeps the index from going negative: with 4 items, one
    // step back from 0 is -1, then 3. The last step returns to the start, so a lone edit item
    // finds itself.
    SInt16 i = SInt16(((from + (backwards ? -step : step)) % n + n) % n);
    const DialogItem& it = d->items[size_t(i)];
    if (kindOf(it) == editText && it.te && !it.hidden) return i;
  }
  return -1;
}

// Flashes a button item as if it were clicked.
void flash(DialogPtr d, SInt16 item) {
  DialogItem* it = itemOf(d, item);
  // An item without a control is not flashed, though it can still be the answer.
  if (!it || !it->control || it->hidden) return;
  HiliteControl(it->control, inButton);
  Delay(8, nullptr);
  HiliteControl(it->control, 0);
}

// Holds keyboard answers to the conditions of a click: the item must be there, enabled, shown, and
// its control active. Item 0 fails in itemOf.
bool answerable(DialogPtr d, SInt16 item) {
  DialogItem* it = itemOf(d, item);
  return it && enabled(*it) && !it->hidden && (!it->control || IsControlActive(it->control));
}

SInt16 cancelItemOf(DialogPtr d) {
  if (d->cancelItem > 0) return d->cancelItem;
  // Without a cancel item, a button called Cancel is the one a person means.
  for (size_t i = 0; i < d->items.size(); ++i)
    if (kindOf(d->items[i]) == ctrlItem + btnCtrl && d->items[i].text == "Cancel") return SInt16(i + 1);
  // Zero fails answerable(), so Escape then does nothing.
  return 0;
}

// A click in the dialog's content; true with the item when an enabled item was hit.
bool clickItem(DialogPtr d, Point local, EventModifiers mods, SInt16* itemHit) {
  SInt16 index = FindDialogItem(d, local);
  if (index < 0) return false;
  DialogItem& it = d->items[size_t(index)];
  SInt16 kind = kindOf(it);
  SInt16 item = SInt16(index + 1);
  if (isControlKind(kind)) {
    if (!it.control || !enabled(it)) return false;
    // A procedure pointer of -1 tells TrackControl to use the action procedure set in the control
    // itself.
    ControlPartCode part = TrackControl(it.control, local, reinterpret_cast<ControlActionProcPtr>(-1));
    // An action procedure may dispose of the dialog during tracking, taking the item with it, so
    // nothing in either is touched until this test passes. No part means the button was released
    // outside, which is no hit.
    if (!IsLiveDialog(d) || part == kControlNoPart) return false;
    *itemHit = item;
    return true;
  }
  if (kind == editText && it.te) {
    // The focus moves before the click is handed on, so that it lands in an active record. This
    // happens for a disabled field too: it can be edited, but is not reported as hit.
    setFocus(d, index);
    DrawScope scope(d);
    TEClick(local, (mods & shiftKey) != 0, it.te);
  }
  if (!IsLiveDialog(d) || !enabled(it)) return false;
  *itemHit = item;
  return true;
}

bool keyItem(DialogPtr d, const EventRecord& e, SInt16* itemHit) {
  // Command combinations are never typed into a field.
  if (e.modifiers & cmdKey) return false;
  UInt8 ch = UInt8(e.message & charCodeMask);
  // Tab goes to the next field, or the previous one with Shift, and selects its text. It is never
  // reported as a hit, so it cannot end a ModalDialog.
  if (ch == '\t') {
    SInt16 next = nextEditItem(d, (e.modifiers & shiftKey) != 0);
    if (next >= 0) {
      setFocus(d, next);
      DrawScope scope(d);
      TESetSelect(0, teMaxLength, d->items[size_t(next)].te);
    }
    return false;
  }
  TEHandle te = currentTE(d);
  if (!te) return false;
  {
    DrawScope scope(d);
    TEKey(CharParameter(ch), te);
  }
  const DialogItem& it = d->items[size_t(d->editField)];
  // The character has been typed by now; a disabled field only keeps the program from hearing of
  // it.
  if (!enabled(it)) return false;
  *itemHit = SInt16(d->editField + 1);
  return true;
}

void drawUpdate(DialogPtr d) {
  // BeginUpdate limits drawing to the area that needs it and clears the update region. Without the
  // pair, the same update event would come again.
  BeginUpdate(d);
  DrawDialog(d);
  EndUpdate(d);
}

void activate(DialogPtr d, bool on) {
  // editField is left alone when the window goes inactive, so the same field gets its caret back
  // when the window returns.
  TEHandle te = currentTE(d);
  if (!te) return;
  DrawScope scope(d);
  if (on) TEActivate(te);
  else TEDeactivate(te);
}

// Other windows' updates while a dialog is in front.
void updateOther(WindowPtr w) {
  if (!w) return;
  if (DialogPtr other = GetDialogFromWindow(w)) {
    drawUpdate(other);
    return;
  }
  if (gUpdateHook) gUpdateHook(w);
  // Reached with no hook, or one that did not draw the window. The empty pair clears the region;
  // otherwise the window's update event would keep coming back while the dialog waits.
  if (!EmptyRgn(w->updateRgn)) {
    BeginUpdate(w);
    EndUpdate(w);
  }
}

// Run on each turn of ModalDialog, and by DialogSelect for events it has no case for, which is
// what keeps the caret blinking.
void idle(DialogPtr d) {
  HelpTagIdle(d);
  if (TEHandle te = currentTE(d)) {
    DrawScope scope(d);
    TEIdle(te);
  }
  if (d->tracksCursor) {
    Point p = LiveMouse();
    Rect c = wm::ContentRect(d);
    // Converts to local coordinates by hand, leaving the current port alone: with the content at
    // 100 and portRect.left 0, a mouse at 140 becomes 40.
    p.h = SInt16(p.h - c.left + d->portRect.left);
    p.v = SInt16(p.v - c.top + d->portRect.top);
    SInt16 i = FindDialogItem(d, p);
    bool text = i >= 0 && kindOf(d->items[size_t(i)]) == editText;
    // Set again on each idle, so while tracksCursor is on, a cursor the program sets itself does
    // not last.
    SetThemeCursor(text ? kThemeIBeamCursor : kThemeArrowCursor);
  }
}

// Everything ModalDialog does with an event the filter left alone.
bool modalEvent(DialogPtr d, EventRecord& e, SInt16* itemHit) {
  switch (e.what) {
    case updateEvt: {
      WindowPtr w = WindowFromMessage(e.message);
      if (w == d) drawUpdate(d);
      else updateOther(w);
      // Drawing another window, above all through the hook, may have changed the port.
      SetPort(d);
      return false;
    }
    case activateEvt:
      if (WindowFromMessage(e.message) == d) activate(d, (e.modifiers & activeFlag) != 0);
      return false;
    case mouseDown: {
      WindowPtr w = nullptr;
      SInt16 part = FindWindow(e.where, &w);
      if (w != d) {  // the dialog is modal: clicks elsewhere only beep
        SysBeep(30);
        return false;
      }
      if (part == inDrag) {
        Rect desk = wm::DeskRect();
        DragWindow(d, e.where, &desk);
        return false;
      }
      // Clicks in other parts of the frame are swallowed without an answer.
      if (part != inContent) return false;
      SetPort(d);
      Point local = e.where;
      GlobalToLocal(&local);
      return clickItem(d, local, e.modifiers, itemHit);
    }
    case keyDown:
    case autoKey: return keyItem(d, e, itemHit);
    default: return false;
  }
}

// ---------------------------------------------------------------- script verbs
HeadlessFrontEnd* headless() { return dynamic_cast<HeadlessFrontEnd*>(CurrentFrontEnd()); }

// Answers an empty string when all is well, and only then sets item; otherwise the text says what
// is wrong.
std::string itemNumber(const std::string& word, DialogPtr d, SInt16& item) {
  char* end = nullptr;
  long n = std::strtol(word.c_str(), &end, 10);
  // The whole word must be a number: "3x" stops at the x and is refused, as is an empty word.
  if (word.empty() || *end) return "'" + word + "' is not an item number";
  if (n < 1 || size_t(n) > d->items.size())
    return "the dialog has no item " + word + " (it has " + std::to_string(d->items.size()) + ")";
  if (d->items[size_t(n - 1)].hidden) return "item " + word + " is hidden";
  item = SInt16(n);
  return "";
}

ScriptAction verbAction(const std::string& verb, std::vector<std::string> args) {
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = verb;
  a.args = std::move(args);
  return a;
}

// Answers an empty string or a message. Actions are gathered in out and queued only at the end, so
// a refused request queues nothing. Dialog and item are checked now, while the queued events are
// handled later by the dialog's normal event path.
std::string runVerb(const ScriptVerbCall& call, bool alert) {
  HeadlessFrontEnd* fe = headless();
  if (!fe) return "needs the headless front end";
  if (call.args.empty()) return alert ? "expected: alert click N" : "expected: click N, type N text, or key NAME";
  const std::string& what = call.args[0];
  DialogPtr d = FrontDialog();
  if (!d) return alert ? "no alert is open" : "no dialog is open";
  if (alert && !d->isAlert) return "the front dialog is not an alert";
  std::vector<ScriptAction> out;
  if (what == "click" || (what == "type" && !alert)) {
    if (call.args.size() < 2) return "expected an item number after '" + what + "'";
    SInt16 item = 0;
    std::string problem = itemNumber(call.args[1], d, item);
    if (!problem.empty()) return problem;
    if (what == "type" && kindOf(d->items[size_t(item - 1)]) != editText)
      return "item " + call.args[1] + " is not an edit text item";
    AppendClick(out, ItemCentreGlobal(d, item), 0, 1);
    if (what == "type") {
      std::string text;
      // Words are joined again with single spaces: arguments type, 3, a, b type "a b" into item 3.
      for (size_t i = 2; i < call.args.size(); ++i) text += (i > 2 ? " " : "") + call.args[i];
      out.push_back(verbAction(call.verb, {"select-all", call.args[1]}));
      // Converted because a key event carries one byte of character, as keyItem reads it.
      AppendTyping(out, Utf8ToMacRoman(text));
    }
  } else if (what == "select-all" && !alert) {
    // Queued by "type" to run after its click: the whole text is replaced.
    SInt16 item = 0;
    std::string problem = itemNumber(call.args.size() > 1 ? call.args[1] : "", d, item);
    if (!problem.empty()) return problem;
    SelectDialogItemText(d, item, 0, teMaxLength);
    return "";
  } else if (what == "key" && !alert) {
    if (call.args.size() < 2) return "expected: key return, escape or tab";
    const std::string& name = call.args[1];
    if (name == "return") AppendKey(out, kVK_Return, '\r', 0);
    else if (name == "escape") AppendKey(out, kVK_Escape, 0x1B, 0);
    else if (name == "tab") AppendKey(out, kVK_Tab, '\t', 0);
    else return "unknown key '" + name + "' (return, escape or tab)";
  } else {
    return "unknown request '" + what + "'";
  }
  fe->queue(out);
  return "";
}

// Answers a value only so that it can initialise gVerbsRegistered, which is what makes it run at
// start-up.
bool registerVerbs() {
  RegisterScriptVerb("dialog", [](const ScriptVerbCall& c) { return runVerb(c, false); });
  RegisterScriptVerb("alert", [](const ScriptVerbCall& c) { return runVerb(c, true); });
  return true;
}

// Registered when the program starts, so that scripts naming them are accepted.
const bool gVerbsRegistered = registerVerbs();

}  // namespace

namespace dlg {

bool IsLiveDialog(DialogPtr d) { return d && liveDialogs().count(d) > 0; }

DialogPtr FrontDialog() {
  // A floating dialog (a palette such as the Paste Control) lies above the
  // dialog or alert the program waits on: that one is answered first.
  for (bool floating : {false, true})
    for (WindowPtr w = GetWindowList(); w; w = w->nextWindow) {
      if (!w->visible || w->floating != floating) continue;
      if (DialogPtr d = GetDialogFromWindow(w)) return d;
    }
  return nullptr;
}

Point ItemCentreGlobal(DialogPtr d, SInt16 item) {
  DialogItem* it = itemOf(d, item);
  // A missing item answers the point (0, 0), so callers check the number first, as runVerb does.
  if (!it) return Point{};
  Rect c = wm::ContentRect(d);
  // With the content at 100 and portRect.left 0, a box from 20 to 100 has its centre at 160 on the
  // screen.
  SInt32 h = c.left + (it->box.left + it->box.right) / 2 - d->portRect.left;
  SInt32 v = c.top + (it->box.top + it->box.bottom) / 2 - d->portRect.top;
  return MakePoint(v, h);
}

bool EnsureScriptVerbs() { return gVerbsRegistered; }

}  // namespace dlg

// ---------------------------------------------------------------- the record
DialogRecord::~DialogRecord() {
  // The tables outside the record must forget this address, since a later dialog may be given the
  // same one.
  HelpTagForget(this);
  confirmProcs().erase(this);
  for (DialogItem& it : items) {
    if (it.te) TEDispose(it.te);
    it.te = nullptr;
    // The handle is disposed of only if it was still registered, and leaves the table in the same
    // step.
    if (it.handle && itemHandles().erase(it.handle)) DisposeHandle(it.handle);
    it.handle = nullptr;
    // Only forgotten here: FreeControls below frees the window's controls together.
    it.control = nullptr;
  }
  FreeControls(this);
  liveDialogs().erase(this);
}

// ---------------------------------------------------------------- making and disposing
DialogPtr GetNewDialog(SInt16 dialogID, void* storage, WindowPtr behind) {
  DialogTemplate t;
  Handle h = GetResource(FOUR_CHAR("DLOG"), dialogID);
  if (!h || !ParseDialogTemplate(h, t)) return nullptr;
  ItemListTemplate items;
  // Both resources are read before any window is made, so a missing or unreadable list leaves
  // nothing behind.
  Handle list = GetResource(FOUR_CHAR("DITL"), t.itemsID);
  if (!list || !ParseItemListTemplate(list, items)) return nullptr;
  Rect b = placed(t.bounds, t.position, false);
  return makeDialog(storage, b, t.title.pascal(), t.visible, t.procID, behind, t.goAway, t.refCon, items);
}

DialogPtr NewDialog(void* storage, const Rect* bounds, ConstStr255Param title, bool visible, SInt16 procID,
                    WindowPtr behind, bool goAway, SInt32 refCon, Handle itemList) {
  if (!bounds) return nullptr;
  ItemListTemplate items;
  // A null or empty list makes a dialog without items; one that has bytes but cannot be parsed
  // makes no dialog.
  if (itemList && GetHandleSize(itemList) > 0 && !ParseItemListTemplate(itemList, items)) return nullptr;
  return makeDialog(storage, *bounds, title, visible, procID, behind, goAway, refCon, items);
}

DialogPtr NewColorDialog(void* storage, const Rect* bounds, ConstStr255Param title, bool visible, SInt16 procID,
                         WindowPtr behind, bool goAway, SInt32 refCon, Handle itemList) {
  return NewDialog(storage, bounds, title, visible, procID, behind, goAway, refCon, itemList);
}

void DisposeDialog(DialogPtr d) {
  // Null, or a dialog already disposed of, is ignored.
  if (!IsLiveDialog(d)) return;
  HelpTagHide();
  DisposeWindow(d);
}

void CloseDialog(DialogPtr d) { DisposeDialog(d); }

void DrawDialog(DialogPtr d) {
  if (!IsLiveDialog(d)) return;
  // The alert icon is not an item, so it has its own step here and in UpdateDialog. Both use the
  // same 32 by 32 place, which must stay in agreement.
  if (d->isAlert && d->alertIcon >= 0) {
    DrawScope scope(d);
    DrawAlertIcon(d->alertIcon, MakeRect(10, 20, 42, 52));
  }
  for (size_t i = 0; i < d->items.size(); ++i) drawItem(d, i);
}

void UpdateDialog(DialogPtr d, RgnHandle rgn) {
  if (!IsLiveDialog(d)) return;
  if (!rgn) {
    DrawDialog(d);
    return;
  }
  if (d->isAlert && d->alertIcon >= 0) {
    Rect icon = MakeRect(10, 20, 42, 52);
    if (RectInRgn(&icon, rgn)) {
      DrawScope scope(d);
      DrawAlertIcon(d->alertIcon, icon);
    }
  }
  for (size_t i = 0; i < d->items.size(); ++i) {
    Rect r = d->items[i].box;
    // The same margin as in eraseItem: an item is drawn even when only its frame or ring touches
    // the region.
    InsetRect(&r, -4, -4);
    if (RectInRgn(&r, rgn)) drawItem(d, i);
  }
}

// ---------------------------------------------------------------- events
void SetModalUpdateHook(void (*hook)(WindowPtr)) { gUpdateHook = hook; }

bool StdFilterProc(DialogPtr d, EventRecord* e, SInt16* itemHit) {
  // True means the key has answered the dialog and itemHit holds the item. False passes the event
  // on, and turning it into a null event first keeps a key that was used up from being handled
  // again.
  if (!IsLiveDialog(d) || !e || (e->what != keyDown && e->what != autoKey)) return false;
  UInt8 ch = UInt8(e->message & charCodeMask);
  bool cmd = (e->modifiers & cmdKey) != 0;
  SInt16 item = 0;
  // Character 0x03 is the Enter key, which counts as Return.
  if (!cmd && (ch == '\r' || ch == 0x03)) item = d->aDefItem;
  else if ((!cmd && ch == 0x1B) || (cmd && ch == '.')) item = cancelItemOf(d);
  else if (cmd && (ch == 'x' || ch == 'c' || ch == 'v' || ch == 'X' || ch == 'C' || ch == 'V')) {
    if (ch == 'x' || ch == 'X') DialogCut(d);
    else if (ch == 'c' || ch == 'C') DialogCopy(d);
    else DialogPaste(d);
    e->what = nullEvent;
    return false;
  } else {
    return false;
  }
  // When the item cannot be answered, the key is used up; otherwise Return would go on to keyItem
  // and be typed into the field.
  if (!answerable(d, item)) {
    e->what = nullEvent;  // Return with no default item does nothing
    return false;
  }
  flash(d, item);
  if (itemHit) *itemHit = item;
  return true;
}

namespace {
// The dialogs ModalDialog waits on, the innermost last.
std::vector<DialogPtr>& waitingDialogs() {
  static std::vector<DialogPtr> v;
  return v;
}
// Tied to the scope, so each way out of ModalDialog takes its entry off again, and nested calls
// come off in reverse order.
struct Waiting {
  explicit Waiting(DialogPtr d) { waitingDialogs().push_back(d); }
  ~Waiting() { waitingDialogs().pop_back(); }
};
}  // namespace

DialogPtr dlg::ModalDialogWaiting() {
  // Only the innermost entry counts: if that dialog is gone the answer is null, even when an outer
  // one still waits.
  return !waitingDialogs().empty() && IsLiveDialog(waitingDialogs().back()) ? waitingDialogs().back() : nullptr;
}

// Each turn does the idle work, waits for an event, offers it to the filter and, if that does not
// answer, to modalEvent. An answer must then pass the dialog's confirm procedure, if it has one.
// Filters, action and confirm procedures may dispose of the dialog, so it is tested for life after
// each stage. With no dialog open it returns at once with item 0.
void ModalDialog(ModalFilterProcPtr filter, SInt16* itemHit) {
  SInt16 scratch = 0;
  if (!itemHit) itemHit = &scratch;
  *itemHit = 0;
  // Chosen once: the loop stays with this dialog even if another comes to the front.
  DialogPtr d = FrontDialog();
  if (!d) return;
  const Waiting waiting(d);
  SetPort(d);
  for (;;) {
    idle(d);
    EventRecord e;
    // Quit and open-documents requests wait for the program's own loop.
    WaitNextEvent(EventMask(everyEvent & ~highLevelEventMask), &e, 6, nullptr);
    // An alert with one button only tells; asked to quit, the program takes
    // it as read and goes on to the quit. Questions still wait for a person.
    if (d->isAlert && d->cancelItem == 0 && QuitRequested()) {
      *itemHit = d->aDefItem;
      return;
    }
    if (e.what != nullEvent) HelpTagHide();
    SInt16 item = 0;
    SetPort(d);
    // A filter replaces StdFilterProc altogether. One that still wants Return, Escape and the
    // editing keys to work must call StdFilterProc itself.
    bool done = filter ? filter(d, &e, &item) : StdFilterProc(d, &e, &item);
    // The filter disposed of the dialog: its item is reported and nothing of the record is
    // touched.
    if (!IsLiveDialog(d)) {
      *itemHit = item;
      return;
    }
    if (!done) done = modalEvent(d, e, &item);
    DialogConfirmProcPtr confirm = done && IsLiveDialog(d) ? GetDialogConfirmProc(d) : nullptr;
    // A confirm procedure that answers false keeps the dialog waiting, unless it disposed of the
    // dialog, in which case there is nothing left to wait on.
    if (done && (!confirm || confirm(d, item) || !IsLiveDialog(d))) {
      *itemHit = item;
      return;
    }
    if (!IsLiveDialog(d)) return;
    SetPort(d);
  }
}

void SetDialogConfirmProc(DialogPtr d, DialogConfirmProcPtr proc) {
  if (!IsLiveDialog(d)) return;
  if (proc) confirmProcs()[d] = proc;
  else confirmProcs().erase(d);
}

DialogConfirmProcPtr GetDialogConfirmProc(DialogPtr d) {
  // Looked up with find, since indexing the map would add an empty entry for each dialog asked
  // about.
  auto found = confirmProcs().find(d);
  return found == confirmProcs().end() ? nullptr : found->second;
}

bool IsDialogEvent(const EventRecord* e) {
  if (!e) return false;
  switch (e->what) {
    case updateEvt:
    case activateEvt: return GetDialogFromWindow(WindowFromMessage(e->message)) != nullptr;
    case mouseDown: {
      WindowPtr w = nullptr;
      // The part is ignored, so a click in a dialog's title bar counts as well as one in its
      // content.
      FindWindow(e->where, &w);
      return GetDialogFromWindow(w) != nullptr;
    }
    // Keys, null events and the rest belong to the front window.
    default: return GetDialogFromWindow(FrontWindow()) != nullptr;
  }
}

// For dialogs without a loop of their own: handles one event and returns. True means an enabled
// item was hit. StdFilterProc is not called here, so Return reaches the edit field as a character.
bool DialogSelect(const EventRecord* event, DialogPtr* dialog, SInt16* itemHit) {
  DialogPtr scratchD = nullptr;
  SInt16 scratchI = 0;
  if (!dialog) dialog = &scratchD;
  if (!itemHit) itemHit = &scratchI;
  *dialog = nullptr;
  *itemHit = 0;
  if (!event) return false;
  EventRecord e = *event;
  switch (e.what) {
    case updateEvt:
      if (DialogPtr d = GetDialogFromWindow(WindowFromMessage(e.message))) drawUpdate(d);
      return false;
    case activateEvt:
      if (DialogPtr d = GetDialogFromWindow(WindowFromMessage(e.message))) activate(d, (e.modifiers & activeFlag) != 0);
      return false;
    case mouseDown: {
      WindowPtr w = nullptr;
      // Clicks in the title bar or other frame parts are left to the program, which must move or
      // close the window itself.
      if (FindWindow(e.where, &w) != inContent) return false;
      DialogPtr d = GetDialogFromWindow(w);
      if (!d) return false;
      // GlobalToLocal converts by the current port, so the dialog's port must be set first.
      SetPort(d);
      Point local = e.where;
      GlobalToLocal(&local);
      *dialog = d;
      return clickItem(d, local, e.modifiers, itemHit);
    }
    case keyDown:
    case autoKey: {
      DialogPtr d = GetDialogFromWindow(FrontWindow());
      if (!d) return false;
      *dialog = d;
      return keyItem(d, e, itemHit);
    }
    default:
      if (DialogPtr d = GetDialogFromWindow(FrontWindow())) idle(d);
      return false;
  }
}

// ---------------------------------------------------------------- items
void GetDialogItem(DialogPtr d, SInt16 item, SInt16* type, Handle* h, Rect* box) {
  DialogItem* it = itemOf(d, item);
  if (type) *type = it ? it->type : 0;
  if (box) *box = it ? it->box : Rect{};
  if (!h) return;
  *h = nullptr;
  if (!it) return;
  SInt16 kind = kindOf(*it);
  // What the handle stands for depends on the kind: a control, a user item's procedure, a resource
  // or a text token. Only the token works with GetDialogItemText.
  if (isControlKind(kind)) *h = reinterpret_cast<Handle>(it->control);
  else if (kind == userItem) *h = reinterpret_cast<Handle>(it->userProc);
  else if (kind == iconItem) *h = GetResource(FOUR_CHAR("ICON"), it->resID);
  else if (kind == picItem) *h = GetPicture(it->resID);
  else *h = it->handle;
}

void SetDialogItem(DialogPtr d, SInt16 item, SInt16 type, Handle h, const Rect* box) {
  DialogItem* it = itemOf(d, item);
  if (!it) return;
  SInt16 kind = SInt16(type & kItemKindMask);
  // The handle counts only when the item is a user item and is named as one; for other kinds it is
  // ignored.
  if (kind == userItem && kindOf(*it) == userItem) it->userProc = reinterpret_cast<UserItemProcPtr>(h);
  // The kind of an item stays what it was made as; only its enabled state changes.
  it->type = SInt16((it->type & kItemKindMask) | (type & itemDisable));
  if (box && !(*box == it->box)) {
    // Erased while it->box is still the old place, since eraseItem works from that box.
    if (d->visible) eraseItem(d, *it);
    it->box = *box;
    if (it->control) {
      MoveControl(it->control, box->left, box->top);
      SizeControl(it->control, SInt16(box->right - box->left), SInt16(box->bottom - box->top));
    }
    if (it->te) {
      (**it->te).destRect = (**it->te).viewRect = *box;
      // The lines must be broken again for the new width.
      TECalText(it->te);
    }
    if (d->visible) InvalWindowRect(d, box);
  }
}

void GetDialogItemText(Handle h, Str255& text) {
  text = Str255();
  auto found = itemHandles().find(h);
  if (found == itemHandles().end()) return;
  const DialogItem& it = found->second.dialog->items[found->second.index];
  // Typing changes only the edit record, so that is read here; it.text holds what was last set by
  // the program.
  if (it.te) {
    CharsHandle chars = TEGetText(it.te);
    // A Str255 has one length byte, so longer text is cut at 255 characters.
    SInt16 n = std::min<SInt16>((**it.te).teLength, 255);
    if (chars && *chars) text.assign(std::string_view(*chars, size_t(std::max<SInt16>(n, 0))));
  } else {
    text = it.text;
  }
}

void SetDialogItemText(Handle h, ConstStr255Param text) {
  auto found = itemHandles().find(h);
  if (found == itemHandles().end()) return;
  DialogPtr d = found->second.dialog;
  size_t index = found->second.index;
  DialogItem& it = d->items[index];
  Str255 s = Str255::fromPascal(text);
  it.text = s;
  if (it.te) {
    DrawScope scope(d);
    TESetText(s.view().data(), s.length(), it.te);
    // Edit text is erased and redrawn at once if it can be seen; other text goes through drawItem,
    // which substitutes as it draws.
    if (d->visible && !it.hidden) {
      EraseRect(&it.box);
      TEUpdate(&it.box, it.te);
    }
  } else {
    redrawItem(d, index);
  }
}

void GetItemText(DialogPtr d, SInt16 item, Str255& text) {
  DialogItem* it = itemOf(d, item);
  // Text items go through their handle, controls through their title, and the rest answer the text
  // from the item list. SetItemText follows the same order.
  if (it && it->handle) GetDialogItemText(it->handle, text);
  else if (it && it->control) GetControlTitle(it->control, text);
  else text = it ? it->text : Str255();
}

void SetItemText(DialogPtr d, SInt16 item, const Str255& text) {
  DialogItem* it = itemOf(d, item);
  if (it && it->handle) SetDialogItemText(it->handle, text.pascal());
  else if (it && it->control) SetControlTitle(it->control, text.pascal());
  else if (it) it->text = text;
}

void GetDrawnItemText(DialogPtr d, SInt16 item, Str255& text) {
  DialogItem* it = itemOf(d, item);
  if (it && kindOf(*it) == statText) text = Substitute(it->text);
  else GetItemText(d, item, text);
}

void SelectDialogItemText(DialogPtr d, SInt16 item, SInt16 start, SInt16 end) {
  DialogItem* it = itemOf(d, item);
  if (!it || !it->te) return;
  // The field takes the focus before the selection is set, so the selection shows in the active
  // record.
  setFocus(d, SInt16(item - 1));
  DrawScope scope(d);
  TESetSelect(start, end, it->te);
}

void HideDialogItem(DialogPtr d, SInt16 item) {
  DialogItem* it = itemOf(d, item);
  if (!it || it->hidden) return;
  // Marked first, because nextEditItem comes round to the current field last and must not choose
  // it again. When no other field is left it gives -1, and the focus is cleared.
  it->hidden = true;
  if (it->control) HideControl(it->control);
  // The focus leaves first: its caret goes with it before the item is
  // erased, rather than being drawn again over the erased place.
  if (d->editField == item - 1) {
    SInt16 next = nextEditItem(d, false);
    setFocus(d, next);
  }
  if (d->visible) eraseItem(d, *it);
}

void ShowDialogItem(DialogPtr d, SInt16 item) {
  DialogItem* it = itemOf(d, item);
  if (!it || !it->hidden) return;
  it->hidden = false;
  if (it->control) ShowControl(it->control);
  redrawItem(d, size_t(item - 1));
  // With no field to type in, the edit item that comes back takes the focus.
  if (d->editField < 0 && kindOf(*it) == editText && it->te) setFocus(d, SInt16(item - 1));
}

// Answers an index from 0, not an item number, and -1 for none. Where boxes overlap, the earlier
// item wins. Disabled items are found too.
SInt16 FindDialogItem(DialogPtr d, Point local) {
  if (!IsLiveDialog(d)) return -1;
  for (size_t i = 0; i < d->items.size(); ++i)
    if (!d->items[i].hidden && PtInRect(local, &d->items[i].box)) return SInt16(i);
  return -1;
}

SInt16 CountDITL(DialogPtr d) { return IsLiveDialog(d) ? SInt16(d->items.size()) : 0; }

void AppendDITL(DialogPtr d, Handle itemList, SInt16 method) {
  ItemListTemplate list;
  if (!IsLiveDialog(d) || !itemList || !ParseItemListTemplate(itemList, list) || list.items.empty()) return;
  Rect port = d->portRect;
  SInt16 dh = 0, dv = 0;
  // In a dialog whose portRect.right is 300, an item listed at left 10 lands at 310. A negative
  // method places the list from an item's top-left corner: -3 means item 3. Otherwise nothing is
  // moved.
  if (method == appendDITLRight) dh = SInt16(port.right);
  else if (method == appendDITLBottom) dv = SInt16(port.bottom);
  else if (method < 0) {
    if (DialogItem* base = itemOf(d, SInt16(-method))) {
      dh = base->box.left;
      dv = base->box.top;
    }
  }
  size_t first = d->items.size();
  addItems(d, list, dh, dv);
  if (method == appendDITLRight || method == appendDITLBottom) {
    // Worked out in 32 bits and capped at 32767 when the window is sized. The window only grows,
    // starting from its present edges.
    SInt32 right = port.right, bottom = port.bottom;
    for (size_t i = first; i < d->items.size(); ++i) {
      right = std::max<SInt32>(right, d->items[i].box.right);
      bottom = std::max<SInt32>(bottom, d->items[i].box.bottom);
    }
    if (right > port.right || bottom > port.bottom)
      SizeWindow(d, SInt16(std::min<SInt32>(right - port.left, 32767)), SInt16(std::min<SInt32>(bottom - port.top, 32767)), true);
  }
  if (d->visible) {
    for (size_t i = first; i < d->items.size(); ++i) InvalWindowRect(d, &d->items[i].box);
  }
}

OSErr SetDialogDefaultItem(DialogPtr d, SInt16 item) {
  if (!IsLiveDialog(d)) return paramErr;
  SInt16 old = d->aDefItem;
  d->aDefItem = item;
  // Both places are erased with the margin and invalidated, so the ring leaves the old button and
  // appears at the new one. Zero, for no default item, is skipped by itemOf.
  for (SInt16 i : {old, item})
    if (DialogItem* it = itemOf(d, i)) {
      Rect r = it->box;
      InsetRect(&r, -4, -4);
      if (d->visible) {
        DrawScope scope(d);
        EraseRect(&r);
        InvalWindowRect(d, &r);
      }
    }
  return noErr;
}

OSErr SetDialogCancelItem(DialogPtr d, SInt16 item) {
  if (!IsLiveDialog(d)) return paramErr;
  // Zero makes cancelItemOf look for a button called Cancel. It also lets ModalDialog end an alert
  // when the program is asked to quit.
  d->cancelItem = item;
  return noErr;
}

OSErr SetDialogTracksCursor(DialogPtr d, bool tracks) {
  if (!IsLiveDialog(d)) return paramErr;
  d->tracksCursor = tracks;
  return noErr;
}

OSErr GetDialogItemAsControl(DialogPtr d, SInt16 item, ControlHandle* control) {
  DialogItem* it = itemOf(d, item);
  // The result is set even on an error, to null.
  if (control) *control = it ? it->control : nullptr;
  return it && it->control ? noErr : errItemNotControl;
}

void SetUserItemProc(DialogPtr d, SInt16 item, UserItemProcPtr proc) {
  if (DialogItem* it = itemOf(d, item)) it->userProc = proc;
}

WindowPtr GetDialogWindow(DialogPtr d) { return d; }
GrafPtr GetDialogPort(DialogPtr d) { return d; }
DialogPtr GetDialogFromWindow(WindowPtr w) {
  // Null passes through the cast as null. A window that is no dialog does too, so callers can hand
  // in whatever FindWindow or FrontWindow gave.
  DialogPtr d = dynamic_cast<DialogRecord*>(w);
  return IsLiveDialog(d) ? d : nullptr;
}
SInt16 GetDialogKeyboardFocusItem(DialogPtr d) {
  return IsLiveDialog(d) && currentTE(d) ? SInt16(d->editField + 1) : 0;
}

// The edit command is a template argument, so the four functions below share one guard: without a
// live dialog or a field with the focus, nothing happens.
template <void (*Op)(TEHandle)>
void editOp(DialogPtr d) {
  if (!IsLiveDialog(d)) return;
  if (TEHandle te = currentTE(d)) {
    DrawScope scope(d);
    Op(te);
  }
}
void DialogCut(DialogPtr d) { editOp<TECut>(d); }
void DialogCopy(DialogPtr d) { editOp<TECopy>(d); }
void DialogPaste(DialogPtr d) { editOp<TEPaste>(d); }
void DialogDelete(DialogPtr d) { editOp<TEDelete>(d); }

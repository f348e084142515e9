// Dialogs, alerts and controls. A dialog is a window whose items come from
// an item list resource; items are numbered from 1.
#pragma once
#include <vector>

#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/templates.h"
#include "platform/textedit/textedit.h"
#include "platform/windows/windows.h"

// ---------------------------------------------------------------- controls
struct ControlRecord;
using ControlHandle = ControlRecord**;
using ControlRef = ControlHandle;
using ControlPartCode = SInt16;
using ControlActionProcPtr = void (*)(ControlHandle control, ControlPartCode part);

struct ControlRecord {
  ControlHandle nextControl = nullptr;
  WindowPtr contrlOwner = nullptr;
  Rect contrlRect;
  bool visible = true;
  UInt8 contrlHilite = 0;  // 0 active, 255 inactive, else the part shown pressed
  SInt32 contrlValue = 0;
  SInt32 contrlMin = 0;
  SInt32 contrlMax = 0;
  SInt16 procID = 0;
  ControlActionProcPtr contrlAction = nullptr;
  SInt32 contrlRfCon = 0;
  Str255 contrlTitle;
  SInt16 popupMenuID = 0;  // pop-up menus: the menu shown
  SInt32 viewSize = 0;     // scroll bars: the proportional thumb
};

enum : SInt16 {
  pushButProc = 0, checkBoxProc = 1, radioButProc = 2, scrollBarProc = 16, popupMenuProc = 1008,
  kControlSliderProc = 48, kControlProgressBarProc = 80, kControlStaticTextProc = 288, kControlEditTextProc = 272,
  kControlGroupBoxTextTitleProc = 160, kControlSeparatorLineProc = 144
};
enum : ControlPartCode {
  kControlNoPart = 0, kControlLabelPart = 1, kControlMenuPart = 2, kControlEditTextPart = 5,
  kControlIndicatorPart = 129, kControlButtonPart = 10, kControlCheckBoxPart = 11, kControlRadioButtonPart = 11,
  kControlUpButtonPart = 20, kControlDownButtonPart = 21, kControlPageUpPart = 22, kControlPageDownPart = 23,
  inButton = 10, inCheckBox = 11, inUpButton = 20, inDownButton = 21, inPageUp = 22, inPageDown = 23, inThumb = 129
};

ControlHandle NewControl(WindowPtr owner, const Rect* bounds, ConstStr255Param title, bool visible, SInt16 value,
                         SInt16 min, SInt16 max, SInt16 procID, SInt32 refCon);
ControlHandle GetNewControl(SInt16 resourceID, WindowPtr owner);
void DisposeControl(ControlHandle c);
void KillControls(WindowPtr w);
void DrawControls(WindowPtr w);
void Draw1Control(ControlHandle c);
void UpdateControls(WindowPtr w, RgnHandle rgn);
void ShowControl(ControlHandle c);
void HideControl(ControlHandle c);
void HiliteControl(ControlHandle c, ControlPartCode part);
void MoveControl(ControlHandle c, SInt16 h, SInt16 v);
void SizeControl(ControlHandle c, SInt16 width, SInt16 height);
SInt16 GetControlValue(ControlHandle c);
void SetControlValue(ControlHandle c, SInt16 value);
SInt16 GetControlMinimum(ControlHandle c);
void SetControlMinimum(ControlHandle c, SInt16 value);
SInt16 GetControlMaximum(ControlHandle c);
void SetControlMaximum(ControlHandle c, SInt16 value);
SInt32 GetControl32BitValue(ControlHandle c);
void SetControl32BitValue(ControlHandle c, SInt32 value);
void SetControl32BitMaximum(ControlHandle c, SInt32 value);
void SetControl32BitMinimum(ControlHandle c, SInt32 value);
void SetControlViewSize(ControlHandle c, SInt32 size);
void SetControlTitle(ControlHandle c, ConstStr255Param title);
void GetControlTitle(ControlHandle c, Str255& title);
SInt32 GetControlReference(ControlHandle c);
void SetControlReference(ControlHandle c, SInt32 ref);
void SetControlAction(ControlHandle c, ControlActionProcPtr action);
Rect* GetControlBounds(ControlHandle c, Rect* bounds);
bool IsControlVisible(ControlHandle c);
bool IsControlActive(ControlHandle c);
void ActivateControl(ControlHandle c);
void DeactivateControl(ControlHandle c);
MenuHandle GetControlPopupMenuHandle(ControlHandle c);
// The control and part under a local point of the window.
ControlPartCode FindControl(Point local, WindowPtr w, ControlHandle* which);
// Tracks the mouse in the control until release; the action procedure (the
// control's own when action is (ControlActionProcPtr)-1) is called repeatedly
// while an arrow or page part is held. Answers the part released in, 0 if none.
ControlPartCode TrackControl(ControlHandle c, Point start, ControlActionProcPtr action);
ControlPartCode HandleControlClick(ControlHandle c, Point start, EventModifiers mods, ControlActionProcPtr action);

// ---------------------------------------------------------------- dialogs
// The item kinds ctrlItem, btnCtrl ... itemDisable come with the item list
// reader (platform/resources/templates.h).
enum : SInt16 {
  kButtonDialogItem = 4, kCheckBoxDialogItem = 5, kRadioButtonDialogItem = 6, kResourceControlDialogItem = 7,
  kStaticTextDialogItem = 8, kEditTextDialogItem = 16, kIconDialogItem = 32, kPictureDialogItem = 64,
  kUserDialogItem = 0, kItemDisableBit = 128
};

using UserItemProcPtr = void (*)(struct DialogRecord* dialog, SInt16 item);

struct DialogItem {
  SInt16 type = 0;       // one of the kinds above, with itemDisable
  Rect box;              // local to the dialog
  Str255 text;           // button titles, static and edit text
  SInt16 resID = 0;      // icons, pictures, resource controls
  ControlHandle control = nullptr;  // buttons, check boxes, radio buttons, pop-ups, resource controls
  UserItemProcPtr userProc = nullptr;
  Handle handle = nullptr;  // what GetDialogItem hands out as the item's handle
  bool hidden = false;
  TEHandle te = nullptr;    // edit items: the item's own TextEdit record
  Str255 helpText;          // shown as a help tag while the pointer rests on the item
};

struct DialogRecord : WindowRecord {
  DialogRecord() = default;
  ~DialogRecord() override;  // frees the items' controls and TextEdit records
  std::vector<DialogItem> items;  // item 1 is items[0]
  void* textH = nullptr;          // the TextEdit record of the current edit item
  SInt16 editField = -1;          // the current edit item minus one, -1 for none
  SInt16 aDefItem = 1;
  SInt16 cancelItem = 0;
  bool modeless = false;
  bool isAlert = false;
  SInt16 alertIcon = -1;      // alerts: 0 stop, 1 note, 2 caution, -1 none
  bool tracksCursor = false;  // an I-beam over edit items while ModalDialog runs
};
using DialogPtr = DialogRecord*;
using DialogRef = DialogPtr;
using ModalFilterProcPtr = bool (*)(DialogPtr dialog, EventRecord* event, SInt16* itemHit);

DialogPtr GetNewDialog(SInt16 dialogID, void* storage, WindowPtr behind);
DialogPtr NewDialog(void* storage, const Rect* bounds, ConstStr255Param title, bool visible, SInt16 procID,
                    WindowPtr behind, bool goAway, SInt32 refCon, Handle itemList);
DialogPtr NewColorDialog(void* storage, const Rect* bounds, ConstStr255Param title, bool visible, SInt16 procID,
                         WindowPtr behind, bool goAway, SInt32 refCon, Handle itemList);
void DisposeDialog(DialogPtr d);
void CloseDialog(DialogPtr d);
void DrawDialog(DialogPtr d);
void UpdateDialog(DialogPtr d, RgnHandle rgn);
// Takes the events of the front dialog until an enabled item is hit; itemHit
// gets the item (0 when there is no dialog in front).
// A null filter means the standard filter: Return and Enter press the default
// item, Escape and Command-period the cancel item.
void ModalDialog(ModalFilterProcPtr filter, SInt16* itemHit);
// Draws the program's other windows while a modal dialog is in front; without
// a hook their update events are only validated.
void SetModalUpdateHook(void (*hook)(WindowPtr window));
bool IsDialogEvent(const EventRecord* event);
bool DialogSelect(const EventRecord* event, DialogPtr* dialog, SInt16* itemHit);
bool StdFilterProc(DialogPtr d, EventRecord* event, SInt16* itemHit);
void GetDialogItem(DialogPtr d, SInt16 item, SInt16* type, Handle* h, Rect* box);
void SetDialogItem(DialogPtr d, SInt16 item, SInt16 type, Handle h, const Rect* box);
// Item text of static and edit items (h is the item's handle from GetDialogItem).
void GetDialogItemText(Handle h, Str255& text);
void SetDialogItemText(Handle h, ConstStr255Param text);
// Direct forms by dialog and item number.
void GetItemText(DialogPtr d, SInt16 item, Str255& text);
void SetItemText(DialogPtr d, SInt16 item, const Str255& text);
void SelectDialogItemText(DialogPtr d, SInt16 item, SInt16 start, SInt16 end);
void HideDialogItem(DialogPtr d, SInt16 item);
void ShowDialogItem(DialogPtr d, SInt16 item);
SInt16 FindDialogItem(DialogPtr d, Point local);  // 0-based, -1 for none
SInt16 CountDITL(DialogPtr d);
// method: overlayDITL, appendDITLRight, appendDITLBottom, or -n to place the
// new items relative to the top-left of item n. The item list is copied.
enum : SInt16 { overlayDITL = 0, appendDITLRight = 1, appendDITLBottom = 2 };
void AppendDITL(DialogPtr d, Handle itemList, SInt16 method);
// The text of a static item as drawn (^0 to ^3 replaced); other items: their text.
void GetDrawnItemText(DialogPtr d, SInt16 item, Str255& text);
OSErr SetDialogDefaultItem(DialogPtr d, SInt16 item);
OSErr SetDialogCancelItem(DialogPtr d, SInt16 item);
OSErr SetDialogTracksCursor(DialogPtr d, bool tracks);
OSErr GetDialogItemAsControl(DialogPtr d, SInt16 item, ControlHandle* control);
void SetUserItemProc(DialogPtr d, SInt16 item, UserItemProcPtr proc);
WindowPtr GetDialogWindow(DialogPtr d);
GrafPtr GetDialogPort(DialogPtr d);
DialogPtr GetDialogFromWindow(WindowPtr w);
SInt16 GetDialogKeyboardFocusItem(DialogPtr d);
void DialogCut(DialogPtr d);
void DialogCopy(DialogPtr d);
void DialogPaste(DialogPtr d);
void DialogDelete(DialogPtr d);

// ---------------------------------------------------------------- alerts
// ^0 to ^3 in static texts of dialogs and alerts are replaced by these.
void ParamText(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3);
// The text ^0 to ^3 stands for now (empty for another index).
Str255 GetParamText(SInt16 index);
// Runs an alert from its resource to the end; answers the item hit.
// For programs that run a reader over many inputs (the fuzz targets): every
// alert gives its default item at once, sounded but not drawn. Off unless set.
void SetAlertsAnsweredAtOnce(bool atOnce);
SInt16 Alert(SInt16 alertID, ModalFilterProcPtr filter);
SInt16 StopAlert(SInt16 alertID, ModalFilterProcPtr filter);
SInt16 NoteAlert(SInt16 alertID, ModalFilterProcPtr filter);
SInt16 CautionAlert(SInt16 alertID, ModalFilterProcPtr filter);

// ---------------------------------------------------------------- cursors
void InitCursor();
void SetCursor(const Cursor* c);
void HideCursor();
void ShowCursor();
void ObscureCursor();
enum : UInt32 { kThemeArrowCursor = 0, kThemeWatchCursor = 7, kThemeIBeamCursor = 4, kThemeCrossCursor = 5, kThemePlusCursor = 6, kThemeClosedHandCursor = 11, kThemeOpenHandCursor = 10, kThemePointingHandCursor = 12 };
OSStatus SetThemeCursor(UInt32 cursor);
// What the front end shows: the current cursor and whether it is visible
// (not hidden, and not obscured since the mouse last moved).
const Cursor& CurrentCursor();
UInt32 CurrentThemeCursor();  // the last SetThemeCursor, kThemeArrowCursor after SetCursor
bool IsCursorVisible();

// ---------------------------------------------------------------- help tags
OSStatus HMSetHelpTagsDisplayed(bool displayed);
bool HMAreHelpTagsDisplayed();
// How long the pointer rests on an item before its tag shows, in milliseconds.
OSStatus HMSetTagDelay(SInt32 milliseconds);
SInt32 HMGetTagDelay();

// A tag's contents: a short (minimum) form and a longer (maximum) form.
constexpr UInt32 kHMNoContent = FOUR_CHAR("none"), kHMPascalStrContent = FOUR_CHAR("pstr");
enum : SInt16 { kHMMinimumContentIndex = 0, kHMMaximumContentIndex = 1 };
enum : UInt16 { kHMDefaultSide = 0, kHMOutsideRightBottomAligned = 12 };
constexpr SInt32 kMacHelpVersion = 3;
constexpr OSStatus errInvalidMenuRef = -5623;
struct HMHelpContent {
  UInt32 contentType = kHMNoContent;
  Str255 tagString;
};
struct HMHelpContentRec {
  SInt32 version = kMacHelpVersion;
  Rect absHotRect;
  UInt16 tagSide = kHMDefaultSide;
  HMHelpContent content[2];
};
// The menu keeps its own copy. A nil menu gives errInvalidMenuRef, an item
// the menu does not have paramErr.
OSStatus HMSetMenuItemHelpContent(MenuHandle menu, UInt16 item, const HMHelpContentRec* content);
// What the item's tag shows: its two texts (the longer one the short one
// again where none was given); false when the item has no tag.
bool HMGetMenuItemHelpContent(MenuHandle menu, SInt16 item, Str255& minimum, Str255& maximum);
// The tag of the dialog item that the control draws; paramErr for a control
// of no live dialog.
OSStatus HMSetControlHelpContent(ControlHandle control, const HMHelpContentRec* content);
// Attaches a help text to a dialog item or menu item; shown as a tool tip
// after the pointer rests over it.
OSStatus HMSetDialogItemHelpText(DialogPtr d, SInt16 item, ConstStr255Param text);
OSStatus HMSetMenuItemHelpText(MenuHandle menu, SInt16 item, ConstStr255Param text);
// Shows a tag with the text beside a global point, keeping the screen under
// it; HMHideTag puts the screen back. A second text, when given and not the
// same, follows the first after a blank line. A carriage return breaks a line.
void HMShowTagAt(const Str255& text, Point at);
void HMShowTagAt(const Str255& text, const Str255& second, Point at);
void HMHideTag();
// For the menu manager: the help text of a menu item; false when it has none.
bool HMGetMenuItemHelpText(MenuHandle menu, SInt16 item, Str255& text);

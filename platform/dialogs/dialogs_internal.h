// Shared plumbing of the dialog manager's files.
#pragma once
#include "platform/dialogs/dialogs.h"

namespace dlg {

// Saves the port with its pen, colours and text settings, makes port current
// and sets the dialog look (system font, black on white, normal pen); the
// destructor puts everything back.
class DrawScope {
 public:
  explicit DrawScope(GrafPtr port);
  ~DrawScope();
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

 private:
  GrafPtr saved_ = nullptr;
  GrafPtr port_ = nullptr;
  PenState pen_{};
  RGBColor fg_, bk_;
  SInt16 font_ = 0, size_ = 0, mode_ = 0;
  Style face_ = 0;
};

// The colours of the grey look.
constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kFace{0xDDDD, 0xDDDD, 0xDDDD};
constexpr RGBColor kTrack{0xBBBB, 0xBBBB, 0xBBBB};
constexpr RGBColor kShadow{0x8888, 0x8888, 0x8888};
constexpr RGBColor kPressed{0x6666, 0x6666, 0x6666};
constexpr RGBColor kDisabled{0x9999, 0x9999, 0x9999};

// Controls.
bool IsLiveControl(ControlHandle c);
// Takes a window's controls off without drawing (the window is going away).
void FreeControls(WindowPtr w);
// Draws a push button's default ring around its rectangle.
void DrawDefaultRing(ControlHandle c);
// The control's part under a local point, also for inactive controls.
ControlPartCode PartAt(ControlHandle c, Point local);

// Dialogs.
bool IsLiveDialog(DialogPtr d);
// The frontmost visible dialog, or null.
DialogPtr FrontDialog();
// The dialog or alert ModalDialog is waiting on (the innermost), or null:
// while it waits, the menu bar is out of reach.
DialogPtr ModalDialogWaiting();
// The item's box centre in global coordinates.
Point ItemCentreGlobal(DialogPtr d, SInt16 item);
// Makes sure the "dialog" and "alert" script verbs are registered.
bool EnsureScriptVerbs();
// ^0..^3 replaced by the ParamText strings.
Str255 Substitute(const Str255& text);

// Alerts: the icon drawn at the top left (0 stop, 1 note, 2 caution).
void DrawAlertIcon(SInt16 kind, const Rect& box);

// Help tags, driven by ModalDialog's loop.
void HelpTagIdle(DialogPtr d);
void HelpTagHide();
// Drops the texts of a dialog that goes away.
void HelpTagForget(DialogPtr d);

}  // namespace dlg

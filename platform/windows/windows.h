// The window manager: the window list front to back (a floating layer above
// the document windows), window frames drawn into the screen, update and
// activate events, hit testing and the drag, grow and box-tracking loops.
// Content, structure and update regions are global; visRgn, port rectangles
// and the rectangles of InvalWindowRect and friends are the window's local
// coordinates.
#pragma once
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

enum : SInt16 { dialogKind = 2, userKind = 8 };

// Window definitions (procID).
enum : SInt16 {
  documentProc = 0, dBoxProc = 1, plainDBox = 2, altDBoxProc = 3, noGrowDocProc = 4,
  movableDBoxProc = 5, zoomDocProc = 8, zoomNoGrow = 12,
  floatProc = 1985, floatGrowProc = 1987, floatZoomProc = 1989, floatZoomGrowProc = 1991,
  // Appearance-era palettes: floating, and the same frame in the document layer.
  kWindowDocumentProc = 1024, kWindowFloatProc = 1057, kWindowUtilityProc = 1058
};

// Part codes of FindWindow.
enum : SInt16 {
  inDesk = 0, inMenuBar = 1, inSysWindow = 2, inContent = 3, inDrag = 4,
  inGrow = 5, inGoAway = 6, inZoomIn = 7, inZoomOut = 8, inCollapseBox = 11, inProxyIcon = 12
};

// Regions of GetWindowBounds.
using WindowRegionCode = UInt16;
enum : WindowRegionCode { kWindowStructureRgn = 32, kWindowContentRgn = 33 };
constexpr OSStatus errInvalidWindowRef = -5600;

struct WindowRecord : GrafPort {
  WindowRecord() = default;
  ~WindowRecord() override;

  SInt16 windowKind = userKind;
  bool visible = false;
  bool hilited = false;
  bool goAwayFlag = false;
  bool hasZoom = false;
  bool hasGrow = false;
  bool floating = false;
  SInt16 procID = documentProc;
  RgnHandle strucRgn = nullptr;
  RgnHandle contRgn = nullptr;
  RgnHandle updateRgn = nullptr;
  Str255 title;
  // The reference constant is the port's refCon (GrafPort::refCon).
  WindowRecord* nextWindow = nullptr;
  void* controlList = nullptr;
  Rect userState;
  Rect stdState;
  // The proxy: the file the window stands for (a small document icon in the
  // title bar), or only its kind before it has a file; and whether it has
  // unsaved changes (a dot in the close box).
  bool hasProxy = false;
  bool proxyHasFile = false;
  FSSpec proxyFile;
  OSType proxyCreator = 0, proxyType = 0;
  bool modified = false;

  // Bookkeeping of the window manager.
  UInt32 wmID = 0;                 // the window's number in event messages
  RgnHandle shownRgn = nullptr;    // the part of the screen whose pixels are this window's, correct
  RgnHandle updatingRgn = nullptr; // between BeginUpdate and EndUpdate: the region being drawn (global)
  bool frameDirty = false;
  bool updateDelivered = false;    // the update event for the current update region was taken
  bool ownsStorage = false;
};
using WindowPtr = WindowRecord*;
using WindowRef = WindowRecord*;

// ---------------------------------------------------------------- proxies
constexpr OSStatus errWindowDoesNotHaveProxy = -5602;
constexpr OSStatus errWindowPropertyNotFound = -5604;
// errWindowDoesNotHaveProxy while the window stands for no file.
OSStatus GetWindowProxyFSSpec(WindowPtr w, FSSpec* spec);
OSStatus SetWindowProxyFSSpec(WindowPtr w, const FSSpec* spec);
// The proxy of a window that has no file yet: a kind of document.
OSStatus SetWindowProxyCreatorAndType(WindowPtr w, OSType creator, OSType type, SInt16 vRefNum);
// errWindowPropertyNotFound while the window has no proxy at all.
OSStatus GetWindowProxyIcon(WindowPtr w, OSType* type);
OSStatus SetWindowModified(WindowPtr w, bool modified);
bool IsWindowModified(WindowPtr w);

// ---------------------------------------------------------------- set-up
// Paints the desktop and registers the update and activate events; every
// other call does this on first use too.
void InitWindows();
SInt16 GetMBarHeight();
void SetMBarHeight(SInt16 height);
// Paints the desktop and every visible frame again; with invalidate, also
// erases every content and adds it to the update regions (a fresh screen).
void RedrawAllWindows(bool invalidateContents = false);

// ---------------------------------------------------------------- records
CGrafPtr GetWindowPort(WindowPtr w);
WindowPtr GetWindowFromPort(CGrafPtr port);
SInt16 GetWindowKind(WindowPtr w);
void SetWindowKind(WindowPtr w, SInt16 kind);
SInt32 GetWRefCon(WindowPtr w);
void SetWRefCon(WindowPtr w, SInt32 refCon);
void GetWTitle(WindowPtr w, Str255& title);
void SetWTitle(WindowPtr w, const Str255& title);
void SetWTitle(WindowPtr w, ConstStr255Param title);
Rect* GetWindowPortBounds(WindowPtr w, Rect* bounds);
OSStatus GetWindowBounds(WindowPtr w, WindowRegionCode code, Rect* bounds);
bool IsWindowVisible(WindowPtr w);
bool IsWindowHilited(WindowPtr w);
// Event messages are 32 bits: update and activate events carry the window's
// number, which these convert (null for a window that no longer exists).
UInt32 WindowToMessage(WindowPtr w);
WindowPtr WindowFromMessage(UInt32 message);

// ---------------------------------------------------------------- making and closing
// bounds: the content, global. behind: null puts the window at the back of
// its layer, (WindowPtr)-1 in front. storage, when given, is raw memory of at
// least sizeof(WindowRecord) that the caller keeps.
WindowPtr NewCWindow(void* storage, const Rect* bounds, ConstStr255Param title, bool visible, SInt16 procID,
                     WindowPtr behind, bool goAwayFlag, SInt32 refCon);
WindowPtr NewWindow(void* storage, const Rect* bounds, ConstStr255Param title, bool visible, SInt16 procID,
                    WindowPtr behind, bool goAwayFlag, SInt32 refCon);
template <int N>
inline WindowPtr NewCWindow(void* storage, const Rect* bounds, const PStr<N>& title, bool visible, SInt16 procID,
                            WindowPtr behind, bool goAwayFlag, SInt32 refCon) {
  return NewCWindow(storage, bounds, title.pascal(), visible, procID, behind, goAwayFlag, refCon);
}
template <int N>
inline WindowPtr NewWindow(void* storage, const Rect* bounds, const PStr<N>& title, bool visible, SInt16 procID,
                           WindowPtr behind, bool goAwayFlag, SInt32 refCon) {
  return NewCWindow(storage, bounds, title.pascal(), visible, procID, behind, goAwayFlag, refCon);
}
// Both take the window off the screen and the list; DisposeWindow also frees
// storage the window manager allocated.
void CloseWindow(WindowPtr w);
void DisposeWindow(WindowPtr w);

// ---------------------------------------------------------------- order and visibility
void SelectWindow(WindowPtr w);
void BringToFront(WindowPtr w);
// behind null: to the back of the window's layer.
void SendBehind(WindowPtr w, WindowPtr behind);
void ShowWindow(WindowPtr w);
void HideWindow(WindowPtr w);
void ShowHide(WindowPtr w, bool show);
void HiliteWindow(WindowPtr w, bool hilite);
// h, v: the new global top-left of the content.
void MoveWindow(WindowPtr w, SInt16 h, SInt16 v, bool front);
void SizeWindow(WindowPtr w, SInt16 width, SInt16 height, bool update);
WindowPtr FrontWindow();
WindowPtr FrontNonFloatingWindow();
WindowPtr ActiveNonFloatingWindow();
WindowPtr GetNextWindow(WindowPtr w);
WindowPtr GetWindowList();

// ---------------------------------------------------------------- drawing
void DrawGrowIcon(WindowPtr w);

// ---------------------------------------------------------------- updates
void InvalWindowRect(WindowPtr w, const Rect* r);
void InvalWindowRgn(WindowPtr w, RgnHandle rgn);
void ValidWindowRect(WindowPtr w, const Rect* r);
void ValidWindowRgn(WindowPtr w, RgnHandle rgn);
void InvalRect(const Rect* r);
void InvalRgn(RgnHandle rgn);
void ValidRect(const Rect* r);
void ValidRgn(RgnHandle rgn);
void BeginUpdate(WindowPtr w);
void EndUpdate(WindowPtr w);

// ---------------------------------------------------------------- the mouse
SInt16 FindWindow(Point where, WindowPtr* w);
void DragWindow(WindowPtr w, Point start, const Rect* bounds);
// Answers (height << 16) | width, or 0 when the size did not change.
SInt32 GrowWindow(WindowPtr w, Point start, const Rect* sizeRect);
bool TrackGoAway(WindowPtr w, Point where);
bool TrackBox(WindowPtr w, Point where, SInt16 part);
void ZoomWindow(WindowPtr w, SInt16 part, bool front);
Rect* GetWindowStandardState(WindowPtr w, Rect* r);
void SetWindowStandardState(WindowPtr w, const Rect* r);
Rect* GetWindowUserState(WindowPtr w, Rect* r);
void SetWindowUserState(WindowPtr w, const Rect* r);

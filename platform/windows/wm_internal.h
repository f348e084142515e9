// Shared plumbing of the window manager's files.
#pragma once
#include "platform/quickdraw/qd_internal.h"
#include "platform/windows/windows.h"

namespace wm {

// Dark enough that the XOR outlines of dragging and sizing, which invert what
// they cross, stand out from it: an inverted mid grey is the same grey.
constexpr RGBColor kDeskColour{0x5555, 0x5555, 0x5555};

// What a window definition draws and answers.
struct Geometry {
  enum Style { Titled, Double, Plain, Shadowed };
  Style style = Titled;
  bool titled = false;
  bool floating = false;
  bool closeBox = true;
  bool grow = false;
  bool zoom = false;
  SInt32 titleH = 20;   // title bar height, its top frame line and the line under it included
  SInt32 box = 11;      // close and zoom box size
  SInt32 boxInset = 8;  // their distance from the content's sides
};

// One change to the list for Refresh: a moved window keeps its visible bits
// (shifted by dh, dv); noInval's exposed content is erased but not invalidated.
struct Change {
  WindowRecord* moved = nullptr;
  SInt32 dh = 0, dv = 0;
  WindowRecord* noInval = nullptr;
};

void EnsureInit();
void Refresh(const Change& change);
void RedrawAll(bool invalidate);
void RedrawFrameOnly(WindowRecord* w);
// Whether the bookkeeping belongs to the screen buffer now shown.
bool ScreenKnown();
Rect DeskRect();
GrafPort* FramePort();
bool IsListed(WindowRecord* w);
WindowRecord* ListHead();
Geometry GeometryOf(const WindowRecord* w);
Rect ContentRect(const WindowRecord* w);
void StructureOf(const WindowRecord* w, const Rect& content, Region& out);
Rect TitleBarRect(const WindowRecord* w);
bool HasCloseBox(const WindowRecord* w);
bool HasZoomBox(const WindowRecord* w);
Rect CloseBoxRect(const WindowRecord* w);
Rect ZoomBoxRect(const WindowRecord* w);
Rect GrowBoxRect(const WindowRecord* w);
Rect DefaultStdState(const WindowRecord* w);
void SetContent(WindowRecord* w, const Rect& content);
void Relink(WindowRecord* w, WindowRecord* behind);
WindowRecord* Create(void* storage, const Rect& bounds, ConstStr255Param title, bool visible, SInt16 procID,
                     WindowRecord* behind, bool goAway, SInt32 refCon);
void Destroy(WindowRecord* w);
SInt16 MBarHeight();
void SetMBarHeightValue(SInt16 h);
UInt32 IDOf(WindowRecord* w);
WindowRecord* FromID(UInt32 id);

// Draws w's frame on the screen inside area (global).
void DrawFrame(WindowRecord* w, const Region& area);

}  // namespace wm

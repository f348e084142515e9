// Hit testing and the mouse loops: drag, grow, the close and zoom boxes; zooming.
#include <algorithm>

#include "platform/windows/wm_internal.h"

using namespace qdi;
using namespace wm;

namespace {

// The match is exact: a window moved by one pixel from stdState no longer counts as zoomed, so its
// zoom box reports inZoomOut again.
bool zoomed(WindowPtr w) {
  Rect c = ContentRect(w);
  return c == w->stdState;
}

// Expects p to lie in w's strucRgn, as FindWindow has checked; whatever no earlier test claims
// therefore falls through to inDrag.
SInt16 hitPart(WindowPtr w, Point p) {
  if (PtInRgn(p, w->contRgn)) {
    // An inactive window's size box is drawn empty: a click there is a content click.
    if (w->hasGrow && (w->hilited || w->floating)) {
      Rect g = GrowBoxRect(w);
      if (PtInRect(p, &g)) return inGrow;
    }
    return inContent;
  }
  Geometry g = GeometryOf(w);
  if (!g.titled) return inContent;
  Rect bar = TitleBarRect(w);
  // The boxes answer only in a hilited window; elsewhere a click on them counts as a drag.
  if (PtInRect(p, &bar) && w->hilited) {
    Rect box = CloseBoxRect(w);
    if (HasCloseBox(w) && PtInRect(p, &box)) return inGoAway;
    box = ZoomBoxRect(w);
    if (HasZoomBox(w) && PtInRect(p, &box)) return zoomed(w) ? inZoomIn : inZoomOut;
  }
  // The title bar, and the frame around the content.
  return inDrag;
}

// The mouse loops poll in global coordinates through the screen-wide port
// and XOR their outlines there, outside the menu bar.
class ScreenLoop {
 public:
  ScreenLoop() : save_(CurrentPort()) {
    EnsureInit();
    port_ = FramePort();
    SetPort(port_);
    PenNormal();
    Rect d = DeskRect();
    ClipRect(&d);
  }
  // Runs on early returns too, so the caller's port is current again before DragWindow goes on to
  // move the window.
  ~ScreenLoop() { SetPort(save_); }
  void clipTo(RgnHandle rgn) { SetClip(rgn); }
  void xorPen() {
    PenNormal();
    PenMode(patXor);
    PenPat(&qd.gray);
    RGBColor black{0, 0, 0};
    RGBForeColor(&black);
  }

 private:
  GrafPtr save_;
  GrafPort* port_;
};

// The region is shifted back after drawing, so offsets are measured from its starting place and a
// second call with the same offset erases the outline.
void xorRegion(RgnHandle outline, SInt32 dh, SInt32 dv) {
  OffsetRgn(outline, SInt16(dh), SInt16(dv));
  FrameRgn(outline);
  OffsetRgn(outline, SInt16(-dh), SInt16(-dv));
}

}  // namespace

SInt16 FindWindow(Point where, WindowPtr* w) {
  if (w) *w = nullptr;
  Rect s = (**QDScreenPixMap()).bounds;
  if (where.v >= s.top && where.v < s.top + GetMBarHeight() && where.h >= s.left && where.h < s.right) return inMenuBar;
  // The list runs front to back, so the first visible structure under the point wins.
  for (WindowPtr p = ListHead(); p; p = p->nextWindow) {
    if (!p->visible || !PtInRgn(where, p->strucRgn)) continue;
    if (w) *w = p;
    return hitPart(p, where);
  }
  return inDesk;
}

void DragWindow(WindowPtr w, Point start, const Rect* bounds) {
  if (!IsListed(w)) return;
  // Read once before the loop: what counts is the key at the start of the drag, which then leaves
  // the window's order alone.
  bool command = (GetCurrentKeyModifiers() & cmdKey) != 0;
  Rect limit = bounds ? *bounds : (**QDScreenPixMap()).bounds;
  Point end = start;
  bool inside = PtInRect(start, &limit);
  {
    ScreenLoop loop;
    loop.xorPen();
    RgnHandle outline = NewRgn();
    if (!outline) return;
    CopyRgn(w->strucRgn, outline);
    bool drawn = false;
    Point at = start;  // where the drawn outline stands
    auto show = [&](Point p) {
      if (drawn) xorRegion(outline, at.h - start.h, at.v - start.v);
      drawn = PtInRect(p, &limit);
      at = p;
      if (drawn) xorRegion(outline, at.h - start.h, at.v - start.v);
    };
    show(start);
    while (StillDown()) {
      Point p;
      GetMouse(&p);
      if (p != at || !drawn) show(p);
    }
    // The release happens where the loop last saw the mouse.
    end = at;
    // The outline must be gone before MoveWindow, because Refresh copies the window's screen
    // pixels to the new place and would carry the remains along.
    if (drawn) xorRegion(outline, at.h - start.h, at.v - start.v);
    DisposeRgn(outline);
    inside = PtInRect(end, &limit);
  }
  SInt32 dh = end.h - start.h, dv = end.v - start.v;
  // A release outside the limit cancels the move, yet the window is still selected below.
  if (inside && (dh || dv)) {
    Rect c = ContentRect(w);
    MoveWindow(w, SInt16(c.left + dh), SInt16(c.top + dv), false);
  }
  if (!command) SelectWindow(w);
}

SInt32 GrowWindow(WindowPtr w, Point start, const Rect* sizeRect) {
  if (!IsListed(w)) return 0;
  // sizeRect holds sizes, not a place: top and left are the least height and width, bottom and
  // right the greatest.
  Rect lim = sizeRect ? *sizeRect : MakeRect(1, 1, 32767, 32767);
  SInt32 minH = std::max<SInt32>(0, lim.top), minW = std::max<SInt32>(0, lim.left);
  // Each maximum is raised to its minimum because std::clamp needs ordered bounds.
  SInt32 maxH = std::max<SInt32>(minH, lim.bottom), maxW = std::max<SInt32>(minW, lim.right);
  Rect c = ContentRect(w);
  SInt32 w0 = c.right - c.left, h0 = c.bottom - c.top;
  auto sizeAt = [&](Point p, SInt32& W, SInt32& H) {
    W = std::clamp<SInt32>(w0 + p.h - start.h, minW, maxW);
    H = std::clamp<SInt32>(h0 + p.v - start.v, minH, maxH);
  };
  Geometry g = GeometryOf(w);
  SInt32 top = g.titled ? c.top - g.titleH : c.top - 1;
  // The outline: the frame, the line under the title, the scroll-bar lines.
  auto outline = [&](SInt32 W, SInt32 H) {
    SInt32 l = c.left, t = c.top, r = l + W, b = t + H;
    Rect o = MakeRect(top, l - 1, b + 1, r + 1);
    FrameRect(&o);
    if (g.titled && W > 0) {
      MoveTo(SInt16(l), SInt16(t - 1));
      LineTo(SInt16(r - 1), SInt16(t - 1));
    }
    // The horizontal line stops at r - 17, beside the vertical one at r - 16; a shared pixel would
    // be XORed twice and vanish.
    if (w->hasGrow && W > 17 && H > 17) {
      MoveTo(SInt16(r - 16), SInt16(t));
      LineTo(SInt16(r - 16), SInt16(b - 1));
      MoveTo(SInt16(l), SInt16(b - 16));
      LineTo(SInt16(r - 17), SInt16(b - 16));
    }
  };
  SInt32 W = w0, H = h0;
  {
    ScreenLoop loop;
    loop.xorPen();
    // The starting size is clamped too, so a window 300 wide with a minimum of 400 reports 400
    // even if the mouse never moves.
    sizeAt(start, W, H);
    outline(W, H);
    while (StillDown()) {
      Point p;
      GetMouse(&p);
      SInt32 nw, nh;
      sizeAt(p, nw, nh);
      if (nw == W && nh == H) continue;
      outline(W, H);
      W = nw;
      H = nh;
      outline(W, H);
    }
    outline(W, H);
  }
  if (W == w0 && H == h0) return 0;
  // Height goes in the high word and width in the low: 200 high by 300 wide gives 200 * 65536 +
  // 300 = 13107500. The caller does the resizing.
  return SInt32((UInt32(H & 0xFFFF) << 16) | UInt32(W & 0xFFFF));
}

namespace {

bool trackBox(WindowPtr w, Point where, const Rect& box) {
  ScreenLoop loop;
  RgnHandle clip = NewRgn();
  if (!clip) return false;
  // Clipping to the shown part keeps the inversion off windows in front.
  CopyRgn(w->shownRgn, clip);
  loop.clipTo(clip);
  Rect inner = box;
  InsetRect(&inner, 1, 1);
  bool lit = false;
  auto set = [&](bool on) {
    // Inverting twice restores the pixels, so it may happen only when the state changes.
    if (on != lit) InvertRect(&inner);
    lit = on;
  };
  set(PtInRect(where, &box));
  while (StillDown()) {
    Point p;
    GetMouse(&p);
    set(PtInRect(p, &box));
  }
  // Taken before the box is unlit, since set(false) clears lit.
  bool inside = lit;
  set(false);
  DisposeRgn(clip);
  return inside;
}

}  // namespace

bool TrackGoAway(WindowPtr w, Point where) {
  if (!IsListed(w) || !HasCloseBox(w)) return false;
  return trackBox(w, where, CloseBoxRect(w));
}

bool TrackBox(WindowPtr w, Point where, SInt16 part) {
  if (!IsListed(w) || !HasZoomBox(w) || (part != inZoomIn && part != inZoomOut)) return false;
  return trackBox(w, where, ZoomBoxRect(w));
}

void ZoomWindow(WindowPtr w, SInt16 part, bool front) {
  if (!IsListed(w) || (part != inZoomIn && part != inZoomOut)) return;
  Rect c = ContentRect(w);
  Rect target;
  if (part == inZoomOut) {
    // Zooming out a window already at stdState must not overwrite the rectangle that zooming in
    // returns to.
    if (c != w->stdState) w->userState = c;
    target = w->stdState;
  } else {
    target = w->userState;
  }
  if (front) Relink(w, reinterpret_cast<WindowPtr>(-1));
  // The content changes as a whole: all of it is redrawn.
  SetEmptyRgn(w->shownRgn);
  SetContent(w, target);
  w->frameDirty = true;
  Refresh(Change{});
}

Rect* GetWindowStandardState(WindowPtr w, Rect* r) {
  if (r) *r = w ? w->stdState : Rect{};
  return r;
}
void SetWindowStandardState(WindowPtr w, const Rect* r) {
  // Inverted rectangles are ignored and empty ones accepted; the window itself stays put until
  // ZoomWindow uses the value.
  if (w && r && r->right >= r->left && r->bottom >= r->top) w->stdState = *r;
}
Rect* GetWindowUserState(WindowPtr w, Rect* r) {
  if (r) *r = w ? w->userState : Rect{};
  return r;
}
void SetWindowUserState(WindowPtr w, const Rect* r) {
  if (w && r && r->right >= r->left && r->bottom >= r->top) w->userState = *r;
}

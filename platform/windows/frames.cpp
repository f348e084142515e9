// Window frames and the grow icon, drawn by the graphics core into the screen.
#include <algorithm>

#include "platform/quickdraw/pixel32.h"
#include "platform/windows/wm_internal.h"

using namespace qdi;

namespace wm {
namespace {

SInt16 c16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32768, 32767)); }
Rect rect(SInt32 t, SInt32 l, SInt32 b, SInt32 r) { return Rect{c16(t), c16(l), c16(b), c16(r)}; }

void fore(UInt16 grey) {
  RGBColor c{grey, grey, grey};
  RGBForeColor(&c);
}

// When set, the rectangle (global, on a 32-bit screen) that fills and frames
// are written into directly, as PaintRect and FrameRect clipped to it write
// them: a whole frame's rules and bar need no region walk each.
const Rect* gDirect = nullptr;

void directFill(const Rect& r, UInt16 grey) {
  PixMap& pm = **QDScreenPixMap();
  const SInt32 top = std::max<SInt32>(r.top, gDirect->top), bottom = std::min<SInt32>(r.bottom, gDirect->bottom);
  const SInt32 left = std::max<SInt32>(r.left, gDirect->left), right = std::min<SInt32>(r.right, gDirect->right);
  if (top >= bottom || left >= right) return;
  UInt32 word;
  StorePixel32(&word, RGBToPixel32(RGBColor{grey, grey, grey}));
  for (SInt32 y = top; y < bottom; ++y) {
    UInt32* row = reinterpret_cast<UInt32*>(pm.baseAddr + size_t(y - pm.bounds.top) * pm.rowBytes);
    std::fill(row + (left - pm.bounds.left), row + (right - pm.bounds.left), word);
  }
}

void fill(const Rect& r, UInt16 grey) {
  fore(grey);
  if (gDirect) directFill(r, grey);
  else PaintRect(&r);
}

// FrameRect with the normal pen: the rectangle's outline one pixel wide.
void frame(const Rect& r, UInt16 grey) {
  fore(grey);
  if (!gDirect) {
    FrameRect(&r);
    return;
  }
  if (r.top >= r.bottom || r.left >= r.right) return;
  directFill(Rect{r.top, r.left, SInt16(r.top + 1), r.right}, grey);
  directFill(Rect{SInt16(r.bottom - 1), r.left, r.bottom, r.right}, grey);
  directFill(Rect{r.top, r.left, r.bottom, SInt16(r.left + 1)}, grey);
  directFill(Rect{r.top, SInt16(r.right - 1), r.bottom, r.right}, grey);
}

constexpr UInt16 kBlack = 0x0000, kWhite = 0xFFFF, kActiveBar = 0xDDDD, kInactiveBar = 0xEEEE, kStripe = 0x5555,
                 kInactiveText = 0x7777;

// ring, when given, is the clip for the title and its icon, which may reach
// past the bar; the caller has clipped the rest to a rectangle.
void drawTitled(WindowRecord* w, const Geometry& g, const Rect& c, const Region* ring) {
  SInt32 t = c.top, l = c.left, b = c.bottom, r = c.right, T = t - g.titleH;
  bool active = w->hilited;
  Rect outer = rect(T, l - 1, b + 1, r + 1);
  frame(outer, kBlack);
  fill(rect(t - 1, l - 1, t, r + 1), kBlack);
  fill(rect(T + 1, r + 1, b + 2, r + 2), kBlack);
  fill(rect(b + 1, l, b + 2, r + 2), kBlack);

  Rect bar = rect(T + 1, l, t - 1, r);
  UInt16 bg = active ? kActiveBar : kInactiveBar;
  fill(bar, bg);
  if (active) {
    for (SInt32 y = bar.top + 2; y <= bar.bottom - 3; y += 2) fill(rect(y, l + 2, y + 1, r - 2), kStripe);
    auto box = [&](const Rect& bx, bool zoom) {
      fill(rect(bx.top - 1, bx.left - 2, bx.bottom + 1, bx.right + 2), bg);
      fill(bx, kWhite);
      frame(bx, kBlack);
      if (zoom) frame(rect(bx.top, bx.left, bx.top + g.box / 2 + 1, bx.left + g.box / 2 + 1), kBlack);
    };
    if (HasCloseBox(w)) {
      const Rect cb = CloseBoxRect(w);
      box(cb, false);
      if (w->modified) {
        // Unsaved changes: a dot in the close box.
        const SInt32 mh = (cb.left + cb.right) / 2, mv = (cb.top + cb.bottom) / 2;
        fill(rect(mv - 1, mh - 1, mv + 2, mh + 2), kBlack);
      }
    }
    if (HasZoomBox(w)) box(ZoomBoxRect(w), true);
  }

  gDirect = nullptr;
  if (w->title.empty()) return;
  if (ring) {
    RgnHandle clip = NewRgn();
    if (!clip) return;
    **clip = *ring;
    SetClip(clip);
    DisposeRgn(clip);
  }
  TextFont(systemFont);
  TextFace(normal);
  TextMode(srcOr);
  TextSize(g.floating ? 9 : 12);
  SInt32 leftLimit = l + g.boxInset + g.box + 4, rightLimit = r - g.boxInset - g.box - 4;
  SInt32 avail = rightLimit - leftLimit;
  if (avail <= 0) return;
  Str255 shown = w->title;
  SInt32 width = StringWidth(shown);
  if (width > avail) {
    // Cut the title and end it with an ellipsis.
    while (shown.length() > 1 && width > avail) {
      shown.setLength(shown.length() - 1);
      Str255 probe = shown;
      probe += char(0xC9);
      width = StringWidth(probe);
    }
    shown += char(0xC9);
    width = StringWidth(shown);
  }
  // A proxy's small document icon stands before the title.
  const SInt32 icon = w->hasProxy ? 14 : 0;
  SInt32 tx = std::max<SInt32>(leftLimit + icon, (l + r) / 2 - (width - icon) / 2);
  if (active) fill(rect(bar.top, std::max<SInt32>(l + 1, tx - 6), bar.bottom, std::min<SInt32>(r - 1, tx + width + 6)), bg);
  FontInfo fi;
  GetFontInfo(&fi);
  SInt32 barH = bar.bottom - bar.top;
  SInt32 base = bar.top + std::max<SInt32>(0, (barH - (fi.ascent + fi.descent)) / 2) + fi.ascent;
  fore(active ? kBlack : kInactiveText);
  MoveTo(c16(tx), c16(base));
  DrawString(shown);
  if (icon) {
    const SInt32 it = bar.top + std::max<SInt32>(0, (barH - 12) / 2), il = tx - icon;
    if (active) fill(rect(it - 1, il - 2, it + 13, il + 12), bg);
    fill(rect(it, il, it + 12, il + 10), kWhite);
    fore(w->proxyHasFile ? kBlack : kInactiveText);
    Rect page = rect(it, il, it + 12, il + 10);
    FrameRect(&page);
    MoveTo(c16(il + 6), c16(it));
    LineTo(c16(il + 9), c16(it + 3));
  }
}

}  // namespace

void DrawFrame(WindowRecord* w, const Region& area) {
  if (area.bands.empty()) return;
  GrafPort* port = FramePort();
  GrafPtr save = CurrentPort();
  SetPort(port);
  RgnHandle clip = NewRgn();
  if (!clip) {
    SetPort(save);
    return;
  }
  Geometry g = GeometryOf(w);
  Rect c = ContentRect(w);
  // A whole titled frame on view (a window just made or brought forward) is
  // drawn clipped to its bounding box, not cut to the ring for every rule,
  // stripe and box: the rules are the ring's own, and the bar's rows of the
  // box are all frame, so boxes that pass a narrow window's sides are cut
  // there as before. The title and its icon, which may reach below the bar,
  // keep the ring.
  Region ring;
  bool whole = false;
  if (g.style == Geometry::Titled) {
    CombineRegions(**w->strucRgn, **w->contRgn, ring, RgnOp::Diff);
    whole = SameRegion(ring, area);
  }
  if (whole) {
    const Rect& box = (**w->strucRgn).rgnBBox;
    SetRegionRect(**clip, box.top, box.left, box.bottom, box.right);
  } else {
    **clip = area;
  }
  SetClip(clip);
  PenNormal();
  PixMap& screen = **QDScreenPixMap();
  Rect direct{};
  if (whole && screen.pixelSize == 32 && screen.baseAddr &&
      SectRect(&(**w->strucRgn).rgnBBox, &screen.bounds, &direct))
    gDirect = &direct;
  SInt32 t = c.top, l = c.left, b = c.bottom, r = c.right;
  switch (g.style) {
    case Geometry::Titled: drawTitled(w, g, c, whole ? &ring : nullptr); break;
    case Geometry::Plain: {
      fore(kBlack);
      Rect o = rect(t - 1, l - 1, b + 1, r + 1);
      FrameRect(&o);
      break;
    }
    case Geometry::Shadowed: {
      fore(kBlack);
      Rect o = rect(t - 1, l - 1, b + 1, r + 1);
      FrameRect(&o);
      fill(rect(t + 1, r + 1, b + 3, r + 3), kBlack);
      fill(rect(b + 1, l + 1, b + 3, r + 3), kBlack);
      break;
    }
    case Geometry::Double: {
      Rect o = rect(t - 8, l - 8, b + 8, r + 8);
      fill(o, kWhite);
      fore(kBlack);
      FrameRect(&o);
      Rect in = rect(t - 5, l - 5, b + 5, r + 5);
      PenSize(3, 3);
      FrameRect(&in);
      PenNormal();
      break;
    }
  }
  if (whole) NoteDrawnOn(&screen);
  gDirect = nullptr;
  DisposeRgn(clip);
  SetPort(save);
}

}  // namespace wm

void DrawGrowIcon(WindowPtr w) {
  if (!wm::IsListed(w) || !w->hasGrow) return;
  GrafPtr save = CurrentPort();
  SetPort(w);
  PenState pen;
  GetPenState(&pen);
  RGBColor fg, bk;
  GetForeColor(&fg);
  GetBackColor(&bk);
  RgnHandle clip = NewRgn();
  if (!clip) {
    SetPort(save);
    return;
  }
  GetClip(clip);
  ClipRect(&w->portRect);
  PenNormal();
  const Rect& p = w->portRect;
  wm::fore(wm::kBlack);
  MoveTo(SInt16(p.right - 16), p.top);
  LineTo(SInt16(p.right - 16), SInt16(p.bottom - 1));
  MoveTo(p.left, SInt16(p.bottom - 16));
  LineTo(SInt16(p.right - 17), SInt16(p.bottom - 16));
  SInt32 b = p.bottom, r = p.right;
  wm::fill(wm::rect(b - 15, r - 15, b, r), wm::kWhite);
  if (w->hilited) {
    wm::fore(wm::kBlack);
    Rect big = wm::rect(b - 10, r - 10, b - 2, r - 2);
    FrameRect(&big);
    Rect small = wm::rect(b - 13, r - 13, b - 6, r - 6);
    wm::fill(small, wm::kWhite);
    wm::fore(wm::kBlack);
    FrameRect(&small);
  }
  SetClip(clip);
  DisposeRgn(clip);
  SetPenState(&pen);
  RGBForeColor(&fg);
  RGBBackColor(&bk);
  SetPort(save);
}

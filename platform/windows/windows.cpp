// The window list, its regions, screen bookkeeping and events.
//
// Every change to the list (order, visibility, place, size, hilite) goes
// through refresh(): it works out which part of the screen each window now
// owns, redraws the frames where they are newly visible, erases newly
// visible content and adds it to the update region, and paints the uncovered
// desktop. Pixels that keep their owner are left alone, so outlines the
// program XORs into a window survive everything but a real exposure.
#include "platform/windows/windows.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "platform/frontend/frontend.h"
#include "platform/quickdraw/pixel32.h"
#include "platform/quickdraw/qd_internal.h"
#include "platform/windows/wm_internal.h"

using namespace qdi;

namespace wm {

namespace {

WindowRecord* gList = nullptr;
WindowRecord* gActive = nullptr;  // the hilited front document window
GrafPort* gFramePort = nullptr;
RgnHandle gDeskShown = nullptr;  // desktop pixels known to be painted
SInt16 gMBarHeight = 20;
UInt32 gNextID = 1;
Ptr gScreenBase = nullptr;  // the screen buffer the bookkeeping belongs to
bool gInited = false;

struct PendingActivate {
  UInt32 id;
  bool activate;
};
std::deque<PendingActivate> gActivations;

bool activateSource(EventRecord* e, bool remove);
bool updateSource(EventRecord* e, bool remove);

// A remade screen holds nothing of ours: everything is drawn again.
void screenResized(SInt16, SInt16) { RedrawAll(true); }

Rect screenBounds() { return (**QDScreenPixMap()).bounds; }

}  // namespace

Rect DeskRect() {
  Rect s = screenBounds();
  s.top = SInt16(std::max<int>(s.top, std::min<int>(s.bottom, s.top + gMBarHeight)));
  return s;
}

GrafPort* FramePort() {
  if (!gFramePort) {
    GrafPtr save = CurrentPort();
    gFramePort = CreateNewPort();
    SetPort(save);
  }
  gFramePort->portPixMap = QDScreenPixMap();
  gFramePort->portRect = screenBounds();
  RectRgn(gFramePort->visRgn, &gFramePort->portRect);
  return gFramePort;
}

bool IsListed(WindowRecord* w) {
  if (!w) return false;
  for (WindowRecord* p = gList; p; p = p->nextWindow)
    if (p == w) return true;
  return false;
}

WindowRecord* ListHead() { return gList; }

Geometry GeometryOf(const WindowRecord* w) {
  Geometry g;
  SInt16 id = w->procID;
  if (id >= 1984 && id <= 1999) {
    int v = id - 1984;
    g.titled = true;
    g.floating = true;
    g.titleH = 14;
    g.box = 9;
    g.boxInset = 4;
    g.grow = (v & 2) != 0;
    g.zoom = (v & 4) != 0;
    return g;
  }
  if (id == kWindowFloatProc || id == kWindowUtilityProc) {
    // The small-titled utility look; only the first floats above the documents.
    g.titled = true;
    g.floating = id == kWindowFloatProc;
    g.titleH = 14;
    g.box = 9;
    g.boxInset = 4;
    return g;
  }
  if (id >= 1024 && id <= 1031) {
    // The appearance-era document windows: 1 adds the size box, 2 and 4 the
    // zoom box (vertical, horizontal, both).
    const int v = id - 1024;
    g.titled = true;
    g.grow = (v & 1) != 0;
    g.zoom = (v & 6) != 0;
    return g;
  }
  int v = (id >= 0 && id < 16) ? int(id) : int(documentProc);
  switch (v) {
    case dBoxProc: g.style = Geometry::Double; return g;
    case plainDBox: g.style = Geometry::Plain; return g;
    case altDBoxProc: g.style = Geometry::Shadowed; return g;
    case movableDBoxProc:
      g.titled = true;
      g.closeBox = false;
      return g;
    default:
      g.titled = true;
      g.zoom = (v & 8) != 0;
      g.grow = (v & 4) == 0;
      return g;
  }
}

Rect ContentRect(const WindowRecord* w) { return w->contRgn ? (**w->contRgn).rgnBBox : Rect{}; }

// The structure of a window whose content is c, in 32-bit coordinates so
// that windows far off the screen don't wrap.
void StructureOf(const WindowRecord* w, const Rect& c, Region& out) {
  Geometry g = GeometryOf(w);
  SInt32 t = c.top, l = c.left, b = c.bottom, r = c.right;
  Region extra;
  if (g.titled) {
    SetRegionRect(out, t - g.titleH, l - 1, b + 1, r + 1);
    SetRegionRect(extra, t - g.titleH + 1, r + 1, b + 2, r + 2);
    CombineRegions(out, extra, out, RgnOp::Union);
    SetRegionRect(extra, b + 1, l, b + 2, r + 2);
    CombineRegions(out, extra, out, RgnOp::Union);
    return;
  }
  switch (g.style) {
    case Geometry::Double: SetRegionRect(out, t - 8, l - 8, b + 8, r + 8); return;
    case Geometry::Shadowed:
      SetRegionRect(out, t - 1, l - 1, b + 1, r + 1);
      SetRegionRect(extra, t + 1, r + 1, b + 3, r + 3);
      CombineRegions(out, extra, out, RgnOp::Union);
      SetRegionRect(extra, b + 1, l + 1, b + 3, r + 3);
      CombineRegions(out, extra, out, RgnOp::Union);
      return;
    default: SetRegionRect(out, t - 1, l - 1, b + 1, r + 1); return;
  }
}

static SInt16 clamp16(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32768, 32767)); }

Rect TitleBarRect(const WindowRecord* w) {
  Geometry g = GeometryOf(w);
  Rect c = ContentRect(w);
  if (!g.titled) return Rect{};
  return Rect{clamp16(c.top - g.titleH), clamp16(c.left - 1), c.top, clamp16(c.right + 1)};
}

static Rect titleBox(const WindowRecord* w, bool right) {
  Geometry g = GeometryOf(w);
  Rect c = ContentRect(w);
  SInt32 top = c.top - g.titleH + 1 + (g.titleH - 2 - g.box) / 2;
  SInt32 left = right ? c.right - g.boxInset - g.box : c.left + g.boxInset;
  return Rect{clamp16(top), clamp16(left), clamp16(top + g.box), clamp16(left + g.box)};
}

bool HasCloseBox(const WindowRecord* w) {
  Geometry g = GeometryOf(w);
  return g.titled && g.closeBox && w->goAwayFlag;
}
bool HasZoomBox(const WindowRecord* w) { return GeometryOf(w).titled && w->hasZoom; }
Rect CloseBoxRect(const WindowRecord* w) { return titleBox(w, false); }
Rect ZoomBoxRect(const WindowRecord* w) { return titleBox(w, true); }

Rect GrowBoxRect(const WindowRecord* w) {
  Rect c = ContentRect(w);
  return Rect{clamp16(std::max<int>(c.top, c.bottom - 15)), clamp16(std::max<int>(c.left, c.right - 15)), c.bottom,
              c.right};
}

// The port follows its content: local (0,0) + origin is the content's
// top-left, and the pixels are the screen's.
static void syncPort(WindowRecord* w) {
  PixMap& screen = **QDScreenPixMap();
  PixMap& pm = **w->portPixMap;
  CTabHandle table = pm.pmTable;
  pm = screen;
  pm.pmTable = table;
  pm.ownsBase = false;
  Rect c = ContentRect(w);
  SInt32 dh = SInt32(w->portRect.left) - c.left, dv = SInt32(w->portRect.top) - c.top;
  pm.bounds = Rect{clamp16(screen.bounds.top + dv), clamp16(screen.bounds.left + dh), clamp16(screen.bounds.bottom + dv),
                   clamp16(screen.bounds.right + dh)};
}

static void recalcVis(WindowRecord* w) {
  syncPort(w);
  Region& vis = **w->visRgn;
  CombineRegions(**w->contRgn, **w->shownRgn, vis, RgnOp::Sect);
  if (w->updatingRgn) CombineRegions(vis, **w->updatingRgn, vis, RgnOp::Sect);
  Rect c = ContentRect(w);
  OffsetRegion(vis, SInt32(w->portRect.left) - c.left, SInt32(w->portRect.top) - c.top);
}

static void addUpdate(WindowRecord* w, const Region& area) {
  if (area.bands.empty()) return;
  CombineRegions(**w->updateRgn, area, **w->updateRgn, RgnOp::Union);
  w->updateDelivered = false;
}

static WindowRecord* frontDocument() {
  for (WindowRecord* p = gList; p; p = p->nextWindow)
    if (p->visible && !p->floating) return p;
  return nullptr;
}

static void dropActivations(UInt32 id) {
  gActivations.erase(std::remove_if(gActivations.begin(), gActivations.end(),
                                    [id](const PendingActivate& a) { return a.id == id; }),
                     gActivations.end());
}

// The front visible document window is the active one.
static void updateActivation() {
  WindowRecord* front = frontDocument();
  if (front == gActive) return;
  if (gActive) {
    if (gActive->hilited) gActive->frameDirty = true;
    gActive->hilited = false;
    dropActivations(gActive->wmID);
    gActivations.push_back({gActive->wmID, false});
  }
  if (front) {
    if (!front->hilited) front->frameDirty = true;
    front->hilited = true;
    dropActivations(front->wmID);
    gActivations.push_back({front->wmID, true});
  }
  gActive = front;
}

// A fresh screen buffer holds none of our pixels.
static void checkScreen() {
  Ptr base = (**QDScreenPixMap()).baseAddr;
  if (base == gScreenBase) return;
  gScreenBase = base;
  SetEmptyRgn(gDeskShown);
  for (WindowRecord* p = gList; p; p = p->nextWindow) {
    SetEmptyRgn(p->shownRgn);
    syncPort(p);
  }
}

void EnsureInit() {
  if (gInited) return;
  gInited = true;
  gDeskShown = NewRgn();
  WindowEventSource src;
  src.activate = activateSource;
  src.update = updateSource;
  SetWindowEventSource(src);
  FramePort();
  SetScreenResizeHook(screenResized);
}

// Paints area (global) in one colour, as PaintRect in the frame port clipped
// to it does: a 32-bit screen's spans are filled as words, without a pattern
// walk for every pixel (a new window's whole content is erased this way).
static void paintArea(const Region& area, const RGBColor& colour) {
  if (area.bands.empty()) return;
  GrafPort* port = FramePort();
  PixMap& pm = **QDScreenPixMap();
  if (pm.pixelSize != 32 || !pm.baseAddr) {
    GrafPtr save = CurrentPort();
    SetPort(port);
    RgnHandle clip = NewRgn();
    **clip = area;
    SetClip(clip);
    RGBForeColor(&colour);
    PenNormal();
    PaintRect(&port->portRect);
    DisposeRgn(clip);
    SetPort(save);
    return;
  }
  UInt32 word;
  StorePixel32(&word, RGBToPixel32(colour));
  const Rect& sb = pm.bounds;
  for (const auto& band : area.bands) {
    const SInt32 y0 = std::max<SInt32>(band.top, sb.top), y1 = std::min<SInt32>(band.bottom, sb.bottom);
    for (SInt32 y = y0; y < y1; ++y) {
      UInt32* row = reinterpret_cast<UInt32*>(pm.baseAddr + size_t(y - sb.top) * pm.rowBytes);
      for (UInt32 i = 0; i < band.count; i += 2) {
        const SInt32 x0 = std::max<SInt32>(area.xs[band.first + i], sb.left);
        const SInt32 x1 = std::min<SInt32>(area.xs[band.first + i + 1], sb.right);
        if (x0 < x1) std::fill(row + (x0 - sb.left), row + (x1 - sb.left), word);
      }
    }
  }
  NoteDrawnOn(&pm);
}

static void eraseWhite(const Region& area) { paintArea(area, RGBColor{0xFFFF, 0xFFFF, 0xFFFF}); }

static void paintDesk(const Region& area) { paintArea(area, kDeskColour); }

// Copies the screen pixels of dst (global) from dst shifted back by (dh, dv);
// false when the source is not all on the screen.
static bool copyScreen(const Region& dst, SInt32 dh, SInt32 dv) {
  if (dst.bands.empty()) return true;
  PixMap& pm = **QDScreenPixMap();
  const Rect& sb = pm.bounds;
  Rect box = dst.rgnBBox;
  SInt32 sl = box.left - dh, st = box.top - dv, sr = box.right - dh, sbm = box.bottom - dv;
  if (sl < sb.left || st < sb.top || sr > sb.right || sbm > sb.bottom) return false;
  SInt32 w = box.right - box.left, h = box.bottom - box.top;
  std::vector<UInt32> snap(size_t(w) * size_t(h));
  for (SInt32 y = 0; y < h; ++y)
    std::memcpy(&snap[size_t(y) * w], pm.baseAddr + size_t(st + y - sb.top) * pm.rowBytes + size_t(sl - sb.left) * 4,
                size_t(w) * 4);
  for (const auto& band : dst.bands)
    for (SInt32 y = band.top; y < band.bottom; ++y) {
      UInt32* row = reinterpret_cast<UInt32*>(pm.baseAddr + size_t(y - sb.top) * pm.rowBytes);
      for (UInt32 i = 0; i < band.count; i += 2) {
        SInt32 x0 = dst.xs[band.first + i], x1 = dst.xs[band.first + i + 1];
        std::memcpy(row + (x0 - sb.left), &snap[size_t(y - box.top) * w + (x0 - box.left)], size_t(x1 - x0) * 4);
      }
    }
  NoteDrawnOn(&pm);
  return true;
}

static bool boxesMeet(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The union of the shown regions, pairwise so that no step works on more
// than its share of the whole.
static void uniteAll(const std::vector<std::pair<WindowRecord*, Region>>& shown, Region& out) {
  std::vector<Region> level;
  for (const auto& [p, r] : shown)
    if (!r.bands.empty()) level.push_back(r);
  while (level.size() > 1) {
    std::vector<Region> next((level.size() + 1) / 2);
    for (size_t i = 0; i + 1 < level.size(); i += 2) CombineRegions(level[i], level[i + 1], next[i / 2], RgnOp::Union);
    if (level.size() % 2) next.back() = std::move(level.back());
    level = std::move(next);
  }
  if (level.empty()) SetRegionRect(out, 0, 0, 0, 0);
  else out = std::move(level.front());
}

void Refresh(const Change& change) {
  EnsureInit();
  checkScreen();
  updateActivation();
  Rect deskR = DeskRect();
  Region desk, covered, scratch;
  SetRegionRect(desk, deskR.top, deskR.left, deskR.bottom, deskR.right);

  // A window loses to the structures in front of it, but only to those that
  // reach its box: subtracting the union of everything in front instead costs
  // the size of that union for every window, the square of the count in all.
  std::vector<std::pair<WindowRecord*, Region>> now;
  std::vector<WindowRecord*> front;
  for (WindowRecord* p = gList; p; p = p->nextWindow) {
    Region shown;
    if (p->visible) {
      CombineRegions(**p->strucRgn, desk, shown, RgnOp::Sect);
      for (WindowRecord* q : front) {
        if (shown.bands.empty()) break;
        if (boxesMeet(shown.rgnBBox, (**q->strucRgn).rgnBBox))
          CombineRegions(shown, **q->strucRgn, shown, RgnOp::Diff);
      }
      front.push_back(p);
    }
    now.emplace_back(p, std::move(shown));
  }
  uniteAll(now, covered);

  // Bits of a moved window that stay visible move with it, before anything
  // is painted over their old place.
  if (change.moved && IsListed(change.moved)) {
    WindowRecord* m = change.moved;
    for (auto& [p, shown] : now)
      if (p == m) {
        Region keep = **m->shownRgn;
        OffsetRegion(keep, change.dh, change.dv);
        CombineRegions(keep, shown, keep, RgnOp::Sect);
        CombineRegions(keep, **m->contRgn, keep, RgnOp::Sect);
        if (!copyScreen(keep, change.dh, change.dv)) SetRegionRect(keep, 0, 0, 0, 0);
        **m->shownRgn = keep;
        m->frameDirty = true;
      }
  }

  for (auto& [p, shown] : now) {
    Region exposed;
    CombineRegions(shown, **p->shownRgn, exposed, RgnOp::Diff);
    if (p->frameDirty) {
      CombineRegions(shown, **p->contRgn, scratch, RgnOp::Diff);
      DrawFrame(p, scratch);
    } else if (!exposed.bands.empty()) {
      CombineRegions(exposed, **p->contRgn, scratch, RgnOp::Diff);
      if (!scratch.bands.empty()) DrawFrame(p, scratch);
    }
    if (!exposed.bands.empty()) {
      CombineRegions(exposed, **p->contRgn, scratch, RgnOp::Sect);
      eraseWhite(scratch);
      if (p != change.noInval) addUpdate(p, scratch);
    }
    p->frameDirty = false;
    **p->shownRgn = std::move(shown);
    recalcVis(p);
  }

  CombineRegions(desk, covered, desk, RgnOp::Diff);
  CombineRegions(desk, **gDeskShown, scratch, RgnOp::Diff);
  paintDesk(scratch);
  **gDeskShown = std::move(desk);
}

bool ScreenKnown() { return gInited && (**QDScreenPixMap()).baseAddr == gScreenBase; }

// A new title changes no region: the frame is drawn again where it shows,
// without the walk over every window that a change to the list needs.
void RedrawFrameOnly(WindowRecord* w) {
  EnsureInit();
  if ((**QDScreenPixMap()).baseAddr != gScreenBase || !w->visible) {
    Refresh(Change{});
    return;
  }
  Region frame;
  CombineRegions(**w->shownRgn, **w->contRgn, frame, RgnOp::Diff);
  DrawFrame(w, frame);
  w->frameDirty = false;
}

namespace {

bool activateSource(EventRecord* e, bool remove) {
  // Events of windows that are gone were dropped when they went.
  if (gActivations.empty()) return false;
  PendingActivate a = gActivations.front();
  if (e) {
    e->what = activateEvt;
    e->message = a.id;
    e->modifiers = EventModifiers((e->modifiers & ~activeFlag) | (a.activate ? activeFlag : 0));
  }
  if (remove) gActivations.pop_front();
  return true;
}

bool updateSource(EventRecord* e, bool remove) {
  if (gInited && (**QDScreenPixMap()).baseAddr != gScreenBase) Refresh(Change{});
  for (WindowRecord* p = gList; p; p = p->nextWindow) {
    if (!p->visible || p->updateDelivered || EmptyRgn(p->updateRgn)) continue;
    if (e) {
      e->what = updateEvt;
      e->message = p->wmID;
    }
    // The event stands for the region as it is now; further
    // invalidation makes a new one.
    if (remove) p->updateDelivered = true;
    return true;
  }
  return false;
}

bool isDialogBox(const WindowRecord* w) {
  return w->procID == dBoxProc || w->procID == plainDBox || w->procID == altDBoxProc || w->procID == movableDBoxProc;
}

// Links w into the list: behind a given window (kept inside w's layer),
// in front of its layer for (WindowPtr)-1, at the back of it for null.
void link(WindowRecord* w, WindowRecord* behind) {
  bool front = behind == reinterpret_cast<WindowRecord*>(-1);
  if (!front && behind && (!IsListed(behind) || behind == w)) behind = nullptr;
  WindowRecord** at = &gList;
  if (front) {
    // Dialog boxes brought forward stand above the floating windows too, so a
    // modal dialog is never hidden behind a palette; documents go behind both.
    if (!w->floating && !isDialogBox(w))
      while (*at && ((*at)->floating || isDialogBox(*at))) at = &(*at)->nextWindow;
  } else if (behind && behind->floating == w->floating) {
    at = &behind->nextWindow;
  } else if (behind && behind->floating && !w->floating) {
    // Behind a floating window means in front of the documents.
    while (*at && (*at)->floating) at = &(*at)->nextWindow;
  } else if (behind && !behind->floating && w->floating) {
    // A floating window never goes below the documents: last of its layer.
    while (*at && (*at)->floating) at = &(*at)->nextWindow;
  } else {
    // The back of w's layer.
    if (w->floating)
      while (*at && (*at)->floating) at = &(*at)->nextWindow;
    else
      while (*at) at = &(*at)->nextWindow;
  }
  w->nextWindow = *at;
  *at = w;
}

void unlink(WindowRecord* w) {
  for (WindowRecord** at = &gList; *at; at = &(*at)->nextWindow)
    if (*at == w) {
      *at = w->nextWindow;
      w->nextWindow = nullptr;
      return;
    }
}

}  // namespace

void Relink(WindowRecord* w, WindowRecord* behind) {
  unlink(w);
  link(w, behind);
}

void SetContent(WindowRecord* w, const Rect& c) {
  RectRgn(w->contRgn, &c);
  StructureOf(w, c, **w->strucRgn);
  w->portRect.right = SInt16(w->portRect.left + (c.right - c.left));
  w->portRect.bottom = SInt16(w->portRect.top + (c.bottom - c.top));
}

Rect DefaultStdState(const WindowRecord* w) {
  Geometry g = GeometryOf(w);
  Rect d = DeskRect();
  int top = d.top + (g.titled ? g.titleH : 1) + 3;
  return MakeRect(top, d.left + 4, std::max<int>(top + 1, d.bottom - 5), std::max<int>(d.left + 5, d.right - 5));
}

WindowRecord* Create(void* storage, const Rect& bounds, ConstStr255Param title, bool visible, SInt16 procID,
                     WindowRecord* behind, bool goAway, SInt32 refCon) {
  EnsureInit();
  WindowRecord* w = storage ? new (storage) WindowRecord : new (std::nothrow) WindowRecord;
  if (!w) return nullptr;
  w->ownsStorage = storage == nullptr;
  GrafPtr save = CurrentPort();
  InitPort(w);
  SetPort(save);
  w->portPixMap = NewPixMap();
  w->ownsPixMap = true;
  w->strucRgn = NewRgn();
  w->contRgn = NewRgn();
  w->updateRgn = NewRgn();
  w->shownRgn = NewRgn();
  if (!w->portPixMap || !w->strucRgn || !w->contRgn || !w->updateRgn || !w->shownRgn || !w->visRgn) {
    if (storage) w->~WindowRecord();
    else delete w;
    return nullptr;
  }
  w->procID = procID;
  Geometry g = GeometryOf(w);
  w->floating = g.floating;
  w->hasZoom = g.zoom;
  w->hasGrow = g.grow;
  w->goAwayFlag = goAway;
  w->refCon = refCon;
  if (title) w->title = Str255::fromPascal(title);
  w->wmID = gNextID++;
  w->portRect = Rect{};
  Rect c = bounds;
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  SetContent(w, c);
  w->userState = c;
  w->stdState = DefaultStdState(w);
  w->visible = visible;
  w->hilited = w->floating && visible;
  link(w, behind);
  Refresh(Change{});
  return w;
}

void Destroy(WindowRecord* w) {
  if (!IsListed(w)) return;
  unlink(w);
  if (gActive == w) gActive = nullptr;
  dropActivations(w->wmID);
  Refresh(Change{});
  if (w->ownsStorage) {
    delete w;
  } else {
    // The caller's storage is left holding an empty record.
    w->~WindowRecord();
    new (w) WindowRecord;
  }
}

SInt16 MBarHeight() { return gMBarHeight; }
void SetMBarHeightValue(SInt16 h) { gMBarHeight = std::max<SInt16>(h, 0); }

UInt32 IDOf(WindowRecord* w) { return IsListed(w) ? w->wmID : 0; }
WindowRecord* FromID(UInt32 id) {
  if (!id) return nullptr;
  for (WindowRecord* p = gList; p; p = p->nextWindow)
    if (p->wmID == id) return p;
  return nullptr;
}

void RedrawAll(bool invalidate) {
  EnsureInit();
  checkScreen();
  if (invalidate) {
    // Nothing on the screen is trusted: everything is exposed.
    SetEmptyRgn(gDeskShown);
    for (WindowRecord* p = gList; p; p = p->nextWindow) SetEmptyRgn(p->shownRgn);
    Refresh(Change{});
    return;
  }
  paintDesk(**gDeskShown);
  Region frame;
  for (WindowRecord* p = gList; p; p = p->nextWindow) {
    if (!p->visible) continue;
    CombineRegions(**p->shownRgn, **p->contRgn, frame, RgnOp::Diff);
    DrawFrame(p, frame);
  }
}

}  // namespace wm

// ---------------------------------------------------------------- the record
WindowRecord::~WindowRecord() {
  DisposeRgn(strucRgn);
  DisposeRgn(contRgn);
  DisposeRgn(updateRgn);
  DisposeRgn(shownRgn);
  DisposeRgn(updatingRgn);
}

using namespace wm;

// ---------------------------------------------------------------- set-up
// The screen may be new (a new buffer can sit at the old address): nothing
// on it is trusted.
void InitWindows() { RedrawAll(true); }
SInt16 GetMBarHeight() { return MBarHeight(); }
void SetMBarHeight(SInt16 height) {
  if (height == MBarHeight()) return;
  SetMBarHeightValue(height);
  Refresh(Change{});
}
void RedrawAllWindows(bool invalidateContents) { RedrawAll(invalidateContents); }

// ---------------------------------------------------------------- records
CGrafPtr GetWindowPort(WindowPtr w) { return w; }
WindowPtr GetWindowFromPort(CGrafPtr port) { return dynamic_cast<WindowRecord*>(port); }
SInt16 GetWindowKind(WindowPtr w) { return w ? w->windowKind : 0; }
void SetWindowKind(WindowPtr w, SInt16 kind) {
  if (w) w->windowKind = kind;
}
SInt32 GetWRefCon(WindowPtr w) { return w ? w->refCon : 0; }
void SetWRefCon(WindowPtr w, SInt32 refCon) {
  if (w) w->refCon = refCon;
}
void GetWTitle(WindowPtr w, Str255& title) { title = w ? w->title : Str255(); }
void SetWTitle(WindowPtr w, const Str255& title) {
  if (!w) return;
  if (w->title == title) return;
  w->title = title;
  if (!IsListed(w)) return;
  w->frameDirty = true;
  wm::RedrawFrameOnly(w);
}
namespace {
void redrawframe(WindowPtr w) {
  if (!IsListed(w)) return;
  w->frameDirty = true;
  wm::RedrawFrameOnly(w);
}
}  // namespace

OSStatus GetWindowProxyFSSpec(WindowPtr w, FSSpec* spec) {
  if (!w) return errInvalidWindowRef;
  if (!w->hasProxy || !w->proxyHasFile) return errWindowDoesNotHaveProxy;
  if (spec) *spec = w->proxyFile;
  return noErr;
}

OSStatus SetWindowProxyFSSpec(WindowPtr w, const FSSpec* spec) {
  if (!w) return errInvalidWindowRef;
  if (!spec) return paramErr;
  w->hasProxy = true;
  w->proxyHasFile = true;
  w->proxyFile = *spec;
  redrawframe(w);
  return noErr;
}

OSStatus SetWindowProxyCreatorAndType(WindowPtr w, OSType creator, OSType type, SInt16) {
  if (!w) return errInvalidWindowRef;
  const bool changed = !w->hasProxy || w->proxyHasFile;
  w->hasProxy = true;
  w->proxyHasFile = false;
  w->proxyCreator = creator;
  w->proxyType = type;
  if (changed) redrawframe(w);
  return noErr;
}

OSStatus GetWindowProxyIcon(WindowPtr w, OSType* type) {
  if (!w) return errInvalidWindowRef;
  if (!w->hasProxy) return errWindowPropertyNotFound;
  if (type) *type = w->proxyType;
  return noErr;
}

OSStatus SetWindowModified(WindowPtr w, bool modified) {
  if (!w) return errInvalidWindowRef;
  if (w->modified == modified) return noErr;
  w->modified = modified;
  redrawframe(w);
  return noErr;
}

bool IsWindowModified(WindowPtr w) { return w && w->modified; }

void SetWTitle(WindowPtr w, ConstStr255Param title) { SetWTitle(w, Str255::fromPascal(title)); }
Rect* GetWindowPortBounds(WindowPtr w, Rect* bounds) {
  if (bounds) *bounds = w ? w->portRect : Rect{};
  return bounds;
}
OSStatus GetWindowBounds(WindowPtr w, WindowRegionCode code, Rect* bounds) {
  if (!w || !bounds || !w->contRgn) return errInvalidWindowRef;
  switch (code) {
    case kWindowContentRgn: *bounds = (**w->contRgn).rgnBBox; return noErr;
    case kWindowStructureRgn: *bounds = (**w->strucRgn).rgnBBox; return noErr;
    default: return paramErr;
  }
}
bool IsWindowVisible(WindowPtr w) { return w && w->visible; }
bool IsWindowHilited(WindowPtr w) { return w && w->hilited; }
UInt32 WindowToMessage(WindowPtr w) { return IDOf(w); }
WindowPtr WindowFromMessage(UInt32 message) { return FromID(message); }

// ---------------------------------------------------------------- making and closing
WindowPtr NewCWindow(void* storage, const Rect* bounds, ConstStr255Param title, bool visible, SInt16 procID,
                     WindowPtr behind, bool goAwayFlag, SInt32 refCon) {
  if (!bounds) return nullptr;
  return Create(storage, *bounds, title, visible, procID, behind, goAwayFlag, refCon);
}
WindowPtr NewWindow(void* storage, const Rect* bounds, ConstStr255Param title, bool visible, SInt16 procID,
                    WindowPtr behind, bool goAwayFlag, SInt32 refCon) {
  return NewCWindow(storage, bounds, title, visible, procID, behind, goAwayFlag, refCon);
}
void CloseWindow(WindowPtr w) { Destroy(w); }
void DisposeWindow(WindowPtr w) { Destroy(w); }

// ---------------------------------------------------------------- order and visibility
void SelectWindow(WindowPtr w) {
  if (!IsListed(w)) return;
  WindowRecord* before = nullptr;
  for (WindowRecord* p = ListHead(); p && p != w; p = p->nextWindow) before = p;
  WindowRecord* after = w->nextWindow;
  Relink(w, reinterpret_cast<WindowPtr>(-1));
  // A window already where selecting puts it (a reader selects the window it
  // has just made in front) changes nothing on the screen: every other change
  // refreshed when it was made.
  WindowRecord* nowBefore = nullptr;
  for (WindowRecord* p = ListHead(); p && p != w; p = p->nextWindow) nowBefore = p;
  if (nowBefore == before && w->nextWindow == after && wm::ScreenKnown()) return;
  Refresh(Change{});
}
void BringToFront(WindowPtr w) { SelectWindow(w); }
void SendBehind(WindowPtr w, WindowPtr behind) {
  if (!IsListed(w) || behind == w) return;
  Relink(w, behind);
  Refresh(Change{});
}
void ShowHide(WindowPtr w, bool show) {
  if (!IsListed(w) || w->visible == show) return;
  w->visible = show;
  if (w->floating) w->hilited = show;
  Refresh(Change{});
}
void ShowWindow(WindowPtr w) { ShowHide(w, true); }
void HideWindow(WindowPtr w) { ShowHide(w, false); }
void HiliteWindow(WindowPtr w, bool hilite) {
  if (!IsListed(w) || w->hilited == hilite) return;
  w->hilited = hilite;
  w->frameDirty = true;
  Refresh(Change{});
}
void MoveWindow(WindowPtr w, SInt16 h, SInt16 v, bool front) {
  if (!IsListed(w)) return;
  Rect c = ContentRect(w);
  SInt32 dh = SInt32(h) - c.left, dv = SInt32(v) - c.top;
  if (front) Relink(w, reinterpret_cast<WindowPtr>(-1));
  if (dh || dv) {
    SInt16 width = SInt16(c.right - c.left), height = SInt16(c.bottom - c.top);
    SetContent(w, MakeRect(v, h, v + height, h + width));
  }
  Change ch;
  ch.moved = (dh || dv) ? w : nullptr;
  ch.dh = dh;
  ch.dv = dv;
  Refresh(ch);
}
void SizeWindow(WindowPtr w, SInt16 width, SInt16 height, bool update) {
  if (!IsListed(w)) return;
  width = std::max<SInt16>(width, 0);
  height = std::max<SInt16>(height, 0);
  Rect c = ContentRect(w);
  if (c.right - c.left == width && c.bottom - c.top == height) return;
  Rect n = MakeRect(c.top, c.left, c.top + height, c.left + width);
  // Only content that stays content keeps its pixels; the old frame's
  // place inside the new content is exposed.
  Region keep;
  SetRegionRect(keep, n.top, n.left, n.bottom, n.right);
  CombineRegions(**w->shownRgn, keep, **w->shownRgn, RgnOp::Sect);
  CombineRegions(**w->shownRgn, **w->contRgn, **w->shownRgn, RgnOp::Sect);
  SetContent(w, n);
  w->frameDirty = true;
  Change ch;
  ch.noInval = update ? nullptr : w;
  Refresh(ch);
}
WindowPtr FrontWindow() {
  for (WindowPtr p = ListHead(); p; p = p->nextWindow)
    if (p->visible) return p;
  return nullptr;
}
WindowPtr FrontNonFloatingWindow() { return wm::frontDocument(); }
WindowPtr ActiveNonFloatingWindow() { return wm::gActive && wm::gActive->hilited ? wm::gActive : nullptr; }
WindowPtr GetNextWindow(WindowPtr w) { return w ? w->nextWindow : nullptr; }
WindowPtr GetWindowList() { return ListHead(); }

// ---------------------------------------------------------------- updates
// Local coordinates of w to global: content top-left minus the origin.
static void localToGlobal(WindowPtr w, Region& r) {
  Rect c = ContentRect(w);
  OffsetRegion(r, SInt32(c.left) - w->portRect.left, SInt32(c.top) - w->portRect.top);
}
static void changeUpdate(WindowPtr w, Region area, bool inval) {
  localToGlobal(w, area);
  if (inval) {
    CombineRegions(area, **w->contRgn, area, RgnOp::Sect);
    wm::addUpdate(w, area);
  } else {
    CombineRegions(**w->updateRgn, area, **w->updateRgn, RgnOp::Diff);
  }
}
static void changeUpdateRect(WindowPtr w, const Rect* r, bool inval) {
  if (!IsListed(w) || !r) return;
  Region a;
  SetRegionRect(a, r->top, r->left, r->bottom, r->right);
  changeUpdate(w, std::move(a), inval);
}
static void changeUpdateRgn(WindowPtr w, RgnHandle rgn, bool inval) {
  if (!IsListed(w) || !rgn) return;
  changeUpdate(w, **rgn, inval);
}
void InvalWindowRect(WindowPtr w, const Rect* r) { changeUpdateRect(w, r, true); }
void InvalWindowRgn(WindowPtr w, RgnHandle rgn) { changeUpdateRgn(w, rgn, true); }
void ValidWindowRect(WindowPtr w, const Rect* r) { changeUpdateRect(w, r, false); }
void ValidWindowRgn(WindowPtr w, RgnHandle rgn) { changeUpdateRgn(w, rgn, false); }
void InvalRect(const Rect* r) { InvalWindowRect(GetWindowFromPort(CurrentPort()), r); }
void InvalRgn(RgnHandle rgn) { InvalWindowRgn(GetWindowFromPort(CurrentPort()), rgn); }
void ValidRect(const Rect* r) { ValidWindowRect(GetWindowFromPort(CurrentPort()), r); }
void ValidRgn(RgnHandle rgn) { ValidWindowRgn(GetWindowFromPort(CurrentPort()), rgn); }

void BeginUpdate(WindowPtr w) {
  if (!IsListed(w)) return;
  if (!w->updatingRgn) w->updatingRgn = NewRgn();
  if (!w->updatingRgn) return;
  CopyRgn(w->updateRgn, w->updatingRgn);
  SetEmptyRgn(w->updateRgn);
  w->updateDelivered = false;
  wm::recalcVis(w);
}
void EndUpdate(WindowPtr w) {
  if (!IsListed(w) || !w->updatingRgn) return;
  DisposeRgn(w->updatingRgn);
  w->updatingRgn = nullptr;
  wm::recalcVis(w);
}

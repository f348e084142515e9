// Ports, the screen and its device, offscreen worlds, pixel maps, colour
// tables, pen colours and state, and the small geometry routines.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/memory/memory.h"
#include "platform/quickdraw/qd_internal.h"

// Keeps the state that drawing works on: the current port and device, the one screen buffer with
// its pixel map, and the globals in qd. The screen is made on first need, so CurrentPort and the
// device getters work before any set-up call. Ports either borrow a pixel map, as on the screen,
// or own it, as offscreen worlds do, and disposal follows the ownership flags. Colour and pen
// calls change the current port, from which the pixel values and the drawable region are later
// worked out. A generation counter tells that the screen may have changed.
QDGlobals qd;

namespace {

// Null means that no port is chosen; CurrentPort then puts the screen port here.
GrafPort* gPort = nullptr;
GDHandle gDevice = nullptr;
GDHandle gMainDevice = nullptr;
GrafPort* gScreenPort = nullptr;
UInt64 gScreenGeneration = 0;
SInt32 gNextSeed = 1024;
OSErr gQDErr = noErr;
Ptr gScreenBuffer = nullptr;

template <typename T>
T** newMaster(T* obj) {
  T** h = new (std::nothrow) T*;
  if (h) *h = obj;
  return h;
}
// Meant for handles from newMaster only: colour tables come from NewHandleClear and go back
// through DisposeHandle.
template <typename T>
void deleteMaster(T** h) {
  if (!h) return;
  delete *h;
  delete h;
}

RgnHandle wideOpenRgn() {
  RgnHandle r = NewRgn();
  SetRectRgn(r, -32768, -32768, 32767, 32767);
  return r;
}

// The map handle is shared but its bounds are copied, so gdRect does not follow later changes of
// the map by itself; QDInitScreen and UpdateGWorld set it again.
GDHandle newDevice(PixMapHandle pm) {
  GDevice* d = new GDevice;
  d->gdPMap = pm;
  d->gdRect = (**pm).bounds;
  d->gdType = (**pm).pixelSize == 8 ? 0 : 2;
  return newMaster(d);
}

// Both layouts put white at index 0 and black at 255, so zeroed 8-bit pixels show as white. The id
// also becomes the seed.
void fillStandardTable(ColorTable& t, SInt16 id) {
  t.ctFlags = 0;
  t.ctSeed = id;
  t.ctSize = 255;
  if (id == 40) {
    for (int i = 0; i < 256; ++i) {
      // Multiplying by 0x0101 repeats the byte in both halves: index 0 gives 0xFFFF and index 1
      // gives 0xFEFE.
      UInt16 v = UInt16((255 - i) * 0x0101);
      t.ctTable[i] = ColorSpec{SInt16(i), RGBColor{v, v, v}};
    }
    return;
  }
  // The standard 256 colours: a 6x6x6 cube from white without its black,
  // ramps of red, green, blue and grey, and black last.
  int n = 0;
  // The cube has 216 colours with black last, so stopping at 215 leaves out just that one. Four
  // ramps of ten fill 215 to 254, and 255 is set on its own.
  for (int r = 5; r >= 0; --r)
    for (int g = 5; g >= 0; --g)
      for (int b = 5; b >= 0; --b)
        if (n < 215) {
          t.ctTable[n] = ColorSpec{SInt16(n), RGBColor{UInt16(r * 0x3333), UInt16(g * 0x3333), UInt16(b * 0x3333)}};
          ++n;
        }
  // Multiples of 0x3333 are absent because the cube holds them already, and NearestIn would never
  // choose the later of two equal entries.
  const UInt16 ramp[10] = {0xEEEE, 0xDDDD, 0xBBBB, 0xAAAA, 0x8888, 0x7777, 0x5555, 0x4444, 0x2222, 0x1111};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 10; ++k) {
      RGBColor rgb{0, 0, 0};
      if (c == 0 || c == 3) rgb.red = ramp[k];
      if (c == 1 || c == 3) rgb.green = ramp[k];
      if (c == 2 || c == 3) rgb.blue = ramp[k];
      t.ctTable[n] = ColorSpec{SInt16(n), rgb};
      ++n;
    }
  t.ctTable[255] = ColorSpec{255, RGBColor{0, 0, 0}};
}

// Copies the contents into a new handle, because DisposePixMap frees a map's table and two maps
// must not share one. A null source gives a zeroed table.
CTabHandle copyTable(CTabHandle src) {
  CTabHandle t = reinterpret_cast<CTabHandle>(NewHandleClear(sizeof(ColorTable)));
  if (t && src) **t = **src;
  return t;
}

PixMap* pmOf(GrafPort* port) { return port && port->portPixMap ? *port->portPixMap : nullptr; }

RGBColor eightColour(SInt32 c) {
  switch (c) {
    case whiteColor: return {0xFFFF, 0xFFFF, 0xFFFF};
    case yellowColor: return {0xFC00, 0xF37D, 0x052F};
    case magentaColor: return {0xF2D7, 0x0856, 0x84EC};
    case redColor: return {0xDD6B, 0x08C2, 0x06A2};
    case cyanColor: return {0x0241, 0xAB54, 0xEAFF};
    case greenColor: return {0x0000, 0x8000, 0x11B0};
    case blueColor: return {0x0000, 0x0000, 0xD400};
    // Takes in blackColor as well as any unknown constant.
    default: return {0, 0, 0};
  }
}

void initPatterns() {
  for (int i = 0; i < 8; ++i) {
    qd.black.pat[i] = 0xFF;
    qd.white.pat[i] = 0x00;
    qd.gray.pat[i] = (i & 1) ? 0x55 : 0xAA;
    qd.ltGray.pat[i] = (i & 1) ? 0x22 : 0x88;
    qd.dkGray.pat[i] = (i & 1) ? 0xDD : 0x77;
  }
  qd.ltGray = Pattern{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
  qd.dkGray = Pattern{{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};
  // The arrow cursor.
  static const UInt16 arrowData[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                       0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
  static const UInt16 arrowMask[16] = {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00, 0xFF80,
                                       0xFFC0, 0xFFE0, 0xFE00, 0xEF00, 0xCF00, 0x8780, 0x0780, 0x0380};
  for (int i = 0; i < 16; ++i) {
    qd.arrow.data.row[i] = arrowData[i];
    qd.arrow.mask.row[i] = arrowMask[i];
  }
  qd.arrow.hotSpot = Point{1, 1};
}

void ensureScreen() {
  if (!gMainDevice) QDInitScreen(1280, 1024);
}

}  // namespace

// ---------------------------------------------------------------- port records
GrafPort::GrafPort() {
  // Solid, like qd.black, which is not filled in yet if a port is constructed before the screen
  // exists.
  for (int i = 0; i < 8; ++i) pnPat.pat[i] = 0xFF;
}

GrafPort::~GrafPort() {
  DisposeRgn(visRgn);
  DisposeRgn(clipRgn);
  // A port on the screen only borrows the shared map, which has to outlive it.
  if (ownsPixMap) DisposePixMap(portPixMap);
  if (gPort == this) gPort = nullptr;
}

namespace qdi {

// Callers use the result without a null check: with no port set, the screen port becomes current,
// and the screen is created if need be.
GrafPort* CurrentPort() {
  if (!gPort) {
    ensureScreen();
    gPort = gScreenPort;
  }
  return gPort;
}

// Keeps the high byte of each channel: red 0xFFFF, green 0x8000, blue 0 gives 0x00FF8000.
UInt32 RGBToPixel32(const RGBColor& c) { return (UInt32(c.red >> 8) << 16) | (UInt32(c.green >> 8) << 8) | UInt32(c.blue >> 8); }

// Repeats each byte, so 0x80 becomes 0x8080 and 0xFF becomes full 0xFFFF; RGBToPixel32 then gives
// the same bytes back.
RGBColor Pixel32ToRGB(UInt32 p) {
  UInt16 r = UInt16(((p >> 16) & 0xFF) * 0x0101);
  UInt16 g = UInt16(((p >> 8) & 0xFF) * 0x0101);
  UInt16 b = UInt16((p & 0xFF) * 0x0101);
  return RGBColor{r, g, b};
}

// Turns a port colour into the value stored in its map. At 1 bit, a channel mean below 0x8000
// gives 1, which is black. At 8 bits, an index set by PmForeColor or PmBackColor wins, since a
// search could land on another entry of the same colour; a negative index means search by RGB.
static UInt32 portPixel(GrafPort* port, const RGBColor& c, SInt32 index) {
  PixMap* pm = pmOf(port);
  if (!pm) return 0;
  if (pm->pixelSize == 32) return RGBToPixel32(c);
  if (pm->pixelSize == 1) return (c.red + c.green + c.blue) / 3 < 0x8000 ? 1 : 0;
  if (index >= 0) return UInt32(index & 0xFF);
  return UInt32(NearestIndex(pm->pmTable, c));
}

UInt32 PortForePixel(GrafPort* port) { return portPixel(port, port->rgbFgColor, port->fgIndex); }
UInt32 PortBackPixel(GrafPort* port) { return portPixel(port, port->rgbBkColor, port->bkIndex); }

// Narrows the port rectangle by the map's bounds, the visible region and the clip, all in local
// coordinates. A null region sets no limit, while a missing map or no overlap gives an empty area.
void PortDrawableRegion(GrafPort* port, Region& out) {
  PixMap* pm = pmOf(port);
  if (!pm) {
    SetRegionRect(out, 0, 0, 0, 0);
    return;
  }
  Rect r;
  if (!SectRect(&port->portRect, &pm->bounds, &r)) {
    SetRegionRect(out, 0, 0, 0, 0);
    return;
  }
  SetRegionRect(out, r.top, r.left, r.bottom, r.right);
  if (port->visRgn) CombineRegions(out, R(port->visRgn), out, RgnOp::Sect);
  if (port->clipRgn) CombineRegions(out, R(port->clipRgn), out, RgnOp::Sect);
}

void NoteDrawnOn(const PixMap* pm) {
  // Compares pixel addresses, not map records, so drawing through a copy such as qd.screenBits
  // counts too.
  if (pm && gScreenBuffer && pm->baseAddr == gScreenBuffer) ++gScreenGeneration;
}

}  // namespace qdi

using namespace qdi;

// ---------------------------------------------------------------- the screen
void QDInitScreen(SInt16 width, SInt16 height) {
  width = std::max<SInt16>(width, 64);
  height = std::max<SInt16>(height, 64);
  if (!gMainDevice) initPatterns();
  PixMapHandle pm;
  // A later call changes the size in place: the map handle, device and port stay valid, but the
  // pixel buffer is replaced, and addresses taken from it earlier must not be used again.
  if (gMainDevice) {
    pm = (**gMainDevice).gdPMap;
  } else {
    pm = NewPixMap();
    gMainDevice = newDevice(pm);
    gDevice = gMainDevice;
  }
  std::free(gScreenBuffer);
  SInt32 rowBytes = SInt32(width) * 4;
  gScreenBuffer = static_cast<Ptr>(std::calloc(size_t(rowBytes) * size_t(height), 1));
  PixMap& p = **pm;
  p.baseAddr = gScreenBuffer;
  p.rowBytes = rowBytes;
  p.bounds = MakeRect(0, 0, height, width);
  p.pixelSize = 32;
  p.cmpCount = 3;
  p.cmpSize = 8;
  p.pixelType = 16;
  // Fill with the desktop's white until something draws.
  std::memset(gScreenBuffer, 0xFF, size_t(rowBytes) * size_t(height));
  (**gMainDevice).gdRect = p.bounds;
  // This is a copy of the record, so it has to be renewed here or it would still point at the
  // freed buffer.
  qd.screenBits = p;
  if (!gScreenPort) {
    gScreenPort = new GrafPort;
    gScreenPort->portPixMap = pm;
    gScreenPort->visRgn = NewRgn();
    gScreenPort->clipRgn = wideOpenRgn();
  }
  // On a resize the rectangle and visible region follow the new bounds; the clip, wide open at
  // first, stays as it was set.
  gScreenPort->portRect = p.bounds;
  RectRgn(gScreenPort->visRgn, &p.bounds);
  if (!gPort) gPort = gScreenPort;
  ++gScreenGeneration;
}

PixMapHandle QDScreenPixMap() {
  ensureScreen();
  return (**gMainDevice).gdPMap;
}
UInt64 QDScreenGeneration() { return gScreenGeneration; }
void QDScreenChanged() { ++gScreenGeneration; }

// ---------------------------------------------------------------- ports
void InitGraf(void*) { ensureScreen(); }

// Gives a port its default state, on the screen's map when it has none, and makes it current. Code
// that must not switch ports saves gPort and puts it back, as CreateNewPort and makeGWorld do.
void InitPort(GrafPtr port) {
  ensureScreen();
  if (!port) return;
  if (!port->portPixMap) port->portPixMap = QDScreenPixMap();
  port->portRect = (**port->portPixMap).bounds;
  if (!port->visRgn) port->visRgn = NewRgn();
  RectRgn(port->visRgn, &port->portRect);
  if (!port->clipRgn) port->clipRgn = NewRgn();
  SetRectRgn(port->clipRgn, -32768, -32768, 32767, 32767);
  port->pnLoc = Point{0, 0};
  port->pnSize = Point{1, 1};
  port->pnMode = patCopy;
  port->pnPat = qd.black;
  port->bkPat = qd.white;
  port->fillPat = qd.black;
  port->pnVis = 0;
  port->txFont = 0;
  port->txFace = 0;
  port->txMode = srcOr;
  port->txSize = 0;
  port->rgbFgColor = RGBColor{0, 0, 0};
  port->rgbBkColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  // No fixed index: portPixel goes by the RGB colours.
  port->fgIndex = port->bkIndex = -1;
  port->fgColor = blackColor;
  port->bkColor = whiteColor;
  gPort = port;
}

void OpenPort(GrafPtr port) { InitPort(port); }
void OpenCPort(GrafPtr port) { InitPort(port); }
void ClosePort(GrafPtr port) {
  if (!port) return;
  DisposeRgn(port->visRgn);
  DisposeRgn(port->clipRgn);
  // The nulls let InitPort make new regions and keep the destructor from disposing these a second
  // time.
  port->visRgn = port->clipRgn = nullptr;
  if (gPort == port) gPort = nullptr;
}
void CloseCPort(GrafPtr port) { ClosePort(port); }

CGrafPtr CreateNewPort() {
  GrafPort* p = new (std::nothrow) GrafPort;
  if (!p) return nullptr;
  GrafPtr save = gPort;
  InitPort(p);
  gPort = save;
  return p;
}

void DisposePort(CGrafPtr port) {
  // The screen port has to stay, as CurrentPort falls back on it.
  if (port == gScreenPort) return;
  delete port;
}

void SetPort(GrafPtr port) { gPort = port; }
void GetPort(GrafPtr* port) {
  if (port) *port = CurrentPort();
}
GrafPtr GetQDPort() { return CurrentPort(); }

void SetGWorld(CGrafPtr port, GDHandle device) {
  gPort = port;
  // A world's own device goes before the argument; for other ports a null argument means the main
  // device.
  if (port && port->isGWorld && port->gworldDevice) gDevice = port->gworldDevice;
  else if (device) gDevice = device;
  else gDevice = GetMainDevice();
}

void GetGWorld(CGrafPtr* port, GDHandle* device) {
  if (port) *port = CurrentPort();
  if (device) *device = GetGDevice();
}

GDHandle GetGDevice() {
  ensureScreen();
  return gDevice ? gDevice : gMainDevice;
}
void SetGDevice(GDHandle device) { gDevice = device ? device : gMainDevice; }
GDHandle GetMainDevice() {
  ensureScreen();
  return gMainDevice;
}
GDHandle GetDeviceList() { return GetMainDevice(); }
GDHandle GetNextDevice(GDHandle device) { return device ? (**device).gdNextGD : nullptr; }

Rect* GetPortBounds(CGrafPtr port, Rect* r) {
  if (r) *r = port ? port->portRect : Rect{};
  return r;
}
PixMapHandle GetPortPixMap(CGrafPtr port) { return port ? port->portPixMap : nullptr; }
const BitMap* GetPortBitMapForCopyBits(CGrafPtr port) { return port && port->portPixMap ? *port->portPixMap : nullptr; }

RgnHandle GetPortVisibleRegion(CGrafPtr port, RgnHandle into) {
  if (port && port->visRgn && into) CopyRgn(port->visRgn, into);
  return into;
}
void SetPortVisibleRegion(CGrafPtr port, RgnHandle from) {
  if (port && port->visRgn && from) CopyRgn(from, port->visRgn);
}
RgnHandle GetPortClipRegion(CGrafPtr port, RgnHandle into) {
  if (port && port->clipRgn && into) CopyRgn(port->clipRgn, into);
  return into;
}
void SetPortBounds(CGrafPtr port, const Rect* r) {
  if (port && r) port->portRect = *r;
}
// Only the rectangle changes. The visible region and the map stay, so PortDrawableRegion still
// cuts an enlarged port down to them.
void PortSize(SInt16 width, SInt16 height) {
  GrafPort* p = CurrentPort();
  p->portRect.right = SInt16(p->portRect.left + width);
  p->portRect.bottom = SInt16(p->portRect.top + height);
}
void MovePortTo(SInt16 left, SInt16 top) {
  // Moves the port's place on its pixel map: local coordinates stay.
  GrafPort* p = CurrentPort();
  PixMap* pm = pmOf(p);
  if (!pm) return;
  SInt16 w = SInt16(pm->bounds.right - pm->bounds.left);
  SInt16 h = SInt16(pm->bounds.bottom - pm->bounds.top);
  // With portRect.left at 0, moving to left 100 puts bounds.left at -100, so local 0 lands on
  // column 100 of the map.
  pm->bounds.left = SInt16(p->portRect.left - left);
  pm->bounds.top = SInt16(p->portRect.top - top);
  pm->bounds.right = SInt16(pm->bounds.left + w);
  pm->bounds.bottom = SInt16(pm->bounds.top + h);
}

// Renumbers the coordinates so that the port's top left becomes (h, v). The clip is not shifted
// with the rest: it keeps its numbers.
void SetOrigin(SInt16 h, SInt16 v) {
  GrafPort* p = CurrentPort();
  SInt16 dh = SInt16(h - p->portRect.left);
  SInt16 dv = SInt16(v - p->portRect.top);
  if (!dh && !dv) return;
  OffsetRect(&p->portRect, dh, dv);
  if (PixMap* pm = pmOf(p)) {
    // The ports that InitPort puts on the screen share its map, so one of them must not shift it
    // for the others.
    if (p->ownsPixMap || p->isGWorld || pm != *QDScreenPixMap()) OffsetRect(&pm->bounds, dh, dv);
  }
  if (p->visRgn) OffsetRgn(p->visRgn, dh, dv);
}

void SetClip(RgnHandle rgn) {
  GrafPort* p = CurrentPort();
  if (!p->clipRgn) p->clipRgn = NewRgn();
  if (rgn) CopyRgn(rgn, p->clipRgn);
}
void GetClip(RgnHandle rgn) {
  GrafPort* p = CurrentPort();
  if (rgn && p->clipRgn) CopyRgn(p->clipRgn, rgn);
}
void ClipRect(const Rect* r) {
  GrafPort* p = CurrentPort();
  if (!p->clipRgn) p->clipRgn = NewRgn();
  RectRgn(p->clipRgn, r);
}
void SetPortBits(const BitMap* bm) {
  GrafPort* p = CurrentPort();
  if (!bm) return;
  // A borrowed map is first replaced by one of the port's own; otherwise the assignment below
  // would alter the screen's map for every port on it.
  if (!p->portPixMap || !p->ownsPixMap) {
    p->portPixMap = NewPixMap();
    p->ownsPixMap = true;
  }
  CTabHandle keep = (**p->portPixMap).pmTable;
  **p->portPixMap = *bm;
  (**p->portPixMap).ownsBase = false;
  if (!bm->pmTable) (**p->portPixMap).pmTable = keep;
}
bool IsPortColor(CGrafPtr port) { return port && port->isColorPort; }

void LocalToGlobal(Point* pt) {
  PixMap* pm = pmOf(CurrentPort());
  if (!pt || !pm) return;
  // Global coordinates count from the map's first pixel: with bounds.left at -20, local 5 becomes
  // 25. GlobalToLocal is the inverse.
  pt->h = SInt16(pt->h - pm->bounds.left);
  pt->v = SInt16(pt->v - pm->bounds.top);
}
void GlobalToLocal(Point* pt) {
  PixMap* pm = pmOf(CurrentPort());
  if (!pt || !pm) return;
  pt->h = SInt16(pt->h + pm->bounds.left);
  pt->v = SInt16(pt->v + pm->bounds.top);
}
// Drawing lands in the pixel buffer directly, so a flush only marks the screen as changed,
// whatever port or region is passed.
void QDFlushPortBuffer(CGrafPtr, RgnHandle) { ++gScreenGeneration; }

// ---------------------------------------------------------------- pixel maps
PixMapHandle NewPixMap() {
  PixMap* p = new (std::nothrow) PixMap;
  if (!p) return nullptr;
  // Every map gets its own table, whatever depth it is given later, since code such as makeGWorld
  // writes through pmTable in place.
  p->pmTable = GetCTable(8);
  return newMaster(p);
}

void DisposePixMap(PixMapHandle pm) {
  if (!pm) return;
  // Pixels go only if the map owns them, but the table is disposed in either case, so it must
  // belong to this map alone.
  if ((**pm).ownsBase) DisposePtr((**pm).baseAddr);
  DisposeCTable((**pm).pmTable);
  deleteMaster(pm);
}

void CopyPixMap(PixMapHandle src, PixMapHandle dst) {
  if (!src || !dst || src == dst) return;
  // Set aside before the whole record is overwritten, or dst would lose its table and end up
  // sharing the source's. The table's contents are copied; pixels are not.
  CTabHandle t = (**dst).pmTable;
  bool owns = (**dst).ownsBase;
  Ptr base = (**dst).baseAddr;
  **dst = **src;
  (**dst).ownsBase = owns;
  (**dst).baseAddr = owns ? base : (**src).baseAddr;
  if (!t) t = copyTable((**src).pmTable);
  else if ((**src).pmTable) **t = **(**src).pmTable;
  (**dst).pmTable = t;
}

// Points the map at a buffer that stays the caller's, as ownsBase is cleared; pixels owned before
// are released first. Null bounds or a null table keep the present ones, and a given table is
// copied, not adopted.
void SetPixMapBuffer(PixMapHandle pm, Ptr base, SInt32 rowBytes, const Rect* bounds, SInt16 depth, CTabHandle table) {
  if (!pm) return;
  PixMap& p = **pm;
  if (p.ownsBase) DisposePtr(p.baseAddr);
  p.baseAddr = base;
  p.ownsBase = false;
  p.rowBytes = rowBytes;
  if (bounds) p.bounds = *bounds;
  p.pixelSize = depth;
  p.cmpCount = depth == 32 ? 3 : 1;
  p.cmpSize = depth == 32 ? 8 : depth;
  p.pixelType = depth == 32 ? 16 : 0;
  if (table) {
    if (!p.pmTable) p.pmTable = copyTable(table);
    else **p.pmTable = **table;
  }
}

Ptr GetPixBaseAddr(PixMapHandle pm) { return pm ? (**pm).baseAddr : nullptr; }
SInt32 GetPixRowBytes(PixMapHandle pm) { return pm ? (**pm).rowBytes : 0; }
Rect* GetPixBounds(PixMapHandle pm, Rect* r) {
  if (r) *r = pm ? (**pm).bounds : Rect{};
  return r;
}
SInt16 GetPixDepth(PixMapHandle pm) { return pm ? (**pm).pixelSize : 0; }
// Locks nothing and only tells whether the map has pixels; the unlock and state calls have no
// effect.
bool LockPixels(PixMapHandle pm) { return pm && (**pm).baseAddr; }
void UnlockPixels(PixMapHandle) {}
GWorldFlags GetPixelsState(PixMapHandle) { return pixelsLocked; }
void SetPixelsState(PixMapHandle, GWorldFlags) {}

// ---------------------------------------------------------------- offscreen worlds
static OSErr makeGWorld(GWorldPtr* world, SInt16 depth, const Rect* bounds, CTabHandle table, Ptr buffer, SInt32 rowBytes) {
  // After this check *world is null until the world is complete, so a later error return never
  // leaves a half-built one in it.
  if (!world || !bounds) return paramErr;
  *world = nullptr;
  if (depth == 0) depth = 32;
  if (depth != 1 && depth != 8 && depth != 32) return cDepthErr;
  SInt32 w = SInt32(bounds->right) - bounds->left;
  SInt32 h = SInt32(bounds->bottom) - bounds->top;
  if (w <= 0 || h <= 0) return paramErr;
  PixMapHandle pm = NewPixMap();
  if (!pm) return cNoMemErr;
  PixMap& p = **pm;
  if (buffer) {
    p.baseAddr = buffer;
    p.rowBytes = rowBytes;
    p.ownsBase = false;
  } else {
    // Rows are padded to 4 bytes: 33 pixels at 1 bit take 8 bytes, and so do 5 pixels at 8 bits.
    // The total is worked out in 64 bits so that the limit below sees the true size.
    SInt64 rb = depth == 1 ? ((w + 31) / 32) * 4 : depth == 8 ? ((w + 3) & ~3) : SInt64(w) * 4;
    SInt64 bytes = rb * h;
    if (bytes > INT32_MAX) {
      DisposePixMap(pm);
      return cNoMemErr;
    }
    p.baseAddr = NewPtrClear(Size(bytes));
    if (!p.baseAddr) {
      DisposePixMap(pm);
      return cNoMemErr;
    }
    p.rowBytes = SInt32(rb);
    p.ownsBase = true;
  }
  p.bounds = *bounds;
  p.pixelSize = depth;
  p.cmpCount = depth == 32 ? 3 : 1;
  p.cmpSize = depth == 32 ? 8 : depth;
  p.pixelType = depth == 32 ? 16 : 0;
  if (depth == 8 && table) **p.pmTable = **table;
  // Cuts the table to white and black, in the order portPixel uses for 1-bit maps, with a seed
  // different from that of the standard table.
  if (depth == 1) {
    fillStandardTable(**p.pmTable, 8);
    (**p.pmTable).ctSize = 1;
    (**p.pmTable).ctTable[0].rgb = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    (**p.pmTable).ctTable[1].rgb = RGBColor{0, 0, 0};
    (**p.pmTable).ctSeed = 33;
  }
  // A new world starts white (index 0 of the standard tables is white).
  if (!buffer && depth == 32) std::memset(p.baseAddr, 0xFF, size_t(p.rowBytes) * size_t(h));
  GrafPort* port = new (std::nothrow) GrafPort;
  if (!port) {
    DisposePixMap(pm);
    return cNoMemErr;
  }
  port->portPixMap = pm;
  // From here on deleting the port also disposes the map, and with it any pixels the map owns.
  port->ownsPixMap = true;
  port->isGWorld = true;
  port->gworldDevice = newDevice(pm);
  // InitPort makes its port current; without the save, creating a world would redirect the
  // caller's drawing.
  GrafPtr save = gPort;
  InitPort(port);
  gPort = save;
  port->portRect = *bounds;
  RectRgn(port->visRgn, bounds);
  *world = port;
  return noErr;
}

OSErr NewGWorld(GWorldPtr* world, SInt16 depth, const Rect* bounds, CTabHandle table, GDHandle, GWorldFlags) {
  return makeGWorld(world, depth, bounds, table, nullptr, 0);
}

// pixelFormat is taken as a depth in bits, with 0 meaning 32. The buffer is used in place and has
// to outlive the world.
OSErr NewGWorldFromPtr(GWorldPtr* world, UInt32 pixelFormat, const Rect* bounds, CTabHandle table, GDHandle, GWorldFlags, Ptr buffer, SInt32 rowBytes) {
  if (!buffer || rowBytes <= 0) return paramErr;
  return makeGWorld(world, SInt16(pixelFormat), bounds, table, buffer, rowBytes);
}

// Keeps the world when depth and size are unchanged, and returns 0. Otherwise a new one replaces
// it: *world changes, and the port, map and device handles taken from the old one are dead.
GWorldFlags UpdateGWorld(GWorldPtr* world, SInt16 depth, const Rect* bounds, CTabHandle table, GDHandle device, GWorldFlags flags) {
  if (!world || !*world || !bounds) return gwFlagErr;
  PixMap& p = **(*world)->portPixMap;
  if (depth == 0) depth = p.pixelSize;
  SInt32 w = SInt32(bounds->right) - bounds->left, h = SInt32(bounds->bottom) - bounds->top;
  bool same = depth == p.pixelSize && w == p.bounds.right - p.bounds.left && h == p.bounds.bottom - p.bounds.top;
  if (same) {
    if (table && depth == 8) **p.pmTable = **table;
    // Same size elsewhere: the pixels stay, the world moves to the new origin.
    GrafPort& port = **world;
    p.bounds = *bounds;
    port.portRect = *bounds;
    RectRgn(port.visRgn, bounds);
    if (port.gworldDevice) (**port.gworldDevice).gdRect = *bounds;
    return 0;
  }
  GWorldPtr fresh = nullptr;
  // The old world is left alone until the new one exists, so a failure costs the caller nothing.
  if (NewGWorld(&fresh, depth, bounds, table, device, flags) != noErr) return gwFlagErr;
  if (flags & clipPix || flags & stretchPix) {
    Rect sr = p.bounds, dr = *bounds;
    // Copied in the new world's own black and white, whatever the caller's colours.
    GrafPtr save = gPort;
    gPort = fresh;
    CopyBits(&p, *fresh->portPixMap, &sr, &dr, srcCopy, nullptr);
    gPort = save;
  }
  DisposeGWorld(*world);
  *world = fresh;
  return 1 << 16;  // reallocPix
}

void DisposeGWorld(GWorldPtr world) {
  if (!world) return;
  if (world->gworldDevice) {
    // Moved off the device before it is freed, or GetGDevice would return a dead handle.
    if (gDevice == world->gworldDevice) gDevice = gMainDevice;
    deleteMaster(world->gworldDevice);
    world->gworldDevice = nullptr;
  }
  delete world;
}

PixMapHandle GetGWorldPixMap(GWorldPtr world) { return world ? world->portPixMap : nullptr; }
GDHandle GetGWorldDevice(GWorldPtr world) { return world && world->gworldDevice ? world->gworldDevice : GetMainDevice(); }

// ---------------------------------------------------------------- colour tables
CTabHandle GetCTable(SInt16 id) {
  CTabHandle t = reinterpret_cast<CTabHandle>(NewHandleClear(sizeof(ColorTable)));
  if (!t) return nullptr;
  // Ids other than 40 all give the standard colours. Each call makes a new table, which the caller
  // has to dispose.
  fillStandardTable(**t, id == 40 ? 40 : 8);
  return t;
}
void DisposeCTable(CTabHandle table) { DisposeHandle(reinterpret_cast<Handle>(table)); }
// ctSize holds the last index, so 16 entries give 15; the count is held to 1 to 256. All 256 slots
// exist whatever the size, and the colours start black.
CTabHandle NewColorTable(SInt16 entries) {
  CTabHandle t = reinterpret_cast<CTabHandle>(NewHandleClear(sizeof(ColorTable)));
  if (!t) return nullptr;
  (**t).ctSize = SInt16(std::clamp<int>(entries, 1, 256) - 1);
  for (int i = 0; i < 256; ++i) (**t).ctTable[i].value = SInt16(i);
  (**t).ctSeed = GetCTSeed();
  return t;
}
// Counting starts above 1024, clear of the fixed seeds 8, 33 and 40.
SInt32 GetCTSeed() { return ++gNextSeed; }
void CTabChanged(CTabHandle table) {
  if (table) (**table).ctSeed = GetCTSeed();
}

namespace qdi {

// The squared distance can reach 3 * 65535 * 65535, about 12.9 billion, so it needs 64 bits. The
// strict comparison keeps the lowest index among equals, and an empty table gives 0.
UInt8 NearestIn(const ColorTable& t, const RGBColor& c) {
  const int n = std::clamp<int>(t.ctSize + 1, 0, 256);
  SInt64 best = INT64_MAX;
  int bi = 0;
  for (int i = 0; i < n; ++i) {
    const RGBColor& e = t.ctTable[i].rgb;
    SInt64 dr = SInt64(e.red) - c.red, dg = SInt64(e.green) - c.green, db = SInt64(e.blue) - c.blue;
    SInt64 d = dr * dr + dg * dg + db * db;
    if (d < best) {
      best = d;
      bi = i;
      if (d == 0) break;
    }
  }
  return UInt8(bi);
}

}  // namespace qdi

SInt16 NearestIndex(CTabHandle table, const RGBColor& c) { return table && *table ? qdi::NearestIn(**table, c) : 0; }

static PixMap* devicePixMap() {
  GDHandle d = GetGDevice();
  return d && (**d).gdPMap ? *(**d).gdPMap : nullptr;
}

void Index2Color(SInt32 index, RGBColor* c) {
  if (!c) return;
  PixMap* pm = devicePixMap();
  CTabHandle t = pm && pm->pixelSize <= 8 ? pm->pmTable : nullptr;
  if (!t) {
    // A direct device answers from the standard table.
    static CTabHandle standard = GetCTable(8);
    t = standard;
  }
  int n = (**t).ctSize + 1;
  *c = (index >= 0 && index < n) ? (**t).ctTable[index].rgb : RGBColor{0, 0, 0};
}

// The result depends on the current device: at 32 bits it is the packed pixel, so full red gives
// 0xFF0000; otherwise it is a position in the device's table.
SInt32 Color2Index(const RGBColor* c) {
  if (!c) return 0;
  PixMap* pm = devicePixMap();
  if (pm && pm->pixelSize == 32) return SInt32(RGBToPixel32(*c));
  static CTabHandle standard = GetCTable(8);
  return NearestIndex(pm && pm->pmTable ? pm->pmTable : standard, *c);
}

void InvertColor(RGBColor* c) {
  if (!c) return;
  c->red = UInt16(~c->red);
  c->green = UInt16(~c->green);
  c->blue = UInt16(~c->blue);
}
bool RealColor(const RGBColor*) { return true; }

void RGBForeColor(const RGBColor* c) {
  if (!c) return;
  GrafPort* p = CurrentPort();
  p->rgbFgColor = *c;
  // Drops an index left by PmForeColor, which portPixel would otherwise go on using on an 8-bit
  // map.
  p->fgIndex = -1;
}
void RGBBackColor(const RGBColor* c) {
  if (!c) return;
  GrafPort* p = CurrentPort();
  p->rgbBkColor = *c;
  p->bkIndex = -1;
}
void GetForeColor(RGBColor* c) {
  if (c) *c = CurrentPort()->rgbFgColor;
}
void GetBackColor(RGBColor* c) {
  if (c) *c = CurrentPort()->rgbBkColor;
}
void ForeColor(SInt32 colour) {
  GrafPort* p = CurrentPort();
  p->fgColor = colour;
  p->rgbFgColor = eightColour(colour);
  p->fgIndex = -1;
}
void BackColor(SInt32 colour) {
  GrafPort* p = CurrentPort();
  p->bkColor = colour;
  p->rgbBkColor = eightColour(colour);
  p->bkIndex = -1;
}

// Looks in the port's own table first; other depths, and indexes outside that table, go through
// the current device.
static RGBColor indexColour(GrafPort* p, SInt16 index) {
  PixMap* pm = pmOf(p);
  if (pm && pm->pixelSize == 8 && pm->pmTable && index >= 0 && index <= (**pm->pmTable).ctSize)
    return (**pm->pmTable).ctTable[index].rgb;
  RGBColor c;
  Index2Color(index, &c);
  return c;
}
// Stores both forms: an 8-bit map draws with this exact index, other depths with the RGB colour
// found here.
void PmForeColor(SInt16 index) {
  GrafPort* p = CurrentPort();
  p->rgbFgColor = indexColour(p, index);
  p->fgIndex = index & 0xFF;
}
void PmBackColor(SInt16 index) {
  GrafPort* p = CurrentPort();
  p->rgbBkColor = indexColour(p, index);
  p->bkIndex = index & 0xFF;
}

// ---------------------------------------------------------------- pen state
void HidePen() { --CurrentPort()->pnVis; }
// The state is a count, so two HidePen calls need two ShowPen calls to get back to the 0 that
// InitPort sets.
void ShowPen() { ++CurrentPort()->pnVis; }
void GetPen(Point* p) {
  if (p) *p = CurrentPort()->pnLoc;
}
void GetPenState(PenState* ps) {
  if (!ps) return;
  GrafPort* p = CurrentPort();
  *ps = PenState{p->pnLoc, p->pnSize, p->pnMode, p->pnPat};
}
void SetPenState(const PenState* ps) {
  if (!ps) return;
  GrafPort* p = CurrentPort();
  p->pnLoc = ps->pnLoc;
  p->pnSize = ps->pnSize;
  p->pnMode = ps->pnMode;
  p->pnPat = ps->pnPat;
}
void PenSize(SInt16 width, SInt16 height) {
  // Point lists v before h, hence the height first. Negative sizes become 0.
  CurrentPort()->pnSize = Point{std::max<SInt16>(height, 0), std::max<SInt16>(width, 0)};
}
void PenMode(SInt16 mode) { CurrentPort()->pnMode = mode; }
void PenPat(const Pattern* pat) {
  if (pat) CurrentPort()->pnPat = *pat;
}
void BackPat(const Pattern* pat) {
  if (pat) CurrentPort()->bkPat = *pat;
}
void PenNormal() {
  GrafPort* p = CurrentPort();
  p->pnSize = Point{1, 1};
  p->pnMode = patCopy;
  p->pnPat = qd.black;
}
void MoveTo(SInt16 h, SInt16 v) { CurrentPort()->pnLoc = Point{v, h}; }
void Move(SInt16 dh, SInt16 dv) {
  GrafPort* p = CurrentPort();
  p->pnLoc.h = SInt16(p->pnLoc.h + dh);
  p->pnLoc.v = SInt16(p->pnLoc.v + dv);
}

// ---------------------------------------------------------------- geometry
void SetRect(Rect* r, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
  if (r) *r = Rect{top, left, bottom, right};
}
void OffsetRect(Rect* r, SInt16 dh, SInt16 dv) {
  if (!r) return;
  r->left = SInt16(r->left + dh);
  r->right = SInt16(r->right + dh);
  r->top = SInt16(r->top + dv);
  r->bottom = SInt16(r->bottom + dv);
}
void InsetRect(Rect* r, SInt16 dh, SInt16 dv) {
  if (!r) return;
  r->left = SInt16(r->left + dh);
  r->right = SInt16(r->right - dh);
  r->top = SInt16(r->top + dv);
  r->bottom = SInt16(r->bottom - dv);
  // Insetting a rectangle 10 wide by 5 leaves no width, so all four sides become 0 and its
  // position is lost too.
  if (r->left >= r->right || r->top >= r->bottom) *r = Rect{};
}
bool EmptyRect(const Rect* r) { return !r || r->top >= r->bottom || r->left >= r->right; }
// The result is built apart, so dst may be a or b. Rectangles that only touch, such as 0 to 10 and
// 10 to 20, do not intersect.
bool SectRect(const Rect* a, const Rect* b, Rect* dst) {
  Rect r{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom), std::min(a->right, b->right)};
  bool ok = r.top < r.bottom && r.left < r.right;
  if (dst) *dst = ok ? r : Rect{};
  return ok;
}
void UnionRect(const Rect* a, const Rect* b, Rect* dst) {
  if (!dst) return;
  // An empty rectangle is ignored; its corner must not stretch the union.
  if (EmptyRect(a)) {
    *dst = *b;
    return;
  }
  if (EmptyRect(b)) {
    *dst = *a;
    return;
  }
  *dst = Rect{std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom), std::max(a->right, b->right)};
}
// The top and left sides belong to the rectangle, the bottom and right do not: from 0 to 10, 9 is
// inside and 10 is not.
bool PtInRect(Point p, const Rect* r) { return r && p.v >= r->top && p.v < r->bottom && p.h >= r->left && p.h < r->right; }
bool EqualRect(const Rect* a, const Rect* b) { return a && b && *a == *b; }
void Pt2Rect(Point a, Point b, Rect* dst) {
  if (dst) *dst = Rect{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}
void SetPt(Point* p, SInt16 h, SInt16 v) {
  if (p) *p = Point{v, h};
}
bool EqualPt(Point a, Point b) { return a == b; }
void AddPt(Point src, Point* dst) {
  if (!dst) return;
  dst->h = SInt16(dst->h + src.h);
  dst->v = SInt16(dst->v + src.v);
}
void SubPt(Point src, Point* dst) {
  if (!dst) return;
  dst->h = SInt16(dst->h - src.h);
  dst->v = SInt16(dst->v - src.v);
}
// Scales a position in s to the same place in d: 5 in 0 to 10 becomes 100 + 5 * 200 / 10 = 200 in
// 100 to 300. A source without width or height leaves the point unchanged.
void MapPt(Point* p, const Rect* s, const Rect* d) {
  if (!p || !s || !d) return;
  SInt32 sw = s->right - s->left, sh = s->bottom - s->top;
  if (sw == 0 || sh == 0) return;
  p->h = SInt16(d->left + SInt64(p->h - s->left) * (d->right - d->left) / sw);
  p->v = SInt16(d->top + SInt64(p->v - s->top) * (d->bottom - d->top) / sh);
}
void MapRect(Rect* r, const Rect* s, const Rect* d) {
  if (!r) return;
  Point tl{r->top, r->left}, br{r->bottom, r->right};
  MapPt(&tl, s, d);
  MapPt(&br, s, d);
  *r = Rect{tl.v, tl.h, br.v, br.h};
}
// Packs the vertical difference above the horizontal one. The cast to UInt16 keeps a negative low
// half out of the high half: v 1 and h -1 give 0x0001FFFF.
SInt32 DeltaPoint(Point a, Point b) {
  return SInt32((UInt32(UInt16(a.v - b.v)) << 16) | UInt16(a.h - b.h));
}

// ---------------------------------------------------------------- misc
SInt16 Random() {
  // The minimal-standard generator: seed' = seed * 16807 mod (2^31 - 1).
  SInt64 s = qd.randSeed;
  // A seed of 0 would yield 0 for ever, so zero and negative seeds start from 1, whose first
  // result is 16807.
  if (s <= 0) s = 1;
  s = (s * 16807) % 2147483647;
  qd.randSeed = SInt32(s);
  SInt16 r = SInt16(s & 0xFFFF);
  // Keeps the range even around zero, from -32767 to 32767.
  return r == -32768 ? 0 : r;
}

SInt32 GetQDGlobalsRandomSeed() { return qd.randSeed; }
void SetQDGlobalsRandomSeed(SInt32 seed) { qd.randSeed = seed; }

void StuffHex(void* dst, ConstStr255Param hex) {
  if (!dst || !hex) return;
  auto* out = static_cast<UInt8*>(dst);
  auto nib = [](unsigned char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
  };
  // Byte 0 of the string is its length, and two digits make a byte, high one first: 41FF writes
  // 0x41, then 0xFF. Characters that are not hex digits count as 0.
  for (int i = 0; i + 1 < hex[0] + 1; i += 2) out[i / 2] = UInt8((nib(hex[1 + i]) << 4) | nib(hex[2 + i]));
}

// The list number is ignored; indexes outside 1 to 4 give white.
void GetIndPattern(Pattern* pat, SInt16, SInt16 index) {
  if (!pat) return;
  switch (index) {
    case 1: *pat = qd.black; break;
    case 2: *pat = qd.dkGray; break;
    case 3: *pat = qd.gray; break;
    case 4: *pat = qd.ltGray; break;
    default: *pat = qd.white; break;
  }
}

OSErr QDError() { return gQDErr; }
void qdi::SetQDError(OSErr err) { gQDErr = err; }

// The graphics core: ports, pixel maps, colour tables, regions, polygons,
// the pen and its shapes, CopyBits and text. Coordinates are the port's local
// coordinates; a rectangle (t, l, b, r) covers the pixels v in [t, b), h in [l, r);
// the pen hangs below and to the right of the point it is at.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"

// ---------------------------------------------------------------- colour tables
struct ColorSpec {
  SInt16 value = 0;
  RGBColor rgb;
};

// ctSize is the number of entries minus one; the table always has room for 256.
struct ColorTable {
  SInt32 ctSeed = 0;
  SInt16 ctFlags = 0;
  SInt16 ctSize = -1;
  ColorSpec ctTable[256];
};
using CTabPtr = ColorTable*;
using CTabHandle = ColorTable**;

// ---------------------------------------------------------------- pixel maps
// A bit map and a pixel map are one record; pixelSize is 1, 8 or 32.
// 32-bit pixels are the memory bytes 0, R, G, B (pixel32.h); 8-bit ones index pmTable.
// rowBytes holds the plain byte count of a row (no flag bits).
struct PixMap {
  Ptr baseAddr = nullptr;
  SInt32 rowBytes = 0;
  Rect bounds;
  SInt16 pmVersion = 0;
  SInt16 packType = 0;
  SInt32 packSize = 0;
  Fixed hRes = 72 << 16;
  Fixed vRes = 72 << 16;
  SInt16 pixelType = 0;
  SInt16 pixelSize = 8;
  SInt16 cmpCount = 1;
  SInt16 cmpSize = 8;
  OSType pixelFormat = 0;
  CTabHandle pmTable = nullptr;
  bool ownsBase = false;  // baseAddr was allocated with the map
};
using BitMap = PixMap;
using PixMapPtr = PixMap*;
using PixMapHandle = PixMap**;

// ---------------------------------------------------------------- regions
// A region is a list of horizontal bands, top to bottom. Each band covers the
// rows [top, bottom) and holds sorted, disjoint, non-touching spans [x0, x1)
// as consecutive pairs in xs[first .. first + count). Bands never overlap,
// empty bands are left out and neighbouring bands with equal spans are merged,
// so that equal areas have equal representations.
struct Region {
  struct Band {
    SInt32 top;
    SInt32 bottom;
    UInt32 first;
    UInt32 count;
  };
  SInt16 rgnSize = 10;  // the size the original encoding would take, cut to 32767
  Rect rgnBBox;         // (0,0,0,0) when empty
  std::vector<Band> bands;
  std::vector<SInt32> xs;
};
using RgnPtr = Region*;
using RgnHandle = Region**;

// ---------------------------------------------------------------- polygons
struct Polygon {
  SInt16 polySize = 10;
  Rect polyBBox;
  std::vector<Point> polyPoints;
};
using PolyPtr = Polygon*;
using PolyHandle = Polygon**;

// ---------------------------------------------------------------- devices and ports
struct GDevice {
  SInt16 gdRefNum = 0;
  SInt16 gdID = 0;
  SInt16 gdType = 2;  // direct
  PixMapHandle gdPMap = nullptr;
  SInt32 gdFlags = 0;
  Rect gdRect;
  GDevice** gdNextGD = nullptr;
};
using GDPtr = GDevice*;
using GDHandle = GDevice**;

struct GrafPort;
using GrafPtr = GrafPort*;
namespace qdi {
class PictureRecorder;
}
using CGrafPtr = GrafPort*;
using GWorldPtr = GrafPort*;

// One port record serves the plain, colour and offscreen ports; windows extend it.
struct GrafPort {
  GrafPort();
  virtual ~GrafPort();
  GrafPort(const GrafPort&) = delete;
  GrafPort& operator=(const GrafPort&) = delete;

  SInt16 device = 0;
  PixMapHandle portPixMap = nullptr;
  Rect portRect;
  RgnHandle visRgn = nullptr;
  RgnHandle clipRgn = nullptr;
  Pattern bkPat;
  Pattern fillPat;
  RGBColor rgbFgColor{0, 0, 0};
  RGBColor rgbBkColor{0xFFFF, 0xFFFF, 0xFFFF};
  SInt32 fgColor = 33;  // the eight-colour codes of ForeColor/BackColor
  SInt32 bkColor = 30;
  SInt32 fgIndex = -1;  // set by PmForeColor and the index forms: used as is in 8-bit maps
  SInt32 bkIndex = -1;
  RGBColor rgbOpColor{0x7FFF, 0x7FFF, 0x7FFF};      // OpColor: blend's weight, addPin's and subPin's limit
  RGBColor rgbHiliteColor{0xFFFF, 0xFFFF, 0xFFFF};  // HiliteColor: what the hilite mode trades with the background
  Point pnLoc;
  Point pnSize{1, 1};
  SInt16 pnMode = 8;  // patCopy
  Pattern pnPat;
  SInt16 pnVis = 0;
  SInt16 txFont = 0;
  Style txFace = 0;
  SInt16 txMode = 1;  // srcOr
  SInt16 txSize = 0;
  SInt32 spExtra = 0;
  bool isColorPort = true;
  bool isGWorld = false;
  bool ownsPixMap = false;
  GDHandle gworldDevice = nullptr;
  RgnHandle rgnSave = nullptr;  // the region being recorded (OpenRgn)
  PolyHandle polySave = nullptr;  // the polygon being recorded (OpenPoly)
  qdi::PictureRecorder* picSave = nullptr;  // the picture being recorded (OpenPicture)
  SInt32 refCon = 0;
};

// ---------------------------------------------------------------- constants
enum : SInt16 {
  srcCopy = 0, srcOr = 1, srcXor = 2, srcBic = 3,
  notSrcCopy = 4, notSrcOr = 5, notSrcXor = 6, notSrcBic = 7,
  patCopy = 8, patOr = 9, patXor = 10, patBic = 11,
  notPatCopy = 12, notPatOr = 13, notPatXor = 14, notPatBic = 15,
  grayishTextOr = 49, hilitetransfermode = 50, hilite = 50,
  blend = 32, addPin = 33, addOver = 34, subPin = 35, transparent = 36,
  addMax = 37, adMax = 37, subOver = 38, adMin = 39, ditherCopy = 64
};

// The eight colours of ForeColor and BackColor.
enum : SInt32 {
  whiteColor = 30, blackColor = 33, yellowColor = 69, magentaColor = 137,
  redColor = 205, cyanColor = 273, greenColor = 341, blueColor = 409
};

// Font numbers, by the names the program uses.
enum : SInt16 {
  systemFont = 0, applFont = 1, newYork = 2, geneva = 3, monaco = 4,
  venice = 5, london = 6, athens = 7, sanFran = 8, toronto = 9,
  cairo = 11, losAngeles = 12, times = 20, helvetica = 21, courier = 22, symbol = 23
};

enum : Style { normal = 0, bold = 1, italic = 2, underline = 4, outline = 8, shadow = 16, condense = 32, extend = 64 };

// Text alignment of TETextBox.
enum : SInt16 { teFlushDefault = 0, teCenter = 1, teFlushRight = -1, teFlushLeft = -2, teJustLeft = 0, teJustCenter = 1, teJustRight = -1 };

struct FontInfo {
  SInt16 ascent = 0;
  SInt16 descent = 0;
  SInt16 widMax = 0;
  SInt16 leading = 0;
};

struct Cursor {
  Bits16 data;
  Bits16 mask;
  Point hotSpot;
};
using CursPtr = Cursor*;
using CursHandle = Cursor**;

// The drawing globals of the original: patterns, the arrow, the seed, the screen.
struct QDGlobals {
  SInt32 randSeed = 1;
  PixMap screenBits;
  Cursor arrow;
  Pattern dkGray, ltGray, gray, black, white;
  GrafPtr thePort = nullptr;
};
extern QDGlobals qd;

constexpr OSErr noMemForPictPlaybackErr = -145;
constexpr OSErr cMatchErr = -150;
constexpr OSErr cTempMemErr = -151;
constexpr OSErr cNoMemErr = -152;
constexpr OSErr cRangeErr = -153;
constexpr OSErr cProtectErr = -154;
constexpr OSErr cDevErr = -155;
constexpr OSErr cResErr = -156;
constexpr OSErr rgnOverflowErr = -147;
constexpr OSErr rgnTooBigErr = -500;

constexpr OSErr cDepthErr = -157;

// ---------------------------------------------------------------- the screen
// Makes (or remakes) the 32-bit virtual screen and its main device.
void QDInitScreen(SInt16 width, SInt16 height);
PixMapHandle QDScreenPixMap();
// Counts changes to the screen's pixels so a front end knows when to present.
UInt64 QDScreenGeneration();
void QDScreenChanged();

// ---------------------------------------------------------------- ports
void InitGraf(void* globals);
void OpenPort(GrafPtr port);
void OpenCPort(GrafPtr port);
void InitPort(GrafPtr port);
void ClosePort(GrafPtr port);
void CloseCPort(GrafPtr port);
CGrafPtr CreateNewPort();
void DisposePort(CGrafPtr port);
void SetPort(GrafPtr port);
void GetPort(GrafPtr* port);
GrafPtr GetQDPort();
void SetGWorld(CGrafPtr port, GDHandle device);
void GetGWorld(CGrafPtr* port, GDHandle* device);
GDHandle GetGDevice();
void SetGDevice(GDHandle device);
GDHandle GetMainDevice();
GDHandle GetDeviceList();
GDHandle GetNextDevice(GDHandle device);
Rect* GetPortBounds(CGrafPtr port, Rect* r);
PixMapHandle GetPortPixMap(CGrafPtr port);
const BitMap* GetPortBitMapForCopyBits(CGrafPtr port);
RgnHandle GetPortVisibleRegion(CGrafPtr port, RgnHandle into);
void SetPortVisibleRegion(CGrafPtr port, RgnHandle from);
RgnHandle GetPortClipRegion(CGrafPtr port, RgnHandle into);
void SetPortBounds(CGrafPtr port, const Rect* r);
void PortSize(SInt16 width, SInt16 height);
void MovePortTo(SInt16 left, SInt16 top);
void SetOrigin(SInt16 h, SInt16 v);
void SetClip(RgnHandle rgn);
void GetClip(RgnHandle rgn);
void ClipRect(const Rect* r);
void SetPortBits(const BitMap* bm);
bool IsPortColor(CGrafPtr port);
void LocalToGlobal(Point* p);
void GlobalToLocal(Point* p);
void QDFlushPortBuffer(CGrafPtr port, RgnHandle region);

// ---------------------------------------------------------------- offscreen worlds
using GWorldFlags = UInt32;
enum : GWorldFlags { pixPurge = 1, noNewDevice = 2, useTempMem = 4, keepLocal = 8, pixelsPurgeable = 64, pixelsLocked = 128, clipPix = 1, stretchPix = 2, ditherPix = 4, gwFlagErr = 0x80000000u };
// Pixel depth 0 takes the main screen's depth (32); 8 makes an indexed world
// with the given table (the standard colour table when none).
OSErr NewGWorld(GWorldPtr* world, SInt16 depth, const Rect* bounds, CTabHandle table, GDHandle device, GWorldFlags flags);
// Makes a world whose pixels are the caller's buffer (rowBytes per row); the
// caller keeps ownership of the buffer and must keep it alive.
OSErr NewGWorldFromPtr(GWorldPtr* world, UInt32 pixelFormat, const Rect* bounds, CTabHandle table, GDHandle device, GWorldFlags flags, Ptr buffer, SInt32 rowBytes);
GWorldFlags UpdateGWorld(GWorldPtr* world, SInt16 depth, const Rect* bounds, CTabHandle table, GDHandle device, GWorldFlags flags);
void DisposeGWorld(GWorldPtr world);
PixMapHandle GetGWorldPixMap(GWorldPtr world);
GDHandle GetGWorldDevice(GWorldPtr world);
bool LockPixels(PixMapHandle pm);
void UnlockPixels(PixMapHandle pm);
Ptr GetPixBaseAddr(PixMapHandle pm);
SInt32 GetPixRowBytes(PixMapHandle pm);
Rect* GetPixBounds(PixMapHandle pm, Rect* r);
SInt16 GetPixDepth(PixMapHandle pm);
GWorldFlags GetPixelsState(PixMapHandle pm);
void SetPixelsState(PixMapHandle pm, GWorldFlags state);
PixMapHandle NewPixMap();
void DisposePixMap(PixMapHandle pm);
void CopyPixMap(PixMapHandle src, PixMapHandle dst);
// Points a pixel map at a caller's buffer; the pixel map does not own it.
void SetPixMapBuffer(PixMapHandle pm, Ptr base, SInt32 rowBytes, const Rect* bounds, SInt16 depth, CTabHandle table);

// ---------------------------------------------------------------- colour
CTabHandle GetCTable(SInt16 id);  // 8: the standard 256 colours; 40: 256 greys (value 0 white)
void DisposeCTable(CTabHandle table);
CTabHandle NewColorTable(SInt16 entries);  // all black, a fresh seed
SInt32 GetCTSeed();  // a fresh unique seed
void CTabChanged(CTabHandle table);  // gives the table a fresh seed
void RGBForeColor(const RGBColor* c);
void RGBBackColor(const RGBColor* c);
void GetForeColor(RGBColor* c);
void GetBackColor(RGBColor* c);
void ForeColor(SInt32 colour);
void BackColor(SInt32 colour);
// An exact index of the destination's colour table for the pen and the background.
void PmForeColor(SInt16 index);
void PmBackColor(SInt16 index);
void Index2Color(SInt32 index, RGBColor* c);
SInt32 Color2Index(const RGBColor* c);
void InvertColor(RGBColor* c);
bool RealColor(const RGBColor* c);
// The index of the colour nearest to c in a table (first of equals).
SInt16 NearestIndex(CTabHandle table, const RGBColor& c);

// ---------------------------------------------------------------- regions
RgnHandle NewRgn();
void DisposeRgn(RgnHandle rgn);
void SetEmptyRgn(RgnHandle rgn);
void RectRgn(RgnHandle rgn, const Rect* r);
void SetRectRgn(RgnHandle rgn, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom);
void CopyRgn(RgnHandle src, RgnHandle dst);
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void OffsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv);
void InsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv);
bool PtInRgn(Point p, RgnHandle rgn);
bool RectInRgn(const Rect* r, RgnHandle rgn);
bool EqualRgn(RgnHandle a, RgnHandle b);
bool EmptyRgn(RgnHandle rgn);
Rect* GetRegionBounds(RgnHandle rgn, Rect* bounds);
SInt32 GetRegionDataSize(RgnHandle rgn);
bool IsRegionRectangular(RgnHandle rgn);
void OpenRgn();
void CloseRgn(RgnHandle dst);
OSErr BitMapToRegion(RgnHandle rgn, const BitMap* bm);
// The region of rows top .. top + rowCount - 1 where row i holds the spans
// xs[rowStarts[i] .. rowStarts[i + 1]) as pairs [x0, x1); touching or
// overlapping spans are merged.
OSErr SpansToRegion(RgnHandle rgn, SInt32 top, SInt32 rowCount, const UInt32* rowStarts, const SInt32* xs);
void MapRgn(RgnHandle rgn, const Rect* src, const Rect* dst);
// The area of a region in pixels.
SInt64 RegionArea(RgnHandle rgn);

// ---------------------------------------------------------------- polygons
PolyHandle OpenPoly();
void ClosePoly();
void KillPoly(PolyHandle poly);
void OffsetPoly(PolyHandle poly, SInt16 dh, SInt16 dv);
void FramePoly(PolyHandle poly);
void PaintPoly(PolyHandle poly);
void ErasePoly(PolyHandle poly);
void InvertPoly(PolyHandle poly);
void FillPoly(PolyHandle poly, const Pattern* pat);
// The region a polygon encloses, as PaintPoly covers it (even-odd rule).
void PolyToRegion(PolyHandle poly, RgnHandle dst);

// ---------------------------------------------------------------- the pen
void HidePen();
void ShowPen();
void GetPen(Point* p);
void GetPenState(struct PenState* ps);
void SetPenState(const struct PenState* ps);
void PenSize(SInt16 width, SInt16 height);
void PenMode(SInt16 mode);
void PenPat(const Pattern* pat);
void PenNormal();
void BackPat(const Pattern* pat);
void MoveTo(SInt16 h, SInt16 v);
void Move(SInt16 dh, SInt16 dv);
void LineTo(SInt16 h, SInt16 v);
void Line(SInt16 dh, SInt16 dv);
struct PenState {
  Point pnLoc;
  Point pnSize;
  SInt16 pnMode;
  Pattern pnPat;
};

// ---------------------------------------------------------------- shapes
void FrameRect(const Rect* r);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void InvertRect(const Rect* r);
void FillRect(const Rect* r, const Pattern* pat);
void FrameOval(const Rect* r);
void PaintOval(const Rect* r);
void EraseOval(const Rect* r);
void InvertOval(const Rect* r);
void FillOval(const Rect* r, const Pattern* pat);
void FrameRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight);
void PaintRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight);
void EraseRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight);
void InvertRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight);
void FillRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight, const Pattern* pat);
// Angles in degrees, 0 at twelve o'clock, clockwise.
void FrameArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle);
void PaintArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle);
void EraseArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle);
void InvertArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle);
void FillArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle, const Pattern* pat);
void FrameRgn(RgnHandle rgn);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
void FillRgn(RgnHandle rgn, const Pattern* pat);
// The regions the shapes cover, for callers that combine them.
void OvalToRegion(const Rect* r, RgnHandle dst);
void RoundRectToRegion(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight, RgnHandle dst);
void SetCPixel(SInt16 h, SInt16 v, const RGBColor* c);
void GetCPixel(SInt16 h, SInt16 v, RGBColor* c);
bool GetPixel(SInt16 h, SInt16 v);

// ---------------------------------------------------------------- copying
void CopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, SInt16 mode, RgnHandle mask);
// Copies through a mask map: where the mask pixel is set (non-zero), the
// source pixel lands.
void CopyMask(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect, const Rect* maskRect, const Rect* dstRect);
void CopyDeepMask(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect, const Rect* maskRect, const Rect* dstRect, SInt16 mode, RgnHandle maskRgn);
void ScrollRect(const Rect* r, SInt16 dh, SInt16 dv, RgnHandle updateRgn);
// The current port's colour of the arithmetic modes: the weight of blend, the
// upper limit of addPin and the lower limit of subPin; 50% grey by default.
void OpColor(const RGBColor* c);
// The current port's highlight colour: CopyBits in hilite mode exchanges it
// with the background colour where the source has ink.
void HiliteColor(const RGBColor* c);

// ---------------------------------------------------------------- text
void TextFont(SInt16 font);
void TextFace(Style face);
void TextMode(SInt16 mode);
void TextSize(SInt16 size);
void SpaceExtra(Fixed extra);
void DrawChar(CharParameter ch);
void DrawString(ConstStr255Param s);
void DrawText(const void* text, SInt16 first, SInt16 count);
SInt16 CharWidth(CharParameter ch);
SInt16 StringWidth(ConstStr255Param s);
SInt16 TextWidth(const void* text, SInt16 first, SInt16 count);
void GetFontInfo(FontInfo* info);
void GetFNum(ConstStr255Param name, SInt16* num);
void GetFontName(SInt16 num, Str255& name);
SInt16 FMGetFontFamilyFromName(ConstStr255Param name);
void TETextBox(const void* text, SInt32 length, const Rect* box, SInt16 just);
// String-object conveniences of the same calls.
template <int N>
inline void DrawString(const PStr<N>& s) { DrawString(s.pascal()); }
template <int N>
inline SInt16 StringWidth(const PStr<N>& s) { return StringWidth(s.pascal()); }

// ---------------------------------------------------------------- geometry
void SetRect(Rect* r, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom);
void OffsetRect(Rect* r, SInt16 dh, SInt16 dv);
void InsetRect(Rect* r, SInt16 dh, SInt16 dv);
bool SectRect(const Rect* a, const Rect* b, Rect* dst);
void UnionRect(const Rect* a, const Rect* b, Rect* dst);
bool PtInRect(Point p, const Rect* r);
bool EqualRect(const Rect* a, const Rect* b);
bool EmptyRect(const Rect* r);
void Pt2Rect(Point a, Point b, Rect* dst);
void PtToAngle(const Rect* r, Point p, SInt16* angle);
void SetPt(Point* p, SInt16 h, SInt16 v);
bool EqualPt(Point a, Point b);
void AddPt(Point src, Point* dst);
void SubPt(Point src, Point* dst);
void MapPt(Point* p, const Rect* src, const Rect* dst);
void MapRect(Rect* r, const Rect* src, const Rect* dst);
SInt32 DeltaPoint(Point a, Point b);

// ---------------------------------------------------------------- misc
SInt16 Random();
// The generator's seed, read and set.
SInt32 GetQDGlobalsRandomSeed();
void SetQDGlobalsRandomSeed(SInt32 seed);
void StuffHex(void* dst, ConstStr255Param hex);
void GetIndPattern(Pattern* pat, SInt16 listID, SInt16 index);
OSErr QDError();

// ---------------------------------------------------------------- images out
// Writes the area of a pixel map (all of it when area is null) as a PNG.
bool WritePixMapPNG(const PixMap* pm, const Rect* area, const char* path);
bool WritePortPNG(CGrafPtr port, const char* path);

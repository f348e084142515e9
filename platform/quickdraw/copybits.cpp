// CopyBits and its relatives: copies between pixel maps of 1, 8 and 32 bits
// with colour conversion, nearest-sample scaling, the transfer modes, masks
// and clipping; ScrollRect; the OpColor and HiliteColor settings of a port.
//
// Every call converts the source into the destination's pixel form through a
// table built once per call, then runs one tight loop per mode family over
// the rows and spans of the clip. Image window redraws (8 -> 32, srcCopy) take
// the shortest path: one table lookup per pixel, repeated rows copied whole.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/quickdraw/qd_internal.h"
#include "platform/quickdraw/pixel32.h"

namespace {

struct Rect32 {
  SInt32 top = 0, left = 0, bottom = 0, right = 0;
  bool empty() const { return top >= bottom || left >= right; }
};

Rect32 r32(const Rect& r) { return Rect32{r.top, r.left, r.bottom, r.right}; }

const ColorTable* standardTable() {
  static CTabHandle t = GetCTable(8);
  return t ? *t : nullptr;
}

// A checked view of a pixel map.
struct Map {
  UInt8* base = nullptr;
  SInt32 rowBytes = 0;
  SInt32 top = 0, left = 0, bottom = 0, right = 0;
  int depth = 0;
  const ColorTable* table = nullptr;

  UInt8* row(SInt32 mapRow) const { return base + ptrdiff_t(mapRow) * rowBytes; }
  SInt32 width() const { return right - left; }
  SInt32 height() const { return bottom - top; }
  int entries() const { return table ? std::clamp<int>(table->ctSize + 1, 0, 256) : 0; }
  RGBColor colour(int i) const { return i < entries() ? table->ctTable[i].rgb : RGBColor{0, 0, 0}; }
};

bool mapOf(const PixMap* pm, Map& m) {
  if (!pm || !pm->baseAddr) return false;
  int d = pm->pixelSize;
  if (d != 1 && d != 8 && d != 32) return false;
  SInt32 w = SInt32(pm->bounds.right) - pm->bounds.left, h = SInt32(pm->bounds.bottom) - pm->bounds.top;
  if (w <= 0 || h <= 0 || pm->rowBytes <= 0) return false;
  if (SInt64(pm->rowBytes) * 8 < SInt64(w) * d) return false;
  // 32-bit pixels are read as words.
  if (d == 32 && ((reinterpret_cast<uintptr_t>(pm->baseAddr) | UInt32(pm->rowBytes)) & 3)) return false;
  m.base = reinterpret_cast<UInt8*>(pm->baseAddr);
  m.rowBytes = pm->rowBytes;
  m.top = pm->bounds.top;
  m.left = pm->bounds.left;
  m.bottom = pm->bounds.bottom;
  m.right = pm->bounds.right;
  m.depth = d;
  m.table = pm->pmTable && *pm->pmTable ? *pm->pmTable : standardTable();
  return true;
}

UInt8 nearestIn(const Map& m, const RGBColor& c) { return m.table ? qdi::NearestIn(*m.table, c) : 0; }

// The first entry of each colour of a table: the nearest index of a colour
// the table holds is that entry, so converting one table's pixels into
// another's searches only for the colours the destination lacks.
class Firstentries {
 public:
  explicit Firstentries(const Map& m) {
    std::fill(std::begin(keys_), std::end(keys_), kEmpty);
    const int n = m.table ? m.entries() : 0;
    for (int i = 0; i < n; ++i) {
      const UInt64 k = keyOf(m.table->ctTable[i].rgb);
      UInt32 s = slot(k);
      while (keys_[s] != kEmpty && keys_[s] != k) s = (s + 1) & kMask;
      if (keys_[s] == kEmpty) {
        keys_[s] = k;
        index_[s] = UInt8(i);
      }
    }
  }
  // The entry, or -1 when the table lacks the colour.
  int find(const RGBColor& c) const {
    const UInt64 k = keyOf(c);
    for (UInt32 s = slot(k);; s = (s + 1) & kMask) {
      if (keys_[s] == k) return index_[s];
      if (keys_[s] == kEmpty) return -1;
    }
  }

 private:
  static constexpr UInt32 kSlots = 512, kMask = kSlots - 1;
  static constexpr UInt64 kEmpty = ~UInt64(0);
  static UInt64 keyOf(const RGBColor& c) { return UInt64(c.red) << 32 | UInt64(c.green) << 16 | c.blue; }
  static UInt32 slot(UInt64 k) { return UInt32((k * 0x9E3779B97F4A7C15ull) >> 55); }
  UInt64 keys_[kSlots];
  UInt8 index_[kSlots] = {};
};

// Dark colours set a bit, light ones clear it.
inline UInt8 bitOf(const RGBColor& c) { return (UInt32(c.red) + c.green + c.blue) / 3 < 0x8000 ? 1 : 0; }
inline UInt8 bitOf32(UInt32 p) { return bitOf(qdi::Pixel32ToRGB(p)); }

// Nearest index per distinct 24-bit colour: one search per colour per call.
// Small copies use an open-addressed table sized for their pixel count, large
// ones a direct table over all colours whose pages are touched only as used.
class NearestCache {
 public:
  void init(const Map* m, SInt64 pixels) {
    map_ = m;
    if (pixels > (SInt64(1) << 18)) {
      dense_.reset(static_cast<UInt8*>(std::calloc(size_t(1) << 24, 1)));
      have_.reset(static_cast<UInt8*>(std::calloc(size_t(1) << 21, 1)));
      if (!dense_ || !have_) throw std::bad_alloc();
      return;
    }
    UInt32 cap = 64;
    while (cap < UInt64(pixels) * 2) cap <<= 1;
    keys_.assign(cap, 0);
    vals_.assign(cap, 0);
    mask_ = cap - 1;
    shift_ = 32 - __builtin_ctz(cap);
  }

  UInt8 get(UInt32 p) {
    p &= 0xFFFFFF;
    if (p == lastKey_) return lastVal_;
    UInt8 v = lookup(p);
    lastKey_ = p;
    lastVal_ = v;
    return v;
  }

 private:
  UInt8 lookup(UInt32 p) {
    if (dense_) {
      UInt8& bits = have_.get()[p >> 3];
      UInt8 bit = UInt8(1u << (p & 7));
      if (!(bits & bit)) {
        dense_.get()[p] = nearestIn(*map_, qdi::Pixel32ToRGB(p));
        bits = UInt8(bits | bit);
      }
      return dense_.get()[p];
    }
    UInt32 key = p | 0x1000000u;
    UInt32 i = (p * 0x9E3779B1u) >> shift_;
    for (;; i = (i + 1) & mask_) {
      if (keys_[i] == key) return vals_[i];
      if (keys_[i] == 0) {
        keys_[i] = key;
        return vals_[i] = nearestIn(*map_, qdi::Pixel32ToRGB(p));
      }
    }
  }

  struct Free {
    void operator()(UInt8* p) const { std::free(p); }
  };
  const Map* map_ = nullptr;
  std::unique_ptr<UInt8, Free> dense_, have_;
  std::vector<UInt32> keys_;
  std::vector<UInt8> vals_;
  UInt32 mask_ = 0;
  int shift_ = 0;
  UInt32 lastKey_ = 0xFFFFFFFFu;
  UInt8 lastVal_ = 0;
};

enum class Family { Copy, Bool, Transparent, Hilite, Arith };
enum class BoolOp { Copy, Or, Xor, Bic };
enum class ArithOp { Blend, AddPin, AddOver, SubPin, AdMax, SubOver, AdMin };

// Reads n source pixels at the columns cols[0..n) (scaled) or from column off
// on (unscaled), each through conv.
template <int SD, typename Out, typename Conv>
inline void sampleRow(const UInt8* s, const SInt32* cols, SInt32 off, SInt32 n, Out* out, Conv conv) {
  if constexpr (SD == 8) {
    if (cols) {
      for (SInt32 i = 0; i < n; ++i) out[i] = Out(conv(s[cols[i]]));
    } else {
      const UInt8* p = s + off;
      for (SInt32 i = 0; i < n; ++i) out[i] = Out(conv(p[i]));
    }
  } else if constexpr (SD == 32) {
    if (cols) {
      for (SInt32 i = 0; i < n; ++i) out[i] = Out(conv(LoadPixel32(s + size_t(cols[i]) * 4)));
    } else {
      const UInt8* p = s + size_t(off) * 4;
      for (SInt32 i = 0; i < n; ++i) out[i] = Out(conv(LoadPixel32(p + size_t(i) * 4)));
    }
  } else {
    for (SInt32 i = 0; i < n; ++i) {
      SInt32 c = cols ? cols[i] : off + i;
      out[i] = Out(conv(UInt32((s[c >> 3] >> (7 - (c & 7))) & 1)));
    }
  }
}

// 8-bit pixels through a table (the image-window redraw), eight at a time
// from one word of source bytes.
template <typename Out>
inline void lutRow8(const UInt8* s, SInt32 n, Out* out, const UInt32* lut) {
  SInt32 i = 0;
  for (; i + 8 <= n; i += 8) {
    UInt64 w;
    std::memcpy(&w, s + i, 8);
    out[i] = Out(lut[w & 0xFF]);
    out[i + 1] = Out(lut[(w >> 8) & 0xFF]);
    out[i + 2] = Out(lut[(w >> 16) & 0xFF]);
    out[i + 3] = Out(lut[(w >> 24) & 0xFF]);
    out[i + 4] = Out(lut[(w >> 32) & 0xFF]);
    out[i + 5] = Out(lut[(w >> 40) & 0xFF]);
    out[i + 6] = Out(lut[(w >> 48) & 0xFF]);
    out[i + 7] = Out(lut[w >> 56]);
  }
  for (; i < n; ++i) out[i] = Out(lut[s[i]]);
}

// The same for a reduction by a whole factor: every step-th source pixel.
template <typename Out>
inline void lutRow8Step(const UInt8* s, SInt32 step, SInt32 n, Out* out, const UInt32* lut) {
  SInt32 i = 0;
  for (; i + 4 <= n; i += 4, s += 4 * step) {
    out[i] = Out(lut[s[0]]);
    out[i + 1] = Out(lut[s[step]]);
    out[i + 2] = Out(lut[s[2 * step]]);
    out[i + 3] = Out(lut[s[3 * step]]);
  }
  for (; i < n; ++i, s += step) out[i] = Out(lut[*s]);
}

void unpackBits(const UInt8* row, SInt32 first, SInt32 n, UInt8* out) {
  for (SInt32 i = 0; i < n; ++i) {
    SInt32 c = first + i;
    out[i] = (row[c >> 3] >> (7 - (c & 7))) & 1;
  }
}

void packBits(UInt8* row, SInt32 first, SInt32 n, const UInt8* in) {
  for (SInt32 i = 0; i < n; ++i) {
    SInt32 c = first + i;
    UInt8 bit = UInt8(0x80 >> (c & 7));
    row[c >> 3] = in[i] ? UInt8(row[c >> 3] | bit) : UInt8(row[c >> 3] & ~bit);
  }
}

template <typename T>
void selectRow(T* d, const T* r, const UInt8* keep, SInt32 n) {
  for (SInt32 i = 0; i < n; ++i) d[i] = keep[i] ? r[i] : d[i];
}

// The boolean modes in ink space: an index is its own ink, a direct pixel's
// ink is its complement, so white is no ink and black full ink.
template <typename T, bool Direct, typename Op>
void boolRow(const T* d, const T* s, T* out, SInt32 n, UInt32 full, UInt32 invert, Op op) {
  for (SInt32 i = 0; i < n; ++i) {
    UInt32 di = Direct ? (~UInt32(d[i]) & full) : UInt32(d[i]);
    UInt32 si = (Direct ? (~UInt32(s[i]) & full) : UInt32(s[i])) ^ invert;
    UInt32 r = op(di, si);
    out[i] = T(Direct ? (~r & full) : r);
  }
}

template <typename T, bool Direct>
void boolDispatch(BoolOp op, const T* d, const T* s, T* out, SInt32 n, UInt32 full, UInt32 invert) {
  switch (op) {
    case BoolOp::Copy: boolRow<T, Direct>(d, s, out, n, full, invert, [](UInt32, UInt32 b) { return b; }); break;
    case BoolOp::Or: boolRow<T, Direct>(d, s, out, n, full, invert, [](UInt32 a, UInt32 b) { return a | b; }); break;
    case BoolOp::Xor: boolRow<T, Direct>(d, s, out, n, full, invert, [](UInt32 a, UInt32 b) { return a ^ b; }); break;
    case BoolOp::Bic: boolRow<T, Direct>(d, s, out, n, full, invert, [](UInt32 a, UInt32 b) { return a & ~b; }); break;
  }
}

// The arithmetic modes per 8-bit channel of 0x00RRGGBB words; f(s, d, channel).
template <typename F>
void arithRow(const UInt32* d, const UInt32* s, UInt32* out, SInt32 n, F f) {
  for (SInt32 i = 0; i < n; ++i) {
    UInt32 a = s[i], b = d[i];
    UInt32 r = 0;
    for (int c = 0; c < 3; ++c) {
      int sh = 16 - 8 * c;
      int sc = int((a >> sh) & 0xFF), dc = int((b >> sh) & 0xFF);
      r |= (UInt32(f(sc, dc, c)) & 0xFF) << sh;
    }
    out[i] = r;
  }
}

struct ArithParams {
  int pin[3];  // the op colour: addPin's upper, subPin's lower limit
  SInt64 weight[3];
};

void arithDispatch(ArithOp op, const ArithParams& p, const UInt32* d, const UInt32* s, UInt32* out, SInt32 n) {
  switch (op) {
    case ArithOp::AddOver: arithRow(d, s, out, n, [](int a, int b, int) { return a + b; }); break;
    case ArithOp::AddPin: arithRow(d, s, out, n, [&p](int a, int b, int c) { return std::min(a + b, p.pin[c]); }); break;
    case ArithOp::SubOver: arithRow(d, s, out, n, [](int a, int b, int) { return b - a; }); break;
    case ArithOp::SubPin: arithRow(d, s, out, n, [&p](int a, int b, int c) { return std::max(b - a, p.pin[c]); }); break;
    case ArithOp::AdMax: arithRow(d, s, out, n, [](int a, int b, int) { return std::max(a, b); }); break;
    case ArithOp::AdMin: arithRow(d, s, out, n, [](int a, int b, int) { return std::min(a, b); }); break;
    case ArithOp::Blend:
      arithRow(d, s, out, n, [&p](int a, int b, int c) { return int(b + (SInt64(a) - b) * p.weight[c] / 65535); });
      break;
  }
}

// One copy: everything fixed at the start of a call.
struct Copier {
  Map src, dst, mask;
  bool hasMask = false;
  Family family = Family::Copy;
  SInt16 copyMode = srcCopy;
  BoolOp boolOp = BoolOp::Copy;
  ArithOp arithOp = ArithOp::AddOver;
  UInt32 invert = 0;  // the source ink flip of the notSrc modes
  ArithParams arith{};
  // srcCopy of colour pixels in a port whose colours are not black on white
  // paints them in those colours, as a bit map is painted: in the
  // destination's pixels, ink (black) takes the foreground and no ink (white)
  // the background. An index or a bit is all ones for black, a direct pixel
  // all zeros.
  bool colorize = false;
  UInt32 forePix = 0, backPix = 0;
  UInt32 hiliteOf = 0;  // hilite: the destination pixel traded with backPix
  bool paintable = true;  // false for ScrollRect, which moves pixels as they are

  // The drawn rectangle in destination coordinates and the sample positions
  // (map-relative) of its columns and rows in the source and the mask.
  SInt32 cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;
  bool unscaled = false;
  SInt32 colOff = 0;  // unscaled: source column = x + colOff
  SInt32 colStep = 0; // scaled with evenly spaced columns: their spacing, else 0
  std::vector<SInt32> cols, rows, mcols, mrows;

  UInt32 conv[256] = {};    // source pixel -> destination pixel form (1- and 8-bit sources)
  UInt32 convMem[256] = {}; // conv as the bytes of a 32-bit destination pixel in memory
  UInt32 rgb[256] = {};     // source pixel -> 0x00RRGGBB (1- and 8-bit sources)
  UInt32 keepLut[256] = {}; // transparent: source pixel is not the background
  UInt32 dstRGB[256] = {};  // destination index -> 0x00RRGGBB
  bool identity8 = false;
  UInt32 back32 = 0;
  NearestCache cache;

  std::vector<UInt32> sbuf32, dbuf32, dval32;
  std::vector<UInt8> sbuf8, dbuf8, keep, mkeep, snapshot;

  bool setMode(SInt16 mode);
  void prepareTables(GrafPort* port);
  bool snapshotIfOverlapping();
  void run(const Region* clip);
  void band(SInt32 y0, SInt32 y1, const SInt32* xs, UInt32 count);
  void span(UInt8* drow, const UInt8* srow, const UInt8* mrow, SInt32 x0, SInt32 x1);
  template <typename T>
  void spanT(T* d, const UInt8* srow, const UInt8* mrow, SInt32 x0, SInt32 n);
  void copyRaw32(UInt8* d, const UInt8* srow, SInt32 x0, SInt32 n);
  template <typename T>
  void convert(const UInt8* srow, const SInt32* c, SInt32 off, SInt32 n, T* out);
  void sampleRGB(const UInt8* srow, const SInt32* c, SInt32 off, SInt32 n, UInt32* out);
  void computeKeep(const UInt8* srow, const UInt8* mrow, const SInt32* c, SInt32 off, SInt32 i0, SInt32 n);
  UInt32 fromRGB(UInt32 p) { return dst.depth == 8 ? cache.get(p) : bitOf32(p); }
  UInt32 painted(UInt32 p) const {
    if (dst.depth == 32) return ((p & backPix) | (~p & forePix)) & 0xFFFFFF;
    return (p & forePix) | (~p & backPix & (dst.depth == 8 ? 0xFFu : 1u));
  }
};

bool Copier::setMode(SInt16 mode) {
  SInt16 m = SInt16(mode & ~ditherCopy);
  copyMode = m;
  switch (m) {
    case srcOr: family = Family::Bool; boolOp = BoolOp::Or; break;
    case srcXor: family = Family::Bool; boolOp = BoolOp::Xor; break;
    case srcBic: family = Family::Bool; boolOp = BoolOp::Bic; break;
    case notSrcCopy: family = Family::Bool; boolOp = BoolOp::Copy; invert = 1; break;
    case notSrcOr: family = Family::Bool; boolOp = BoolOp::Or; invert = 1; break;
    case notSrcXor: family = Family::Bool; boolOp = BoolOp::Xor; invert = 1; break;
    case notSrcBic: family = Family::Bool; boolOp = BoolOp::Bic; invert = 1; break;
    case transparent: family = Family::Transparent; break;
    case hilite: family = Family::Hilite; break;
    case blend: family = Family::Arith; arithOp = ArithOp::Blend; break;
    case addPin: family = Family::Arith; arithOp = ArithOp::AddPin; break;
    case addOver: family = Family::Arith; arithOp = ArithOp::AddOver; break;
    case subPin: family = Family::Arith; arithOp = ArithOp::SubPin; break;
    case adMax: family = Family::Arith; arithOp = ArithOp::AdMax; break;
    case subOver: family = Family::Arith; arithOp = ArithOp::SubOver; break;
    case adMin: family = Family::Arith; arithOp = ArithOp::AdMin; break;
    default: family = Family::Copy; break;  // srcCopy, and modes that mean nothing for a copy
  }
  if (invert) invert = dst.depth == 32 ? 0xFFFFFFu : dst.depth == 8 ? 0xFFu : 1u;
  return true;
}

void Copier::prepareTables(GrafPort* port) {
  auto dstForm = [&](const RGBColor& c, SInt32 index) -> UInt32 {
    if (dst.depth == 32) return qdi::RGBToPixel32(c);
    if (dst.depth == 1) return bitOf(c);
    return index >= 0 ? UInt32(index & 0xFF) : nearestIn(dst, c);
  };
  back32 = qdi::RGBToPixel32(port->rgbBkColor);
  forePix = dstForm(port->rgbFgColor, port->fgIndex);
  backPix = dstForm(port->rgbBkColor, port->bkIndex);
  // Nothing to paint when the colours are black on white, or when their
  // pixels are (index 255 on 0 whatever the table's colours).
  const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  const bool plainPixels = dst.depth == 32 ? forePix == 0 && backPix == 0xFFFFFF
                                           : forePix == (dst.depth == 8 ? 0xFFu : 1u) && backPix == 0;
  colorize = paintable && family == Family::Copy && copyMode == srcCopy && src.depth != 1 && !plainPixels &&
             !(port->rgbFgColor == black && port->rgbBkColor == white);
  if (src.depth == 8) {
    identity8 = !colorize && dst.depth == 8 && src.table && dst.table && src.table->ctSeed == dst.table->ctSeed;
    std::unique_ptr<Firstentries> first;
    if (!identity8 && dst.depth == 8 && dst.table) first = std::make_unique<Firstentries>(dst);
    for (int i = 0; i < 256; ++i) {
      RGBColor c = src.colour(i);
      rgb[i] = qdi::RGBToPixel32(c);
      keepLut[i] = rgb[i] != back32;
      const int exact = first ? first->find(c) : -1;
      const UInt32 form = exact >= 0 ? UInt32(exact) : identity8 ? 0 : dstForm(c, -1);
      conv[i] = identity8 ? UInt32(i) : colorize ? painted(form) : form;
    }
  } else if (src.depth == 1) {
    // A bit map is drawn in the port's colours: 1 in the foreground, 0 in the background.
    conv[0] = dstForm(port->rgbBkColor, port->bkIndex);
    conv[1] = dstForm(port->rgbFgColor, port->fgIndex);
    rgb[0] = back32;
    rgb[1] = qdi::RGBToPixel32(port->rgbFgColor);
    keepLut[0] = 0;
    keepLut[1] = 1;
  }
  if (dst.depth == 8) {
    for (int i = 0; i < 256; ++i) dstRGB[i] = qdi::RGBToPixel32(dst.colour(i));
  } else if (dst.depth == 1) {
    dstRGB[0] = 0xFFFFFF;
    dstRGB[1] = 0;
  }
  bool needCache = dst.depth == 8 && ((src.depth == 32) || family == Family::Arith);
  if (needCache) cache.init(&dst, SInt64(cx1 - cx0) * (cy1 - cy0));
  const RGBColor& opc = port->rgbOpColor;
  const UInt16 op[3] = {opc.red, opc.green, opc.blue};
  for (int c = 0; c < 3; ++c) {
    arith.pin[c] = op[c] >> 8;
    arith.weight[c] = op[c];
  }
  hiliteOf = dstForm(port->rgbHiliteColor, -1);
  if (dst.depth == 32)
    for (int i = 0; i < 256; ++i) StorePixel32(&convMem[i], conv[i]);
}

// Source and destination sharing memory (ScrollRect, copies within one map)
// read from a snapshot of the source area, so no pixel is read after it was
// overwritten whatever the direction or the scale.
bool Copier::snapshotIfOverlapping() {
  auto [rmin, rmax] = std::minmax_element(rows.begin(), rows.end());
  SInt32 r0 = *rmin, r1 = *rmax;
  SInt32 c0, c1;
  if (unscaled) {
    c0 = cx0 + colOff;
    c1 = cx1 - 1 + colOff;
  } else {
    c0 = *std::min_element(cols.begin(), cols.end());
    c1 = *std::max_element(cols.begin(), cols.end());
  }
  const UInt8* sBegin = src.row(r0);
  const UInt8* sEnd = src.row(r1) + src.rowBytes;
  const UInt8* dBegin = dst.row(cy0 - dst.top);
  const UInt8* dEnd = dst.row(cy1 - 1 - dst.top) + dst.rowBytes;
  if (sEnd <= dBegin || dEnd <= sBegin) return false;
  SInt32 b0 = SInt32((SInt64(c0) * src.depth) / 8);
  SInt32 b1 = SInt32((SInt64(c1 + 1) * src.depth + 7) / 8);
  SInt32 rb = (b1 - b0 + 3) & ~3;
  SInt32 nrows = r1 - r0 + 1;
  snapshot.assign(size_t(rb) * nrows, 0);
  UInt8* snap = snapshot.data();
  for (SInt32 r = 0; r < nrows; ++r) std::memcpy(snap + size_t(r) * rb, src.row(r0 + r) + b0, size_t(b1 - b0));
  SInt32 shift = SInt32(SInt64(b0) * 8 / src.depth);  // whole bytes, so whole pixels
  for (auto& r : rows) r -= r0;
  if (unscaled) colOff -= shift;
  else
    for (auto& c : cols) c -= shift;
  src.base = snap;
  src.rowBytes = rb;
  return true;
}

template <typename T>
void Copier::convert(const UInt8* srow, const SInt32* c, SInt32 off, SInt32 n, T* out) {
  const UInt32* lut = conv;
  switch (src.depth) {
    case 8:
      if (identity8 && !c) std::memcpy(out, srow + off, size_t(n));
      else if (!c) lutRow8(srow + off, n, out, lut);
      else if (colStep > 0) lutRow8Step(srow + c[0], colStep, n, out, lut);
      else sampleRow<8>(srow, c, off, n, out, [lut](UInt32 v) { return lut[v]; });
      break;
    case 1: sampleRow<1>(srow, c, off, n, out, [lut](UInt32 v) { return lut[v]; }); break;
    default:
      if (colorize) {
        if (dst.depth == 32) sampleRow<32>(srow, c, off, n, out, [this](UInt32 v) { return painted(v); });
        else if (dst.depth == 8) sampleRow<32>(srow, c, off, n, out, [this](UInt32 v) { return painted(cache.get(v)); });
        else sampleRow<32>(srow, c, off, n, out, [this](UInt32 v) { return painted(bitOf32(v)); });
      } else if (dst.depth == 32) {
        sampleRow<32>(srow, c, off, n, out, [](UInt32 v) { return v; });
      } else if (dst.depth == 8) {
        sampleRow<32>(srow, c, off, n, out, [this](UInt32 v) { return cache.get(v); });
      } else {
        sampleRow<32>(srow, c, off, n, out, [](UInt32 v) { return bitOf32(v); });
      }
      break;
  }
}

void Copier::sampleRGB(const UInt8* srow, const SInt32* c, SInt32 off, SInt32 n, UInt32* out) {
  const UInt32* lut = rgb;
  switch (src.depth) {
    case 8: sampleRow<8>(srow, c, off, n, out, [lut](UInt32 v) { return lut[v]; }); break;
    case 1: sampleRow<1>(srow, c, off, n, out, [lut](UInt32 v) { return lut[v]; }); break;
    default: sampleRow<32>(srow, c, off, n, out, [](UInt32 v) { return v & 0xFFFFFF; }); break;
  }
}

void Copier::computeKeep(const UInt8* srow, const UInt8* mrow, const SInt32* c, SInt32 off, SInt32 i0, SInt32 n) {
  UInt8* k = keep.data();
  const bool inked = family == Family::Transparent || family == Family::Hilite;
  if (inked) {
    const UInt32* lut = keepLut;
    UInt32 bg = back32;
    switch (src.depth) {
      case 8: sampleRow<8>(srow, c, off, n, k, [lut](UInt32 v) { return lut[v]; }); break;
      case 1: sampleRow<1>(srow, c, off, n, k, [lut](UInt32 v) { return lut[v]; }); break;
      default: sampleRow<32>(srow, c, off, n, k, [bg](UInt32 v) { return (v & 0xFFFFFF) != bg; }); break;
    }
  }
  if (!hasMask) return;
  UInt8* mk = inked ? mkeep.data() : k;
  const SInt32* mc = mcols.data() + i0;
  switch (mask.depth) {
    case 8: sampleRow<8>(mrow, mc, 0, n, mk, [](UInt32 v) { return v != 0; }); break;
    case 1: sampleRow<1>(mrow, mc, 0, n, mk, [](UInt32 v) { return v; }); break;
    default: sampleRow<32>(mrow, mc, 0, n, mk, [](UInt32 v) { return (v & 0xFFFFFF) != 0xFFFFFF; }); break;
  }
  if (mk != k)
    for (SInt32 i = 0; i < n; ++i) k[i] = UInt8(k[i] & mk[i]);
}

template <typename T>
void Copier::spanT(T* d, const UInt8* srow, const UInt8* mrow, SInt32 x0, SInt32 n) {
  const SInt32 i0 = x0 - cx0;
  const SInt32* c = unscaled ? nullptr : cols.data() + i0;
  const SInt32 off = x0 + colOff;
  const bool useKeep = hasMask || family == Family::Transparent || family == Family::Hilite;
  if (useKeep) computeKeep(srow, mrow, c, off, i0, n);
  T* sb;
  if constexpr (sizeof(T) == 4) sb = sbuf32.data();
  else sb = sbuf8.data();
  constexpr bool direct = sizeof(T) == 4;
  const UInt32 full = dst.depth == 32 ? 0xFFFFFFu : dst.depth == 8 ? 0xFFu : 1u;

  switch (family) {
    case Family::Copy:
    case Family::Transparent:
      if (!useKeep) {
        convert(srow, c, off, n, d);
      } else {
        convert(srow, c, off, n, sb);
        selectRow(d, sb, keep.data(), n);
      }
      return;
    case Family::Hilite: {
      // Where the source has ink, background and highlight trade places.
      const UInt32 mask = direct ? 0xFFFFFFu : ~0u;
      const UInt8* k = keep.data();
      for (SInt32 i = 0; i < n; ++i) {
        if (!k[i]) continue;
        const UInt32 v = UInt32(d[i]) & mask;
        if (v == backPix) d[i] = T(hiliteOf);
        else if (v == hiliteOf) d[i] = T(backPix);
      }
      return;
    }
    case Family::Bool:
      convert(srow, c, off, n, sb);
      boolDispatch<T, direct>(boolOp, d, sb, useKeep ? sb : d, n, full, invert);
      if (useKeep) selectRow(d, sb, keep.data(), n);
      return;
    case Family::Arith: {
      UInt32* s32 = sbuf32.data();
      sampleRGB(srow, c, off, n, s32);
      if constexpr (direct) {
        arithDispatch(arithOp, arith, d, s32, useKeep ? s32 : d, n);
        if (useKeep) selectRow(d, s32, keep.data(), n);
      } else {
        UInt32* d32 = dbuf32.data();
        for (SInt32 i = 0; i < n; ++i) d32[i] = dstRGB[d[i]];
        arithDispatch(arithOp, arith, d32, s32, s32, n);
        for (SInt32 i = 0; i < n; ++i) sb[i] = T(fromRGB(s32[i]));
        if (useKeep) selectRow(d, sb, keep.data(), n);
        else std::memcpy(d, sb, size_t(n) * sizeof(T));
      }
      return;
    }
  }
}

// A plain copy into 32-bit pixels straight to memory: source pixels of the
// same layout as they are, 1- and 8-bit ones through the table of memory words.
void Copier::copyRaw32(UInt8* d, const UInt8* srow, SInt32 x0, SInt32 n) {
  const SInt32 i0 = x0 - cx0;
  const SInt32* c = unscaled ? nullptr : cols.data() + i0;
  const SInt32 off = x0 + colOff;
  // The destination is 4-aligned (mapOf), so it can be written as words.
  UInt32* out = reinterpret_cast<UInt32*>(d);
  if (src.depth == 32) {
    if (!c) {
      std::memcpy(d, srow + size_t(off) * 4, size_t(n) * 4);
    } else {
      const UInt32* w = reinterpret_cast<const UInt32*>(srow);
      for (SInt32 i = 0; i < n; ++i) out[i] = w[c[i]];
    }
    return;
  }
  const UInt32* lut = convMem;
  if (src.depth == 8) {
    if (!c) lutRow8(srow + off, n, out, lut);
    else if (colStep > 0) lutRow8Step(srow + c[0], colStep, n, out, lut);
    else sampleRow<8>(srow, c, off, n, out, [lut](UInt32 v) { return lut[v]; });
  } else {
    sampleRow<1>(srow, c, off, n, out, [lut](UInt32 v) { return lut[v]; });
  }
}

void Copier::span(UInt8* drow, const UInt8* srow, const UInt8* mrow, SInt32 x0, SInt32 x1) {
  SInt32 n = x1 - x0, dx = x0 - dst.left;
  if (dst.depth == 32) {
    UInt8* d = drow + size_t(dx) * 4;
    const bool plainCopy = family == Family::Copy && !hasMask;
    if (plainCopy && !(colorize && src.depth == 32)) {
      copyRaw32(d, srow, x0, n);
      return;
    }
    if ((family == Family::Copy && hasMask) || family == Family::Transparent) {
      // Masked or transparent copies only write where the keep says so.
      const SInt32 i0 = x0 - cx0;
      const SInt32* c = unscaled ? nullptr : cols.data() + i0;
      const SInt32 off = x0 + colOff;
      computeKeep(srow, mrow, c, off, i0, n);
      UInt32* sb = sbuf32.data();
      convert(srow, c, off, n, sb);
      const UInt8* k = keep.data();
      for (SInt32 i = 0; i < n; ++i)
        if (k[i]) StorePixel32(d + size_t(i) * 4, sb[i]);
      return;
    }
    // Everything else works on pixel values and stores them back.
    UInt32* v = dval32.data();
    if (!plainCopy)
      for (SInt32 i = 0; i < n; ++i) v[i] = LoadPixel32(d + size_t(i) * 4);
    spanT(v, srow, mrow, x0, n);
    for (SInt32 i = 0; i < n; ++i) StorePixel32(d + size_t(i) * 4, v[i]);
  } else if (dst.depth == 8) {
    spanT(drow + dx, srow, mrow, x0, n);
  } else {
    UInt8* bits = dbuf8.data();
    unpackBits(drow, dx, n, bits);
    spanT(bits, srow, mrow, x0, n);
    packBits(drow, dx, n, bits);
  }
}

void Copier::band(SInt32 y0, SInt32 y1, const SInt32* xs, UInt32 count) {
  // Destination rows that sample the same source row as the one above are
  // the same pixels: copy them whole (enlarged images).
  const bool canRepeat = family == Family::Copy && !hasMask && dst.depth >= 8;
  const int bpp = dst.depth / 8;
  for (SInt32 y = y0; y < y1; ++y) {
    UInt8* drow = dst.row(y - dst.top);
    SInt32 sy = rows[y - cy0];
    if (canRepeat && y > y0 && sy == rows[y - 1 - cy0]) {
      const UInt8* prev = drow - dst.rowBytes;
      for (UInt32 k = 0; k + 1 < count; k += 2) {
        size_t b = size_t(xs[k] - dst.left) * bpp;
        std::memcpy(drow + b, prev + b, size_t(xs[k + 1] - xs[k]) * bpp);
      }
      continue;
    }
    const UInt8* srow = src.row(sy);
    const UInt8* mrow = hasMask ? mask.row(mrows[y - cy0]) : nullptr;
    for (UInt32 k = 0; k + 1 < count; k += 2) span(drow, srow, mrow, xs[k], xs[k + 1]);
  }
}

void Copier::run(const Region* clip) {
  size_t w = size_t(cx1 - cx0);
  colStep = 0;
  if (!unscaled && cols.size() >= 2) {
    SInt32 d = cols[1] - cols[0];
    bool even = d > 0;
    for (size_t i = 2; even && i < cols.size(); ++i) even = cols[i] - cols[i - 1] == d;
    if (even) colStep = d;
  }
  sbuf8.resize(w);
  sbuf32.resize(w);
  dbuf32.resize(w);
  if (dst.depth == 32) dval32.resize(w);
  dbuf8.resize(w);
  keep.resize(w);
  mkeep.resize(w);
  if (!clip) {
    SInt32 xs[2] = {cx0, cx1};
    band(cy0, cy1, xs, 2);
    return;
  }
  for (const auto& b : clip->bands) {
    SInt32 y0 = std::max(b.top, cy0), y1 = std::min(b.bottom, cy1);
    if (y0 < y1) band(y0, y1, clip->xs.data() + b.first, b.count);
  }
}

// Sample positions of the destination range [d0, d1) for the mapping of
// [dl, dl + dw) onto [sl, sl + sw): map-relative positions in a map whose
// range is [m0, m1). Returns the positions for d0 .. d1 - 1.
void samplePositions(SInt32 d0, SInt32 d1, SInt32 dl, SInt32 dw, SInt32 sl, SInt32 sw, SInt32 m0, std::vector<SInt32>& out) {
  out.resize(size_t(std::max(d1 - d0, 0)));
  for (SInt32 x = d0; x < d1; ++x) out[size_t(x - d0)] = SInt32(sl + (SInt64(x - dl) * sw) / dw - m0);
}

// Trims [lo, hi) at both ends to the positions inside [0, limit); positions
// grow with x, so what is left is inside throughout.
void trimToMap(const std::vector<SInt32>& pos, SInt32 base, SInt32 limit, SInt32& lo, SInt32& hi) {
  while (lo < hi && pos[size_t(lo - base)] < 0) ++lo;
  while (lo < hi && pos[size_t(hi - 1 - base)] >= limit) --hi;
}

// The whole copy: checks, clip, tables, then the rows.
void copyPixels(const PixMap* srcPm, const PixMap* maskPm, const PixMap* dstPm, Rect32 sr, Rect32 mr, Rect32 dr,
                SInt16 mode, const Region* maskRgn, bool clipToPort, const Region* clipRgn) {
  try {
    Copier cp;
    cp.paintable = clipToPort;  // a CopyBits, not a scroll
    if (!mapOf(srcPm, cp.src) || !mapOf(dstPm, cp.dst)) return;
    if (maskPm) {
      if (!mapOf(maskPm, cp.mask)) return;
      cp.hasMask = true;
      if (mr.empty()) return;
    }
    if (sr.empty() || dr.empty()) return;
    cp.setMode(mode);

    const Map& S = cp.src;
    const Map& D = cp.dst;
    SInt32 sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    SInt32 dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    SInt32 x0 = std::max(dr.left, D.left), x1 = std::min(dr.right, D.right);
    SInt32 y0 = std::max(dr.top, D.top), y1 = std::min(dr.bottom, D.bottom);
    if (x0 >= x1 || y0 >= y1) return;

    // The clip first: the rectangle, the mask region, and the current port's
    // drawable area when drawing into the port's own pixels. Its bounds then
    // limit the sample positions worked out below, so that a small copy into
    // a large rectangle costs what it covers.
    GrafPort* port = qdi::CurrentPort();
    Region clip;
    bool useRegion = false;
    qdi::SetRegionRect(clip, y0, x0, y1, x1);
    if (maskRgn) {
      qdi::CombineRegions(clip, *maskRgn, clip, qdi::RgnOp::Sect);
      useRegion = true;
    }
    if (clipRgn) {
      qdi::CombineRegions(clip, *clipRgn, clip, qdi::RgnOp::Sect);
      useRegion = true;
    }
    PixMap* ppm = port && port->portPixMap ? *port->portPixMap : nullptr;
    if (clipToPort && ppm && ppm->baseAddr == dstPm->baseAddr) {
      Region drawable;
      qdi::PortDrawableRegion(port, drawable);
      // The port's coordinates of a pixel differ from the destination's by
      // the difference of the two maps' bounds.
      qdi::OffsetRegion(drawable, D.left - ppm->bounds.left, D.top - ppm->bounds.top);
      qdi::CombineRegions(clip, drawable, clip, qdi::RgnOp::Sect);
      useRegion = true;
    }
    if (clip.bands.empty()) return;
    if (useRegion) {
      SInt32 bl = INT32_MAX, br = INT32_MIN;
      for (const auto& b : clip.bands) {
        bl = std::min(bl, clip.xs[b.first]);
        br = std::max(br, clip.xs[b.first + b.count - 1]);
      }
      x0 = std::max(x0, bl);
      x1 = std::min(x1, br);
      y0 = std::max(y0, clip.bands.front().top);
      y1 = std::min(y1, clip.bands.back().bottom);
      if (x0 >= x1 || y0 >= y1) return;
    }

    samplePositions(x0, x1, dr.left, dw, sr.left, sw, S.left, cp.cols);
    samplePositions(y0, y1, dr.top, dh, sr.top, sh, S.top, cp.rows);
    SInt32 lx = x0, hx = x1, ly = y0, hy = y1;
    trimToMap(cp.cols, x0, S.width(), lx, hx);
    trimToMap(cp.rows, y0, S.height(), ly, hy);
    if (cp.hasMask) {
      const Map& M = cp.mask;
      samplePositions(x0, x1, dr.left, dw, mr.left, mr.right - mr.left, M.left, cp.mcols);
      samplePositions(y0, y1, dr.top, dh, mr.top, mr.bottom - mr.top, M.top, cp.mrows);
      trimToMap(cp.mcols, x0, M.width(), lx, hx);
      trimToMap(cp.mrows, y0, M.height(), ly, hy);
    }
    if (lx >= hx || ly >= hy) return;
    auto cut = [](std::vector<SInt32>& v, SInt32 from, SInt32 lo, SInt32 hi) {
      if (v.empty()) return;
      v.erase(v.begin() + (hi - from), v.end());
      v.erase(v.begin(), v.begin() + (lo - from));
    };
    cut(cp.cols, x0, lx, hx);
    cut(cp.rows, y0, ly, hy);
    cut(cp.mcols, x0, lx, hx);
    cut(cp.mrows, y0, ly, hy);
    cp.cx0 = lx;
    cp.cx1 = hx;
    cp.cy0 = ly;
    cp.cy1 = hy;
    cp.unscaled = sw == dw;
    if (cp.unscaled) {
      cp.colOff = cp.cols[0] - lx;
      std::vector<SInt32>().swap(cp.cols);
    }
    if (useRegion && (lx != x0 || hx != x1 || ly != y0 || hy != y1)) {
      // What lies outside the source or the mask map is not drawn.
      Region inside;
      qdi::SetRegionRect(inside, ly, lx, hy, hx);
      qdi::CombineRegions(clip, inside, clip, qdi::RgnOp::Sect);
    }
    if (clip.bands.empty()) return;
    if (useRegion && clip.bands.size() == 1 && clip.bands[0].count == 2) {
      // A single rectangle: go straight.
      const auto& b = clip.bands[0];
      SInt32 nx0 = clip.xs[0], nx1 = clip.xs[1];
      cut(cp.cols, lx, nx0, nx1);
      cut(cp.mcols, lx, nx0, nx1);
      cut(cp.rows, ly, b.top, b.bottom);
      cut(cp.mrows, ly, b.top, b.bottom);
      cp.cx0 = nx0;
      cp.cx1 = nx1;
      cp.cy0 = b.top;
      cp.cy1 = b.bottom;
      useRegion = false;
    }

    cp.prepareTables(port);
    cp.snapshotIfOverlapping();
    cp.run(useRegion ? &clip : nullptr);
    qdi::NoteDrawnOn(dstPm);
  } catch (const std::bad_alloc&) {
    // Not enough memory for the work buffers: nothing is drawn.
  }
}

void fillRegion(const PixMap* pm, const Region& rgn, UInt32 pixel) {
  Map m;
  if (!mapOf(pm, m)) return;
  for (const auto& b : rgn.bands) {
    SInt32 y0 = std::max(b.top, m.top), y1 = std::min(b.bottom, m.bottom);
    for (SInt32 y = y0; y < y1; ++y) {
      UInt8* row = m.row(y - m.top);
      for (UInt32 k = 0; k + 1 < b.count; k += 2) {
        SInt32 x0 = std::max(rgn.xs[b.first + k], m.left) - m.left;
        SInt32 x1 = std::min(rgn.xs[b.first + k + 1], m.right) - m.left;
        if (x0 >= x1) continue;
        if (m.depth == 32) {
          UInt32 word;
          StorePixel32(&word, pixel);
          std::fill(reinterpret_cast<UInt32*>(row) + x0, reinterpret_cast<UInt32*>(row) + x1, word);
        }
        else if (m.depth == 8) std::memset(row + x0, int(pixel & 0xFF), size_t(x1 - x0));
        else {
          std::vector<UInt8> bits(size_t(x1 - x0), UInt8(pixel & 1));
          packBits(row, x0, x1 - x0, bits.data());
        }
      }
    }
  }
}

}  // namespace

void CopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, SInt16 mode, RgnHandle mask) {
  if (!srcRect || !dstRect) return;
  const Region* m = mask && *mask ? *mask : nullptr;
  // Copies into the pixels of a port that records a picture go into the picture.
  GrafPort* port = qdi::CurrentPort();
  if (qdi::PictureRecorder* rec = qdi::RecorderOf(port); rec && src && port->portPixMap && dst == *port->portPixMap) {
    rec->bits(port, *src, *srcRect, *dstRect, mode, m);
    return;
  }
  copyPixels(src, nullptr, dst, r32(*srcRect), Rect32{}, r32(*dstRect), mode, m, true, nullptr);
}

void CopyMask(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect, const Rect* maskRect, const Rect* dstRect) {
  CopyDeepMask(src, mask, dst, srcRect, maskRect, dstRect, srcCopy, nullptr);
}

void CopyDeepMask(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect, const Rect* maskRect,
                  const Rect* dstRect, SInt16 mode, RgnHandle maskRgn) {
  if (!srcRect || !dstRect || (mask && !maskRect)) return;
  const Region* m = maskRgn && *maskRgn ? *maskRgn : nullptr;
  copyPixels(src, mask, dst, r32(*srcRect), mask ? r32(*maskRect) : Rect32{}, r32(*dstRect), mode, m, true, nullptr);
}

void ScrollRect(const Rect* r, SInt16 dh, SInt16 dv, RgnHandle updateRgn) {
  if (updateRgn && *updateRgn) SetEmptyRgn(updateRgn);
  if (!r) return;
  GrafPort* port = qdi::CurrentPort();
  if (!port || !port->portPixMap || !*port->portPixMap) return;
  const PixMap* pm = *port->portPixMap;
  try {
    Region area, rr, moved, target, vacated;
    qdi::PortDrawableRegion(port, area);
    qdi::SetRegionRect(rr, r->top, r->left, r->bottom, r->right);
    qdi::CombineRegions(area, rr, area, qdi::RgnOp::Sect);
    if (area.bands.empty()) return;
    moved = area;
    qdi::OffsetRegion(moved, dh, dv);
    qdi::CombineRegions(moved, area, target, qdi::RgnOp::Sect);
    // What the move leaves behind, including parts whose source was hidden.
    qdi::CombineRegions(area, moved, vacated, qdi::RgnOp::Diff);
    if ((dh || dv) && !target.bands.empty()) {
      Rect32 sr = r32(*r);
      Rect32 dr{sr.top + dv, sr.left + dh, sr.bottom + dv, sr.right + dh};
      copyPixels(pm, nullptr, pm, sr, Rect32{}, dr, srcCopy, nullptr, false, &target);
    }
    fillRegion(pm, vacated, qdi::PortBackPixel(port));
    qdi::NoteDrawnOn(pm);
    if (updateRgn && *updateRgn) {
      Region& u = **updateRgn;
      u.bands.swap(vacated.bands);
      u.xs.swap(vacated.xs);
      qdi::FinishRegion(u);
    }
  } catch (const std::bad_alloc&) {
  }
}

void OpColor(const RGBColor* c) {
  if (GrafPort* port = qdi::CurrentPort(); c && port) port->rgbOpColor = *c;
}

void HiliteColor(const RGBColor* c) {
  if (GrafPort* port = qdi::CurrentPort(); c && port) port->rgbHiliteColor = *c;
}

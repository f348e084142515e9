// Pictures: the recorder behind OpenPicture, the checked reader behind
// ValidatePicture and DrawPicture, PICT files and PackBits.
#include "platform/pictures/pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "platform/bytereader.h"
#include "platform/quickdraw/qd_internal.h"
#include "platform/quickdraw/pixel32.h"

namespace {

// Both directions use these codes: the recorder writes them and the walk reads them. The shape
// codes are computed rather than listed, a frame code plus a verb from 0 to 4, so invert rectangle
// is 0x0030 + 3 = 0x0033. Codes without a name here are matched by range in readDrawing, skipOther
// and kSkipRules.
enum : UInt16 {
  opNOP = 0x0000, opClip = 0x0001, opBkPat = 0x0002, opTxFont = 0x0003, opTxFace = 0x0004, opTxMode = 0x0005,
  opSpExtra = 0x0006, opPnSize = 0x0007, opPnMode = 0x0008, opPnPat = 0x0009, opFillPat = 0x000A,
  opOvSize = 0x000B, opOrigin = 0x000C, opTxSize = 0x000D, opFgColor = 0x000E, opBkColor = 0x000F,
  opTxRatio = 0x0010, opVersion = 0x0011, opBkPixPat = 0x0012, opPnPixPat = 0x0013, opFillPixPat = 0x0014,
  opPnLocHFrac = 0x0015, opChExtra = 0x0016, opRGBFgCol = 0x001A, opRGBBkCol = 0x001B, opHiliteMode = 0x001C,
  opHiliteColor = 0x001D, opDefHilite = 0x001E, opOpColor = 0x001F, opLine = 0x0020, opLineFrom = 0x0021,
  opShortLine = 0x0022, opShortLineFrom = 0x0023, opLongText = 0x0028, opDHText = 0x0029, opDVText = 0x002A,
  opDHDVText = 0x002B, opFontName = 0x002C, opFrameRect = 0x0030, opFrameSameRect = 0x0038,
  opFrameOval = 0x0050, opFrameSameOval = 0x0058, opBitsRect = 0x0090, opBitsRgn = 0x0091,
  opPackBitsRect = 0x0098, opPackBitsRgn = 0x0099, opDirectBitsRect = 0x009A, opDirectBitsRgn = 0x009B,
  opShortComment = 0x00A0, opLongComment = 0x00A1, opEndPic = 0x00FF, opHeader = 0x0C00
};

// These patterns and the two colours below are the state a picture starts from. Player sets them
// before the first opcode and Recorder assumes them before its first sync, so the two sides have
// to change together.
constexpr Pattern kBlackPat{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr Pattern kWhitePat{{0, 0, 0, 0, 0, 0, 0, 0}};
constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
// The widest row a picture's 14-bit rowBytes can describe.
constexpr SInt32 kMaxRowBytes = 0x3FFE;
// Decoded pixels are refused past this, whatever the file claims.
constexpr SInt64 kMaxPixelBytes = SInt64(1) << 30;

// ---------------------------------------------------------------- big-endian output
struct Writer {
  std::vector<UInt8> b;
  void u8(UInt8 v) { b.push_back(v); }
  void u16(UInt16 v) {
    b.push_back(UInt8(v >> 8));
    b.push_back(UInt8(v));
  }
  void s16(SInt16 v) { u16(UInt16(v)); }
  void u32(UInt32 v) {
    u16(UInt16(v >> 16));
    u16(UInt16(v));
  }
  void rect(const Rect& r) {
    s16(r.top);
    s16(r.left);
    s16(r.bottom);
    s16(r.right);
  }
  void pt(Point p) {
    s16(p.v);
    s16(p.h);
  }
  void pat(const Pattern& p) { b.insert(b.end(), p.pat, p.pat + 8); }
  void rgb(const RGBColor& c) {
    u16(c.red);
    u16(c.green);
    u16(c.blue);
  }
  void bytes(const UInt8* p, size_t n) { b.insert(b.end(), p, p + n); }
  // Opcodes start on even offsets; the stream begins at the picture's offset 10.
  void op(UInt16 code) {
    // The ten header bytes are an even number, so the parity of b.size() is also the parity of the
    // offset in the finished picture. Text of 3 characters written with opDHText takes 2 + 1 + 1 +
    // 3 = 7 bytes, so the next opcode gets one zero byte before it, which Reader::align steps
    // over.
    if (b.size() & 1) u8(0);
    u16(code);
  }
};

// ---------------------------------------------------------------- checked input
struct Reader : ByteReader {
  Pattern pat() {
    Pattern q;
    // When fewer than 8 bytes are left nothing is copied and pos stays put; callers look at ok
    // before they use the pattern.
    if (need(8)) {
      std::memcpy(q.pat, p + pos, 8);
      pos += 8;
    }
    return q;
  }
  RGBColor rgb() {
    RGBColor c;
    c.red = u16();
    c.green = u16();
    c.blue = u16();
    return c;
  }
  void align() {
    // pos counts from the start of the picture, header included, so this is the same parity that
    // Writer::op pads to.
    if (pos & 1) skip(1);
  }
};

// 32767 is 0x7FFF, the mark that ends a row in a stored region, so no coordinate may take that
// value. An x of 40000 becomes 32766.
SInt16 clampCoord(SInt32 v) { return SInt16(std::clamp<SInt32>(v, -32767, 32766)); }

// A region in the stored form: size, bounds, then for other than rectangles
// the rows where the inversion points change, each ended by 0x7FFF.
void writeRegion(Writer& w, const Region& r) {
  // An empty region, or one band with two inversion points, is fully described by its bounds and
  // is stored in 10 bytes without any rows.
  const bool rect = r.bands.empty() || (r.bands.size() == 1 && r.bands[0].count == 2);
  std::vector<UInt8> lines;
  if (!rect) {
    Writer l;
    std::vector<SInt32> prev, cur, flips;
    SInt32 prevBottom = INT32_MIN;
    // Writes the row at y as the points that differ from the row above, then makes cur the new
    // reference. With prev {10, 50} and cur {10, 30} the stored points are 30 and 50. Both lists
    // must be sorted for the set difference to work.
    auto emit = [&](SInt32 y) {
      flips.clear();
      std::set_symmetric_difference(prev.begin(), prev.end(), cur.begin(), cur.end(), std::back_inserter(flips));
      // A band with the same points as the one above adds no row; the reader simply carries the
      // old points further down.
      if (flips.empty()) return;
      l.s16(clampCoord(y));
      for (SInt32 x : flips) l.s16(clampCoord(x));
      l.u16(0x7FFF);
      prev = cur;
    };
    for (const Region::Band& band : r.bands) {
      // There is a gap above this band. The earlier points have to be switched off at the previous
      // bottom first, or the reader would stretch that band down to the top of this one.
      if (band.top != prevBottom && !prev.empty()) {
        cur.clear();
        emit(prevBottom);
      }
      cur.assign(r.xs.begin() + band.first, r.xs.begin() + band.first + band.count);
      emit(band.top);
      prevBottom = band.bottom;
    }
    // The last band is closed at its bottom by a row that repeats its points, which leaves the set
    // empty. The extra 0x7FFF after it stands where the next y would be and ends the region.
    cur.clear();
    emit(prevBottom);
    l.u16(0x7FFF);
    lines = std::move(l.b);
  }
  // Too complex for the 16-bit size: its bounds stand in for it.
  const bool fits = lines.size() + 10 <= 0x7FFF;
  // The size word counts itself and the 8 bytes of bounds, hence the 10 added to the rows.
  w.u16(UInt16(fits ? lines.size() + 10 : 10));
  w.rect(r.rgnBBox);
  if (fits) w.bytes(lines.data(), lines.size());
}

bool readRegion(Reader& rd, Region& out) {
  // Rebuilds the bands by undoing what writeRegion did: each stored x switches a point on or off
  // in cur, and cur holds from one stored y to the next. The stored bounds are used only for the
  // 10-byte form. Any inconsistency clears rd.ok, which makes the whole walk fail.
  const size_t start = rd.pos;
  const UInt16 size = rd.u16();
  const Rect box = rd.rect();
  // The test for less than 10 comes before the subtraction, so size - 10 cannot go negative. It is
  // the length of the rows, as the size word and bounds are already read.
  if (!rd.ok || size < 10 || size_t(size - 10) > rd.left()) return rd.ok = false;
  const size_t end = start + size;
  if (size == 10) {
    if (box.top < box.bottom && box.left < box.right) qdi::SetRegionRect(out, box.top, box.left, box.bottom, box.right);
    else qdi::SetRegionRect(out, 0, 0, 0, 0);
    return true;
  }
  qdi::RegionBuilder builder;
  std::vector<SInt32> cur;
  SInt32 lastY = INT32_MIN;
  while (true) {
    // Each read is held inside the region's own size and not just inside the picture, so a missing
    // end mark cannot make it eat the following opcodes.
    if (rd.pos + 2 > end) return rd.ok = false;
    const SInt16 y = rd.s16();
    if (y == 0x7FFF) break;
    // Rows must run strictly downwards. The first one passes because lastY starts below any 16-bit
    // value.
    if (y <= lastY) return rd.ok = false;
    // The points gathered so far are valid from lastY down to y, so this band goes to the builder
    // before the new row changes them.
    if (lastY != INT32_MIN && !cur.empty())
      builder.addNormalizedRow(lastY, y, cur.data(), UInt32(cur.size()));
    while (true) {
      if (rd.pos + 2 > end) return rd.ok = false;
      const SInt16 x = rd.s16();
      if (x == 0x7FFF) break;
      // The insertion point keeps cur sorted, as the builder takes a normalized row. A point
      // already present is removed: {10, 50} with a stored 30 and 50 becomes {10, 30}.
      auto it = std::lower_bound(cur.begin(), cur.end(), SInt32(x));
      if (it != cur.end() && *it == x) cur.erase(it);
      else cur.insert(it, x);
    }
    // Points come in pairs, the left and right edge of a span; an odd number would leave a span
    // open.
    if (cur.size() & 1) return rd.ok = false;
    lastY = y;
  }
  // A sound region has switched off all its points by the last row and ends exactly where its size
  // says.
  if (!cur.empty() || rd.pos != end) return rd.ok = false;
  builder.finish(out);
  return rd.ok;
}

// ---------------------------------------------------------------- PackBits
// PackBits of Unit-byte items (bytes or words) until dstLen bytes are out;
// used (when given) is what it read. False where the data run short or a
// run would pass the end of dst.
template <size_t Unit>
bool unpackUnits(const UInt8* src, size_t srcLen, UInt8* dst, size_t dstLen, size_t* used) {
  // A header byte of 0 to 127 is followed by that many plus one literal units, and one of -1 to
  // -127 by a single unit to repeat 1 - h times. For bytes, 02 41 42 43 FE 55 gives 41 42 43 55 55
  // 55. A header of -128 produces nothing and is passed over.
  size_t s = 0, d = 0;
  // The output length ends the loop, so source bytes left over are no error here; used tells the
  // caller where reading stopped.
  while (d < dstLen) {
    if (s >= srcLen) return false;
    const SInt8 h = SInt8(src[s++]);
    if (h >= 0) {
      const size_t k = (size_t(h) + 1) * Unit;
      // Both tests subtract from the total instead of adding to the position, so they cannot
      // overflow; s and d never pass their lengths.
      if (srcLen - s < k || dstLen - d < k) return false;
      std::memcpy(dst + d, src + s, k);
      s += k;
      d += k;
    } else if (h != -128) {
      const size_t k = size_t(1 - h);
      if (srcLen - s < Unit || dstLen - d < k * Unit) return false;
      if constexpr (Unit == 1) {
        std::memset(dst + d, src[s], k);
        d += k;
      } else {
        for (size_t i = 0; i < k; ++i, d += Unit) std::memcpy(dst + d, src + s, Unit);
      }
      s += Unit;
    }
  }
  if (used) *used = s;
  return true;
}

bool unpackWords(const UInt8* src, size_t srcLen, UInt8* dst, size_t dstLen) {
  return unpackUnits<2>(src, srcLen, dst, dstLen, nullptr);
}

// ---------------------------------------------------------------- pixel maps in pictures
struct PixRecord {
  // The defaults describe a plain one-bit bitmap, whose record holds only rowBytes and bounds, so
  // readPixMapRecord leaves the other fields alone for it.
  bool isPixMap = false;
  SInt32 rowBytes = 0;
  Rect bounds;
  SInt16 packType = 0;
  SInt16 pixelType = 0;
  SInt16 pixelSize = 1;
  SInt16 cmpCount = 1;
};

bool readPixMapRecord(Reader& rd, PixRecord& pr, bool forcePixMap) {
  // The high bit of this word tells a pixel map from a bitmap, and the low 14 bits are the row
  // length. Direct opcodes and pixel patterns always carry the long record, so for them
  // forcePixMap overrides the bit.
  const UInt16 rb = rd.u16();
  pr.isPixMap = forcePixMap || (rb & 0x8000);
  pr.rowBytes = rb & 0x3FFF;
  pr.bounds = rd.rect();
  if (pr.isPixMap) {
    rd.u16();  // pmVersion
    pr.packType = rd.s16();
    rd.u32();  // packSize
    rd.u32();  // hRes
    rd.u32();  // vRes
    pr.pixelType = rd.s16();
    pr.pixelSize = rd.s16();
    pr.cmpCount = rd.s16();
    rd.s16();  // cmpSize
    rd.u32();  // planeBytes
    rd.u32();  // pmTable
    rd.u32();  // pmReserved
  }
  if (!rd.ok) return false;
  // The differences are taken in 32 bits because bounds from -32768 to 32767 are 65535 wide, which
  // does not fit 16.
  const SInt32 w = SInt32(pr.bounds.right) - pr.bounds.left, h = SInt32(pr.bounds.bottom) - pr.bounds.top;
  const SInt16 d = pr.pixelSize;
  if (w <= 0 || h <= 0 || pr.rowBytes <= 0) return false;
  if (d != 1 && d != 2 && d != 4 && d != 8 && d != 16 && d != 32) return false;
  // A row has to hold all its pixels, since readPixelRows indexes it by x without further checks.
  // Ten pixels of 4 bits are 40 bits and need a rowBytes of at least 5.
  if (SInt64(pr.rowBytes) * 8 < SInt64(w) * d) return false;
  // The unpacking by planes knows just two layouts: red, green, blue, or the same three after an
  // alpha plane.
  if (d == 32 && pr.cmpCount != 3 && pr.cmpCount != 4) return false;
  return true;
}

bool readColorTable(Reader& rd, ColorTable& t) {
  // A seed from the file could be one of this run's: copies would then take
  // its indices unchanged. A table read in gets a fresh one.
  rd.u32();
  t.ctSeed = GetCTSeed();
  t.ctFlags = rd.s16();
  const SInt16 size = rd.s16();
  // The stored size is the number of entries less one, so 0 to 255 means 1 to 256 entries.
  if (!rd.ok || size < 0 || size > 255) return rd.ok = false;
  t.ctSize = size;
  // With this flag set the entries are in index order and their value fields are not used as
  // positions.
  const bool device = (UInt16(t.ctFlags) & 0x8000) != 0;
  for (int i = 0; i <= size; ++i) {
    const SInt16 value = rd.s16();
    const RGBColor c = rd.rgb();
    // Otherwise value names the slot: with size 3, a first entry of value 2 goes to slot 2. A
    // value outside 0 to size falls back to the entry's own position, which keeps the write inside
    // the table.
    const int at = (!device && value >= 0 && value <= size) ? value : i;
    t.ctTable[at].value = SInt16(at);
    t.ctTable[at].rgb = c;
  }
  return rd.ok;
}

// Decoded pixels ready for CopyBits: 8-bit indexes or 32-bit words, in words
// so that 32-bit rows are aligned.
struct Pixels {
  std::vector<UInt32> store;
  SInt32 rowBytes = 0;
  SInt16 depth = 8;
};

// Reads the pixel rows that follow a bits opcode and turns them into 8 or 32 bits.
bool readPixelRows(Reader& rd, const PixRecord& pr, bool packed, Pixels* out) {
  // With out nil the rows are still unpacked one by one, so ValidatePicture finds the same damage
  // that playback would, but the picture's pixels are not kept.
  const SInt32 w = SInt32(pr.bounds.right) - pr.bounds.left, h = SInt32(pr.bounds.bottom) - pr.bounds.top;
  const SInt32 rb = pr.rowBytes;
  const SInt16 d = pr.pixelSize;
  // How each stored row looks: its length once unpacked and how it is packed.
  enum class Form { Raw, Bytes, Words } form = Form::Raw;
  SInt64 rowLen = rb;
  bool planes = false, rgb24 = false;
  // Rows of fewer than 8 bytes are stored as they are, even under a packed opcode, and have no
  // count in front. writeRow keeps the same limit.
  if (packed && rb >= 8) {
    form = Form::Bytes;
    if (d == 32) {
      // For 32-bit pixels packType picks the layout: 1 is whole 4-byte pixels, 2 is 3-byte pixels
      // without packing, and 0 or 4 is packed planes. The rest are refused because the length of
      // their rows would be unknown.
      if (pr.packType == 1) form = Form::Raw;
      else if (pr.packType == 2) {
        form = Form::Raw;
        rgb24 = true;
        rowLen = SInt64(w) * 3;
      } else if (pr.packType == 0 || pr.packType == 4) {
        // Each row holds one component after the other. A row 10 wide with 3 components unpacks to
        // 30 bytes: reds at 0 to 9, greens at 10 to 19, blues at 20 to 29.
        planes = true;
        rowLen = SInt64(w) * pr.cmpCount;
      } else {
        return false;
      }
    } else if (d == 16) {
      if (pr.packType == 1) form = Form::Raw;
      else if (pr.packType == 0 || pr.packType == 3) form = Form::Words;
      else return false;
    }
  }
  // The word decoder writes two bytes at a time and could never fill an odd row exactly.
  if (form == Form::Words && (rowLen & 1)) return false;
  // A row takes at least one byte, and PackBits at most multiplies by 64.
  const SInt64 maxRatio = form == Form::Raw ? 1 : 128;
  // This comes before any allocation, so a short picture that claims enormous bounds is refused
  // without asking for the memory. The products are 64-bit and cannot overflow.
  if (rowLen * h > SInt64(rd.left()) * maxRatio || rowLen * h > kMaxPixelBytes) return rd.ok = false;
  // Direct pixels come out as 4 bytes each. Indexes come out one byte each with the row rounded up
  // to a multiple of 4, so a width of 5 gives 8 bytes.
  const SInt64 outRowBytes = d >= 16 ? SInt64(w) * 4 : (SInt64(w) + 3) / 4 * 4;
  if (out) {
    try {
      out->store.assign(size_t((outRowBytes * h + 3) / 4), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    out->rowBytes = SInt32(outRowBytes);
    out->depth = d >= 16 ? 32 : 8;
  }
  std::vector<UInt8> row(static_cast<size_t>(rowLen), 0);
  for (SInt32 y = 0; y < h; ++y) {
    if (form == Form::Raw) {
      const UInt8* src = rd.take(size_t(rowLen));
      if (!src) return false;
      std::memcpy(row.data(), src, size_t(rowLen));
    } else {
      // The width of the count depends on the pixel map's rowBytes, not on the unpacked length:
      // above 250 it is a word, otherwise a byte. Choosing wrongly would put every later read out
      // of step.
      const size_t count = rb > 250 ? rd.u16() : rd.u8();
      // The whole counted stretch is consumed here, so the next row starts at the right place even
      // if the decoder needs fewer bytes.
      const UInt8* src = rd.take(count);
      if (!src) return false;
      size_t used = 0;
      const bool good = form == Form::Bytes ? PackBitsDecode(src, count, row.data(), row.size(), &used)
                                            : unpackWords(src, count, row.data(), row.size());
      if (!good) return rd.ok = false;
    }
    if (!out) continue;
    UInt8* dst = reinterpret_cast<UInt8*>(out->store.data()) + size_t(outRowBytes) * size_t(y);
    if (d <= 8) {
      // Small pixels are packed from the high bits down. With d = 2 there are 4 per byte and the
      // mask is 3; for x = 1 the shift is (4 - 1 - 1) * 2 = 4, so byte 0x1B yields 1.
      const int per = 8 / d, mask = (1 << d) - 1;
      for (SInt32 x = 0; x < w; ++x) {
        const UInt8 byte = row[size_t(x / per)];
        dst[x] = UInt8((byte >> ((per - 1 - x % per) * d)) & mask);
      }
    } else {
      for (SInt32 x = 0; x < w; ++x) {
        UInt32 r, g, b;
        if (d == 16) {
          // 16-bit pixels are big-endian with five bits each for red, green and blue below an
          // unused top bit.
          const UInt32 v = (UInt32(row[size_t(x) * 2]) << 8) | row[size_t(x) * 2 + 1];
          r = (v >> 10) & 31;
          g = (v >> 5) & 31;
          b = v & 31;
          // Five bits grow to eight by repeating the top three at the bottom, so the ends of the
          // range stay exact: 31 becomes 248 + 7 = 255, 0 stays 0, and 16 becomes 132.
          r = (r << 3) | (r >> 2);
          g = (g << 3) | (g >> 2);
          b = (b << 3) | (b >> 2);
        } else if (planes) {
          const size_t skip = pr.cmpCount == 4 ? size_t(w) : 0;  // alpha comes first
          r = row[skip + size_t(x)];
          g = row[skip + size_t(w) + size_t(x)];
          b = row[skip + size_t(w) * 2 + size_t(x)];
        } else if (rgb24) {
          r = row[size_t(x) * 3];
          g = row[size_t(x) * 3 + 1];
          b = row[size_t(x) * 3 + 2];
        } else {
          // In whole 32-bit pixels the first byte is not a colour and is passed over.
          r = row[size_t(x) * 4 + 1];
          g = row[size_t(x) * 4 + 2];
          b = row[size_t(x) * 4 + 3];
        }
        StorePixel32(dst + size_t(x) * 4, (r << 16) | (g << 8) | b);
      }
    }
  }
  return rd.ok;
}

// Reads the pixel-pattern data of 0x0012-0x0014 (kept only to skip it).
bool skipPixPat(Reader& rd) {
  // No total length is stored for a pixel pattern, so the only way to find the next opcode is to
  // read through its parts. Type 2 ends after one colour, while type 1 carries a pixel map, a
  // colour table and packed rows.
  const UInt16 type = rd.u16();
  rd.skip(8);
  if (!rd.ok) return false;
  if (type == 2) {
    rd.skip(6);
    return rd.ok;
  }
  if (type != 1) return rd.ok = false;
  PixRecord pr;
  if (!readPixMapRecord(rd, pr, true)) return rd.ok = false;
  ColorTable t;
  if (!readColorTable(rd, t)) return false;
  return readPixelRows(rd, pr, true, nullptr);
}

// ---------------------------------------------------------------- playback
// The pen and text fields a port and its saved state share, copied from one
// to the other.
template <class To, class From>
void copyPenAndText(To& to, const From& from) {
  // One list serves both saving and restoring, so a field added here is handled in both
  // directions. The clip is not in it; Player keeps that in savedClip_.
  to.pnLoc = from.pnLoc;
  to.pnSize = from.pnSize;
  to.pnMode = from.pnMode;
  to.pnPat = from.pnPat;
  to.bkPat = from.bkPat;
  to.rgbFgColor = from.rgbFgColor;
  to.rgbBkColor = from.rgbBkColor;
  to.fgColor = from.fgColor;
  to.bkColor = from.bkColor;
  to.fgIndex = from.fgIndex;
  to.bkIndex = from.bkIndex;
  to.txFont = from.txFont;
  to.txSize = from.txSize;
  to.txMode = from.txMode;
  to.txFace = from.txFace;
  to.spExtra = from.spExtra;
}

struct PortState {
  Point pnLoc, pnSize;
  SInt16 pnMode = 0;
  Pattern pnPat, bkPat;
  RGBColor rgbFgColor, rgbBkColor;
  SInt32 fgColor = 0, bkColor = 0, fgIndex = -1, bkIndex = -1;
  SInt16 txFont = 0, txSize = 0, txMode = 0;
  Style txFace = 0;
  Fixed spExtra = 0;
  void save(const GrafPort& p) { copyPenAndText(*this, p); }
  void restore(GrafPort& p) const { copyPenAndText(p, *this); }
};

bool sameColors(const ColorTable& a, const ColorTable& b) {
  // Only the colours are compared, not seeds, flags or value fields, because a table read from a
  // picture always has a fresh seed.
  if (a.ctSize != b.ctSize) return false;
  for (int i = 0; i <= a.ctSize; ++i) {
    const RGBColor &x = a.ctTable[i].rgb, &y = b.ctTable[i].rgb;
    if (x.red != y.red || x.green != y.green || x.blue != y.blue) return false;
  }
  return true;
}

// Where the walk leaves the colour table of the first indexed pixel map it
// meets (nil: nobody asks).
ColorTable* firstTableSink = nullptr;
// GetPictureColorTable clears this and sets the sink before its walk, then takes the sink away
// again. Once it is set, later tables in the same picture are ignored.
bool firstTableFound = false;

// Plays opcodes into a port. The constructor puts the port into a picture's starting state and the
// destructor puts back what was there, so the object must live for the whole walk. The drawing
// calls act on the current port, so port has to be the current one, as DrawPicture ensures.
// Positions and sizes stay in picture coordinates until the moment of drawing.
class Player {
 public:
  Player(GrafPort* port, const Rect& frame, const Rect& dst) : port_(port), frame_(frame), dst_(dst) {
    // When the frame and destination are equal all mapping is skipped, so coordinates reach the
    // port unrounded.
    identity_ = frame == dst;
    saved_.save(*port);
    savedClip_ = NewRgn();
    // The caller's clip must be copied before the setClip at the end of this constructor, which
    // intersects with the copy. A port without a clip gets the widest one.
    if (port->clipRgn) CopyRgn(port->clipRgn, savedClip_);
    else SetRectRgn(savedClip_, -32768, -32768, 32767, 32767);
    PenNormal();
    PenPat(&kBlackPat);
    BackPat(&kWhitePat);
    RGBForeColor(&kBlack);
    RGBBackColor(&kWhite);
    TextFont(0);
    TextFace(0);
    TextMode(srcOr);
    TextSize(0);
    SpaceExtra(0);
    Region all;
    qdi::SetRegionRect(all, frame.top, frame.left, frame.bottom, frame.right);
    setClip(all);
  }
  ~Player() {
    // This also runs when memory runs out during the walk, as the exception leaves DrawPicture's
    // block through here. The port is therefore restored on that path too.
    SetClip(savedClip_);
    DisposeRgn(savedClip_);
    saved_.restore(*port_);
  }

  Point map(Point p) const {
    if (!identity_) MapPt(&p, &frame_, &dst_);
    return p;
  }
  Rect map(const Rect& r) const {
    Rect q = r;
    if (!identity_) MapRect(&q, &frame_, &dst_);
    return q;
  }
  SInt16 scaleH(SInt32 v) const {
    // Zero or less is not scaled, but a positive size never shrinks below 1: a pen 1 wide going
    // from a frame of 200 to a destination of 100 computes 0 and is raised to 1, so thin lines do
    // not vanish. The division needs a frame that is not empty, which DrawPicture checks first.
    if (identity_ || v <= 0) return SInt16(v);
    return SInt16(std::clamp<SInt64>(SInt64(v) * (dst_.right - dst_.left) / (frame_.right - frame_.left), 1, 32767));
  }
  SInt16 scaleV(SInt32 v) const {
    if (identity_ || v <= 0) return SInt16(v);
    return SInt16(std::clamp<SInt64>(SInt64(v) * (dst_.bottom - dst_.top) / (frame_.bottom - frame_.top), 1, 32767));
  }

  // The picture's clip (its own coordinates), kept inside its frame and the caller's clip.
  void setClip(const Region& picClip) {
    RgnHandle h = NewRgn();
    **h = picClip;
    Region frame;
    qdi::SetRegionRect(frame, frame_.top, frame_.left, frame_.bottom, frame_.right);
    // The order matters: the frame and picture clip share picture coordinates and are cut first,
    // then the result is mapped, and only then cut with the caller's clip, which is in port
    // coordinates.
    qdi::CombineRegions(**h, frame, **h, qdi::RgnOp::Sect);
    if (!identity_) MapRgn(h, &frame_, &dst_);
    SectRgn(h, savedClip_, h);
    SetClip(h);
    DisposeRgn(h);
  }

  void line(Point from, Point to) {
    // The end point is kept in picture coordinates, so a line that continues from it starts from
    // the exact value and not from a rounded port position.
    pen_ = to;
    // The pen is scaled here and not when its opcode is read, so penSize_ keeps the size the
    // picture gave.
    PenSize(scaleH(penSize_.h), scaleV(penSize_.v));
    const Point a = map(from), b = map(to);
    MoveTo(a.h, a.v);
    LineTo(b.h, b.v);
  }
  void penSize(Point p) { penSize_ = p; }
  Point pen() const { return pen_; }

  void shape(bool oval, int verb, const Rect& r) {
    PenSize(scaleH(penSize_.h), scaleV(penSize_.v));
    const Rect q = map(r);
    // The verbs frame, paint, erase, invert and fill, in the opcodes' order.
    using Draw = void (*)(const Rect*);
    static constexpr Draw kOval[4] = {FrameOval, PaintOval, EraseOval, InvertOval};
    static constexpr Draw kRect[4] = {FrameRect, PaintRect, EraseRect, InvertRect};
    // The first four verbs work with what the port holds. Fill needs the pattern the picture last
    // named, which is kept in fillPat_.
    if (verb >= 0 && verb < 4) (oval ? kOval : kRect)[verb](&q);
    else if (verb == 4) (oval ? FillOval : FillRect)(&q, &fillPat_);
  }
  void fillPat(const Pattern& p) { fillPat_ = p; }

  void text(Point origin, const UInt8* t, SInt16 n) {
    if (!identity_) {
      // Size 0 stands for the default size and cannot be scaled, so 12 takes its place: at twice
      // the height it becomes 24. Without scaling, 0 is handed on as it is.
      const SInt32 size = txSize_ > 0 ? txSize_ : 12;
      TextSize(scaleV(size));
    } else {
      TextSize(txSize_);
    }
    const Point at = map(origin);
    MoveTo(at.h, at.v);
    DrawText(t, 0, n);
  }
  void textSize(SInt16 s) { txSize_ = s; }
  void fontName(SInt16 oldID, const Str255& name) {
    const SInt16 id = FMGetFontFamilyFromName(name.pascal());
    // Links the picture's font number to the family of that name on this system. A name that is
    // not found leaves no entry, and textFont then uses the number unchanged. The name has to be
    // read before the opcode that selects the font.
    if (id >= 0) fontIDs_[oldID] = id;
  }
  void textFont(SInt16 id) {
    auto it = fontIDs_.find(id);
    TextFont(it != fontIDs_.end() ? it->second : id);
  }

  void bits(const PixRecord& pr, const ColorTable* table, Pixels& px, const Rect& srcRect, const Rect& dstRect,
            SInt16 mode, const Region* mask) {
    // This map only borrows the pixels in px.store, which must stay alive until CopyBits returns.
    // The colour table and the mapped mask are temporary handles, given back at the end.
    PixMap pm;
    pm.baseAddr = reinterpret_cast<Ptr>(px.store.data());
    pm.rowBytes = px.rowBytes;
    pm.bounds = pr.bounds;
    pm.pixelSize = px.depth;
    pm.cmpCount = px.depth == 32 ? 3 : 1;
    pm.cmpSize = 8;
    pm.pixelType = px.depth == 32 ? 16 : 0;
    CTabHandle th = nullptr;
    if (px.depth == 8) {
      th = reinterpret_cast<CTabHandle>(NewHandleClear(sizeof(ColorTable)));
      if (!th) return;
      if (table) {
        **th = *table;
        // A table of the very colours of the port's own plays the indexes
        // unchanged, as a copy between two pixel maps of one table does.
        const PixMap& to = *GetPortBitMapForCopyBits(port_);
        if (to.pixelSize == 8 && to.pmTable && *to.pmTable && sameColors(*table, **to.pmTable))
          (**th).ctSeed = (**to.pmTable).ctSeed;
      } else {
        // Old one-bit bitmaps: white and black.
        (**th).ctSize = 1;
        (**th).ctSeed = GetCTSeed();
        (**th).ctTable[0].rgb = kWhite;
        (**th).ctTable[1] = ColorSpec{1, kBlack};
      }
      pm.pmTable = th;
    }
    RgnHandle m = nullptr;
    if (mask) {
      m = NewRgn();
      **m = *mask;
      if (!identity_) MapRgn(m, &frame_, &dst_);
    }
    // The destination and the mask are in picture coordinates and are mapped; srcRect is in the
    // coordinates of the pixel map's bounds and stays as read.
    const Rect d = map(dstRect);
    CopyBits(&pm, GetPortBitMapForCopyBits(port_), &srcRect, &d, mode, m);
    if (m) DisposeRgn(m);
    if (th) DisposeHandle(reinterpret_cast<Handle>(th));
  }

 private:
  GrafPort* port_;
  Rect frame_, dst_;
  bool identity_ = true;
  PortState saved_;
  RgnHandle savedClip_ = nullptr;
  Point pen_;
  Point penSize_{1, 1};
  Pattern fillPat_ = kBlackPat;
  SInt16 txSize_ = 0;
  std::map<SInt16, SInt16> fontIDs_;
};

// Reads a CopyBits opcode; plays it when a player is given.
bool readBits(Reader& rd, UInt16 op, Player* pl) {
  const bool direct = op == opDirectBitsRect || op == opDirectBitsRgn;
  const bool withRgn = op == opBitsRgn || op == opPackBitsRgn || op == opDirectBitsRgn;
  const bool packed = op != opBitsRect && op != opBitsRgn;
  if (direct) rd.u32();  // baseAddr
  PixRecord pr;
  if (!readPixMapRecord(rd, pr, direct)) return rd.ok = false;
  // A direct opcode needs 16 or 32 bits per pixel, and the other opcodes must not have them. Past
  // this point it is settled that a pixel map without direct pixels has a colour table next in the
  // data.
  if (direct != (pr.isPixMap && pr.pixelSize >= 16)) return rd.ok = false;
  std::unique_ptr<ColorTable> table;
  if (pr.isPixMap && !direct) {
    table = std::make_unique<ColorTable>();
    if (!readColorTable(rd, *table)) return false;
    // Tables with a single entry are passed over when looking for the picture's colours.
    if (firstTableSink && !firstTableFound && table->ctSize > 0) {
      *firstTableSink = *table;
      firstTableFound = true;
    }
  }
  const Rect srcRect = rd.rect(), dstRect = rd.rect();
  const SInt16 mode = rd.s16();
  Region mask;
  if (withRgn && !readRegion(rd, mask)) return rd.ok = false;
  if (!rd.ok) return false;
  Pixels px;
  // Without a player no pixel store is passed, so the rows are checked and dropped.
  if (!readPixelRows(rd, pr, packed, pl ? &px : nullptr)) return rd.ok = false;
  if (pl) pl->bits(pr, table.get(), px, srcRect, dstRect, mode, withRgn ? &mask : nullptr);
  return rd.ok;
}

// How one opcode went: read (and played), damaged, or not one this reader knows.
enum class Step { Done, Failed, Other };

Step stepOf(const Reader& rd) { return rd.ok ? Step::Done : Step::Failed; }

// Opcodes that set one piece of the port's state: the value is read, then
// applied when playing.
Step readState(Reader& rd, UInt16 op, Player* pl) {
  const bool play = pl != nullptr;
  // The value is an argument and is therefore read before this runs, which moves the reader on
  // even when nothing is played. set is called only with a player and good data, so the lambdas
  // that capture pl never see it nil.
  auto apply = [&](auto value, auto set) {
    if (play && rd.ok) set(value);
    return stepOf(rd);
  };
  switch (op) {
    case opBkPat: return apply(rd.pat(), [](const Pattern& p) { BackPat(&p); });
    case opPnPat: return apply(rd.pat(), [](const Pattern& p) { PenPat(&p); });
    case opFillPat: return apply(rd.pat(), [pl](const Pattern& p) { pl->fillPat(p); });
    // Font, text size, pen size and fill pattern go through the player, which has to translate,
    // scale or remember them. The others go straight to the port.
    case opTxFont: return apply(rd.s16(), [pl](SInt16 f) { pl->textFont(f); });
    case opTxFace: return apply(rd.u8(), [](UInt8 f) { TextFace(f); });
    case opTxMode: return apply(rd.s16(), [](SInt16 m) { TextMode(m); });
    case opSpExtra: return apply(Fixed(rd.u32()), [](Fixed e) { SpaceExtra(e); });
    case opPnSize: return apply(rd.pt(), [pl](Point p) { pl->penSize(p); });
    case opPnMode: return apply(rd.s16(), [](SInt16 m) { PenMode(m); });
    case opTxSize: return apply(rd.s16(), [pl](SInt16 z) { pl->textSize(z); });
    case opFgColor: return apply(SInt32(rd.u32()), [](SInt32 c) { ForeColor(c); });
    case opBkColor: return apply(SInt32(rd.u32()), [](SInt32 c) { BackColor(c); });
    case opRGBFgCol: return apply(rd.rgb(), [](const RGBColor& c) { RGBForeColor(&c); });
    case opRGBBkCol: return apply(rd.rgb(), [](const RGBColor& c) { RGBBackColor(&c); });
    case opClip: {
      Region clip;
      if (!readRegion(rd, clip)) return Step::Failed;
      if (play) pl->setClip(clip);
      return Step::Done;
    }
    default: return Step::Other;
  }
}

// Where the last line and text ended, and the last rectangle and oval, for
// the opcodes that continue from them.
struct WalkState {
  Point textAt;
  Rect lastRect, lastOval;
};

Step readLine(Reader& rd, UInt16 op, Player* pl) {
  // Without a player the starting point does not matter, since only the length of the data is
  // being checked.
  Point from = pl ? pl->pen() : Point{};
  if (op == opLine || op == opShortLine) from = rd.pt();
  Point to;
  if (op == opLine || op == opLineFrom) {
    to = rd.pt();
  } else {
    // The short forms store signed distances, horizontal first, in the order Recorder::line writes
    // them.
    const SInt8 dh = SInt8(rd.u8()), dv = SInt8(rd.u8());
    to = MakePoint(from.v + dv, from.h + dh);
  }
  if (pl && rd.ok) pl->line(from, to);
  return stepOf(rd);
}

Step readText(Reader& rd, UInt16 op, Player* pl, Point& at) {
  if (op == opLongText) at = rd.pt();
  // The distances are unsigned and count from where the previous text began, not from where it
  // ended. at belongs to the WalkState and carries that origin from one text opcode to the next.
  if (op == opDHText || op == opDHDVText) at.h = SInt16(at.h + rd.u8());
  if (op == opDVText || op == opDHDVText) at.v = SInt16(at.v + rd.u8());
  const UInt8 n = rd.u8();
  const UInt8* t = rd.take(n);
  if (!t) return Step::Failed;
  if (pl) pl->text(at, t, n);
  return Step::Done;
}

Step readFontName(Reader& rd, Player* pl) {
  const UInt16 len = rd.u16();
  const size_t start = rd.pos;
  // len covers all that follows it: two bytes of font number, one for the name's length, then the
  // name. Less than 3 cannot hold the fixed part.
  if (!rd.need(len) || len < 3) return Step::Failed;
  const SInt16 oldID = rd.s16();
  const UInt8 nameLen = rd.u8();
  if (size_t(nameLen) + 3 > len) return Step::Failed;
  const UInt8* name = rd.take(nameLen);
  if (pl && name) pl->fontName(oldID, Str255(std::string_view(reinterpret_cast<const char*>(name), nameLen)));
  // The next position comes from len and not from the name, so a record with bytes after the name
  // does not put the walk out of step.
  rd.pos = start + len;
  return Step::Done;
}

// Opcodes that draw.
Step readDrawing(Reader& rd, UInt16 op, Player* pl, WalkState& ws) {
  switch (op) {
    case opLine: case opLineFrom: case opShortLine: case opShortLineFrom: return readLine(rd, op, pl);
    case opLongText: case opDHText: case opDVText: case opDHDVText: return readText(rd, op, pl, ws.textAt);
    case opFontName: return readFontName(rd, pl);
    case opBitsRect: case opBitsRgn: case opPackBitsRect: case opPackBitsRgn: case opDirectBitsRect:
    case opDirectBitsRgn:
      return readBits(rd, op, pl) ? Step::Done : Step::Failed;
    default: break;
  }
  if ((op >= 0x0030 && op <= 0x003F) || (op >= 0x0050 && op <= 0x005F)) {
    const bool oval = op >= 0x0050;
    const int low = op & 0x0F;  // 0-4 the verbs, 8-12 the same shape
    Rect& last = oval ? ws.lastOval : ws.lastRect;
    // The rectangle is remembered during a check as well as during playback. Codes 5 to 7 carry a
    // rectangle too, but have no verb and draw nothing.
    if (low < 8) last = rd.rect();
    if (pl && rd.ok && (low & 7) <= 4) pl->shape(oval, low & 7, last);
    return stepOf(rd);
  }
  return Step::Other;
}

// Opcodes read past: how much data follows each, by range.
struct SkipRule {
  UInt16 first, last;
  enum Kind { Bytes, Length16, Length32, Words } kind;  // fixed, a 16- or 32-bit length, (op >> 8) words
  UInt16 bytes;
  bool sameShape;  // 8-15 of the range have no data (the "same shape" forms)
};

// skipOther takes the first range that fits; the ranges do not overlap. Codes handled by readState
// or readDrawing never get here. For the Words kind the length lies in the code itself: the header
// 0x0C00 has 0x0C = 12 words, the 24 bytes that Recorder's constructor writes after it.
constexpr SkipRule kSkipRules[] = {
    {opNOP, opNOP, SkipRule::Bytes, 0, false},
    {opOvSize, opOrigin, SkipRule::Bytes, 4, false},
    {opTxRatio, opTxRatio, SkipRule::Bytes, 8, false},
    {opPnLocHFrac, opChExtra, SkipRule::Bytes, 2, false},
    {0x0017, 0x0019, SkipRule::Bytes, 0, false},
    {opHiliteMode, opHiliteMode, SkipRule::Bytes, 0, false},
    {opHiliteColor, opHiliteColor, SkipRule::Bytes, 6, false},
    {opDefHilite, opDefHilite, SkipRule::Bytes, 0, false},
    {opOpColor, opOpColor, SkipRule::Bytes, 6, false},
    {0x0024, 0x0027, SkipRule::Length16, 0, false},
    {0x002D, 0x002F, SkipRule::Length16, 0, false},
    {0x0040, 0x004F, SkipRule::Bytes, 8, true},  // round rectangles
    {0x0060, 0x0067, SkipRule::Bytes, 12, false},  // arcs
    {0x0068, 0x006F, SkipRule::Bytes, 4, false},
    {0x0092, 0x0097, SkipRule::Length16, 0, false},
    {0x009C, 0x009F, SkipRule::Length16, 0, false},
    {opShortComment, opShortComment, SkipRule::Bytes, 2, false},
    {0x00A2, 0x00AF, SkipRule::Length16, 0, false},
    {0x00B0, 0x00CF, SkipRule::Bytes, 0, false},
    {0x00D0, 0x00FE, SkipRule::Length32, 0, false},
    {0x0100, 0x7FFF, SkipRule::Words, 0, false},  // the header (0x0C00) among them
    {0x8000, 0x80FF, SkipRule::Bytes, 0, false},
    {0x8100, 0xFFFF, SkipRule::Length32, 0, false},
};

Step skipOther(Reader& rd, UInt16 op) {
  if (op == opBkPixPat || op == opPnPixPat || op == opFillPixPat) return skipPixPat(rd) ? Step::Done : Step::Failed;
  if (op == opLongComment) {
    rd.u16();
    rd.skip(rd.u16());
    return stepOf(rd);
  }
  if (op >= 0x0070 && op <= 0x008F) {  // polygons and regions: a length that counts itself
    if ((op & 0x0F) < 8) {
      const UInt16 len = rd.u16();
      // The length includes its own two bytes: a value of 10 leaves 8 to skip. Below 2 the
      // subtraction would go negative.
      if (len < 2) return Step::Failed;
      rd.skip(len - 2);
    }
    return stepOf(rd);
  }
  for (const SkipRule& r : kSkipRules) {
    if (op < r.first || op > r.last) continue;
    // The same shape forms repeat an earlier rectangle, so 0x0048 is followed directly by the next
    // opcode.
    if (r.sameShape && (op & 0x0F) >= 8) return Step::Done;
    switch (r.kind) {
      case SkipRule::Bytes: rd.skip(r.bytes); break;
      case SkipRule::Length16: rd.skip(rd.u16()); break;
      case SkipRule::Length32: rd.skip(rd.u32()); break;
      case SkipRule::Words: rd.skip(size_t(op >> 8) * 2); break;
    }
    return stepOf(rd);
  }
  return Step::Failed;  // an opcode no version of the format defines
}

// Walks a whole picture: checks every opcode and, with a player, draws it.
// size is the handle's size; the opcodes start at offset 10.
bool walkPicture(const UInt8* data, size_t size, Player* pl) {
  Reader rd;
  rd.p = data;
  rd.n = size;
  rd.pos = 10;
  // Only pictures that open with the version opcode and this word are read; anything else is
  // refused before a single opcode is played.
  if (rd.u16() != opVersion || rd.u16() != 0x02FF) return false;
  WalkState ws;
  while (rd.ok) {
    rd.align();
    const UInt16 op = rd.u16();
    if (!rd.ok) return false;
    // This is the only way to succeed. Data that end without it fail, and bytes behind it are not
    // looked at.
    if (op == opEndPic) return true;
    // The three readers are tried in turn. Each answers Other before taking any data, so the next
    // one starts at the same position.
    Step step = readState(rd, op, pl);
    if (step == Step::Other) step = readDrawing(rd, op, pl, ws);
    if (step == Step::Other) step = skipOther(rd, op);
    if (step == Step::Failed) return false;
  }
  return false;
}

size_t pictureSize(PicHandle pic) {
  if (!pic || !*pic) return 0;
  // The length comes from the handle and not from picSize, which holds only the low 16 bits. A nil
  // or emptied handle counts as 0, which callers treat as no picture.
  const Size s = GetHandleSize(reinterpret_cast<Handle>(pic));
  return s > 0 ? size_t(s) : 0;
}

// ---------------------------------------------------------------- recording
const ColorTable* defaultTable() {
  // Loaded at the first call and kept for the rest of the run; used for 8-bit maps that have no
  // table of their own.
  static CTabHandle t = GetCTable(8);
  return t ? *t : nullptr;
}

// Turns drawing calls into opcodes. Each call first runs sync, which writes only the settings that
// changed, then adds its own opcode to w_. The fields at the end mirror what a player will hold at
// that point of the stream, so whatever is written must be noted there as well. The picture handle
// gets its contents only in finish.
class Recorder final : public qdi::PictureRecorder {
 public:
  Recorder(GrafPort* port, PicHandle pic, const Rect& frame) : port_(port), pic_(pic), frame_(frame) {
    // Each picture starts with these four bytes at offset 10; walkPicture and ReadPictFile both
    // look for them.
    w_.op(opVersion);
    w_.u16(0x02FF);
    w_.op(opHeader);
    w_.u16(0xFFFE);
    w_.u16(0);
    w_.u32(72u << 16);
    w_.u32(72u << 16);
    w_.rect(frame);
    w_.u32(0);
  }

  PicHandle pic() const { return pic_; }

  void line(GrafPort* p, Point from, Point to) override {
    // With the pen hidden nothing is drawn, and so nothing is recorded, not even changed settings.
    if (p->pnVis < 0) return;
    sync(p);
    const SInt32 dh = SInt32(to.h) - from.h, dv = SInt32(to.v) - from.v;
    const bool shortLine = dh >= -128 && dh <= 127 && dv >= -128 && dv <= 127;
    // A line that starts where the last one ended leaves out its start, which Player::pen_
    // supplies on playback. A short line then takes 4 bytes in place of 8. Distances beyond -128
    // to 127 need the forms with whole points.
    if (havePen_ && from == penEnd_) {
      if (shortLine) {
        w_.op(opShortLineFrom);
        w_.u8(UInt8(SInt8(dh)));
        w_.u8(UInt8(SInt8(dv)));
      } else {
        w_.op(opLineFrom);
        w_.pt(to);
      }
    } else if (shortLine) {
      w_.op(opShortLine);
      w_.pt(from);
      w_.u8(UInt8(SInt8(dh)));
      w_.u8(UInt8(SInt8(dv)));
    } else {
      w_.op(opLine);
      w_.pt(from);
      w_.pt(to);
    }
    havePen_ = true;
    penEnd_ = to;
  }

  void shape(GrafPort* p, qdi::PicShape shape, qdi::PicVerb verb, const Rect& r, const Pattern* fill) override {
    // A hidden pen stops only framing and painting; erase, invert and fill are recorded
    // regardless.
    if ((verb == qdi::PicVerb::Frame || verb == qdi::PicVerb::Paint) && p->pnVis < 0) return;
    sync(p);
    // The fill pattern belongs to the call and not to the port, so it is compared here and not in
    // sync.
    if (verb == qdi::PicVerb::Fill && fill && !(*fill == fillPat_)) {
      w_.op(opFillPat);
      w_.pat(*fill);
      fillPat_ = *fill;
    }
    // The verb is added to the first opcode of the shape, so PicVerb must keep the order frame,
    // paint, erase, invert, fill. Filling an oval gives 0x0050 + 4 = 0x0054.
    w_.op(UInt16((shape == qdi::PicShape::Oval ? opFrameOval : opFrameRect) + int(verb)));
    w_.rect(r);
  }

  void text(GrafPort* p, const UInt8* t, SInt16 count) override {
    if (count <= 0) return;
    sync(p);
    Point at = p->pnLoc;
    for (SInt16 off = 0; off < count;) {
      // The count is a single byte, so longer text is split: 600 characters become 255, 255 and
      // 90. Each piece starts further right by the width of the one before.
      const SInt16 n = SInt16(std::min<int>(255, count - off));
      // Distances are taken from the origin of the previous piece, as readText adds them up. They
      // fit the short forms only between 0 and 255; text further left or higher needs the full
      // point.
      const SInt32 dh = SInt32(at.h) - textAt_.h, dv = SInt32(at.v) - textAt_.v;
      const bool hOk = dh >= 0 && dh <= 255, vOk = dv >= 0 && dv <= 255;
      if (dv == 0 && hOk) {
        w_.op(opDHText);
        w_.u8(UInt8(dh));
      } else if (dh == 0 && vOk) {
        w_.op(opDVText);
        w_.u8(UInt8(dv));
      } else if (hOk && vOk) {
        w_.op(opDHDVText);
        w_.u8(UInt8(dh));
        w_.u8(UInt8(dv));
      } else {
        w_.op(opLongText);
        w_.pt(at);
      }
      w_.u8(UInt8(n));
      w_.bytes(t + off, size_t(n));
      textAt_ = at;
      at.h = SInt16(at.h + TextWidth(t, off, n));
      off = SInt16(off + n);
    }
    // The pen moved with the text.
    havePen_ = false;
  }

  void bits(GrafPort* p, const PixMap& src, const Rect& srcRect, const Rect& dstRect, SInt16 mode,
            const Region* mask) override {
    const SInt16 d = src.pixelSize;
    // Only 1, 8 and 32 bits per pixel can be written by strip; other depths leave no trace in the
    // picture.
    if (!src.baseAddr || (d != 1 && d != 8 && d != 32) || src.rowBytes <= 0) return;
    Rect sr;
    if (!SectRect(&srcRect, &src.bounds, &sr)) return;
    Rect dr = dstRect;
    // Where the source reached past its bounds it was cut, and the destination is cut in
    // proportion so that the scale stays the same.
    if (!(sr == srcRect)) {
      dr = sr;
      MapRect(&dr, &srcRect, &dstRect);
    }
    sync(p);
    // Rows wider than a picture row can hold go in strips, side by side.
    const SInt32 maxWidth = d == 32 ? kMaxRowBytes / 4 : kMaxRowBytes;
    const SInt32 width = SInt32(sr.right) - sr.left;
    for (SInt32 x = 0; x < width; x += maxWidth) {
      Rect s = sr;
      s.left = SInt16(sr.left + x);
      s.right = SInt16(std::min<SInt32>(sr.right, s.left + maxWidth));
      Rect t = s;
      if (width > maxWidth) MapRect(&t, &sr, &dr);
      else t = dr;
      strip(src, s, t, mode, mask);
    }
  }

  void comment(SInt16 kind, const UInt8* data, size_t size) {
    // The short form has no room for data, so it is used only when there are none.
    if (!data || size == 0) {
      w_.op(opShortComment);
      w_.s16(kind);
      return;
    }
    w_.op(opLongComment);
    w_.s16(kind);
    w_.u16(UInt16(size));
    w_.bytes(data, size);
  }

  // Completes the picture handle; false when memory ran short.
  bool finish() {
    w_.op(opEndPic);
    if (!pic_ || !IsHandleValid(reinterpret_cast<Handle>(pic_))) return false;
    // The header lies in the handle and the opcodes in w_, so the final size is their sum. Handle
    // sizes are signed 32-bit, which the next test respects.
    const size_t total = sizeof(Picture) + w_.b.size();
    if (total > size_t(INT32_MAX)) return false;
    SetHandleSize(reinterpret_cast<Handle>(pic_), Size(total));
    if (MemError() != noErr || pictureSize(pic_) != total) return false;
    // The handle is dereferenced only after it has grown, because resizing may move its block.
    Picture& hdr = **pic_;
    // picSize has 16 bits and keeps the low part: 70000 is stored as 4464. The true length is that
    // of the handle.
    hdr.picSize = SInt16(UInt16(total & 0xFFFF));
    hdr.picFrame = frame_;
    std::memcpy(reinterpret_cast<UInt8*>(*pic_) + sizeof(Picture), w_.b.data(), w_.b.size());
    return true;
  }

  GrafPort* port() const { return port_; }

 private:
  // Writes the port's state where it differs from what the picture has.
  void sync(GrafPort* p) {
    // Compared where it is: a curve of thousands of lines syncs once a line.
    static const Region wide = [] {
      Region r;
      qdi::SetRegionRect(r, -32768, -32768, 32767, 32767);
      return r;
    }();
    const Region& clip = p->clipRgn && *p->clipRgn ? **p->clipRgn : wide;
    // The first sync always writes a clip, because clip_ has no meaning until clipSet_ is true.
    if (!clipSet_ || !qdi::SameRegion(clip, clip_)) {
      w_.op(opClip);
      writeRegion(w_, clip);
      clip_ = clip;
      clipSet_ = true;
    }
    put(opPnSize, p->pnSize, pnSize_, [&](Point v) { w_.pt(v); });
    put(opPnMode, p->pnMode, pnMode_, [&](SInt16 v) { w_.s16(v); });
    put(opPnPat, p->pnPat, pnPat_, [&](const Pattern& v) { w_.pat(v); });
    put(opBkPat, p->bkPat, bkPat_, [&](const Pattern& v) { w_.pat(v); });
    put(opRGBFgCol, p->rgbFgColor, fg_, [&](const RGBColor& v) { w_.rgb(v); });
    put(opRGBBkCol, p->rgbBkColor, bk_, [&](const RGBColor& v) { w_.rgb(v); });
    if (p->txFont != txFont_) {
      Str255 name;
      GetFontName(p->txFont, name);
      // The name goes out before the number so that a player can look up the family and translate
      // the opcode that follows. A font without a name is recorded by number alone.
      if (!name.empty()) {
        w_.op(opFontName);
        w_.u16(UInt16(3 + name.length()));
        w_.s16(p->txFont);
        w_.u8(UInt8(name.length()));
        w_.bytes(name.pascal() + 1, size_t(name.length()));
      }
      w_.op(opTxFont);
      w_.s16(p->txFont);
      txFont_ = p->txFont;
    }
    put(opTxFace, p->txFace, txFace_, [&](Style v) { w_.u8(v); });
    put(opTxSize, p->txSize, txSize_, [&](SInt16 v) { w_.s16(v); });
    put(opTxMode, p->txMode, txMode_, [&](SInt16 v) { w_.s16(v); });
    put(opSpExtra, p->spExtra, spExtra_, [&](Fixed v) { w_.u32(UInt32(v)); });
  }

  // Writes op and the port's value where it differs from the picture's.
  template <class T, class Write>
  void put(UInt16 op, const std::type_identity_t<T>& now, T& kept, Write write) {
    // T is taken from kept alone, so the port's value is converted to the type the picture keeps
    // before it is compared.
    if (now == kept) return;
    w_.op(op);
    write(now);
    kept = now;
  }

  void writePixMap(SInt32 rowBytes, const Rect& bounds, SInt16 packType, SInt16 pixelType, SInt16 pixelSize,
                   SInt16 cmpCount) {
    // The high bit marks a pixel map for readPixMapRecord. Rows never exceed 0x3FFE bytes, so the
    // length does not touch it.
    w_.u16(UInt16(0x8000 | rowBytes));
    w_.rect(bounds);
    w_.u16(0);  // pmVersion
    w_.s16(packType);
    w_.u32(0);  // packSize
    w_.u32(72u << 16);
    w_.u32(72u << 16);
    w_.s16(pixelType);
    w_.s16(pixelSize);
    w_.s16(cmpCount);
    w_.s16(8);  // cmpSize
    w_.u32(0);  // planeBytes
    w_.u32(0);  // pmTable
    w_.u32(0);  // pmReserved
  }

  void writeRow(const std::vector<UInt8>& row, SInt32 rowBytes) {
    // rowBytes is the length in the pixel map record, while row may be shorter: 63 direct pixels
    // have rowBytes 252 but 189 bytes of planes. The reader decides by rowBytes, so both choices
    // here must as well.
    if (rowBytes < 8) {
      w_.bytes(row.data(), row.size());
      return;
    }
    packed_.clear();
    PackBitsEncode(row.data(), row.size(), packed_);
    // At 250 bytes or fewer the packed row still fits a one-byte count: the worst case is 250
    // literals with two headers, 252 bytes.
    if (rowBytes > 250) w_.u16(UInt16(packed_.size()));
    else w_.u8(UInt8(packed_.size()));
    w_.bytes(packed_.data(), packed_.size());
  }

  void strip(const PixMap& src, const Rect& sr, const Rect& dr, SInt16 mode, const Region* mask) {
    const SInt32 w = SInt32(sr.right) - sr.left, h = SInt32(sr.bottom) - sr.top;
    const bool direct = src.pixelSize == 32;
    const bool withRgn = mask != nullptr;
    const auto* base = reinterpret_cast<const UInt8*>(src.baseAddr);
    // y is in the coordinates of the source's bounds, whose top need not be 0. The offset is
    // computed in 64 bits.
    auto srcRow = [&](SInt32 y) { return base + SInt64(y - src.bounds.top) * src.rowBytes; };
    const SInt32 col0 = sr.left - src.bounds.left;
    std::vector<UInt8> row;
    if (direct) {
      const SInt32 rowBytes = w * 4;
      w_.op(withRgn ? opDirectBitsRgn : opDirectBitsRect);
      w_.u32(0x000000FF);
      // A strip one pixel wide has rows of 4 bytes, too short for packing, so it is marked as type
      // 1 and stored as a whole pixel. Wider ones are marked as type 4, planes of red, green and
      // blue.
      writePixMap(rowBytes, sr, rowBytes < 8 ? 1 : 4, 16, 32, 3);
      w_.rect(sr);
      w_.rect(dr);
      w_.s16(mode);
      if (withRgn) writeRegion(w_, *mask);
      for (SInt32 y = sr.top; y < sr.bottom; ++y) {
        const UInt8* px = srcRow(y) + size_t(col0) * 4;
        if (rowBytes < 8) {
          const UInt32 v = LoadPixel32(px);
          row.assign(4, 0);
          row[1] = UInt8(v >> 16);
          row[2] = UInt8(v >> 8);
          row[3] = UInt8(v);
        } else {
          // All reds go first, then greens, then blues, because neighbouring values of one
          // component are more often equal and pack better. readPixelRows takes them apart in the
          // same order.
          row.resize(size_t(w) * 3);
          for (SInt32 x = 0; x < w; ++x) {
            const UInt32 v = LoadPixel32(px + size_t(x) * 4);
            row[size_t(x)] = UInt8(v >> 16);
            row[size_t(w + x)] = UInt8(v >> 8);
            row[size_t(2 * w + x)] = UInt8(v);
          }
        }
        writeRow(row, rowBytes);
      }
      (void)h;
      return;
    }
    // Indexed: 8-bit maps keep their table; one-bit maps become indexes 0 and 1.
    const SInt32 rowBytes = (w + 1) & ~1;
    w_.op(withRgn ? opPackBitsRgn : opPackBitsRect);
    writePixMap(rowBytes, sr, 0, 0, 8, 1);
    if (src.pixelSize == 8) {
      const ColorTable* t = src.pmTable && *src.pmTable ? *src.pmTable : defaultTable();
      const SInt16 size = t ? std::clamp<SInt16>(t->ctSize, 0, 255) : 0;
      w_.u32(UInt32(t ? t->ctSeed : 0));
      // Zero flags tell readColorTable to place entries by value, and the loop below writes each
      // value equal to its position.
      w_.u16(0);
      w_.s16(size);
      for (int i = 0; i <= size; ++i) {
        w_.s16(SInt16(i));
        w_.rgb(t ? t->ctTable[i].rgb : kBlack);
      }
    } else {
      // A one-bit source has no colours, so a table of two entries is made up: 0 is white and 1 is
      // black.
      w_.u32(UInt32(GetCTSeed()));
      w_.u16(0);
      w_.s16(1);
      w_.s16(0);
      w_.rgb(kWhite);
      w_.s16(1);
      w_.rgb(kBlack);
    }
    w_.rect(sr);
    w_.rect(dr);
    w_.s16(mode);
    if (withRgn) writeRegion(w_, *mask);
    // Only the first w bytes are overwritten per row, so the padding byte of an odd width stays 0.
    row.assign(size_t(rowBytes), 0);
    for (SInt32 y = sr.top; y < sr.bottom; ++y) {
      const UInt8* s = srcRow(y);
      if (src.pixelSize == 8) {
        std::memcpy(row.data(), s + col0, size_t(w));
      } else {
        for (SInt32 x = 0; x < w; ++x) {
          const SInt32 c = col0 + x;
          // The leftmost pixel is the highest bit. For c = 10 this is byte 1, shifted right by 7 -
          // 2 = 5.
          row[size_t(x)] = UInt8((s[c >> 3] >> (7 - (c & 7))) & 1);
        }
      }
      writeRow(row, rowBytes);
    }
  }

  GrafPort* port_;
  PicHandle pic_;
  Rect frame_;
  Writer w_;
  std::vector<UInt8> packed_;
  bool clipSet_ = false;
  Region clip_;
  // These starting values must equal what Player's constructor sets. A setting that still has its
  // default is never written, so if the two differed the picture would play back wrongly.
  Point pnSize_{1, 1};
  SInt16 pnMode_ = patCopy;
  Pattern pnPat_ = kBlackPat, bkPat_ = kWhitePat, fillPat_ = kBlackPat;
  RGBColor fg_ = kBlack, bk_ = kWhite;
  SInt16 txFont_ = 0, txSize_ = 0, txMode_ = srcOr;
  Style txFace_ = 0;
  Fixed spExtra_ = 0;
  bool havePen_ = false;
  Point penEnd_;
  Point textAt_;
};

Recorder* recorderOf(GrafPort* port) { return port ? static_cast<Recorder*>(port->picSave) : nullptr; }

}  // namespace

// ---------------------------------------------------------------- PackBits
void PackBitsEncode(const UInt8* src, size_t count, std::vector<UInt8>& out) {
  size_t i = 0;
  while (i < count) {
    // Runs stop at 128, the longest one a header can express.
    size_t run = 1;
    while (i + run < count && run < 128 && src[i + run] == src[i]) ++run;
    // A pair is packed only at the very end, since elsewhere it costs no more inside a literal and
    // would force another header. 41 41 41 42 43 becomes FE 41 01 42 43.
    if (run >= 3 || (run == 2 && i + run == count)) {
      // The header runs from -1 for a pair to -127 for 128 repeats, so -128, which the decoder
      // passes over, is never written.
      out.push_back(UInt8(SInt8(1 - SInt32(run))));
      out.push_back(src[i]);
      i += run;
      continue;
    }
    // A literal stretch, up to where a run of three begins.
    size_t j = i;
    while (j < count && j - i < 128) {
      if (j + 2 < count && src[j] == src[j + 1] && src[j] == src[j + 2]) break;
      ++j;
    }
    // A literal always has at least one byte, because a run of three at i was handled above; its
    // length less one is therefore 0 to 127.
    out.push_back(UInt8(j - i - 1));
    out.insert(out.end(), src + i, src + j);
    i = j;
  }
}

bool PackBitsDecode(const UInt8* src, size_t srcLen, UInt8* dst, size_t dstLen, size_t* used) {
  return unpackUnits<1>(src, srcLen, dst, dstLen, used);
}

// ---------------------------------------------------------------- the calls
PicHandle OpenPicture(const Rect* picFrame) {
  GrafPort* port = qdi::CurrentPort();
  // A port can record one picture at a time, so a second OpenPicture before ClosePicture is
  // refused and the recording under way is left alone.
  if (!picFrame || !port || port->picSave) {
    qdi::SetQDError(paramErr);
    return nullptr;
  }
  // The handle returned holds just the header while recording goes on; the opcodes gather in the
  // Recorder until ClosePicture.
  auto pic = reinterpret_cast<PicHandle>(NewHandleClear(sizeof(Picture)));
  if (!pic) {
    qdi::SetQDError(noMemForPictPlaybackErr);
    return nullptr;
  }
  (**pic).picFrame = *picFrame;
  (**pic).picSize = SInt16(sizeof(Picture));
  try {
    port->picSave = new Recorder(port, pic, *picFrame);
  } catch (const std::bad_alloc&) {
    DisposeHandle(reinterpret_cast<Handle>(pic));
    qdi::SetQDError(noMemForPictPlaybackErr);
    return nullptr;
  }
  qdi::SetQDError(noErr);
  return pic;
}

void ClosePicture() {
  GrafPort* port = qdi::CurrentPort();
  Recorder* rec = recorderOf(port);
  if (!rec) return;
  // The port is detached from the recorder before the picture is completed, so nothing can be
  // added behind the end opcode.
  port->picSave = nullptr;
  bool ok = false;
  try {
    ok = rec->finish();
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // A picture that could not be completed is left empty, never half made.
  if (!ok && rec->pic() && IsHandleValid(reinterpret_cast<Handle>(rec->pic()))) {
    SetHandleSize(reinterpret_cast<Handle>(rec->pic()), sizeof(Picture));
    (**rec->pic()).picSize = 0;
  }
  qdi::SetQDError(ok ? noErr : noMemForPictPlaybackErr);
  delete rec;
}

void KillPicture(PicHandle pic) {
  if (!pic) return;
  // A picture still being recorded stops recording first.
  GrafPort* port = qdi::CurrentPort();
  if (Recorder* rec = recorderOf(port); rec && rec->pic() == pic) {
    // The port lets go of the recorder before it is deleted, so later drawing does not reach a
    // freed object.
    port->picSave = nullptr;
    delete rec;
  }
  DisposeHandle(reinterpret_cast<Handle>(pic));
}

void PicComment(SInt16 kind, SInt16 dataSize, Handle dataHandle) {
  Recorder* rec = recorderOf(qdi::CurrentPort());
  if (!rec) return;
  size_t n = 0;
  // The length is the smaller of what the caller states and what the handle holds. A negative size
  // or an empty handle gives 0, which is recorded as a short comment.
  if (dataHandle && *dataHandle && dataSize > 0) n = std::min<size_t>(size_t(dataSize), size_t(std::max<Size>(0, GetHandleSize(dataHandle))));
  rec->comment(kind, n ? reinterpret_cast<const UInt8*>(*dataHandle) : nullptr, n);
}

OSErr ValidatePicture(PicHandle pic) {
  const size_t size = pictureSize(pic);
  // The header and the four version bytes are the least that walkPicture can look at.
  if (size < sizeof(Picture) + 4) return pictureDataErr;
  try {
    return walkPicture(reinterpret_cast<const UInt8*>(*pic), size, nullptr) ? noErr : pictureDataErr;
  } catch (const std::bad_alloc&) {
    return pictureDataErr;
  }
}

OSErr GetPictureColorTable(PicHandle pic, ColorTable* table) {
  const size_t size = pictureSize(pic);
  if (!table || size < sizeof(Picture) + 4) return pictureDataErr;
  // The walk runs without a player and readBits copies the first fitting table straight into the
  // caller's. If an opcode further on is damaged the result is pictureDataErr, though the table
  // may already be filled in.
  firstTableSink = table;
  firstTableFound = false;
  bool ok = false;
  try {
    ok = walkPicture(reinterpret_cast<const UInt8*>(*pic), size, nullptr);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  firstTableSink = nullptr;
  if (!ok) return pictureDataErr;
  return firstTableFound ? noErr : OSErr(-192);  // resNotFound
}

void DrawPicture(PicHandle pic, const Rect* dst) {
  if (!dst) {
    qdi::SetQDError(paramErr);
    return;
  }
  // The whole picture is checked before the first opcode is played, so a damaged one draws nothing
  // instead of stopping halfway.
  const OSErr err = ValidatePicture(pic);
  qdi::SetQDError(err);
  if (err != noErr) return;
  const Rect frame = (**pic).picFrame;
  // Empty rectangles draw nothing and are no error. This also keeps the frame's width and height
  // from being zero where Player divides by them.
  if (frame.left >= frame.right || frame.top >= frame.bottom || dst->left >= dst->right || dst->top >= dst->bottom)
    return;
  GrafPort* port = qdi::CurrentPort();
  if (!port) return;
  // The bytes are copied so that drawing cannot move or free what is read.
  const size_t size = pictureSize(pic);
  std::vector<UInt8> bytes(reinterpret_cast<const UInt8*>(*pic), reinterpret_cast<const UInt8*>(*pic) + size);
  try {
    Player player(port, frame, *dst);
    walkPicture(bytes.data(), bytes.size(), &player);
  } catch (const std::bad_alloc&) {
    qdi::SetQDError(noMemForPictPlaybackErr);
  }
}

// ---------------------------------------------------------------- bytes and files
std::vector<UInt8> PictureToBytes(PicHandle pic) {
  std::vector<UInt8> out;
  const size_t size = pictureSize(pic);
  if (size < sizeof(Picture)) return out;
  Writer w;
  // The header is a structure in native byte order and has to be written out field by field. The
  // opcodes behind it were big-endian from the start and are copied as they are.
  w.s16((**pic).picSize);
  w.rect((**pic).picFrame);
  out = std::move(w.b);
  const UInt8* p = reinterpret_cast<const UInt8*>(*pic);
  out.insert(out.end(), p + sizeof(Picture), p + size);
  return out;
}

PicHandle PictureFromBytes(const void* bytes, size_t size, OSErr* err) {
  auto fail = [&](OSErr e) -> PicHandle {
    if (err) *err = e;
    return nullptr;
  };
  if (!bytes || size < sizeof(Picture) + 4) return fail(pictureDataErr);
  if (size > size_t(INT32_MAX)) return fail(memFullErr);
  auto pic = reinterpret_cast<PicHandle>(NewHandle(Size(size)));
  if (!pic) return fail(memFullErr);
  Reader rd;
  rd.p = static_cast<const UInt8*>(bytes);
  rd.n = size;
  Picture hdr;
  // The reverse of PictureToBytes: the header is converted to native order. The stored picSize is
  // kept but not compared with size, because it may be only the low 16 bits.
  hdr.picSize = rd.s16();
  hdr.picFrame = rd.rect();
  std::memcpy(*pic, &hdr, sizeof(Picture));
  std::memcpy(reinterpret_cast<UInt8*>(*pic) + sizeof(Picture), rd.p + sizeof(Picture), size - sizeof(Picture));
  // The check runs on the finished handle, so a caller gets either a picture that passes
  // ValidatePicture or nil.
  if (ValidatePicture(pic) != noErr) {
    DisposeHandle(reinterpret_cast<Handle>(pic));
    return fail(pictureDataErr);
  }
  if (err) *err = noErr;
  return pic;
}

PicHandle ReadPictFile(const FSSpec& spec, OSErr* err) {
  auto fail = [&](OSErr e) -> PicHandle {
    if (err) *err = e;
    return nullptr;
  };
  SInt16 ref = 0;
  OSErr e = FSpOpenDF(&spec, fsRdPerm, &ref);
  if (e != noErr) return fail(e);
  SInt32 eof = 0;
  e = GetEOF(ref, &eof);
  if (e != noErr) {
    FSClose(ref);
    return fail(e);
  }
  if (eof < SInt32(sizeof(Picture) + 4)) {
    FSClose(ref);
    return fail(pictureDataErr);
  }
  std::vector<UInt8> bytes;
  try {
    bytes.resize(size_t(eof));
  } catch (const std::bad_alloc&) {
    FSClose(ref);
    return fail(memFullErr);
  }
  SInt32 count = eof;
  e = FSRead(ref, &count, bytes.data());
  FSClose(ref);
  // Reaching the end of the file is no failure by itself; the count below decides whether
  // everything arrived.
  if (e != noErr && e != eofErr) return fail(e);
  if (count != eof) return fail(ioErr);
  // The picture follows the 512-byte file header; pictures saved without one are read too.
  auto startsPicture = [&](size_t at) {
    // Looks for the version opcode and its word behind the ten header bytes, hence the least
    // length of at + 14.
    return bytes.size() >= at + 14 && bytes[at + 10] == 0x00 && bytes[at + 11] == 0x11 && bytes[at + 12] == 0x02 &&
           bytes[at + 13] == 0xFF;
  };
  // The place behind the file header is tried first and the start of the file only if that fails.
  size_t at = 512;
  if (!startsPicture(512)) {
    if (!startsPicture(0)) return fail(pictureDataErr);
    at = 0;
  }
  return PictureFromBytes(bytes.data() + at, bytes.size() - at, err);
}

OSErr WritePictFile(const FSSpec& spec, PicHandle pic) {
  // Checking first means that an existing file is not replaced by a damaged picture.
  if (ValidatePicture(pic) != noErr) return pictureDataErr;
  // The file begins with 512 zero bytes, the header that ReadPictFile steps over.
  std::vector<UInt8> data(512, 0);
  const std::vector<UInt8> body = PictureToBytes(pic);
  data.insert(data.end(), body.begin(), body.end());
  FInfo old;
  // A file being replaced keeps its creator, so it still belongs to the same application; a new
  // one gets the unknown creator.
  const OSType creator = FSpGetFInfo(&spec, &old) == noErr ? old.fdCreator : FOUR_CHAR("????");
  return FSpReplaceFile(spec, data.data(), data.size(), creator, FOUR_CHAR("PICT"));
}

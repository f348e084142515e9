/*
 * Make appends everything to one growing buffer: for each slice the strips, then the tables, then
 * the directory, so an offset is known before an entry needs it. Links between directories point
 * forward instead, so they are written as 0 and patched once the next directory has its place.
 * Read goes the other way through U16 and U32, which take the byte order from the first byte and
 * so need the whole file, not a piece of it.
 */
#include "fileio/testing/tiffgen.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tiffgen {

// Wraps at 256. The step of 85 keeps the samples of a pixel apart: at (1, 1) in slice 0 they are
// 20, 105 and 190.
UInt8 Pattern(SInt32 x, SInt32 y, SInt32 slice, SInt32 sample) {
  return UInt8((x * 7 + y * 13 + slice * 31 + sample * 85) & 255);
}

namespace {
struct Out {
  bool be;
  std::vector<UInt8> b;
  void u16(UInt32 v) {
    if (be) { b.push_back(UInt8(v >> 8)); b.push_back(UInt8(v)); }
    else { b.push_back(UInt8(v)); b.push_back(UInt8(v >> 8)); }
  }
  void u32(UInt32 v) {
    if (be) { u16(v >> 16); u16(v & 0xFFFF); }
    else { u16(v & 0xFFFF); u16(v >> 16); }
  }
  void put32(size_t at, UInt32 v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = be ? UInt8(v >> (24 - 8 * i)) : UInt8(v >> (8 * i));
  }
};
}  // namespace

std::vector<UInt8> Make(const Plain& p) {
  Out o{p.bigEndian, {}};
  o.b = p.bigEndian ? std::vector<UInt8>{'M', 'M', 0, 42} : std::vector<UInt8>{'I', 'I', 42, 0};
  o.u32(0);  // first directory, patched below
  // At least 1, since it divides below: one 4-bit sample gives 4 / 8 = 0.
  const SInt32 bytesPerPixel = std::max(1, p.samples * p.bits / 8);
  // Rounded up to whole bytes: 5 pixels of 4 bits take 27 / 8 = 3.
  const SInt32 rowBytes = (p.width * p.samples * p.bits + 7) / 8;
  const SInt32 rowsPerStrip = p.rowsPerStrip > 0 ? p.rowsPerStrip : p.height;
  // Rounded up, as the last strip may be short: 6 rows at 4 a strip make 9 / 4 = 2 strips, of 4
  // and 2 rows.
  const SInt32 strips = (p.height + rowsPerStrip - 1) / rowsPerStrip;
  std::vector<size_t> dirPatch;
  for (SInt32 s = 0; s < p.slices; ++s) {
    // Pixels first, strip after strip.
    std::vector<UInt32> offsets;
    for (SInt32 k = 0; k < strips; ++k) {
      offsets.push_back(UInt32(o.b.size()));
      for (SInt32 y = k * rowsPerStrip; y < std::min(p.height, (k + 1) * rowsPerStrip); ++y) {
        for (SInt32 i = 0; i < rowBytes; ++i) {
          const size_t at = size_t(s) * p.height * rowBytes + size_t(y) * rowBytes + size_t(i);
          // Where the given pixels run out, the pattern fills in.
          o.b.push_back(at < p.pixels.size() ? p.pixels[at] : Pattern(i / bytesPerPixel, y, s, i % bytesPerPixel));
        }
      }
      o.b.insert(o.b.end(), size_t(p.stripGap), 0);
    }
    const UInt32 stripTable = UInt32(o.b.size());
    for (UInt32 off : offsets) o.u32(off);
    const UInt32 bitsAt = UInt32(o.b.size());
    for (int i = 0; i < 3; ++i) o.u16(UInt32(p.bits));
    const UInt32 resAt = UInt32(o.b.size());
    o.u32(UInt32(p.xres)); o.u32(1); o.u32(UInt32(p.yres)); o.u32(1);
    UInt32 mapAt = 0;
    if (p.colorMap) {
      mapAt = UInt32(o.b.size());
      // 257 spreads a byte over 16 bits: 255 * 257 = 65535.
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) o.u16(UInt32(c == 0 ? i * 257 : c == 1 ? (255 - i) * 257 : 32768));
    }
    // TIFF wants a directory to begin at an even offset.
    if (o.b.size() % 2) o.b.push_back(0);
    const UInt32 dirAt = UInt32(o.b.size());
    if (s == 0) o.put32(4, dirAt);
    else o.put32(dirPatch.back(), dirAt);
    struct E { UInt16 tag, type; UInt32 count, value; };
    // TIFF asks for entries in ascending tag order, so a new tag goes in its numeric place.
    std::vector<E> es;
    es.push_back({256, 4, 1, UInt32(p.width)});
    es.push_back({257, 4, 1, UInt32(p.height)});
    es.push_back(p.samples == 1 ? E{258, 3, 1, UInt32(p.bits)} : E{258, 3, UInt32(p.samples), bitsAt});
    es.push_back({259, 3, 1, UInt32(p.compression)});
    // Three samples mean RGB even when a colour map is asked for.
    es.push_back({262, 3, 1, UInt32(p.samples == 3 ? 2 : p.colorMap ? 3 : p.photometric)});
    es.push_back(strips == 1 ? E{273, 4, 1, offsets[0]} : E{273, 4, UInt32(strips), stripTable});
    es.push_back({277, 3, 1, UInt32(p.samples)});
    es.push_back({278, 4, 1, UInt32(rowsPerStrip)});
    if (p.xres) es.push_back({282, 5, 1, resAt});
    if (p.yres) es.push_back({283, 5, 1, resAt + 8});
    if (p.resUnit) es.push_back({296, 3, 1, UInt32(p.resUnit)});
    if (p.colorMap) es.push_back({320, 3, 768, mapAt});
    o.u16(UInt32(es.size()));
    for (const E& e : es) {
      o.u16(e.tag);
      o.u16(e.type);
      o.u32(e.count);
      // A lone SHORT fills the first two bytes of the four-byte field in either byte order.
      if (e.type == 3 && e.count == 1) {
        o.u16(e.value);
        o.u16(0);
      } else {
        o.u32(e.value);
      }
    }
    // The next slice patches this link; in the last one the 0 stays and ends the chain.
    dirPatch.push_back(o.b.size());
    o.u32(0);
  }
  return o.b;
}

UInt16 U16(const std::vector<UInt8>& f, size_t at) {
  const bool be = f[0] == 'M';
  return be ? UInt16((f[at] << 8) | f[at + 1]) : UInt16((f[at + 1] << 8) | f[at]);
}
UInt32 U32(const std::vector<UInt8>& f, size_t at) {
  const bool be = f[0] == 'M';
  return be ? (UInt32(U16(f, at)) << 16) | U16(f, at + 2) : (UInt32(U16(f, at + 2)) << 16) | U16(f, at);
}

Directory Read(const std::vector<UInt8>& f, UInt32 offset) {
  Directory d;
  d.count = U16(f, offset);
  for (UInt32 i = 0; i < d.count; ++i) {
    const size_t at = offset + 2 + 12 * i;
    Entry e{U16(f, at + 2), U32(f, at + 4), U32(f, at + 8)};
    // Read as 32 bits, a big-endian 8 would come out as 524288.
    if (e.type == 3 && e.count == 1) e.value = U16(f, at + 8);
    // A repeated tag keeps its last entry, while count still includes both.
    d.entries[U16(f, at)] = e;
  }
  d.next = U32(f, offset + 2 + 12 * d.count);
  return d;
}

std::vector<UInt8> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<UInt8>(std::istreambuf_iterator<char>(in), {});
}
void Save(const std::string& path, const std::vector<UInt8>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace tiffgen

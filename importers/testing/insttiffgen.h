// Small synthetic instrument TIFF files, written from the instruments'
// layouts: a little-endian TIFF of one 8- or 16-bit grey image whose first
// directory carries the instrument's private entries.
//   Leica TCS: DocumentName (269) pointing past byte 1,023 at the
//     "key=value" parameter text (ScanSizeX, ScanSizeY, ScanSizeZ in µm).
//   LEO SEM: tag 34118 (the directory's last entry) pointing at the 256-byte
//     parameter lines; the comment lies right after the directory.
//   Noran Vantage: DocumentName pointing at its text at byte 8.
//   JEOL 7001F SEM: an EXIF directory holding tag 42016; a 1536 x 1103
//     image whose data bar holds the scale bar's marks.
//   JEOL SPM: the first 1,024 bytes are the instrument's little-endian block
//     (pixel counts at 92, scan sizes at 96 and 100, heights at 104 and 108,
//     comment at 120, bias 412, current 416, mode 420, time per point 794,
//     angle 798), with an Orientation tag (274) as its files have.
// Also Zeiss AxioVision files (a compound document's signature, the size
// pair in the block at 32,768 and signed 16-bit pixels after it).
// Header only: the tests, the benchmark and the fuzz seeds share it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace insttiffgen {

struct Entry {
  uint16_t tag, type;
  uint32_t count;
  uint32_t value = 0;           // when data is empty
  std::vector<uint8_t> data;    // stored out of line when longer than 4 bytes
};

struct File {
  int width = 12, height = 7, bits = 8;
  int photometric = 1;             // 1: zero is black
  std::vector<uint8_t> prefix;     // bytes from offset 8 on, before the pixels
  std::vector<Entry> entries;      // the instrument's own entries
  std::vector<Entry> exif;         // an EXIF directory of these entries
  std::vector<uint8_t> afterIfd;   // bytes right after the first directory
  std::vector<uint8_t> pixels;     // 8-bit samples, row after row; empty: Sample()
  int64_t cutAt = 0;               // damage: the file ends here
};

// The samples rise along the file.
inline uint32_t Sample(const File& f, int x, int y) {
  return f.bits == 16 ? uint32_t(1000 + 7 * (y * f.width + x)) : uint32_t((3 * x + 11 * y) & 255);
}

struct W {
  std::vector<uint8_t> b;
  void u16(uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  }
  void at32(size_t p, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[p + i] = uint8_t(v >> (8 * i));
  }
  void put(const std::vector<uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
};

inline std::vector<uint8_t> Text(const std::string& s) {
  std::vector<uint8_t> v(s.begin(), s.end());
  v.push_back(0);
  return v;
}
inline Entry Ascii(uint16_t tag, const std::string& s) {
  return Entry{tag, 2, uint32_t(s.size() + 1), 0, Text(s)};
}
inline Entry Short(uint16_t tag, uint32_t v) { return Entry{tag, 3, 1, v, {}}; }
inline Entry Long(uint16_t tag, uint32_t v) { return Entry{tag, 4, 1, v, {}}; }

inline std::vector<uint8_t> Make(const File& f) {
  W w;
  w.b = {'I', 'I', 42, 0, 0, 0, 0, 0};
  w.put(f.prefix);
  const size_t pixelsAt = w.b.size();
  const int bytes = f.bits / 8;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const uint32_t v = f.pixels.empty() ? Sample(f, x, y) : f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
      if (bytes == 2) w.u16(v);
      else w.b.push_back(uint8_t(v));
    }
  if (w.b.size() % 2) w.b.push_back(0);
  std::vector<Entry> es = {Long(256, uint32_t(f.width)), Long(257, uint32_t(f.height)), Short(258, uint32_t(f.bits)),
                           Short(259, 1), Short(262, uint32_t(f.photometric)), Long(273, uint32_t(pixelsAt)), Short(277, 1),
                           Long(278, uint32_t(f.height)),
                           Long(279, uint32_t(f.width * f.height * bytes))};
  for (const Entry& e : f.entries) es.push_back(e);
  if (!f.exif.empty()) es.push_back(Long(34665, 0));
  std::stable_sort(es.begin(), es.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  // The first directory, then what lies right after it, then the data of
  // its long entries, then the EXIF directory.
  const size_t ifd = w.b.size();
  w.at32(4, uint32_t(ifd));
  std::vector<size_t> fields;
  w.u16(uint32_t(es.size()));
  for (const Entry& e : es) {
    w.u16(e.tag);
    w.u16(e.type);
    w.u32(e.count);
    fields.push_back(w.b.size());
    if (e.data.empty()) {
      if (e.type == 3) {
        w.u16(e.value);
        w.u16(0);
      } else {
        w.u32(e.value);
      }
    } else {
      std::vector<uint8_t> v = e.data;
      if (v.size() <= 4) {
        v.resize(4, 0);
        w.put(v);
      } else {
        w.u32(e.value);  // an offset given by the caller, or set below
      }
    }
  }
  w.u32(0);
  w.put(f.afterIfd);
  for (size_t i = 0; i < es.size(); ++i) {
    const Entry& e = es[i];
    if (e.data.size() > 4 && e.value == 0) {
      if (w.b.size() % 2) w.b.push_back(0);
      w.at32(fields[i], uint32_t(w.b.size()));
      w.put(e.data);
    }
  }
  if (!f.exif.empty()) {
    if (w.b.size() % 2) w.b.push_back(0);
    for (size_t i = 0; i < es.size(); ++i)
      if (es[i].tag == 34665) w.at32(fields[i], uint32_t(w.b.size()));
    w.u16(uint32_t(f.exif.size()));
    for (const Entry& e : f.exif) {
      w.u16(e.tag);
      w.u16(e.type);
      w.u32(e.count);
      std::vector<uint8_t> v = e.data;
      v.resize(4, 0);
      if (e.data.empty()) w.u32(e.value);
      else w.put(v);
    }
    w.u32(0);
  }
  if (f.cutAt > 0 && size_t(f.cutAt) < w.b.size()) w.b.resize(size_t(f.cutAt));
  return w.b;
}

// Leica TCS: the parameter text at byte 1,200 or later (past 1,023).
inline File Leica(const std::string& params, int width = 12, int height = 7) {
  File f;
  f.width = width;
  f.height = height;
  f.prefix.assign(1200, 0);  // the text goes after the directory, well past 1,023
  Entry e = Ascii(269, params);
  f.entries.push_back(e);
  return f;
}

// LEO SEM: the comment after the directory and the parameter lines (line 1
// first) in a block of 256 bytes.
inline File Leo(const std::string& comment, const std::vector<std::string>& lines, int width = 12, int height = 7) {
  File f;
  f.width = width;
  f.height = height;
  f.afterIfd.assign(comment.begin(), comment.end());
  f.afterIfd.resize(64, 0);
  std::string block;
  for (const std::string& l : lines) block += l + "\r";
  std::vector<uint8_t> b(block.begin(), block.end());
  b.resize(256, 0);
  Entry e{34118, 1, 256, 0, b};
  f.entries.push_back(e);
  return f;
}

// Noran Vantage: its text at byte 8, named by a DocumentName there.
inline File Noran(const std::string& text) {
  File f;
  f.prefix.assign(text.begin(), text.end());
  f.prefix.resize(64, 0);
  Entry e = Ascii(269, text);
  e.value = 8;
  f.entries.push_back(e);
  return f;
}

// JEOL 7001F: a data bar of these column values (448 of them) in rows
// 1,030 to 1,059 from column 1,084, the rest at 200.
inline File J7001f(const std::vector<uint8_t>& profile, int width = 1536, int height = 1103) {
  File f;
  f.width = width;
  f.height = height;
  f.photometric = 0;  // zero is white: the greys stored are the pixel values shown
  f.pixels.assign(size_t(width) * size_t(height), 200);
  // A value of 144 is the digit 2's grey, 144.5: rows of 144 and 145 in turn.
  for (int y = 1030; y < 1060 && y < height; ++y)
    for (size_t i = 0; i < profile.size() && 1084 + int(i) < width; ++i)
      f.pixels[size_t(y) * size_t(width) + 1084 + i] = uint8_t(profile[i] + (profile[i] == 144 && y % 2));
  f.exif.push_back(Entry{42016, 2, 4, 0, {'j', 'e', 'o', 0}});
  return f;
}
// A profile of the bar between columns left and right (end marks of 180)
// with `zeros` zero marks (102), the digit's mark (2: 144.5, 4: 163, 5:
// 153; 1: none) and, for micrometres, a dark label pixel.
inline std::vector<uint8_t> Barprofile(int left, int right, int zeros, int digit, bool micrometres) {
  std::vector<uint8_t> p(448, 200);
  p[size_t(left)] = 180;
  p[size_t(right)] = 180;
  for (int z = 0; z < zeros; ++z) p[size_t(20 + 4 * z)] = 102;
  if (digit == 2) p[60] = 144;  // the grey of the digit 2 lies between 144 and 145
  if (digit == 4) p[60] = 163;
  if (digit == 5) p[60] = 153;
  if (micrometres) p[80] = 40;
  return p;
}

// JEOL SPM: the parameter block of the instrument.
struct Jeolspm {
  int width = 10, height = 6;
  float scanX = 250, scanY = 150;  // nm
  float low = -2, high = 8;        // heights
  std::string comment = "graphite";
  float bias = 0.5f, current = 1.2f;
  uint8_t mode = 0;
  float timePerPoint = 0.25f;  // ms
  float angle = 30;
};
inline File Jeol(const Jeolspm& j) {
  File f;
  f.width = j.width;
  f.height = j.height;
  f.bits = 16;
  std::vector<uint8_t> b(1024, 0);
  auto r32 = [&](size_t at, float v) { std::memcpy(b.data() + at, &v, 4); };
  b[92] = uint8_t(j.width);
  b[93] = uint8_t(j.width >> 8);
  b[94] = uint8_t(j.height);
  b[95] = uint8_t(j.height >> 8);
  r32(96, j.scanX);
  r32(100, j.scanY);
  r32(104, j.low);
  r32(108, j.high);
  std::memcpy(b.data() + 120, j.comment.data(), std::min<size_t>(j.comment.size(), 100));
  r32(412, j.bias);
  r32(416, j.current);
  b[420] = j.mode;
  r32(794, j.timePerPoint);
  r32(798, j.angle);
  f.prefix.assign(b.begin() + 8, b.end());
  f.entries.push_back(Short(274, 1));
  return f;
}

// Zeiss AxioVision: the compound document signature, a size pair at block
// offset 4k (after a decoy pair when given), signed 16-bit pixels 24 bytes
// after the pair's first value.
struct Axio {
  int width = 600, height = 520;
  int k = 3;
  bool decoy = false;  // implausible pairs (511 x 2049, 2049 x width) before it
  int64_t cutAt = 0;
};
inline int16_t Axiosample(const Axio&, int x, int y) { return int16_t(-3000 + 5 * ((x + 13 * y) % 1000)); }
inline std::vector<uint8_t> Makeaxio(const Axio& a) {
  W w;
  w.b.assign(32768, 0);
  const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(w.b.data(), sig, 8);
  w.b.resize(32768 + 1024, 0);
  if (a.decoy) {
    w.at32(32768 + 4, 511);
    w.at32(32768 + 8, 2049);
  }
  const size_t pair = 32768 + 4 * size_t(a.k);
  w.at32(pair, uint32_t(a.width));
  w.at32(pair + 4, uint32_t(a.height));
  w.b.resize(pair + 24, 0);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) w.u16(uint16_t(Axiosample(a, x, y)));
  if (a.cutAt > 0 && size_t(a.cutAt) < w.b.size()) w.b.resize(size_t(a.cutAt));
  return w.b;
}

}  // namespace insttiffgen

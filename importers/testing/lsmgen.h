// Small synthetic Zeiss LSM files, written from the format's layout: a
// little-endian TIFF of one directory per section (the channels as
// samples, stored plane after plane) each followed by a directory of a
// small thumbnail, and tag 34412 of the first directory pointing at the
// Zeiss parameter block (the current block: voxel sizes in metres as
// doubles at 40, 48, 56; or the older one: the word 0x4C49, a Z factor at
// 92 and pixel sizes in micrometres at 120 and 124). Sample (x, y) of
// channel c of section s is Sample() (Sample16() of 16-bit samples, stored
// little-endian). Each directory gives BitsPerSample and StripByteCounts
// one value a channel, as the instruments write them. Header only: tests,
// bench, fuzz.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace lsmgen {

struct File {
  int width = 7, height = 5, channels = 2, sections = 3;
  bool oldBlock = false;
  double pixel = 0.2, step = 0.5;  // micrometres
  int32_t zfactor = 5120;
  bool badMagic = false;
  int64_t cutAt = 0;
  int bits = 8;         // the samples' width: 8 or 16
  int bitsWritten = 0;  // the directories' BitsPerSample; 0: the samples' (damage: another)
  uint32_t bitsCount = 0;  // the BitsPerSample entry's count; 0: one a channel (damage: another)
  int dataType = -1;    // the block's data type; -1: the samples' (1 for 8 bits, 2 for 16), 0 not said
};

inline int Sample(const File&, int c, int s, int x, int y) { return (1 + x + 9 * y + 50 * s + 100 * c) & 255; }
inline int Sample16(const File&, int c, int s, int x, int y) { return 1000 + 3 * x + 40 * y + 500 * s + 2000 * c; }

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
  void entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    u16(tag);
    u16(type);
    u32(count);
    u32(value);
  }
};

inline std::vector<uint8_t> Make(const File& f) {
  W w;
  w.b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  size_t nextField = 4;
  size_t blockField = 0;
  for (int s = 0; s < f.sections; ++s) {
    // The section's directory.
    w.at32(nextField, uint32_t(w.b.size()));
    const bool first = s == 0;
    const int n = 9 + (first ? 1 : 0);
    w.u16(uint32_t(n));
    size_t stripField = 0;
    w.entry(254, 4, 1, 0);
    w.entry(256, 4, 1, uint32_t(f.width));
    w.entry(257, 4, 1, uint32_t(f.height));
    const uint32_t bits = uint32_t(f.bitsWritten ? f.bitsWritten : f.bits);
    const uint32_t bitsCount = f.bitsCount ? f.bitsCount : uint32_t(f.channels);
    const size_t bitsField = w.b.size() + 8;
    w.entry(258, 3, bitsCount, f.channels == 2 ? (bits | bits << 16) : bits);
    w.entry(262, 3, 1, 1);
    stripField = w.b.size() + 8;
    w.entry(273, 4, uint32_t(f.channels), 0);
    w.entry(277, 3, 1, uint32_t(f.channels));
    const uint32_t planeBytes = uint32_t(f.width * f.height * (f.bits > 8 ? 2 : 1));
    const size_t countsField = w.b.size() + 8;
    w.entry(279, 4, uint32_t(f.channels), planeBytes);
    w.entry(284, 3, 1, f.channels > 1 ? 2 : 1);
    if (first) {
      blockField = w.b.size() + 8;
      w.entry(34412, 1, 512, 0);
    }
    nextField = w.b.size();
    w.u32(0);
    // Three or more channels' widths, and two or more strips' sizes, lie
    // after the directory.
    if (f.channels > 2) {
      w.at32(bitsField, uint32_t(w.b.size()));
      for (int c = 0; c < f.channels; ++c) w.u16(bits);
    }
    if (f.channels > 1) {
      w.at32(countsField, uint32_t(w.b.size()));
      for (int c = 0; c < f.channels; ++c) w.u32(planeBytes);
    }
    // Strip offsets (one strip per channel), then the planes.
    std::vector<size_t> stripAt;
    if (f.channels > 1) {
      w.at32(stripField, uint32_t(w.b.size()));
      for (int c = 0; c < f.channels; ++c) {
        stripAt.push_back(w.b.size());
        w.u32(0);
      }
    }
    for (int c = 0; c < f.channels; ++c) {
      if (f.channels > 1) w.at32(stripAt[size_t(c)], uint32_t(w.b.size()));
      else w.at32(stripField, uint32_t(w.b.size()));
      for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
          if (f.bits > 8) w.u16(uint32_t(Sample16(f, c, s, x, y)));
          else w.b.push_back(uint8_t(Sample(f, c, s, x, y)));
        }
    }
    // The thumbnail's directory: 3 x 2 pixels.
    w.at32(nextField, uint32_t(w.b.size()));
    w.u16(6);
    w.entry(254, 4, 1, 1);
    w.entry(256, 4, 1, 3);
    w.entry(257, 4, 1, 2);
    w.entry(258, 3, 1, 8);
    const size_t thumbStrip = w.b.size() + 8;
    w.entry(273, 4, 1, 0);
    w.entry(277, 3, 1, 1);
    nextField = w.b.size();
    w.u32(0);
    w.at32(thumbStrip, uint32_t(w.b.size()));
    for (int i = 0; i < 6; ++i) w.b.push_back(uint8_t(200));
  }
  // The parameter block.
  w.at32(blockField, uint32_t(w.b.size()));
  std::vector<uint8_t> block(512, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) block[at + i] = uint8_t(v >> (8 * i));
  };
  auto putd = [&](size_t at, double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) block[at + i] = uint8_t(v >> (8 * i));
  };
  if (f.oldBlock) {
    block[0] = 0x49;
    block[1] = 0x4C;  // the word 0x4C49 in this byte order
    put32(92, uint32_t(f.zfactor));
    float px = float(f.pixel);
    uint32_t v;
    std::memcpy(&v, &px, 4);
    put32(120, v);
    put32(124, v);
  } else {
    put32(0, 0x0400494C);
    put32(8, uint32_t(f.width));
    put32(12, uint32_t(f.height));
    put32(16, uint32_t(f.sections));
    put32(20, uint32_t(f.channels));
    put32(24, 1);
    put32(28, uint32_t(f.dataType >= 0 ? f.dataType : f.bits > 8 ? 2 : 1));  // the data type
    putd(40, f.pixel * 1e-6);
    putd(48, f.pixel * 1e-6);
    putd(56, f.step * 1e-6);
  }
  if (f.badMagic) block[0] = block[1] = 0;
  w.b.insert(w.b.end(), block.begin(), block.end());
  if (f.cutAt > 0 && size_t(f.cutAt) < w.b.size()) w.b.resize(size_t(f.cutAt));
  return w.b;
}

inline void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace lsmgen

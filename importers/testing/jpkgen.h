// Small synthetic JPK TIFF files, written from the format's layout: a
// big-endian TIFF whose first directory holds a small 8-bit preview and the
// file's parameters (JPK's private tags from 32768), then one directory per
// channel of 32-bit signed samples with its name, its calibration slots
// (32912 + 48 s: name, unit at + 18, multiplier at + 20, offset at + 21)
// and the name of its default slot. Sample (x, y) of channel c is
// Sample(); header only: the tests, the benchmark and the fuzz seeds share it.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace jpkgen {

struct Slot {
  std::string name, unit;
  double factor = 1, offset = 0;
};
struct Channel {
  std::string name = "height";
  std::string defaultSlot = "nominal";
  std::vector<Slot> slots{{"raw", "", 1, 0}, {"nominal", "m", 1e-12, 2e-6}};
  int bits = 32;
  bool real = false;  // 32-bit reals (sample format 3), not signed integers
};
struct File {
  int width = 9, height = 6;
  double scanX = 4e-6, scanY = 3e-6;  // metres
  double lineRate = 1;
  double bias = 0.25;
  std::string date = "2009-04-23 10:15:30";
  std::string comment = "synthetic";
  std::vector<Channel> channels{Channel{}};
  int64_t cutAt = 0;  // damage: the file ends here
  int32_t ripple = 0;
  bool previewChannelTag = false;  // the preview directory names a channel too
  // The value written for sample i (in file order) of a channel of reals,
  // given its own.
  std::function<double(int c, int64_t i, double v)> edit;
};

// Rising along the file, with File::ripple a pattern over it that
// levelling cannot take away.
inline int32_t Sample(const File& f, int c, int x, int y) {
  return -200000 + 1000 * (y * f.width + x) + f.ripple * ((7 * x + 3 * y) % 11) + 7 * c;
}

struct Writer {
  std::vector<uint8_t> b;
  void u16(uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  }
  void u32(uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
  }
  void at32(size_t p, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[p + i] = uint8_t(v >> (8 * (3 - i)));
  }
};

struct Entry {
  uint16_t tag, type;
  uint32_t count;
  std::vector<uint8_t> data;  // the value in file order
};

inline Entry Short(uint16_t tag, uint16_t v) { return {tag, 3, 1, {uint8_t(v >> 8), uint8_t(v), 0, 0}}; }
inline Entry Long(uint16_t tag, uint32_t v) {
  return {tag, 4, 1, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}};
}
inline Entry Text(uint16_t tag, const std::string& s) {
  Entry e{tag, 2, uint32_t(s.size() + 1), std::vector<uint8_t>(s.begin(), s.end())};
  e.data.push_back(0);
  return e;
}
inline Entry Double(uint16_t tag, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  Entry e{tag, 12, 1, {}};
  for (int i = 7; i >= 0; --i) e.data.push_back(uint8_t(bits >> (8 * i)));
  return e;
}

// A directory at the end of w; its pixel offset entry (273) points at
// `pixels`, appended after it. Returns the place of its next-directory field.
inline size_t Directory(Writer& w, std::vector<Entry> e, const std::vector<uint8_t>& pixels) {
  const size_t start = w.b.size();
  const size_t n = e.size();
  const size_t dataStart = start + 2 + 12 * n + 4;
  std::vector<uint8_t> extra;
  size_t pixelField = 0;
  w.u16(uint32_t(n));
  for (const Entry& x : e) {
    w.u16(x.tag);
    w.u16(x.type);
    w.u32(x.count);
    if (x.tag == 273) pixelField = w.b.size();
    if (x.data.size() <= 4) {
      std::vector<uint8_t> v = x.data;
      v.resize(4, 0);
      w.b.insert(w.b.end(), v.begin(), v.end());
    } else {
      w.u32(uint32_t(dataStart + extra.size()));
      extra.insert(extra.end(), x.data.begin(), x.data.end());
      if (extra.size() & 1) extra.push_back(0);
    }
  }
  const size_t next = w.b.size();
  w.u32(0);
  w.b.insert(w.b.end(), extra.begin(), extra.end());
  w.at32(pixelField, uint32_t(w.b.size()));
  w.b.insert(w.b.end(), pixels.begin(), pixels.end());
  return next;
}

inline std::vector<uint8_t> Make(const File& f) {
  Writer w;
  w.b = {'M', 'M', 0, 42, 0, 0, 0, 8};
  std::vector<uint8_t> preview(16, 128);
  std::vector<Entry> first = {Long(256, 4),
                              Long(257, 4),
                              Short(258, 8),
                              Short(259, 1),
                              Short(262, 1),
                              Long(273, 0),
                              Short(277, 1),
                              Long(278, 4),
                              Long(279, 16),
                              Text(32768, "8.0.194"),
                              Double(32769, 2.0),
                              Text(32771, f.date),
                              Text(32773, f.comment),
                              Text(32816, "contact"),
                              Double(32819, f.bias),
                              Double(32834, f.scanX),
                              Double(32835, f.scanY),
                              Double(32836, 0),
                              Double(32841, f.lineRate)};
  if (f.previewChannelTag) first.push_back(Text(32848, "preview"));
  size_t next = Directory(w, first, preview);
  for (size_t c = 0; c < f.channels.size(); ++c) {
    const Channel& ch = f.channels[c];
    const int bytes = ch.bits / 8;
    std::vector<uint8_t> px;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        uint32_t v = uint32_t(Sample(f, int(c), x, y));
        if (ch.real) {
          double d = Sample(f, int(c), x, y);
          if (f.edit) d = f.edit(int(c), int64_t(y) * f.width + x, d);
          const float r = float(d);
          std::memcpy(&v, &r, 4);
        }
        for (int i = bytes - 1; i >= 0; --i) px.push_back(uint8_t(v >> (8 * i)));
      }
    std::vector<Entry> e = {Long(256, uint32_t(f.width)),
                            Long(257, uint32_t(f.height)),
                            Short(258, uint16_t(ch.bits)),
                            Short(259, 1),
                            Short(262, 1),
                            Long(273, 0),
                            Short(277, 1),
                            Long(278, uint32_t(f.height)),
                            Long(279, uint32_t(px.size())),
                            Short(339, ch.real ? 3 : 2),
                            Text(32848, ch.name),
                            Long(32896, uint32_t(ch.slots.size())),
                            Text(32897, ch.defaultSlot)};
    for (size_t s = 0; s < ch.slots.size(); ++s) {
      const uint16_t base = uint16_t(32912 + 48 * s);
      e.push_back(Text(base, ch.slots[s].name));
      e.push_back(Text(uint16_t(base + 18), ch.slots[s].unit));
      e.push_back(Double(uint16_t(base + 20), ch.slots[s].factor));
      e.push_back(Double(uint16_t(base + 21), ch.slots[s].offset));
    }
    const size_t here = w.b.size();
    w.at32(next, uint32_t(here));
    next = Directory(w, e, px);
  }
  if (f.cutAt > 0 && size_t(f.cutAt) < w.b.size()) w.b.resize(size_t(f.cutAt));
  return w.b;
}

inline void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace jpkgen

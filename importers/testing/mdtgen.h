// Small synthetic NT-MDT ".mdt" files, written from the format's
// description: a file header whose word at 4 places the first frame (the
// file's length less it), then a chain of frames, each a frame header
// (length, date and time, the variable part's length a, pixel sizes, the z
// scale and the frame kind) and a data block at a + 20: an image's width,
// height and signed 16-bit samples, or a curve set's points, curves, one
// 4-byte entry per curve and the curves' unsigned 16-bit samples. Header
// only: the tests, the benchmark and the fuzz seeds share it.
#pragma once
#include "importers/testing/binarygen.h"
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace mdtgen {

struct Frame {
  uint8_t kind = 0;  // 0 height, 2 force, 11 phase, 4 force curves
  int width = 12, height = 5;  // of an image; points and curves of a curve frame
  float xstep = 2.5f, ystep = 4.0f;  // Å a pixel
  float zscale = 0.5f;   // the Z step (at 46): a value is zoffset + zscale × count
  float zoffset = 0.0f;  // the Z offset (at 42)
  int year = 2008, month = 11, day = 3, hour = 9, minute = 5;
  int16_t a = 200;  // the variable part's length
  int32_t step = 3;  // sample step along the frame
  int32_t base = -300;
  int32_t lengthOverride = -1;  // the frame length written, when not its own
  int16_t type = 0;  // the frame type at offset 4: 0 a scan; 3 text, 106 and 190 newer kinds
  // The unit codes of the x, y and z axes (offsets 30, 40, 50): 0 Å, -1 nm,
  // 1 nA, 3 none, 5 degrees ... ; 99: the z unit of the frame's kind.
  int16_t xyUnit = 0;
  int16_t zUnit = 99;
};

// The z unit code that instruments write for a frame of this kind.
inline int16_t Zunitcode(const Frame& f) {
  if (f.zUnit != 99) return f.zUnit;
  return f.kind == 2 ? 1 : f.kind == 11 ? 5 : -1;
}

struct File {
  std::vector<Frame> frames{Frame{}};
  bool legacy = false;  // the first word at the header points on (L <= 1023), with a header text
  std::string text = "Synthetic scan";
  int32_t firstAt = 33;
};

// Sample i (counted along the frame's samples from 0).
inline int32_t Sample(const Frame& f, int i) { return f.base + i * f.step; }
inline int32_t Curvesample(const Frame& f, int curve, int i) { return 100 + curve * 1000 + i * f.step; }

inline size_t Framebytes(const Frame& f) {
  const size_t block = size_t(f.a) + 20 + 10;
  if (f.kind == 4) return block + 4 * size_t(f.height) + 2 * size_t(f.width) * size_t(f.height);
  return block + 2 * size_t(f.width) * size_t(f.height);
}

inline std::vector<uint8_t> Make(const File& file) {
  size_t p = size_t(file.firstAt);
  std::vector<uint8_t> b(p, 0);
  b[0] = 0x01;
  b[1] = 0xB0;
  b[2] = 0x04;
  b[3] = 0x00;
  if (file.legacy) {
    // A word at p that leads on to the first frame, and the header text.
    const int32_t L = 400;
    b.resize(p + size_t(L), 0);
    bingen::Put32(b, p, L);
    for (size_t i = 0; i < file.text.size(); ++i) b[73 + i] = uint8_t(file.text[i]);
    b[73 + file.text.size()] = 0;
    p += size_t(L);
  }
  for (const Frame& f : file.frames) {
    const size_t start = b.size();
    const size_t len = Framebytes(f);
    b.resize(start + std::max<size_t>(len, 1100), 0);
    bingen::Put32(b, start, f.lengthOverride >= 0 ? f.lengthOverride : int32_t(std::max<size_t>(len, 1100)));
    bingen::Put16(b, start + 8, f.year);
    bingen::Put16(b, start + 10, f.month);
    bingen::Put16(b, start + 12, f.day);
    bingen::Put16(b, start + 14, f.hour);
    bingen::Put16(b, start + 16, f.minute);
    bingen::Put16(b, start + 20, f.a);
    bingen::Putf(b, start + 26, f.xstep);
    bingen::Putf(b, start + 36, f.ystep);
    bingen::Putf(b, start + 42, f.zoffset);
    bingen::Putf(b, start + 46, f.zscale);
    bingen::Put16(b, start + 4, f.type);
    bingen::Put16(b, start + 30, f.xyUnit);
    bingen::Put16(b, start + 40, f.xyUnit);
    bingen::Put16(b, start + 50, Zunitcode(f));
    b[start + 52] = f.kind;
    const size_t block = start + size_t(f.a) + 20;
    bingen::Put16(b, block + 4, f.width);
    bingen::Put16(b, block + 6, f.height);
    if (f.kind == 4) {
      const size_t curves = block + 10 + 4 * size_t(f.height);
      for (int c = 0; c < f.height; ++c)
        for (int i = 0; i < f.width; ++i) bingen::Put16(b, curves + 2 * size_t(c * f.width + i), Curvesample(f, c, i) & 0xFFFF);
    } else {
      for (int i = 0; i < f.width * f.height; ++i) bingen::Put16(b, block + 10 + 2 * size_t(i), Sample(f, i));
    }
  }
  // The first frame lies the word at 4 before the end; the word at 12
  // counts the frames less one.
  bingen::Put32(b, 4, int32_t(b.size() - size_t(file.firstAt)));
  if (file.firstAt >= 14) bingen::Put16(b, 12, int(file.frames.size()) - 1);
  return b;
}

inline void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace mdtgen

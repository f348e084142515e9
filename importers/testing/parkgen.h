// Small synthetic Park Scientific files, written from the formats'
// description. HFS-LIF: 0x80 0x00, then from offset 770 the header that
// the reader walks with a running position (big-endian doubles, text
// fields of a length word and characters), then one or two square images
// of signed 16-bit big-endian heights, top line first. HDF: the
// container's magic, from offset 768 its signature, version, the channel
// label ended by four zero bytes, the parameter block beside the label and
// the text block (path, source name, units) 256 bytes further, and the
// image of signed 16-bit little-endian values at 16,384, bottom line first.
// The samples rise along each image. Header only.
#pragma once
#include <cstring>
#include <string>

#include "importers/testing/binarygen.h"

namespace parkgen {

inline void Put64be(bingen::Bytes& b, size_t at, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  uint8_t x[8];
  for (int i = 0; i < 8; ++i) x[i] = uint8_t(u >> (8 * (7 - i)));
  bingen::Put(b, at, x, 8);
}

struct Lif {
  double n0 = 1.5;           // time per point / 100
  bool n0AtEight = false;    // the first double out of range: the one at 8 counts
  std::string source1 = "D:\\LIF", channel = "Z", source2 = "gold.lif", datatype = "SFM";
  double width = 5000, height = 5000, v1 = 0.5, current = 1.2, v2 = -1.25;
  int sizeCode = 1;  // 1 and 4: 128, 2: 256, 3: 512; 4 holds two images
  double w1 = 2, w2 = 100;  // Z per step w2 / w1 / 200
  int shift = 0;  // the channel name's length word this many bytes off its place
  int base = -5000, step = 1;
  bool hill = false;
};

inline int Lifsize(const Lif& f) { return f.sizeCode == 2 ? 256 : f.sizeCode == 3 ? 512 : 128; }
inline int Sample(const Lif& f, int image, int x, int r) {
  const int n = Lifsize(f);
  const int hill = f.hill ? int(bingen::Hill(x, r, n, n) / 64) : 0;
  return f.base + image * 3000 + ((r * n + x) * f.step) / 8 + hill;
}

inline bingen::Bytes Make(const Lif& f) {
  using namespace bingen;
  Bytes b(770, 0);
  b[0] = 0x80;
  const size_t base = 770;
  int c = 0;
  if (f.n0AtEight) {
    Put64be(b, base, 0.0005);
    Put64be(b, base + 8, f.n0);
    c = 16;
  } else {
    Put64be(b, base, f.n0);
    c = 8;
  }
  auto text = [&](const std::string& t, int shift) {
    const int q = c + shift;
    Put16be(b, base + size_t(q) + 2, int32_t(t.size()));
    Puttext(b, base + size_t(q) + 4, t);
    const int L = int(t.size());
    c = (q + L) % 2 == 0 ? q + L + 4 : q + L + 5;
    if (b.size() < base + size_t(c)) b.resize(base + size_t(c), 0);
  };
  text(f.source1, 0);
  Put64be(b, base + size_t(c), f.width);
  Put64be(b, base + size_t(c) + 8, f.height);
  Put64be(b, base + size_t(c) + 16, f.v1);
  Put64be(b, base + size_t(c) + 24, f.current);
  c += 32;
  text(f.channel, f.shift);
  text(f.source2, 0);
  Put64be(b, base + size_t(c) + 16, f.v2);
  c += 16 + 34;
  Put64be(b, base + size_t(c), 7.0);
  c += 8;
  text(f.datatype, 0);
  Put16be(b, base + size_t(c), f.sizeCode);
  c += 2;
  for (int i = 0; i < 6; ++i) Put64be(b, base + size_t(c) + 8 * size_t(i), i == 1 ? f.w1 : i == 2 ? f.w2 : 0.0);
  const size_t data = base + size_t(c) + 80;
  b.resize(data, 0);
  const int n = Lifsize(f);
  for (int image = 0; image < (f.sizeCode == 4 ? 2 : 1); ++image)
    for (int r = 0; r < n; ++r)
      for (int x = 0; x < n; ++x)
        Put16be(b, data + 2 * (size_t(image) * n * n + size_t(r) * n + x), Sample(f, image, x, r));
  return b;
}

struct Hdf {
  int signatureAt = 5;      // the element of "NCSA HDF" (element k is file byte 767 + k)
  std::string version = "3.3";
  std::string label = "Topography";
  int labelZero = 70;       // the zero byte before the label; the zero run follows the label
  bool noRun = false;       // no four zero bytes from 64 to 199
  int width = 12, height = 5;
  float scanX = 2.4f, scanY = 1.0f, angle = 15, zstep = 0.05f;
  std::string path = "C:\\SPM\\DATA\\", source = "abcdefgh.hdf";
  bool pathEndsTwice = false;  // two zero bytes after the path
  std::string xy = "um", other = "um", z = "nm";
  bool units = true;
  int base = -400, step = 9;
  int per = 1;  // pixels per step of the samples (a large image stays in 16 bits)
  bool hill = false;
};

inline int Sample(const Hdf& f, int x, int r) {
  const int hill = f.hill ? int(bingen::Hill(x, r, f.width, f.height)) : 0;
  return f.base + (r * f.width + x) * f.step / f.per + hill;
}

// The anchor of the parameter and text blocks, as the layout places them.
inline int Anchor(const Hdf& f) {
  int m = f.labelZero + 10;
  return m % 2 ? m + 1 : m;
}

inline bingen::Bytes Make(const Hdf& f) {
  using namespace bingen;
  Bytes b(16384, 0);
  const uint8_t magic[4] = {0x0E, 0x03, 0x13, 0x01};
  Put(b, 0, magic, 4);
  auto el = [](int k) { return size_t(767 + k); };
  Puttext(b, el(f.signatureAt), "NCSA HDF");
  Puttext(b, el(f.signatureAt + 17), f.version);
  // Filler from element 64 up to the label, so that the first zero run is the label's end.
  for (int k = 64; k < f.labelZero; ++k) b[el(k)] = 'x';
  b[el(f.labelZero)] = 0;
  Puttext(b, el(f.labelZero + 1), f.label);
  const int e = f.labelZero + int(f.label.size());
  if (f.noRun)
    for (int k = e + 1; k <= 210; k += 2) b[el(k)] = 'y';
  const size_t m = size_t(Anchor(f));
  const size_t param = 768 + m;
  Put16(b, param + 36, f.width);
  Put16(b, param + 38, f.height);
  Putf(b, param + 52, f.scanX);
  Putf(b, param + 56, f.scanY);
  Putf(b, param + 68, f.angle);
  Putf(b, param + 100, f.zstep);
  const size_t text = 1024 + m;  // element k of the text block is file byte text + k - 1
  Puttext(b, text + 9, f.path);
  const size_t name = text + 9 + f.path.size() + (f.pathEndsTwice ? 2 : 1);
  Puttext(b, name, f.source);
  if (f.units) {
    const size_t u = text + 119;  // element 120
    Puttext(b, u + 1, f.xy);
    Puttext(b, u + 4, f.other);
    Puttext(b, u + 7, f.z);
  }
  b.resize(16384, 0);
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) Put16(b, 16384 + 2 * size_t(r * f.width + x), Sample(f, x, r));
  return b;
}

}  // namespace parkgen

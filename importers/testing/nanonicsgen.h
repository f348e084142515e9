// Small synthetic Nanonics Imaging files, written from the format's
// description: blocks of a 264-byte header and unsigned 16-bit data, one
// channel each. Header only.
#pragma once
#include <string>
#include <vector>

#include "importers/testing/binarygen.h"

namespace nangen {

struct Block {
  int16_t code = 4097;  // height
  int16_t mode = 8;
  int16_t bits = 16;
  uint8_t auxUnit[2] = {0, 0};  // bytes 134 and 135
  std::string comment = "quartz scan";
};

struct File {
  int16_t width = 12, height = 5;
  int32_t scanX = 2400, scanY = 1000;  // ångström
  int32_t zrange = 3000;
  int16_t zgain = 2;
  float snomFactor = 1.5;
  bool newQuartz = true;
  std::vector<Block> blocks{Block{}};
  bool hill = false;  // a hill on the ramp (bingen::Hill)
  int32_t valueStep = 5;
};

// The ramp continues from row to row: with the defaults, block 0 at x = 1, r = 1 gives 200 + 13 *
// 5 = 265. With the hill, the product is divided last, 65 / 4 = 16.
inline int32_t Sample(const File& f, int b, int x, int r) {
  const int32_t hill = f.hill ? int32_t(bingen::Hill(x, r, f.width, f.height) / 8) : 0;
  return 200 + 13 * b + (r * f.width + x) * f.valueStep / (f.hill ? 4 : 1) + hill;
}

inline bingen::Bytes Make(const File& f) {
  using namespace bingen;
  Bytes out;
  // Each block spans 264 + 2 * width * height bytes, 384 with the defaults, so block k begins at
  // 384 * k.
  for (size_t k = 0; k < f.blocks.size(); ++k) {
    const Block& bl = f.blocks[k];
    Bytes h(264, 0);
    Put16(h, 4, 264);
    Put16(h, 6, f.width);
    Put16(h, 8, f.height);
    Put32(h, 22, f.scanX);
    Put32(h, 26, f.scanY);
    Put32(h, 30, f.zrange);
    Put16(h, 34, bl.code);
    Put16(h, 36, bl.mode);
    Put16(h, 40, f.zgain);
    Put16(h, 42, 4);
    Putf(h, 56, 1500);
    Putf(h, 60, 0.5f);
    Putf(h, 64, 2.0f);
    Put32(h, 68, f.newQuartz ? int64_t(0xA205B064u) : 0);
    Putf(h, 86, f.snomFactor);
    Putf(h, 110, 44.6f);
    // Changes the header only: the samples below take two bytes each whatever this says.
    Put16(h, 114, bl.bits);
    h[134] = bl.auxUnit[0];
    h[135] = bl.auxUnit[1];
    // At most 98 bytes from 164 end before byte 262, so a long comment stays inside the header.
    Puttext(h, 164, bl.comment.substr(0, 98));
    out.insert(out.end(), h.begin(), h.end());
    for (int r = 0; r < f.height; ++r)
      for (int x = 0; x < f.width; ++x) {
        const int32_t v = Sample(f, int(k), x, r);
        // Low byte first, and only the low 16 bits are kept: 265 is stored as 0x09, 0x01.
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
      }
  }
  return out;
}

}  // namespace nangen

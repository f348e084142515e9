// Small synthetic DME Rasterscope and DualScope files, written from the
// format's description: a 4,048-byte header (signature, versions, sizes,
// date, 6-byte reals, mode, Z factor at 3,291), signed 16-bit pixels line
// after line, then one big-endian Z code per line. Header only.
#pragma once
#include <string>
#include <vector>

#include "importers/testing/binarygen.h"

namespace dmegen {

struct File {
  std::string signature = "RSCOPE";
  uint8_t fileVersion[2] = {4, 5}, programVersion[2] = {4, 2};
  int32_t headerSize = 4048;
  int32_t dataSizeShift = 0;  // added to the data size the header states
  int32_t width = 12, height = 5;
  double scanX = 600, scanY = 250;  // ångström
  std::string comment = "terraces";
  double setpoint = 0.7, bias = -1.25;
  uint8_t mode = 2;
  double zfactor = 0.05;
  uint16_t zcode = 0x0003;  // every line's code
  int unequalLine = -1;     // a line whose code differs
  bool hill = false;  // a hill on the ramp (bingen::Hill)
  int32_t valueStep = 11;
};

inline int32_t Sample(const File& f, int x, int r) {
  const int32_t hill = f.hill ? int32_t(bingen::Hill(x, r, f.width, f.height) / 8) : 0;
  return -300 + (r * f.width + x) * f.valueStep / (f.hill ? 16 : 1) + hill;
}

inline bingen::Bytes Make(const File& f) {
  using namespace bingen;
  Bytes b(size_t(f.headerSize), 0);
  Puttext(b, 0, f.signature);
  b[6] = f.fileVersion[0];
  b[7] = f.fileVersion[1];
  b[8] = f.programVersion[0];
  b[9] = f.programVersion[1];
  Put16(b, 10, f.headerSize);
  Put32(b, 12, (2 * f.width + 2) * f.height + f.dataSizeShift);
  Puttext(b, 16, "12/06/12");
  Puttext(b, 25, "10:35");
  Put32(b, 306, f.width);
  Put32(b, 310, f.height);
  Put6(b, 314, f.scanX);
  Put6(b, 320, f.scanY);
  b[338] = uint8_t(f.comment.size());
  Puttext(b, 339, f.comment.substr(0, 19));
  Put6(b, 370, f.setpoint);
  Put6(b, 376, f.bias);
  b[393] = f.mode;
  Put6(b, 3291, f.zfactor);
  b.resize(size_t(f.headerSize), 0);
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) Put16(b, size_t(f.headerSize) + 2 * size_t(r * f.width + x), Sample(f, x, r));
  const size_t codes = size_t(f.headerSize) + 2 * size_t(f.width) * size_t(f.height);
  for (int r = 0; r < f.height; ++r) Put16be(b, codes + 2 * size_t(r), r == f.unequalLine ? f.zcode + 1 : f.zcode);
  return b;
}

}  // namespace dmegen

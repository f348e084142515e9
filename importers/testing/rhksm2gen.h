// Small synthetic RHK SM2 files, written from the format's description: a
// chain of pages, each a 512-byte text header (the signature "STiMage",
// blank-padded, every field ended by a space at its position) and its
// little-endian data: 16-bit or 8-bit images, lines of 32-bit reals or
// 16-bit integers. Header only: the tests, the benchmark and the fuzz
// seeds share it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "importers/testing/binarygen.h"

namespace sm2gen {

struct Page {
  int kind = 0;      // 0 image, 1 lines, 3 spectra
  int dataType = 1;  // 0 reals, 1 16-bit, 2 32-bit integers, 3 8-bit
  int lineType = 0;
  int width = 12, height = 5;
  int pageType = 0;
  std::string version = "3.1";  // at most 3 characters
  std::string xscale = "-2e-10", xoffset = "0", xunit = "m";
  std::string yscale = "-3e-10", yoffset = "0";
  std::string zscale = "1e-10", zoffset = "5e-10", zunit = "m";
  std::string angle = "29.6", current = "2e-10", bias = "0.5";
  int direction = 1;
  std::string timeperpoint = "3.6e-6";
  int dataOffset = 512;
  long dataSizeOverride = -1;  // the data size written, when not the data's own
  std::string date = "01/02/03", time = "12:34", comment = "a scan";
  int base = -2000, step = 7;
};

struct File {
  std::vector<Page> pages{Page{}};
};

inline int Bytesper(const Page& p) { return p.dataType == 0 || p.dataType == 2 ? 4 : p.dataType == 1 ? 2 : 1; }
// The sample at column x of stored line r: unique and rising (8-bit: modulo 256).
inline int Sample(const Page& p, int x, int r) { return p.base + (r * p.width + x) * p.step; }

inline bingen::Bytes Make(const File& f) {
  bingen::Bytes b;
  for (const Page& p : f.pages) {
    const size_t start = b.size();
    bingen::Bytes h(512, ' ');
    auto at = [&](size_t pos, const std::string& s) {
      for (size_t i = 0; i < s.size() && pos + i < h.size(); ++i) h[pos + i] = uint8_t(s[i]);
    };
    const long data = long(p.width) * p.height * Bytesper(p);
    const long size = p.dataSizeOverride >= 0 ? p.dataSizeOverride : data;
    at(0, "STiMage ");
    at(8, p.version + " ");
    at(12, p.date);
    at(21, p.time);
    at(32, std::to_string(p.kind) + " " + std::to_string(p.dataType) + " " + std::to_string(p.lineType) + " " +
               std::to_string(p.width) + " " + std::to_string(p.height) + " " + std::to_string(size) + " " +
               std::to_string(p.pageType) + " ");
    at(66, p.xscale + " " + p.xoffset + " " + p.xunit + " ");
    at(98, p.yscale + " " + p.yoffset + " ");
    at(130, p.zscale + " " + p.zoffset + " " + p.zunit + " ");
    at(163, "0 x " + p.angle + " ");
    at(195, p.current + " " + p.bias + " ");
    at(229, std::to_string(p.direction) + " " + p.timeperpoint + " ");
    at(259, "acq " + std::to_string(p.dataOffset) + " ");
    at(352, p.comment + "  ");
    b.insert(b.end(), h.begin(), h.end());
    b.resize(start + size_t(std::max(p.dataOffset, 0)), ' ');
    const size_t d = b.size();
    for (int r = 0; r < p.height; ++r)
      for (int x = 0; x < p.width; ++x) {
        const size_t o = d + size_t(r * p.width + x) * size_t(Bytesper(p));
        const int v = Sample(p, x, r);
        if (p.dataType == 0) bingen::Putf(b, o, float(v));
        else if (p.dataType == 2) bingen::Put32(b, o, v);
        else if (p.dataType == 1) bingen::Put16(b, o, v);
        else bingen::Put(b, o, &v, 1);
      }
    b.resize(d + size_t(std::max(size, 0L)), 0);
  }
  return b;
}

}  // namespace sm2gen

// Small synthetic RHK XPM SM3 files, written from the format's
// description: per page a 172-byte binary block (its size word, the UTF-16
// signature with the version digits, the descriptors and scales), the
// string list (16-bit counts and characters), width x height 32-bit
// little-endian samples and the block after them (an image's own length
// word, or 8 bytes a line). Header only: tests, benchmark and fuzz seeds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "importers/testing/binarygen.h"

namespace sm3gen {

struct Page {
  int blockSize = 170;
  std::string version = "400";  // the three digits
  int kind = 0;
  int width = 12, height = 5;
  int direction = 1;
  int32_t acquisition = 1234;
  long dataSizeOverride = -1;
  float xscale = -2e-10f, yscale = -3e-10f, zscale = 1e-10f, zoffset = 5e-10f;
  float timeperpoint = 3.6e-6f, bias = 0.5f, current = 2e-10f, angle = 29.6f;
  std::vector<std::string> strings = {"Topography", "a scan", "s3", "s4", "s5", "01/02/03", "12:34:56",
                                      "m",          "s9",     "m",  "s11", "s12", "s13"};
  int stringCountOverride = -1;
  bool mangled = false;  // the label three characters too long, its string 6 bytes short
  int trailer = 4;        // bytes of the block after an image's data
  int32_t base = -20000, step = 7;
};

struct File {
  std::vector<Page> pages{Page{}};
};

inline int32_t Sample(const Page& p, int x, int r) { return p.base + (r * p.width + x) * p.step; }

inline bingen::Bytes Make(const File& f) {
  bingen::Bytes b;
  for (const Page& p : f.pages) {
    const size_t s = b.size();
    bingen::Bytes blk(172, 0);
    bingen::Put16(blk, 0, p.blockSize);
    const std::string sig = "STiMage 00" + p.version.substr(0, 1) + "." + p.version.substr(1) + " 1";
    for (size_t i = 0; i < sig.size(); ++i) bingen::Put16(blk, 2 + 2 * i, uint8_t(sig[i]));
    const int count = p.stringCountOverride >= 0 ? p.stringCountOverride : int(p.strings.size());
    bingen::Put16(blk, 38, count);
    bingen::Put32(blk, 40, p.kind);
    bingen::Put32(blk, 64, p.width);
    bingen::Put32(blk, 68, p.height);
    bingen::Put32(blk, 80, p.direction);
    bingen::Put32(blk, 84, p.acquisition);
    const long data = long(p.width) * p.height * 4;
    bingen::Put32(blk, 88, p.dataSizeOverride >= 0 ? p.dataSizeOverride : data);
    bingen::Putf(blk, 100, p.xscale);
    bingen::Putf(blk, 104, p.yscale);
    bingen::Putf(blk, 108, p.zscale);
    bingen::Putf(blk, 124, p.zoffset);
    bingen::Putf(blk, 128, p.timeperpoint);
    bingen::Putf(blk, 132, p.bias);
    bingen::Putf(blk, 136, p.current);
    bingen::Putf(blk, 140, p.angle);
    b.insert(b.end(), blk.begin(), blk.end());
    for (size_t k = 0; k < p.strings.size(); ++k) {
      std::string t = p.strings[k];
      if (k == 0 && p.mangled) t += "xyz";
      const size_t at = b.size();
      bingen::Put16(b, at, int(t.size()));
      for (size_t i = 0; i < t.size(); ++i) bingen::Put16(b, at + 2 + 2 * i, uint8_t(t[i]));
      // The mangled header lost the 6 bytes its longer count claims.
      if (k == 0 && p.mangled) b.resize(b.size() - 6);
    }
    const size_t d = b.size();
    for (int r = 0; r < p.height; ++r)
      for (int x = 0; x < p.width; ++x) bingen::Put32(b, d + size_t(r * p.width + x) * 4, Sample(p, x, r));
    b.resize(d + size_t(p.dataSizeOverride >= 0 ? p.dataSizeOverride : data), 0);
    if (p.kind == 0) {
      const size_t t = b.size();
      bingen::Put16(b, t, p.trailer);
      b.resize(t + 2 + size_t(p.trailer), 0);
    } else if (p.kind == 1 || p.kind == 3) {
      b.resize(b.size() + 8 * size_t(p.height), 0);
    }
    (void)s;
  }
  return b;
}

}  // namespace sm3gen

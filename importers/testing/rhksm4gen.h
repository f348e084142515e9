// Small synthetic RHK XPM SM4 files, written from the format's
// description: a file header whose UTF-16 signature carries the version
// digits, three object records, the page index header and array, one
// index entry per page (its page header and page data records), and per
// page a header with its text-string record, the strings (16-bit counts and
// characters) and width x height 32-bit little-endian samples. Header
// only: the tests, the benchmark and the fuzz seeds share it.
#pragma once
#include "importers/testing/binarygen.h"
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace sm4gen {

struct Page {
  int32_t dataType = 0;  // 0 image, 1 spectra ...
  int32_t pageType = 1;  // 1 topography
  int32_t width = 12, height = 5;
  int32_t minZ = 0, maxZ = 0;  // 0, 0: the samples' own range
  float xscale = -2e-10f, yscale = -3e-10f, zscale = 1e-12f;
  float xoffset = 1e-8f, yoffset = 2e-8f, zoffset = 5e-10f;
  float period = 3.6e-6f, bias = 0.5f, current = 0.2f, angle = 30.0f;
  std::string label = "Topography", xunit = "m", yunit = "m", zunit = "m";
  int headerLength = 180;  // h
  int stringCount = 17;
  int32_t textId = 10, headerId = 3, dataId = 4;
  int32_t objectCount = 4;  // C of the index entry
  int32_t valueStep = 7;
  int32_t base = -20000;
};

struct File {
  std::string signature = "STiMage 005.004 1";
  std::vector<Page> pages{Page{}};
  int32_t pageCountOverride = -1;  // the page count written, when not the pages' number
  int32_t firstObjectId = 1, arrayObjectId = 2;
};

// The sample of page p at column x of stored line r: unique and rising.
inline int32_t Sample(const Page& p, int x, int r) { return p.base + (r * p.width + x) * p.valueStep; }

namespace detail {
inline void putObject(std::vector<uint8_t>& b, size_t at, int32_t id, int32_t offset, int32_t size) {
  bingen::Put32(b, at, id);
  bingen::Put32(b, at + 4, offset);
  bingen::Put32(b, at + 8, size);
}
inline size_t align(size_t v) { return (v + 3) / 4 * 4 + 2; }  // (F - 2) a multiple of 4
}  // namespace detail

inline std::string Label(const Page& p, int k) {
  switch (k) {
    case 1: return p.label;
    case 8: return p.xunit;
    case 9: return p.yunit;
    case 10: return p.zunit;
    default: return std::string("s").append(std::to_string(k));
  }
}

inline std::vector<uint8_t> Make(const File& f) {
  using namespace detail;
  std::vector<uint8_t> b(2690, 0);
  const int S = 56;
  bingen::Put16(b, 0, S);
  for (size_t i = 0; i < f.signature.size(); ++i) bingen::Put16(b, 2 + 2 * i, uint8_t(f.signature[i]));
  const int32_t n = int32_t(f.pages.size());
  bingen::Put32(b, 34, 49);
  bingen::Put32(b, 38, n);
  bingen::Put32(b, 42, 3);
  bingen::Put32(b, 46, 12);  // O
  const int32_t indexAt = 94, indexSize = 16, arrayAt = 122, E = 32;
  putObject(b, size_t(S + 2), f.firstObjectId, indexAt, indexSize);
  bingen::Put32(b, size_t(indexAt), f.pageCountOverride >= 0 ? f.pageCountOverride : n);
  putObject(b, size_t(indexAt + indexSize), f.arrayObjectId, arrayAt, E);
  // Entry positions first; the pages follow the header window.
  std::vector<size_t> entries;
  size_t a = size_t(arrayAt);
  for (const Page& p : f.pages) {
    entries.push_back(a);
    a += size_t(E) + size_t(12 * p.objectCount);
  }
  size_t at = align(std::max<size_t>(a, 2690));
  b.resize(at);
  for (size_t j = 0; j < f.pages.size(); ++j) {
    const Page& p = f.pages[j];
    const size_t header = at;
    const size_t h = size_t(p.headerLength);
    // The strings after the header and its records.
    std::vector<uint8_t> s;
    for (int k = 1; k <= p.stringCount; ++k) {
      const std::string t = Label(p, k);
      bingen::Put16(s, s.size(), int(t.size()));
      for (char c : t) bingen::Put16(s, s.size(), uint8_t(c));
    }
    const size_t strings = align(header + std::max<size_t>(h + 12, 512));
    const size_t data = align(strings + s.size());
    const size_t samples = size_t(p.width > 0 && p.height > 0 ? p.width * p.height : 0);
    b.resize(data + 4 * samples, 0);
    bingen::Put16(b, header, p.headerLength);
    bingen::Put16(b, header + 2, p.stringCount);
    bingen::Put32(b, header + 4, p.pageType);
    bingen::Put32(b, header + 24, p.width);
    bingen::Put32(b, header + 28, p.height);
    bingen::Put32(b, header + 36, 1);
    int32_t lo = p.minZ, hi = p.maxZ;
    if (lo == 0 && hi == 0 && samples > 0) {
      lo = Sample(p, 0, 0);
      hi = Sample(p, p.width - 1, p.height - 1);
    }
    bingen::Put32(b, header + 48, lo);
    bingen::Put32(b, header + 52, hi);
    bingen::Putf(b, header + 56, p.xscale);
    bingen::Putf(b, header + 60, p.yscale);
    bingen::Putf(b, header + 64, p.zscale);
    bingen::Putf(b, header + 72, p.xoffset);
    bingen::Putf(b, header + 116, p.yoffset);
    bingen::Putf(b, header + 80, p.zoffset);
    bingen::Putf(b, header + 84, p.period);
    bingen::Putf(b, header + 88, p.bias);
    bingen::Putf(b, header + 92, p.current);
    bingen::Putf(b, header + 96, p.angle);
    if (h + 12 <= 512) putObject(b, header + h, p.textId, int32_t(strings), int32_t(s.size()));
    std::memcpy(b.data() + strings, s.data(), s.size());
    for (int r = 0; r < p.height; ++r)
      for (int x = 0; x < p.width; ++x) bingen::Put32(b, data + 4 * size_t(r * p.width + x), Sample(p, x, r));
    // The index entry.
    const size_t e = entries[j];
    bingen::Put32(b, e + 16, p.dataType);
    bingen::Put32(b, e + 20, 0);
    bingen::Put32(b, e + 24, p.objectCount);
    putObject(b, e + size_t(E), p.headerId, int32_t(header), int32_t(h));
    putObject(b, e + size_t(E) + 12, p.dataId, int32_t(data), int32_t(4 * samples));
    at = align(b.size());
    b.resize(at);
  }
  return b;
}

inline void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace sm4gen

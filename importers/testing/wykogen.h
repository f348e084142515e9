// Small Wyko OPD files: the directory of named, typed entries and their
// data, the height array stored column by column (16-bit integers or
// 32-bit reals in waves) rising along the file.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "importers/testing/binarygen.h"

namespace wykogen {

using bingen::Bytes;

struct Entry {
  std::string name;
  int kind;          // 3 array, 5 text, 6 integer, 7 real
  Bytes data;
};

inline Entry Text(const std::string& name, const std::string& v) {
  Bytes d(v.begin(), v.end());
  return {name, 5, d};
}
inline Entry Int(const std::string& name, int v) {
  Bytes d;
  bingen::Put16(d, 0, v);
  return {name, 6, d};
}
inline Entry Real(const std::string& name, float v) {
  Bytes d;
  bingen::Putf(d, 0, v);
  return {name, 7, d};
}

struct File {
  int rows = 6, cols = 10, bytesPer = 2;
  std::string arrayName = "RAW_DATA";
  int directory = 40;  // entries, entry 0 included
  std::vector<Entry> before = {Text("Date", "03/14/2003"), Text("Time", "10:22:41"), Real("Wavelength", 632.8f),
                               Int("Mult", 100), Real("Pixel_size", 0.002f), Real("Aspect", 1.0f),
                               Text("Title", "Step"), Text("Note", "polished")};
  std::vector<Entry> after;  // entries after the array
  // 32-bit reals: the value written for sample i (in file order: element c
  // of stored line r is sample r x cols + c), given its own; and the
  // samples written as the file's mark of a missing point, the word 127.
  std::function<double(int64_t i, double v)> edit;
  std::vector<int64_t> marked;
  // Element c of stored line r.
  int16_t Value16(int c, int r) const { return int16_t(10 * r + 300 * c - 500); }
  float Value32(int c, int r) const { return 0.01f * float(r + 7 * c); }
};

inline Bytes Make(const File& f) {
  std::vector<Entry> all = f.before;
  Bytes a;
  bingen::Put16(a, 0, f.rows);
  bingen::Put16(a, 2, f.cols);
  bingen::Put16(a, 4, f.bytesPer);
  // "rows" stored lines of "columns" elements; each stored line is a
  // column of the picture, which the reader turns upright.
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.cols; ++c) {
      const int64_t i = int64_t(r) * f.cols + c;
      if (f.bytesPer == 4 && std::find(f.marked.begin(), f.marked.end(), i) != f.marked.end())
        bingen::Put32(a, a.size(), 0x7F);
      else if (f.bytesPer == 4) bingen::Putf(a, a.size(), float(f.edit ? f.edit(i, f.Value32(c, r)) : f.Value32(c, r)));
      else bingen::Put16(a, a.size(), f.Value16(c, r));
    }
  all.push_back({f.arrayName, 3, a});
  all.insert(all.end(), f.after.begin(), f.after.end());
  Bytes b(2, 0);
  b[0] = 1;
  auto entry = [&](size_t i, const std::string& name, int kind, int32_t size) {
    const size_t at = 2 + 24 * i;
    if (b.size() < at + 24) b.resize(at + 24, 0);
    bingen::Puttext(b, at, name.substr(0, 16));
    bingen::Put16(b, at + 16, kind);
    bingen::Put32(b, at + 18, size);
  };
  entry(0, "Directory", 1, 24 * f.directory);
  for (size_t i = 0; i < all.size(); ++i) entry(i + 1, all[i].name, all[i].kind, int32_t(all[i].data.size()));
  b.resize(size_t(2 + 24 * f.directory), 0);
  for (const Entry& e : all) b.insert(b.end(), e.data.begin(), e.data.end());
  return b;
}

}  // namespace wykogen

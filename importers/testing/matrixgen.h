// Small synthetic Omicron MATRIX data files, written from the format's
// description: the file's signature and tagged blocks as MATRIX writes
// them (a description block "CSED" holding the frame's point counts and
// the value type "SI32", then the data block "ATAD" and its length) and
// 32-bit little-endian integers, each line the forward scan and then the
// backward scan; or the bare layout of reals at byte 96. And the session's
// parameter file that scales it. Header only: tests, benchmark and fuzz
// seeds.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "importers/testing/binarygen.h"

namespace mtrxgen {

struct File {
  int points = 16;          // J: of one direction in a line, and lines in a full frame
  int lines = -1;           // lines stored; -1 a full frame
  std::optional<int32_t> full;  // G written, when not 2 J^2
  bool tagged = true;       // false: reals at 96, no tags
  int32_t base = -1233785259, step = 1000;
  int32_t channel = 2;  // the channel's number in the session
};

// The session's parameter file: the scanner's size in the experiment's
// parameters, changed once later (the size the file was written with), the
// channels' transfer functions and the reference to the data file.
struct Session {
  double width = 5e-8, firstWidth = 1e-6, height = 4e-8;
  int32_t channel = 2;
  std::string kind = "TFF_Linear1D", unit = "m";
  double factor = 2.4e15, offset = 1.2e8;  // value = (raw - offset) / factor
  std::string dataName = "scan--1_1.Z_mtrx";
};

// The value of the forward scan at column x of stored line r, and of the
// backward scan at the same place of the surface: the backward scan runs
// from the right, so its value at column x is stored at 2J - 1 - x.
inline int32_t Forward(const File& f, int x, int r) { return f.base + (r * f.points + x) * f.step; }
inline int32_t Backward(const File& f, int x, int r) { return Forward(f, x, r) + f.step / 2; }

inline bingen::Bytes Make(const File& f) {
  const int n = f.lines < 0 ? f.points : f.lines;
  const int32_t G = f.full ? *f.full : 2 * f.points * f.points;
  const int32_t L = 2 * f.points * n;
  bingen::Bytes b(96, 0);
  bingen::Puttext(b, 0, "ONTMATRX0101TLKB");
  bingen::Puttext(b, 32, "CSED");
  bingen::Put32(b, 36, 56);
  bingen::Put16(b, 40, 'C');
  bingen::Put16(b, 42, 'D');
  bingen::Put32(b, 44, f.channel);
  bingen::Put32(b, 60, G);
  bingen::Put32(b, 64, L);
  bingen::Put32(b, 68, 4);
  for (int i = 0; i < 4; ++i) bingen::Put16(b, 72 + 2 * size_t(i), uint8_t(std::string("SI32")[size_t(i)]));
  bingen::Put32(b, 92, L);
  size_t d = 96;
  if (f.tagged) {
    bingen::Puttext(b, 96, "ATAD");
    bingen::Put32(b, 100, 4 * L);
    d = 104;
  } else {
    for (size_t i = 72; i < 80; ++i) b[i] = 0;
  }
  for (int r = 0; r < n; ++r)
    for (int x = 0; x < f.points; ++x) {
      const size_t fw = d + 4 * size_t(r * 2 * f.points + x);
      const size_t bw = d + 4 * size_t(r * 2 * f.points + 2 * f.points - 1 - x);
      if (f.tagged) {
        bingen::Put32(b, fw, Forward(f, x, r));
        bingen::Put32(b, bw, Backward(f, x, r));
      } else {
        bingen::Putf(b, fw, float(Forward(f, x, r) - f.base));
        bingen::Putf(b, bw, float(Backward(f, x, r) - f.base));
      }
    }
  b.resize(d + 4 * size_t(L), 0);
  return b;
}

namespace detail {
inline void text(bingen::Bytes& b, const std::string& s) {
  const size_t at = b.size();
  bingen::Put32(b, at, int64_t(s.size()));
  for (size_t i = 0; i < s.size(); ++i) bingen::Put16(b, at + 4 + 2 * i, uint8_t(s[i]));
}
inline void real(bingen::Bytes& b, double v) {
  bingen::Puttext(b, b.size(), "BUOD");
  bingen::Put(b, b.size(), &v, 8);
}
inline void u32(bingen::Bytes& b, int64_t v) { bingen::Put32(b, b.size(), v); }
inline void block(bingen::Bytes& b, const char* tag, const bingen::Bytes& content) {
  bingen::Puttext(b, b.size(), tag);
  u32(b, int64_t(content.size()));
  u32(b, 0x5fabaaab);
  u32(b, 0);
  b.insert(b.end(), content.begin(), content.end());
}
}  // namespace detail

inline bingen::Bytes Params(const Session& s) {
  using namespace detail;
  bingen::Bytes b;
  bingen::Puttext(b, 0, "ONTMATRX0101");
  bingen::Bytes e;
  u32(e, 0);
  u32(e, 1);
  text(e, "XYScanner");
  u32(e, 3);
  for (const char* name : {"Height", "Width"}) {
    text(e, name);
    text(e, "Meter");
    u32(e, 0);
    real(e, std::string(name) == "Width" ? s.firstWidth : s.height);
  }
  text(e, "Points");
  text(e, "Count");
  u32(e, 0);
  bingen::Puttext(e, e.size(), "GNOL");
  u32(e, 16);
  block(b, "APEE", e);
  bingen::Bytes m;
  u32(m, 0);
  text(m, "XYScanner");
  text(m, "Width");
  text(m, "Meter");
  u32(m, 0);
  real(m, s.width);
  u32(m, 0);
  block(b, "DOMP", m);
  bingen::Bytes x;
  for (int i = 0; i < 3; ++i) {
    u32(x, 0x00200043);
    u32(x, i == 0 ? s.channel + 1 : i == 1 ? s.channel : s.channel + 2);
    text(x, i == 1 ? s.kind : "TFF_Linear1D");
    text(x, i == 1 ? s.unit : "V");
    u32(x, 2);
    text(x, "Offset");
    real(x, i == 1 ? s.offset : 7.0);
    text(x, "Factor");
    real(x, i == 1 ? s.factor : 3.0);
  }
  bingen::Bytes c(20, 0);
  bingen::Puttext(c, c.size(), "REFX");
  u32(c, int64_t(x.size()));
  c.insert(c.end(), x.begin(), x.end());
  block(b, "YSCC", c);
  bingen::Bytes r;
  u32(r, 0);
  text(r, s.dataName);
  block(b, "FERB", r);
  return b;
}

}  // namespace mtrxgen

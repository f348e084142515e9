// Small synthetic Omicron MATRIX data files, written from the format's
// description: the file's signature and tagged blocks as MATRIX writes
// them (a description block "CSED" holding the frame's point counts and
// the value type "SI32", then the data block "ATAD" and its length) and
// 32-bit little-endian integers, each line the forward scan and then the
// backward scan, the lines of the upward pass and then, for a frame scanned
// down again, those of the downward pass; or the bare layout of reals at
// byte 96. And the session's
// parameter file that scales it. Header only: tests, benchmark and fuzz
// seeds.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "importers/testing/binarygen.h"

namespace mtrxgen {

struct File {
  int points = 16;          // J: of one direction in a line
  int passLines = -1;       // lines of one pass of a whole frame; -1 J
  bool retrace = true;      // each line scanned back
  bool down = false;        // a downward pass after the upward one
  int lines = -1;           // lines stored, of both passes; -1 a full frame
  std::optional<int32_t> full;  // G written, when not the frame's size
  bool tagged = true;       // false: reals at 96, no tags
  int32_t base = -1233785259, step = 1000;
  int32_t downShift = 0;    // added to every value of the downward pass
  int32_t wave = 0;         // a ripple across the lines (a surface no plane levels away)
  int32_t channel = 30;  // the number of the channel data in the session
  // Reals (the layout without tags): the value written for sample i of the
  // forward image (its stored lines' first halves, in file order), given its own.
  std::function<double(int64_t i, double v)> edit;
};

inline int Passlines(const File& f) { return f.passLines < 0 ? f.points : f.passLines; }

// Raw counts per unit of the session's transfer function.
inline double Factor(const struct Session& s);

// The session's parameter file: the scanner's size in the experiment's
// parameters, changed once later (the size the file was written with), the
// channel table (the channel data a data file is numbered by, each naming
// its channel), the channels' transfer functions and the reference to the
// data file. A transfer function numbered as the data file is (another
// channel's) stands beside the data's own, as in real sessions.
struct Session {
  double width = 5e-8, firstWidth = 1e-6, height = 4e-8;
  int32_t data = 30;     // the channel data's number, the data file's
  int32_t channel = 44;  // its channel's, the transfer function's
  bool table = true;     // false: no channel table; the data file has the channel's number
  std::string kind = "TFF_Linear1D", unit = "m";
  double factor = 2.4e15, offset = 1.2e8;  // value = (raw - offset) / factor
  // A pre-amplified channel's ("TFF_MultiLinear1D"): value = (raw - offset)
  // (raw1 - preOffset) / (neutralFactor preFactor).
  double neutralFactor = 6.4489e15, preFactor = 1.01, preOffset = -0.01, raw1 = 1;
  std::string dataName = "scan--1_1.Z_mtrx";
  int32_t points = 16, lines = 16;  // the raster
  bool xRetrace = true, yRetrace = false;
};

inline double Factor(const Session& s) {
  return s.kind == "TFF_MultiLinear1D" ? s.neutralFactor * s.preFactor / (s.raw1 - s.preOffset) : s.factor;
}

// The value of the forward scan at column x of line r of the surface (the
// upward pass's r-th line), and of the backward scan at the same place:
// the backward scan runs from the right, so its value at column x is
// stored at 2J - 1 - x. The downward pass scans the lines from the last.
inline int32_t Forward(const File& f, int x, int r) {
  return f.base + (r * f.points + x) * f.step + int32_t(std::lround(f.wave * std::cos(r * 0.9)));
}
inline int32_t Backward(const File& f, int x, int r) { return Forward(f, x, r) + f.step / 2; }
inline int32_t Value(const File& f, int x, int r, bool backward, bool down) {
  return (backward ? Backward(f, x, r) : Forward(f, x, r)) + (down ? f.downShift : 0);
}

inline bingen::Bytes Make(const File& f) {
  const int pass = Passlines(f);
  const int n = f.lines < 0 ? pass * (f.down ? 2 : 1) : f.lines;
  const int lineValues = f.retrace ? 2 * f.points : f.points;
  const int32_t G = f.full ? *f.full : lineValues * pass * (f.down ? 2 : 1);
  const int32_t L = lineValues * n;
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
  for (int k = 0; k < n; ++k) {
    const bool down = k >= pass;
    const int r = down ? 2 * pass - 1 - k : k;
    for (int x = 0; x < f.points; ++x)
      for (bool backward : {false, true}) {
        if (backward && !f.retrace) continue;
        const size_t at = d + 4 * size_t(k * lineValues + (backward ? 2 * f.points - 1 - x : x));
        const int32_t v = Value(f, x, r, backward, down);
        if (f.tagged) bingen::Put32(b, at, v);
        else if (f.edit && !backward) bingen::Putf(b, at, float(f.edit(int64_t(k) * f.points + x, double(float(v - f.base)))));
        else bingen::Putf(b, at, float(v - f.base));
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
  u32(e, 6);
  for (const char* name : {"Height", "Width"}) {
    text(e, name);
    text(e, "Meter");
    u32(e, 0);
    real(e, std::string(name) == "Width" ? s.firstWidth : s.height);
  }
  const std::pair<const char*, int32_t> counts[] = {
      {"Points", s.points}, {"Lines", s.lines}, {"X_Retrace", s.xRetrace}, {"Y_Retrace", s.yRetrace}};
  for (const auto& [name, v] : counts) {
    const bool flag = name[1] == '_';
    text(e, name);
    text(e, flag ? "--" : "Count");
    u32(e, 0);
    bingen::Puttext(e, e.size(), flag ? "LOOB" : "GNOL");
    u32(e, v);
  }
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
  const int32_t others[] = {s.channel + 1, s.channel + 2, s.data};
  for (int i = 0; i < 4; ++i) {
    const bool own = i == 1;
    u32(x, 0x00200043);
    u32(x, own ? s.channel : others[i > 1 ? i - 1 : 0]);
    text(x, own ? s.kind : "TFF_Linear1D");
    text(x, own ? s.unit : "V");
    if (own && s.kind == "TFF_MultiLinear1D") {
      const std::pair<const char*, double> ps[] = {{"NeutralFactor", s.neutralFactor},
                                                   {"Offset", s.offset},
                                                   {"PreFactor", s.preFactor},
                                                   {"PreOffset", s.preOffset},
                                                   {"Raw_1", s.raw1}};
      u32(x, 5);
      for (const auto& [name, v] : ps) {
        text(x, name);
        real(x, v);
      }
      continue;
    }
    u32(x, 2);
    text(x, "Offset");
    real(x, own ? s.offset : 7.0);
    text(x, "Factor");
    real(x, own ? s.factor : 3.0);
  }
  // The channel table: one axis, the channel on it and another, and the
  // channel data of each.
  bingen::Bytes t;
  auto kindOf = [&](const char* k) {
    bingen::Put16(t, t.size(), uint8_t(k[0]));
    bingen::Put16(t, t.size(), uint8_t(k[1]));
  };
  u32(t, 1);
  kindOf("A ");
  u32(t, 40);
  u32(t, 0);
  u32(t, 0);
  text(t, "Default::XYScanner::X");
  text(t, "triangular");
  u32(t, 2);
  for (const auto& [id, name] : {std::pair<int32_t, const char*>{s.channel + 1, "I"}, {s.channel, "Z"}}) {
    kindOf("C ");
    u32(t, id);
    kindOf("A ");
    u32(t, 40);
    text(t, name);
    text(t, id == s.channel ? s.unit : "A");
  }
  u32(t, 2);
  for (const auto& [id, channel] : {std::pair<int32_t, int32_t>{s.data - 1, s.channel + 1}, {s.data, s.channel}}) {
    kindOf("DC");
    u32(t, id);
    kindOf("C ");
    u32(t, channel);
    text(t, "ChannelData: channel = Z, storage = ResultStorage(BlockTransfer)");
  }
  bingen::Bytes c(20, 0);
  if (s.table) {
    bingen::Puttext(c, c.size(), "TCID");
    u32(c, int64_t(t.size() + 8));
    u32(c, 0);
    u32(c, 0);
    c.insert(c.end(), t.begin(), t.end());
  }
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

// Small synthetic Quesant files, written from the format's description: the
// version words, a directory of tags and offsets from byte 4, the
// description and date texts, the square image (its size, then unsigned
// 16-bit pixels), the configuration and the parameter block. Header only.
#pragma once
#include <string>

#include "importers/testing/binarygen.h"

namespace quesantgen {

struct File {
  int16_t version[2] = {1, 2};
  int n = 12;
  float scanSize = 10;  // µm
  float rate = 2;       // lines per second
  float current = 3276.8f;  // 1 nA
  int16_t modeT = 0, modeF = 6;
  float step = 0.0005f;  // µm per raw step
  std::string description = "  grating, 10 um pitch  ";
  std::string date = "Mar 03  14:25:10";
  int32_t imageAt = 400;
  int32_t configShift = 0;  // added to the configuration offset
  bool withDate = true, withDesc = true;
  int valueStep = 13;
};

inline int Sample(const File& f, int x, int r) { return 200 + (r * f.n + x) * f.valueStep; }

inline int32_t Configat(const File& f) { return f.imageAt + 2 + 2 * f.n * f.n + f.configShift; }

inline bingen::Bytes Make(const File& f) {
  using namespace bingen;
  Bytes b(1024, 0);
  Put16(b, 0, f.version[0]);
  Put16(b, 2, f.version[1]);
  const int32_t config = Configat(f), params = config + 400;
  size_t at = 4;
  auto tag = [&](const char* t, int32_t offset) {
    Puttext(b, at, t);
    Put32(b, at + 4, offset);
    at += 8;
  };
  tag("SDES", 120);
  if (f.withDesc) tag("DESC", 220);
  if (f.withDate) tag("DATE", 300);
  tag("ZAVO", f.imageAt);
  tag("HARD", config);
  tag("IMGP", params);
  Puttext(b, 120, f.description);
  Puttext(b, 220, "further description");
  Puttext(b, 300, f.date);
  Put16(b, size_t(f.imageAt), f.n);
  for (int r = 0; r < f.n; ++r)
    for (int x = 0; x < f.n; ++x) Put16(b, size_t(f.imageAt) + 2 + 2 * size_t(r * f.n + x), Sample(f, x, r));
  const size_t c = size_t(Configat(f) - f.configShift);
  Putf(b, c, f.scanSize);
  Putf(b, c + 4, f.rate);
  Putf(b, c + 8, f.current);
  Put16(b, c + 44, f.modeT);
  Put16(b, c + 48, f.modeF);
  Putf(b, c + 400 + 8, f.step);
  b.resize(c + 800, 0);
  return b;
}

}  // namespace quesantgen

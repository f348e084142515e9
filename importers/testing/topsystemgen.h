// Small synthetic WA TOPSystem 2 and Oxford TOPSystem 3 files, written from
// the formats' description: the signature ("0T", "Ox"), the comment and the
// little-endian parameter block at their fixed places (TOPSystem 2: int32
// fields in hundredths and thousandths at 211 on, the comment at 49;
// TOPSystem 3: float32 ranges and int32 fields from 0, the comment at 48),
// and signed 16-bit pixels from 4,864 or 2,060, bottom line first. The
// samples rise along the file. Header only.
#pragma once
#include <string>

#include "importers/testing/binarygen.h"

namespace topsgen {

struct File {
  bool tops3 = false;
  int width = 12, height = 5;
  double scanX = 600, scanY = 250;  // Å
  // TOPSystem 2: the Z range and the height-scale terms a, b, c, d.
  double zrange = 50;
  int a = 10, b = 2, c = 6, d = 2;
  double bias = 1.25, current = 0.5;
  int kind = 0;
  // TOPSystem 3: the Z range as two reals, the scan speed in hundredths.
  double z0 = -20, z1 = 60;
  int speed = -250;
  int year = 2005, second = 7, first = 3, hour = 9, minute = 7;
  std::string comment = "step edges";
  int lengthByte = -1;  // TOPSystem 2: -1 for the comment's own length
  int base = -300, step = 11;
  int per = 1;  // pixels per step of the samples (a large image stays in 16 bits)
  bool extremes = false;  // the first sample -32,768 and the last 32,767
  bool hill = false;
};

inline int Sample(const File& f, int x, int r) {
  if (f.extremes && x == 0 && r == 0) return -32768;
  if (f.extremes && x == f.width - 1 && r == f.height - 1) return 32767;
  const int hill = f.hill ? int(bingen::Hill(x, r, f.width, f.height)) : 0;
  return f.base + (r * f.width + x) * f.step / f.per + hill;
}

inline size_t Dataoffset(const File& f) { return f.tops3 ? 2060 : 4864; }

inline bingen::Bytes Make(const File& f) {
  using namespace bingen;
  Bytes b(Dataoffset(f), 0);
  auto hundredths = [](double v) { return int64_t(v * 100 + (v < 0 ? -0.5 : 0.5)); };
  if (!f.tops3) {
    Puttext(b, 0, "0T");
    b[49] = uint8_t(f.lengthByte >= 0 ? f.lengthByte : int(f.comment.size()));
    Puttext(b, 50, f.comment.substr(0, 32));
    Put32(b, 211, f.year);
    Put32(b, 215, f.second);
    Put32(b, 219, f.first);
    Put32(b, 223, f.hour);
    Put32(b, 227, f.minute);
    Put32(b, 239, hundredths(f.scanX));
    Put32(b, 243, hundredths(f.scanY));
    Put32(b, 247, hundredths(f.zrange));
    Put32(b, 251, f.width);
    Put32(b, 255, f.height);
    Put32(b, 259, int64_t(f.current * 1000));
    Put32(b, 263, int64_t(f.bias * 1000));
    Put32(b, 439, f.a);
    Put32(b, 443, f.b);
    Put32(b, 447, f.c);
    Put32(b, 451, f.d);
    Put32(b, 615, f.kind);
  } else {
    Puttext(b, 0, "Ox");
    Puttext(b, 48, f.comment.substr(0, 32));
    Put32(b, 80, f.year);
    Put32(b, 84, f.second);
    Put32(b, 88, f.first);
    Put32(b, 92, f.hour);
    Put32(b, 96, f.minute);
    Put32(b, 104, f.speed);
    Putf(b, 116, 100);
    Putf(b, 120, float(100 + f.scanX));
    Putf(b, 144, -50);
    Putf(b, 148, float(-50 + f.scanY));
    Putf(b, 176, float(f.z0));
    Putf(b, 180, float(f.z1));
    Put32(b, 1048, f.width);
    Put32(b, 1052, f.height);
  }
  b.resize(Dataoffset(f), 0);
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) Put16(b, Dataoffset(f) + 2 * size_t(r * f.width + x), Sample(f, x, r));
  return b;
}

}  // namespace topsgen

// Small synthetic WA Technology files, written from the format's
// description: the size and the software revision, the acquisition time
// and date, the instrument's doubles (gains, full-scale values, piezo
// sensitivities, scan window), the raw range, the kind of data, the comment
// at 487 and 8-bit pixels from 768. Header only.
#pragma once
#include <string>

#include "importers/testing/binarygen.h"
#include "importers/testing/seikogen.h"

namespace watechgen {

struct File {
  int width = 12, height = 6;
  int revision = 320;
  uint8_t hour = 5, minute = 5, day2 = 23, day1 = 5;
  int year = 1998;
  double heightGain = 2, adcGain = 4, fsdhvz = 150, fsdhva = 100, fsddac = 10, headAmp = 50;
  double piezoX = 20, piezoZ = 8;
  double bias = 250, current = 1500;
  double x0 = 0, y0 = 0, x1 = 1024, y1 = 512;  // square pixels over 12 x 6
  double timePerPoint = 99.5;
  int16_t rawMax = 200, rawMin = 20;
  uint8_t kind = 0;
  std::string comment = "gold on mica";
};

inline int Sample(const File& f, int x, int r) { return 20 + (r * f.width + x) * 180 / (f.width * f.height - 1); }

inline bingen::Bytes Make(const File& f) {
  using namespace bingen;
  Bytes b(768, 0);
  Put16(b, 0, f.width);
  Put16(b, 2, f.height);
  Put16(b, 6, f.revision);
  b[8] = f.hour;
  b[11] = f.minute;
  b[12] = f.day2;
  b[13] = f.day1;
  Put16(b, 14, f.year);
  auto d = [&](size_t at, double v) { seikogen::Putd(b, at, v); };
  d(16, f.heightGain);
  Put16(b, 52, f.rawMax);
  Put16(b, 54, f.rawMin);
  d(75, f.fsdhva);
  d(83, f.fsddac);
  d(91, f.headAmp);
  d(99, f.piezoX);
  d(107, f.piezoZ);
  d(115, f.bias);
  d(123, f.current);
  d(131, f.x0);
  d(139, f.y0);
  d(147, f.x1);
  d(155, f.y1);
  d(172, f.timePerPoint);
  d(180, f.adcGain);
  b[195] = f.kind;
  d(284, f.fsdhvz);
  Puttext(b, 487, f.comment);
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) b.push_back(uint8_t(Sample(f, x, r)));
  return b;
}

inline double Scansizex(const File& f) { return (f.x1 - f.x0) / 2048 * f.fsdhva * f.piezoX; }
inline double Scansizey(const File& f) { return (f.y1 - f.y0) / 2048 * f.fsdhva * f.piezoX; }

}  // namespace watechgen

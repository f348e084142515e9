// Small synthetic NanoMagnetics SIF files, written from the format's
// description: "SPMS", the version digit at 6, the size at 7 and 11,
// unsigned 16-bit data from 15, then the parameter trailer (z mode and
// divisor, the date as days since 30 December 1899, gains, times, the
// image mode, scan sizes in ångström, the version text). Header only.
#pragma once
#include <string>

#include "importers/testing/binarygen.h"
#include "importers/testing/seikogen.h"

namespace sifgen {

struct File {
  char versionDigit = '2';
  std::string versionText = "2.1.0";
  int width = 12, height = 5;
  int16_t zmode = 0, divisor = 10, gain = 4;
  float sensitivity = 25.0f, factor = 0.5f;  // Å per volt, and a factor
  double days = 36524.5;
  float timePerPoint = 0.25f, angle = 15, current = 0.2f, bias = -1.5f;
  int32_t imageMode = 3;
  float scanX = 1200, scanY = 500;  // Å
  int valueStep = 19;
  bool trailer = true;
};

inline int Sample(const File& f, int x, int r) { return 500 + (r * f.width + x) * f.valueStep; }

inline bingen::Bytes Make(const File& f) {
  using namespace bingen;
  Bytes b;
  Puttext(b, 0, "SPMS  ");
  b.push_back(uint8_t(f.versionDigit));
  Put32(b, 7, f.width);
  Put32(b, 11, f.height);
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) Put16(b, 15 + 2 * size_t(r * f.width + x), Sample(f, x, r));
  if (!f.trailer) return b;
  const size_t t = b.size();
  Put16(b, t, f.zmode);
  Put16(b, t + 2, f.divisor);
  seikogen::Putd(b, t + 4, f.days);
  Put16(b, t + 18, f.gain);
  Putf(b, t + 32, f.sensitivity);
  Putf(b, t + 72, f.timePerPoint);
  Putf(b, t + 76, f.angle);
  Putf(b, t + 100, f.current);
  Putf(b, t + 104, f.bias);
  Put32(b, t + 126, f.imageMode);
  Putf(b, t + 250, f.scanX);
  Putf(b, t + 254, f.scanY);
  Puttext(b, t + 262, f.versionText);
  Putf(b, t + 298, f.factor);
  b.resize(t + 322, 0);
  return b;
}

// The height of one raw step for z modes 0 and 1.
inline double Perstep(const File& f) { return f.gain * f.sensitivity * f.factor / 3276.8 / f.divisor; }

}  // namespace sifgen

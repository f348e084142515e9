// Small synthetic SPMLab files, written from the format's description: a
// text header of key=value lines (the second naming SPMLab) padded to its
// data offset, then single reals line after line. Header only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "importers/testing/binarygen.h"

namespace spmlabgen {

struct File {
  std::string secondLine = "Creator=SPMLab";
  std::string version = "1.5";
  std::string mode = "Contact";
  std::string dataName = "Height";
  double rangeX = 4.0, rangeY = 2.0;  // µm
  std::string resolutionX = "12", resolutionY = "5";
  int width = 12, height = 5;  // the samples written
  int dataOffset = 1024;
  double rotation = 30, setpoint = 1.5;
  std::string created = "Mar 03 2008 14:25:10";
  double transfer = 0.004;  // µm per data unit
  bool withRangeX = true;
  // The value written for sample i (in file order), given its own.
  std::function<double(int64_t i, double v)> edit;
};

inline float Sample(const File& f, int x, int r) { return float(-20 + 0.5 * (r * f.width + x)); }

inline bingen::Bytes Make(const File& f) {
  auto n = [](double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", v);
    return std::string(b);
  };
  std::string h = "[Data File]\r\n" + f.secondLine + "\r\n";
  h += "Version=" + f.version + "\r\n";
  h += "Mode=" + f.mode + "\r\n";
  h += "DataName=" + f.dataName + "\r\n";
  if (f.withRangeX) h += "ScanRangeX=" + n(f.rangeX) + "\r\n";
  h += "ScanRangeY=" + n(f.rangeY) + "\r\n";
  h += "ResolutionX=" + f.resolutionX + "\r\n";
  h += "ResolutionY=" + f.resolutionY + "\r\n";
  h += "DataOffset=" + std::to_string(f.dataOffset) + "\r\n";
  h += "Rotation=" + n(f.rotation) + "\r\n";
  h += "SetPoint=" + n(f.setpoint) + "\r\n";
  h += "CreationTime=" + f.created + "\r\n";
  h += "ZTransferCoefficient=" + n(f.transfer) + "\r\n";
  bingen::Bytes b(h.begin(), h.end());
  b.resize(size_t(f.dataOffset), 0);
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) {
      const int64_t i = int64_t(r) * f.width + x;
      bingen::Putf(b, size_t(f.dataOffset) + 4 * size_t(i), f.edit ? float(f.edit(i, Sample(f, x, r))) : Sample(f, x, r));
    }
  return b;
}

}  // namespace spmlabgen

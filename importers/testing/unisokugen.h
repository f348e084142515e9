// Small synthetic Unisoku scans, written from the format's description: a
// data file of unsigned 16-bit little-endian pixels and a text parameter
// file whose first line holds ":STM data" and whose blocks put each value
// line one or two lines after the line naming its key. Header only.
#pragma once
#include <string>

#include "importers/testing/binarygen.h"

namespace unisokugen {

struct File {
  int width = 12, height = 5;
  int dimX = 1, dimY = 1;
  int version = 205;
  double x0 = -50, x1 = 70, y0 = 0, y1 = 40;  // nm
  double bias = -0.8;
  std::string currentLine = "nA 0.25";  // item 2 is the current
  std::string date = "2009/11/03", time = "14:07:55";
  std::string sample = "Si(111)", remark = "7x7 terraces";
  std::string xyUnit = "nm", zUnit = "nm";
  int rawMax = 4095, rawMin = 0;
  double zMax = 2.5, zMin = -1.5;  // height of the raw maximum and minimum
  std::string firstLine = ":STM data file";
  std::string eol = "\r\n";
  int valueStep = 7;
};

inline int Sample(const File& f, int x, int r) { return 300 + (r * f.width + x) * f.valueStep; }

inline std::string Header(const File& f) {
  const std::string e = f.eol;
  auto n = [](double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", v);
    return std::string(b);
  };
  std::string h = f.firstLine + e;
  h += "format version" + e + " " + std::to_string(f.version) + e;
  h += "data volume" + e + " " + std::to_string(f.width) + " " + std::to_string(f.height) + e;
  h += "x;y dimension" + e + " " + std::to_string(f.dimX) + " " + std::to_string(f.dimY) + e;
  h += "date" + e + f.date + e;
  h += "time" + e + "(hh:mm:ss)" + e + f.time + e;
  h += "sample name" + e + f.sample + e;
  h += "remark" + e + f.remark + e;
  h += "stm voltage" + e + " " + n(f.bias) + " V" + e;
  h += "current" + e + f.currentLine + e;
  h += "scan time" + e + " line 1 25" + e;
  h += "x_data" + e + " start end" + e + " " + n(f.x0) + " " + n(f.x1) + e;
  h += "y_data" + e + " start end" + e + " " + n(f.y0) + " " + n(f.y1) + e;
  h += "x_data -> unit" + e + f.xyUnit + e;
  h += "z_data -> unit" + e + f.zUnit + e;
  h += "max; min" + e + " raw and physical" + e + " " + std::to_string(f.rawMax) + " " + std::to_string(f.rawMin) +
       " " + n(f.zMax) + " " + n(f.zMin) + e;
  h += "end" + e;
  return h;
}

inline bingen::Bytes Data(const File& f) {
  bingen::Bytes b;
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) bingen::Put16(b, 2 * size_t(r * f.width + x), Sample(f, x, r));
  return b;
}

// The calibrated height of one raw step.
inline double Perstep(const File& f) { return (f.zMin - f.zMax) / (f.rawMin - f.rawMax); }

}  // namespace unisokugen

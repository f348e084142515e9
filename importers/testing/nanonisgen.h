// Small synthetic Nanonis scan files, written from the format's
// description: ":KEY:" lines each followed by its value line (LF), the
// channel table after ":DATA_INFO:", ":SCANIT_END:", the bytes 0x1A 0x04,
// then per table row a forward and a backward image of big-endian samples
// (32-bit reals for "FLOAT", else signed 16-bit), row after row in scan
// order. Header only: the tests, the benchmark and the fuzz seeds share it.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace nanonisgen {

struct Row {
  std::string name = "Z";
  std::string unit = "m";
  std::string calibration = "1.000E+0";
  std::string offset = "0.000E+0";
  std::string direction = "both";  // "forward" or "backward": one image
};

inline int Images(const Row& r) { return r.direction == "both" ? 2 : 1; }

struct File {
  bool real = true;  // "FLOAT", else "INT"
  int width = 7;
  int height = 5;
  std::string range = "2.000000E-9           1.500000E-9";
  std::string dir = "up";
  bool noDir = false;  // no "SCAN_DIR" (damage)
  std::string date = "16.12.2015";
  std::string time = "11:39:44";
  std::vector<Row> rows{Row{}, Row{"Current", "A", "1.000E+0", "0.000E+0"}};
  // The channel table's fields separated by blanks, as a file whose tabs
  // were made blanks holds them (the instrument writes a tab before each).
  bool blankTable = false;
  // Real samples: step × the sample's number; the unit of the row.
  double step = 1e-11;
  bool mark = true;          // the 0x1A 0x04 that ends the header
  size_t cutData = 0;        // bytes cut from the end
  std::string extraHeader;   // more lines before the table
  double wave = 0;           // a surface over the ramp, so that levelling leaves a picture
  int constant = -1;         // an image whose samples all hold its first sample's value
  // A scan stopped early: its last lines were not scanned, and every image
  // holds NaN there, as the instrument writes them (real samples only).
  int stopped = 0;
  // The value written for sample i (in file order) of image k of real
  // samples, given its own: samples that hold no finite value.
  std::function<double(int k, int64_t i, double v)> edit;
};

// The number of the sample at column x of stored line r of image i (the
// images counted along the file from 0: with every row recorded both ways,
// the forward image of row k is 2k - 2, its backward one 2k - 1): rising
// along the file, unique, so every pixel's place can be told.
inline int32_t Number(const File& f, int i, int x, int r) { return 100 + i * 1000 + r * f.width + x; }

inline std::string Header(const File& f) {
  std::string h;
  auto key = [&](const std::string& k, const std::string& v) { h += ":" + k + ":\n" + v + "\n"; };
  key("NANONIS_VERSION", "2");
  key("SCANIT_TYPE", std::string("              ") + (f.real ? "FLOAT" : "INT") + "            MSBFIRST");
  key("REC_DATE", " " + f.date);
  key("REC_TIME", f.time);
  key("ACQ_TIME", "        92.0");
  key("SCAN_PIXELS", "       " + std::to_string(f.width) + "       " + std::to_string(f.height));
  key("SCAN_RANGE", "           " + f.range);
  key("SCAN_ANGLE", "            1.351E+2");
  if (!f.noDir) key("SCAN_DIR", f.dir);
  key("BIAS", "            -5.000E-2");
  h += f.extraHeader;
  const std::string sep = f.blankTable ? "   " : "\t";
  h += ":DATA_INFO:\n";
  for (const char* title : {"Channel", "Name", "Unit", "Direction", "Calibration", "Offset"}) h += sep + title;
  h += "\n";
  int n = 14;
  for (const Row& r : f.rows) {
    for (const std::string& field : {std::to_string(n++), r.name, r.unit, r.direction, r.calibration, r.offset})
      h += sep + field;
    h += '\n';
  }
  h += "\n:SCANIT_END:\n\n\n";
  return h;
}

inline std::vector<uint8_t> Make(const File& f) {
  const std::string h = Header(f);
  std::vector<uint8_t> out(h.begin(), h.end());
  if (f.mark) {
    out.push_back(0x1A);
    out.push_back(0x04);
  }
  int images = 0;
  for (const Row& r : f.rows) images += Images(r);
  for (int i = 0; i < images; ++i)
    for (int r = 0; r < f.height; ++r)
      for (int x = 0; x < f.width; ++x) {
        const int32_t n = i == f.constant ? Number(f, i, 0, 0) : Number(f, i, x, r);
        if (f.real) {
          const double w = f.wave * std::sin(x * 0.05) * std::cos(r * 0.03);
          double d = r >= f.height - f.stopped ? double(std::nanf("")) : (double(n) + w) * f.step;
          if (f.edit) d = f.edit(i, int64_t(r) * f.width + x, double(float(d)));
          const float v = float(d);
          uint32_t u;
          std::memcpy(&u, &v, 4);
          for (int b = 3; b >= 0; --b) out.push_back(uint8_t(u >> (8 * b)));
        } else {
          const uint16_t u = uint16_t(int16_t(n - 3000));
          out.push_back(uint8_t(u >> 8));
          out.push_back(uint8_t(u));
        }
      }
  out.resize(out.size() - std::min(f.cutData, out.size()));
  return out;
}

}  // namespace nanonisgen

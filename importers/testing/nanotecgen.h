// Small synthetic Nanotec WDuZ files, written from the format's
// description: "WSxM file copyright ..." and "SxM Image file", the header
// size, bracketed sections of "key: value" lines (CR LF), "[Header end]",
// blanks up to the header size, then the samples, little-endian 16-bit
// integers or 64-bit reals, line after line. Header only: the tests, the
// benchmark and the fuzz seeds share it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace nanotecgen {

struct File {
  bool real = false;  // "double", else "short"
  int width = 8;
  int height = 5;
  std::string xAmplitude = "600 nm";
  std::string yAmplitude = "375 nm";
  std::string zAmplitude = "18.8851 nm";
  std::string headType = "AFM";
  std::string channel = "Topography";
  std::string time = "03/11/2011, 20:23:46.484";
  std::string signature = "SxM Image file";
  int padTo = 2600;  // the header size; the keys reach beyond the first 2,560 bytes
  int32_t step = 11;
  size_t cutData = 0;
  int notes = 30;  // filler lines of the [Notes] section
  int32_t bump = 0;  // added to the sample at column 3 of stored line 2
  bool marker = true;  // false: the header's end marker is missing (damage)
  // The texts of keys where they are not the file's own (damage): the data
  // type, the columns and the header size.
  std::string typeText, columnsText, sizeText;
  // The value written for real sample i (in file order), given its own:
  // samples that hold no finite value.
  std::function<double(int64_t i, double v)> edit;
};

// The sample at column x of stored line r: rising along the file.
inline double Sample(const File& f, int x, int r) {
  const double n = 5927 + double(r * f.width + x) * f.step + (x == 3 && r == 2 ? f.bump : 0);
  return f.real ? n / 1000.0 : n;
}
inline double Span(const File& f) { return Sample(f, f.width - 1, f.height - 1) - Sample(f, 0, 0); }

inline std::vector<uint8_t> Make(const File& f) {
  std::string h;
  auto line = [&](const std::string& s) { h += s + "\r\n"; };
  line("WSxM file copyright UAM");
  line(f.signature);
  line("Image header size: " + (f.sizeText.empty() ? std::to_string(f.padTo) : f.sizeText));
  line("");
  line("[Control]");
  line("");
  line("    Angle: 12");
  line("    Set Point: -0.3727 V");
  line("    X Amplitude: " + f.xAmplitude);
  line("    Y Amplitude: " + f.yAmplitude);
  line("");
  line("[Notes]");
  // Filler that pushes the image keys past the first read.
  for (int i = 0; i < f.notes; ++i) line("    Note " + std::to_string(i) + ": ..................................................");
  line("[General Info]");
  line("");
  line("    Acquisition channel: " + f.channel);
  line("    Acquisition time: " + f.time);
  line("    Force constant: 0.02869 N/m");
  line("    Head type: " + f.headType);
  line(std::string("    Image Data Type: ") + (!f.typeText.empty() ? f.typeText : f.real ? "double" : "short"));
  line("    Number of columns: " + (f.columnsText.empty() ? std::to_string(f.width) : f.columnsText));
  line("    Number of rows: " + std::to_string(f.height));
  line("    Z Amplitude: " + f.zAmplitude);
  line("");
  line("[Miscellaneous]");
  line("");
  line("    Acquired with version: 5.0 Develop 3.3");
  line("    Comments: GO-P4-75  0.5h");
  line("");
  if (f.marker) line("[Header end]");
  if (int(h.size()) < f.padTo) h.append(size_t(f.padTo) - h.size(), ' ');
  std::vector<uint8_t> out(h.begin(), h.end());
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x) {
      double v = Sample(f, x, r);
      if (f.real && f.edit) v = f.edit(int64_t(r) * f.width + x, v);
      if (f.real) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int b = 0; b < 8; ++b) out.push_back(uint8_t(u >> (8 * b)));
      } else {
        const uint16_t u = uint16_t(int16_t(v));
        out.push_back(uint8_t(u));
        out.push_back(uint8_t(u >> 8));
      }
    }
  out.resize(out.size() - std::min(f.cutData, out.size()));
  return out;
}

}  // namespace nanotecgen

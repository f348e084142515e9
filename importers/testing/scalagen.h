// Small synthetic Omicron SCALA scans, written from the format's
// description: the text parameter file (keyed lines "Key : value ;" and
// channel blocks, a label in columns 1 to 29 and the value from column 30,
// each block ending with the line that names its file), one headerless
// data file of big-endian 16-bit samples per channel, and grid (binary) or
// point (text) spectra. Header only: tests, benchmark and fuzz seeds.
#pragma once
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace scalagen {

struct Channel {
  std::string suffix = ".tf0";
  std::string name = "Z";
  std::string direction = "Forward";
  double rmin = -32767, rmax = 32766, pmin = -163.835, pmax = 163.83, resolution = 0.005;
  std::string unit = "nm";
};

struct Scan {
  std::string base = "scan";
  int width = 40;
  int height = 30;
  double increment = 7.5;  // nm per pixel, both ways
  std::string version = "V2.2";
  std::string date = "11.07.2000 19:08";
  std::vector<Channel> channels{Channel{}, Channel{".tb0", "Z", "Backward"}};
  int32_t base0 = -500;  // the first sample
  int32_t step = 3;      // per sample along the file
  bool marker = true;    // line 3 names the file kind
  // Spectra: a grid file ".sf0" or a point file ".cs0".
  bool grid = false;
  bool points = false;
  int gridx = 4, gridy = 3, stsPoints = 8;
  int nPoints = 2;
};

inline std::string Blockline(const std::string& label, const std::string& value) {
  std::string l = label;
  l.resize(27, ' ');
  return l + ": " + value + " ;";
}
inline std::string Num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

inline std::string Parameters(const Scan& s) {
  std::string t;
  auto line = [&](const std::string& l) { t += l + "\n"; };
  line(";");
  line("; Omicron SPM Control.");
  line(s.marker ? "; Parameter file for SPM data." : "; Some other file.");
  line(";");
  line("Format                 : 1 ;");
  line("Version                : " + s.version + " ;");
  line("System                 : SCALA ;");
  line("Date         : " + s.date + " ;");
  line("User         : tester ;");
  line("Comment      : gold on mica ;");
  line("Field X Size in nm     : " + Num(s.width * s.increment) + " ;");
  line("Field Y Size in nm     : " + Num(s.height * s.increment) + " ;");
  line("Image Size in X        : " + std::to_string(s.width) + " ;");
  line("Image Size in Y        : " + std::to_string(s.height) + " ;");
  line("Increment X            : " + Num(s.increment) + " ;");
  line("Increment Y            : " + Num(s.increment) + " ;");
  line("Scan Angle             : 30 ;");
  line("X Offset               : 0 ;");
  line("Y Offset               : 0 ;");
  line("Gap Voltage            : 0.8 ;");
  line("Feedback Set           : 0.5 ;");
  line("Scan Speed             : 120.4 ;");
  line("Topography Time per Point : 45 ;");
  if (s.grid) {
    line("Spectroscopy Points in X : " + std::to_string(s.gridx) + " ;");
    line("Spectroscopy Lines in Y  : " + std::to_string(s.gridy) + " ;");
  }
  for (const Channel& c : s.channels) {
    line(Blockline("Topographic Channel", c.name));
    line(Blockline("  Direction", c.direction));
    line(Blockline("  Minimum raw value", Num(c.rmin)));
    line(Blockline("  Maximum raw value", Num(c.rmax)));
    line(Blockline("  Minimum physical value", Num(c.pmin)));
    line(Blockline("  Maximum physical value", Num(c.pmax)));
    line(Blockline("  Resolution", Num(c.resolution)));
    line(Blockline("  Physical unit", c.unit));
    line(Blockline("  Filename", s.base + c.suffix));
    line(Blockline("  Display name", "Topography"));
  }
  if (s.grid || s.points) {
    line(Blockline("Spectroscopy Channel", "I"));
    line(Blockline("  Minimum raw value", "-32768"));  // M - 13
    line(Blockline("  Maximum raw value", "32767"));
    line(Blockline("  Minimum physical value", "-10"));
    line(Blockline("  Maximum physical value", "10"));
    line(Blockline("  Resolution", "0.000305"));
    line(Blockline("  Physical unit", "nA"));
    line(Blockline("  Spectroscopy points", std::to_string(s.stsPoints)));  // M - 7
    line(Blockline("  Start value", "-1"));
    line(Blockline("  End value", "1"));
    line(Blockline("  Increment", Num(2.0 / (s.stsPoints - 1))));
    line(Blockline("  Acquisition time", "0.64"));
    line(Blockline("  Delay time", "40"));
    line(Blockline("  Feedback", "On"));
    line(Blockline("  Filename", s.base + (s.grid ? ".sf0" : ".cs0")));
  }
  return t;
}

inline int32_t Sample(const Scan& s, int c, int x, int r) {
  return s.base0 + s.step * (r * s.width + x) + 7 * c;
}
inline std::vector<uint8_t> Data(const Scan& s, int c) {
  std::vector<uint8_t> b;
  for (int r = 0; r < s.height; ++r)
    for (int x = 0; x < s.width; ++x) {
      const int16_t v = int16_t(Sample(s, c, x, r));
      b.push_back(uint8_t(uint16_t(v) >> 8));
      b.push_back(uint8_t(v));
    }
  return b;
}

// Grid spectra: plane p of point p of every spectrum; value of grid point
// (gx, gy) at point p.
inline int16_t Gridvalue(int gx, int gy, int p) { return int16_t(100 * p + 10 * gy + gx); }
inline std::vector<uint8_t> Grid(const Scan& s) {
  std::vector<uint8_t> b;
  for (int p = 0; p < s.stsPoints; ++p)
    for (int gy = 0; gy < s.gridy; ++gy)
      for (int gx = 0; gx < s.gridx; ++gx) {
        const int16_t v = Gridvalue(gx, gy, p);
        b.push_back(uint8_t(uint16_t(v) >> 8));
        b.push_back(uint8_t(v));
      }
  return b;
}

inline int Pointvalue(int k, int m) { return 1000 * k + m; }
inline std::string Points(const Scan& s) {
  std::string t = "SINGLE POINT SPECTROSCOPY\n";
  t += "n_curves : " + std::to_string(s.nPoints) + "\n";
  t += "BEGIN COORD\n";
  for (int i = 1; i <= s.nPoints; ++i) t += "  " + Num(75.0 * i) + "   " + Num(30.0 * i) + "\n";
  t += "END COORD\n";
  for (int k = 1; k <= s.nPoints; ++k) {
    char head[32];
    std::snprintf(head, sizeof head, "BEGIN       %2d", k - 1);
    t += std::string(head) + "\n";
    for (int m = 1; m <= s.stsPoints; ++m) t += "  " + Num(-1 + 2.0 * (m - 1) / (s.stsPoints - 1)) + "   " + std::to_string(Pointvalue(k, m)) + "\n";
    t += "END\n";
  }
  return t;
}

inline void Save(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
inline void Save(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
// Writes the whole scan into dir.
inline void Write(const std::string& dir, const Scan& s) {
  Save(dir + "/" + s.base + ".par", Parameters(s));
  for (size_t c = 0; c < s.channels.size(); ++c) Save(dir + "/" + s.base + s.channels[c].suffix, Data(s, int(c)));
  if (s.grid) Save(dir + "/" + s.base + ".sf0", Grid(s));
  if (s.points) Save(dir + "/" + s.base + ".cs0", Points(s));
}

}  // namespace scalagen

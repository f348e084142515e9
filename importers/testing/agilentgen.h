// Small synthetic Agilent PicoView files, written from the format's
// description: key-value lines (the key, blanks, the value; CR LF) with
// "fileType" first, one "bufferLabel" line per buffer followed by its
// "bufferRange" and "bufferUnit", the line "data BINARY_32", then the
// buffers' samples (32-bit little-endian words holding a 24-bit value in
// their top three bytes, the low byte 0, as instruments write them; or
// unsigned 16-bit ones). Header only: the tests, the benchmark and the
// fuzz seeds share it.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace agilentgen {

struct Buffer {
  std::string label = "Topography";
  std::string range = "2.5";
  std::string unit = "um";
};

struct File {
  int width = 9;
  int height = 4;
  std::string xLength = "5e-6";
  std::string yLength = "2.2222e-6";
  std::string mode = "AC AFM";
  std::string date = "Tue Mar 04 10:11:12 2008";
  std::string data = "BINARY_32";
  std::vector<Buffer> buffers{Buffer{}, Buffer{"Amplitude", "10", "V"}};
  bool fileType = true;  // the first line's key
  size_t cutData = 0;
  double wave = 0;  // a surface over the ramp, so that levelling leaves a picture
  std::string lineEnd = "\r\n";  // instruments also write lone LFs
};

inline bool Wide(const File& f) { return f.data == "BINARY_32"; }

// Sample x of stored line r of buffer b: rising along the file (the 24-bit
// value of a 32-bit word).
inline int32_t Sample(const File& f, int b, int x, int r) {
  return (Wide(f) ? -4000000 : 1000) + b * 10 + (r * f.width + x) * (Wide(f) ? 997 : 13);
}

inline std::vector<uint8_t> Make(const File& f) {
  std::string h;
  auto line = [&](const std::string& k, const std::string& v) {
    h += k + std::string(k.size() < 14 ? 14 - k.size() : 1, ' ') + v + f.lineEnd;
  };
  // Without "fileType" the file still begins with "file", as the
  // identification wants.
  line(f.fileType ? "fileType" : "file", "Image");
  line("version", "PicoView 1.4");
  line("dateModified", f.date);
  line("mode", f.mode);
  line("xPixels", std::to_string(f.width));
  line("yPixels", std::to_string(f.height));
  line("xLength", f.xLength);
  line("yLength", f.yLength);
  line("scanAngle", "30");
  line("scanSpeed", "200");
  line("comment", "synthetic");
  for (const Buffer& b : f.buffers) {
    line("bufferLabel", b.label);
    line("bufferRange", b.range);
    line("bufferUnit", b.unit);
  }
  line("data", f.data);
  std::vector<uint8_t> out(h.begin(), h.end());
  for (size_t b = 0; b < f.buffers.size(); ++b)
    for (int r = 0; r < f.height; ++r)
      for (int x = 0; x < f.width; ++x) {
        const int32_t s = Sample(f, int(b), x, r) + int32_t(f.wave * std::sin(x * 0.05) * std::cos(r * 0.03));
        const uint32_t v = Wide(f) ? uint32_t(s) << 8 : uint32_t(s);
        for (int k = 0; k < (Wide(f) ? 4 : 2); ++k) out.push_back(uint8_t(v >> (8 * k)));
      }
  out.resize(out.size() - std::min(f.cutData, out.size()));
  return out;
}

}  // namespace agilentgen

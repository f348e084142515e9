// Small synthetic NanoScope II and NanoScope demo files, written from the
// formats' description. NanoScope II: "key=value" lines (CR LF) with
// "Data_File_Type" first, zeros up to byte 2,048, then n x n signed 16-bit
// little-endian samples. Demo: a 40,960-byte block that begins "\&", then
// one or two square images of signed 16-bit samples. Header only: the
// tests, the benchmark and the fuzz seeds share it.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace nanoscope2gen {

struct File {
  int n = 12;
  std::string type = "AFM";
  std::string scanSize = "440";
  std::string zScale = "2048";
  std::string time = "Tue Jan 25 14:47:32 2005";
  bool signature = true;
  bool writeSize = true;
  double wave = 0;  // a surface over the ramp, so that levelling leaves a picture
};

// Sample x of stored line r of image i (of side n): rising along the file.
inline int16_t Sample(int n, int image, int x, int r) {
  return int16_t(-3000 + image * 5 + (r * n + x) * (n <= 16 ? 9 : 1));
}

inline std::vector<uint8_t> Make(const File& f) {
  std::string h;
  auto line = [&](const std::string& s) { h += s + "\r\n"; };
  // Bytes 14 and 15 give the data type, " 7" for an image.
  line(f.signature ? "Data_File_Type 7" : "Data file type 7");
  if (f.writeSize) line("num_samp=" + std::to_string(f.n));
  line("h_id=" + f.type);
  line("scan_sz=" + f.scanSize);
  line("rotate=30");
  line("bias_volt[0]=250");
  line("setpoint=1.5");
  line("time=" + f.time);
  line("z_scale=" + f.zScale);
  std::vector<uint8_t> out(h.begin(), h.end());
  out.resize(2048, 0);
  for (int r = 0; r < f.n; ++r)
    for (int x = 0; x < f.n; ++x) {
      const uint16_t v = uint16_t(Sample(f.n, 0, x, r) + int(f.wave * std::sin(x * 0.05) * std::cos(r * 0.03)));
      out.push_back(uint8_t(v));
      out.push_back(uint8_t(v >> 8));
    }
  return out;
}

// A demo file of `images` images of side w, plus `extra` bytes.
inline std::vector<uint8_t> Demo(int w, int images, size_t extra = 0) {
  std::vector<uint8_t> out(40960, 0);
  out[0] = '\\';
  out[1] = '&';
  for (int i = 0; i < images; ++i)
    for (int r = 0; r < w; ++r)
      for (int x = 0; x < w; ++x) {
        const uint16_t v = uint16_t(Sample(w, i, x, r));
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
      }
  out.resize(out.size() + extra, 0);
  return out;
}

}  // namespace nanoscope2gen

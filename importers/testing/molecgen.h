// Small synthetic Molecular Imaging files, written from the format's
// description: "UK SOFT" first, key-blanks-value lines (CR LF), one
// section per buffer from its "buffer_id" line (raster, lengths,
// rotation, date, comment length and text, colour window, label),
// "Data_section" and 15 more bytes, then the buffers' unsigned 16-bit
// little-endian samples one after another. Header only: the tests, the
// benchmark and the fuzz seeds share it.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace molecgen {

struct Buffer {
  std::string label = "Topography";  // "" writes no label line
  std::string comment = "first buffer";
  double windowLo = -50, windowHi = 150;  // Å
};

struct File {
  int width = 10;
  int height = 6;
  std::string opMode = "AC AFM";
  std::string date = "10-07-2004";
  std::vector<Buffer> buffers{Buffer{}, Buffer{"Phase", "second", 0, 40}};
  bool dataSection = true;
  size_t cutData = 0;
  double wave = 0;  // a surface over the ramp, so that levelling leaves a picture
};

inline uint16_t Sample(const File& f, int b, int x, int r) { return uint16_t(1000 + b * 7 + (r * f.width + x) * 23); }

inline std::vector<uint8_t> Make(const File& f) {
  std::string h;
  auto line = [&](const std::string& k, const std::string& v) {
    h += k + std::string(k.size() < 16 ? 16 - k.size() : 1, ' ') + v + "\r\n";
  };
  h += "UK SOFT image file\r\n";
  line("software", "PicoScan 5.3.2");
  line("op_mode", f.opMode);
  line("samples_x", std::to_string(f.width));
  line("samples_y", std::to_string(f.height));
  int id = 0;
  for (const Buffer& b : f.buffers) {
    line("buffer_id", std::to_string(id++));
    if (!b.label.empty()) line("buffer_label", b.label);
    line("samples_x", std::to_string(f.width));
    line("samples_y", std::to_string(f.height));
    line("length_x", "5000");
    line("length_y", "3000");
    line("scan_rot", "15");
    line("Date", f.date);
    line("time", "13:45:10");
    line("image_id_ole", "  stem7 ");
    line("co_window_lo", std::to_string(b.windowLo));
    line("co_window_hi", std::to_string(b.windowHi));
    // The comment's text begins 18 bytes after the key's first byte.
    h += "Comments" + std::string(8, ' ') + std::to_string(b.comment.size());
    const size_t at = h.rfind("Comments");
    h.resize(at + 18, ' ');
    h += b.comment + "\r\n";
  }
  if (f.dataSection) h += "Data_section   ";
  h += "\r";
  std::vector<uint8_t> out(h.begin(), h.end());
  for (size_t b = 0; b < f.buffers.size(); ++b)
    for (int r = 0; r < f.height; ++r)
      for (int x = 0; x < f.width; ++x) {
        const uint16_t v = uint16_t(Sample(f, int(b), x, r) + int(f.wave * std::sin(x * 0.05) * std::cos(r * 0.03)));
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
      }
  out.resize(out.size() - std::min(f.cutData, out.size()));
  return out;
}

}  // namespace molecgen

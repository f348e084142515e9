// Small synthetic NanoScope III files, written from the format's
// description: a text header of backslash-key lines in CR LF, a Ctrl-Z,
// zeros up to the header length, then each channel's samples (signed
// 16-bit, or 32-bit integers from version 9.00 on, least significant byte
// first), line after line from the first byte of the block. Header only:
// the tests, the benchmark and the fuzz seeds share it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace nsgen {

struct Channel {
  std::string kind = "Height";   // the bracketed kind of "@2:Image Data:"
  std::string label = "Height";  // its quoted name
  std::string dataType = "AFM";
  // "@2:Z scale: V [Sens. ...] (vPerLsb V/LSB) hard unit"; without it the
  // older "Z scale: value unit (value)" line.
  bool at2 = true;
  double vPerLsb = 0.005;
  double hard = 327.68;
  std::string hardUnit = "V";
  std::string oldScale = "655.36 nm (5.0 V)";
  // The sensitivity the Z scale line names ("[Sens. <sens>]"); empty: by
  // the kind, as instruments write them ("Zsens" for heights,
  // "ForceDeflSens" for forces, else the label, which the file need not
  // define: Sensitivity() adds such lines).
  std::string sens;
  std::string note = "synthetic";
  // Image Data key written in small letters ("Image data:"), as some files do.
  bool smallImageData = false;
  int32_t offsetShift = 0;  // moves "Data offset:" away from where the data are
  std::string zmagnify = "1.000000";
  int lines = 0;  // the lines the channel holds ("Number of lines:"); 0: the scan's
  // Damage: the section's "Samps/line:", "Number of lines:" and "Data
  // length:" off by these from what the data hold.
  int widthShift = 0, linesShift = 0, lengthShift = 0;
};

struct File {
  std::string version = "0x05310001";
  int width = 12;
  int height = 5;
  double scanSize = 500;
  std::string scanUnit = "nm";
  bool frameUp = true;       // "Frame direction:"; the stored order is the same
  double zsens = 20;         // "@Sens. Zsens: V", nm per volt
  double forceSens = 2;      // "@Sens. ForceDeflSens: V", in forceSensUnit
  std::string forceSensUnit;  // empty, as instruments often write it: converts nothing
  std::string rotate = "0";  // "Rotate Ang.:"
  std::string imageList = "\\*Ciao image list";
  std::vector<Channel> channels{Channel{}};
  int32_t valueStep = 7;  // sample step per pixel
  bool ctrlz = true;
  std::string extraFileKeys;  // more header lines, each ending in CR LF
  int headerPad = 4096;       // the header length is a multiple of it
  int bytesPerPixel = 0;      // "Bytes/pixel:"; 0: by the version
  bool linesKey = true;       // false: no "\Lines:" (damage)
  // The scan list's "Samps/line:" and "Lines:" when not the raster's (0: the raster's).
  int listWidth = 0, listLines = 0;
  // The scan's height of the sections' "Scan size: x y unit": below 0, as
  // the raster's aspect gives it (square pixels); 0, the one side alone ("500 nm").
  double scanSizeY = -1;
};

// A file-level sensitivity line for File::extraFileKeys: "@Sens. <name>: V <value> <unit>".
inline std::string Sensitivity(const std::string& name, double value, const std::string& unit) {
  char v[32];
  std::snprintf(v, sizeof v, "%.7g", value);
  return "\\@Sens. " + name + ": V " + v + " " + unit + "\r\n";
}

inline std::string Sensname(const Channel& ch) {
  if (!ch.sens.empty()) return ch.sens;
  if (ch.kind.find("Height") != std::string::npos) return "Zsens";
  if (ch.kind.find("Force") != std::string::npos) return "ForceDeflSens";
  return ch.label;
}

inline bool Wide(const File& f) {
  // Characters 3 to 6 of the version are its number (0x09200000: 920).
  if (f.version.size() <= 8) return false;
  return std::stoi(f.version.substr(2, 4)) >= 900;
}
inline int Bytes(const File& f) { return f.bytesPerPixel ? f.bytesPerPixel : Wide(f) ? 4 : 2; }
inline int Lines(const File& f, const Channel& ch) { return ch.lines ? ch.lines : f.height; }

// The sample of channel c at column x of stored line r (line 0 is the
// first in the file). Unique and rising along the file, so every pixel's
// place can be told from its value.
inline int32_t Sample(const File& f, int c, int x, int r) {
  const int32_t base = Bytes(f) == 4 ? -5000000 : -2000;
  return base + int32_t(c) * 31 + (int32_t(r) * f.width + x) * f.valueStep * (c + 1);
}

inline std::string Header(const File& f, int32_t headerLength, std::vector<int32_t>* offsets) {
  const int bytes = Bytes(f);
  auto line = [](std::string s) { return "\\" + s + "\r\n"; };
  std::string h;
  h += line("*File list");
  h += line("Version: " + f.version);
  h += line("Date: 02:47:32 PM Tue Jan 25 2005");
  h += line("Data length: " + std::to_string(headerLength));
  h += line("*Scanner list");
  h += line("@Sens. Zsens: V " + std::to_string(f.zsens) + " nm/V");
  // Without a unit, as instruments often write it, it converts nothing.
  h += line("@Sens. ForceDeflSens: V " + std::to_string(f.forceSens) + " " + f.forceSensUnit);
  h += line("*Ciao scan list");
  h += line("Operating mode: Image");
  h += line("AFM mode: Tapping");
  h += line("Scan size: " + std::to_string(f.scanSize) + " " + f.scanUnit);
  h += line("Samps/line: " + std::to_string(f.listWidth ? f.listWidth : f.width));
  if (f.linesKey) h += line("Lines: " + std::to_string(f.listLines ? f.listLines : f.height));
  h += line("Capture prelines: 50");
  h += line("Rotate Ang.: " + f.rotate);
  h += line("Scan rate: 1.5");
  h += line(std::string("Frame direction: ") + (f.frameUp ? "Up" : "Down"));
  h += f.extraFileKeys;
  int32_t off = headerLength;
  for (size_t c = 0; c < f.channels.size(); ++c) {
    const Channel& ch = f.channels[c];
    const int lines = Lines(f, ch);
    const int32_t block = int32_t(f.width) * lines * bytes;
    if (offsets) offsets->push_back(off);
    h += f.imageList + "\r\n";
    h += line("Data offset: " + std::to_string(off + ch.offsetShift));
    h += line("Data length: " + std::to_string(block + ch.lengthShift));
    h += line("Bytes/pixel: " + std::to_string(bytes));
    h += line("Data type: " + ch.dataType);
    h += line("Note: " + ch.note);
    h += line("Samps/line: " + std::to_string(f.width + ch.widthShift));
    h += line("Number of lines: " + std::to_string(lines + ch.linesShift));
    const double sizeY = f.scanSizeY < 0 ? f.scanSize * lines / f.width : f.scanSizeY;
    std::string scanSize = "Scan size: " + std::to_string(f.scanSize);
    if (sizeY > 0) scanSize.append(" ").append(std::to_string(sizeY));
    h += line(scanSize.append(" ").append(f.scanUnit));
    off += block;
    h += line(std::string("@2:Image ") + (ch.smallImageData ? "data" : "Data") + ": S [" + ch.kind + "] \"" +
              ch.label + "\"");
    h += line("@Z magnify: C [2:Z scale] " + ch.zmagnify);
    if (ch.at2) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "@2:Z scale: V [Sens. %s] (%.10g %s/LSB) %.10g %s", Sensname(ch).c_str(),
                    ch.vPerLsb, ch.hardUnit.c_str(), ch.hard, ch.hardUnit.c_str());
      h += line(buf);
    } else {
      h += line("Z scale: " + ch.oldScale);
    }
  }
  h += line("*File list end");
  if (f.ctrlz) h += '\x1a';
  return h;
}

// The whole file; offsets (when given) gets each channel's data offset.
inline std::vector<uint8_t> Make(const File& f, std::vector<int32_t>* offsets = nullptr) {
  // The header's length depends on its own digits: find the padded size that holds it.
  int32_t headerLength = f.headerPad;
  while (int32_t(Header(f, headerLength, nullptr).size()) > headerLength) headerLength += f.headerPad;
  std::vector<int32_t> offs;
  const std::string h = Header(f, headerLength, &offs);
  if (offsets) *offsets = offs;
  std::vector<uint8_t> out(h.begin(), h.end());
  out.resize(size_t(headerLength), 0);
  const int bytes = Bytes(f);
  for (size_t c = 0; c < f.channels.size(); ++c)
    for (int r = 0; r < Lines(f, f.channels[c]); ++r)
      for (int x = 0; x < f.width; ++x) {
        const uint32_t v = uint32_t(Sample(f, int(c), x, r));
        for (int b = 0; b < bytes; ++b) out.push_back(uint8_t(v >> (8 * b)));
      }
  return out;
}

inline void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace nsgen

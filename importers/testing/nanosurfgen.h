// Small synthetic Nanosurf files, written from the format's description:
// "[DataSet]" with the group and channel table, "[DataSet-Info]" with the
// scan's values, one section per channel entry (Points, Lines, Dim0 to
// Dim2 range, minimum and unit, SaveBits), CR LF line ends, then "#!" and
// the samples of every entry in order (little-endian signed 16- or 32-bit
// integers for ".nid", bytes otherwise). Header only: the tests, the
// benchmark and the fuzz seeds share it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace nanosurfgen {

struct Channel {
  int group = 0;
  int slot = 0;  // its number within the group ("Gr0-Ch<slot>")
  std::string kind = "Z-Axis";
  std::string unit = "m";
  std::string range = "1.872e-06";
  std::string min = "-9.36e-07";
  int lines = 0;  // 0: the file's height
};

struct File {
  int version = 2;
  int bits = 16;  // "SaveBits"; 8 for a file of bytes
  bool writeSaveBits = true;
  std::string savedBits;  // written as "SaveBits" in place of bits (a damaged file)
  int width = 9;
  int height = 6;
  std::string xyUnit = "m";
  std::string xRange = "7e-06";
  std::string yRange = "4.666667e-06";
  int groupCount = 2;
  int countPerGroup = 8;
  int countOfGroup1 = -1;  // another count for group 1
  std::vector<Channel> channels{{0, 1, "Z-Axis"}, {0, 2, "Amplitude", "V", "10", "-5"},
                                {1, 1, "Z-Axis"}, {1, 2, "Amplitude", "V", "10", "-5"}};
  std::string tipVoltage = "0 V";
  std::string setPoint = "20 nN";
  std::string extraTop;  // more lines in "[DataSet]"
  size_t cutData = 0;
};

// Sample x of stored line r of channel c: rising along the file.
inline int64_t Sample(const File& f, int c, int x, int r) {
  const int64_t base = f.bits == 8 ? 10 : f.bits == 16 ? -12000 : -800000000;
  const int64_t step = f.bits == 8 ? 1 : f.bits == 16 ? 37 : 1000003;
  return base + c * (f.bits == 8 ? 3 : 500) + (int64_t(r) * f.width + x) * step;
}

inline std::string Header(const File& f) {
  std::string h;
  auto line = [&](const std::string& s) { h += s + "\r\n"; };
  line("[DataSet]");
  line("Version=" + std::to_string(f.version));
  line("GroupCount=" + std::to_string(f.groupCount));
  for (int g = 0; g < f.groupCount; ++g) {
    line("Gr" + std::to_string(g) + "-Name=Scan " + (g == 0 ? "forward" : "backward"));
    const int count = g == 1 && f.countOfGroup1 >= 0 ? f.countOfGroup1 : f.countPerGroup;
    line("Gr" + std::to_string(g) + "-Count=" + std::to_string(count));
  }
  auto section = [](const Channel& c) { return "DataSet-" + std::to_string(c.group) + ":" + std::to_string(c.slot); };
  for (const Channel& c : f.channels) line("Gr" + std::to_string(c.group) + "-Ch" + std::to_string(c.slot) + "=" + section(c));
  h += f.extraTop;
  line("");
  line("[DataSet-Info]");
  line("Time/Line=0.005 s");
  line("Points=" + std::to_string(f.width) + " ");
  line("Lines=" + std::to_string(f.height) + " ");
  line("Rotation=12.5 \xC2\xB0");
  line("Date=03-06-2022");
  line("Time=14:03:54");
  line("Tip voltage=" + f.tipVoltage);
  line("Set point=" + f.setPoint);
  line("Op. mode=Dynamic Force");
  line("");
  for (const Channel& c : f.channels) {
    line(std::string("[").append(section(c)) + "]");
    line("Version=2");
    line("Points=" + std::to_string(f.width));
    line("Lines=" + std::to_string(c.lines ? c.lines : f.height));
    line("Dim0Unit=" + f.xyUnit);
    line("Dim0Range=" + f.xRange);
    line("Dim1Unit=" + f.xyUnit);
    line("Dim1Range=" + f.yRange);
    line("Dim2Name=" + c.kind);
    line("Dim2Unit=" + c.unit);
    line("Dim2Range=" + c.range);
    line("Dim2Min=" + c.min);
    line("SaveMode=Binary");
    if (f.writeSaveBits) line("SaveBits=" + (f.savedBits.empty() ? std::to_string(f.bits) : f.savedBits));
    line("");
  }
  return h;
}

inline std::vector<uint8_t> Make(const File& f) {
  const std::string h = Header(f) + "#!";
  std::vector<uint8_t> out(h.begin(), h.end());
  const int bytes = f.bits / 8;
  for (size_t c = 0; c < f.channels.size(); ++c) {
    const int lines = f.channels[c].lines ? f.channels[c].lines : f.height;
    for (int r = 0; r < lines; ++r)
      for (int x = 0; x < f.width; ++x) {
        const uint64_t v = uint64_t(Sample(f, int(c), x, r));
        for (int b = 0; b < bytes; ++b) out.push_back(uint8_t(v >> (8 * b)));
      }
  }
  out.resize(out.size() - std::min(f.cutData, out.size()));
  return out;
}

}  // namespace nanosurfgen

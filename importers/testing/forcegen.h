// Small NanoScope force-curve files: a "\*Force file list" text header of
// CR-LF lines with one section a curve, then each curve's 16-bit
// little-endian samples (retract half, then approach half).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace forcegen {

struct File {
  int version = 512;  // written as 0x0512xxxx; 423 or lower is the old form
  int curves = 1;
  int samples = 64;   // a half
  int lengthShift = 0;
  std::string dataType = "FORCE";  // empty: no "Data type:" line
  bool truncate = false;  // the last curve's samples cut short
  // The channel; a dC/dV curve also gets its ramp ("V" from rampBegin to
  // rampEnd).
  std::string channel = "Deflection";
  // The channel of each curve where they differ ("ZSensor", "DeflectionError"),
  // with its quoted name; empty: every curve is `channel`.
  std::vector<std::pair<std::string, std::string>> channels;
  double rampBegin = -2.0, rampEnd = 3.0;
  // Newer files: the sensitivity the Z scale line names ("Defl": none the
  // file gives), lines added to the file's header (the named sensitivity),
  // and the ramp channel's own size in volts (0: none, the Z scan size).
  std::string zscaleSens = "Defl";
  std::string extraFileKeys;
  double rampSize = 0;
  // Sample i of curve c (0 .. 2N-1: retract then approach).
  int (*value)(int c, int i) = [](int c, int i) { return (c + 1) * 100 + i; };
};

inline std::vector<uint8_t> Make(const File& f) {
  const int header = 4096;
  std::string h = "\\*Force file list\r\n";
  char v[64];
  std::snprintf(v, sizeof v, "\\Version: 0x%04d0308\r\n", f.version);
  h += v;
  h += "\\Data length: " + std::to_string(header) + "\r\n";
  h += "\\Date: 02:15:33 PM Fri Jun 12 2009\r\n\\Note: tip 7\r\n";
  h += "\\Operating mode: Force\r\n\\Scan rate: 1.5\r\n\\Scan size: 500 nm\r\n";
  h += "\\@Sens. Zsens: V 20.0 nm/V\r\n";
  h += f.extraFileKeys;
  if (f.rampSize != 0) {
    char r[128];
    std::snprintf(r, sizeof r, "\\@4:Ramp size Zsweep: V [Sens. Zsens] (0.004 V/LSB) %g V\r\n", f.rampSize);
    h += r;
  }
  h += "\\Z atten.: 512\r\n\\Detect sens.: 50\r\n\\Z sensitivity: 10\r\n\\In sensitivity: 100\r\n";
  h += "\\Z max: 440\r\n\\In1 max: 10\r\n";
  const char* section = f.version <= 423 ? "\\*Force image list\r\n" : "\\*Ciao force image list\r\n";
  for (int c = 0; c < f.curves; ++c) {
    h += section;
    h += "\\Data offset: " + std::to_string(header + c * 4 * f.samples) + "\r\n";
    h += "\\Data length: " + std::to_string(4 * f.samples + f.lengthShift) + "\r\n";
    if (!f.dataType.empty()) h += "\\Data type: " + f.dataType + "\r\n";
    h += "\\Samps/line: " + std::to_string(f.samples) + "\r\n";
    h += "\\Scan Size: 1000\r\n\\Z scale defl: 1\r\n";
    const bool own = size_t(c) < f.channels.size();
    h += "\\@4:Image Data: S [" + (own ? f.channels[size_t(c)].first : f.channel) + "] \"" +
         (own ? f.channels[size_t(c)].second : f.channel) + "\"\r\n";
    if (f.channel == "dC/dV") {
      char r[160];
      std::snprintf(r, sizeof r, "\\@4:Ramp Begin: V [Sens. Zsens] (0.0005 V/LSB) %g V\r\n", f.rampBegin);
      h += r;
      std::snprintf(r, sizeof r, "\\@4:Ramp End: V [Sens. Zsens] (0.0005 V/LSB) %g V\r\n", f.rampEnd);
      h += r;
    }
    h += "\\@4:Z scale: V [Sens. " + f.zscaleSens + "] (0.0005 V/LSB) 2.5 V\r\n";
    h += "\\@Z scan size: V [Sens. Zsens] (0.006 V/LSB) 10.0 V\r\n";
  }
  h += "\\*File list end\r\n";
  std::vector<uint8_t> b(h.begin(), h.end());
  b.resize(size_t(header), 0);
  for (int c = 0; c < f.curves; ++c)
    for (int i = 0; i < 2 * f.samples; ++i) {
      const int16_t s = int16_t(f.value(c, i));
      b.push_back(uint8_t(s & 0xFF));
      b.push_back(uint8_t((s >> 8) & 0xFF));
    }
  if (f.truncate) b.resize(b.size() - 10);
  return b;
}

}  // namespace forcegen

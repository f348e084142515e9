// What several tests of the scanning-probe analyses share: the session
// log's text, and NanoScope scans of heights the test gives, written as the
// instrument writes them (counts of a height step, the bottom line first).
#pragma once
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "importers/testing/nanoscopegen.h"
#include "platform/textedit/textedit.h"
#include "text/textwindows.h"

namespace scans {

// The session log as its window holds it (CR line ends kept).
inline std::string Logtext() {
  if (!SessionLogInfo) return {};
  CharsHandle h = TEGetText(SessionLogInfo->hTE);
  return std::string(*h, size_t((**SessionLogInfo->hTE).teLength));
}

// A one-channel NanoScope scan of w x h pixels whose height at (x, y), y
// counted from the top, is height(x, y) in nm, stored in counts of nmPerCount
// less `offset` counts (20 nm a volt of the scanner).
inline void Nanoscopescan(const std::string& path, int w, int h, double nmPerCount,
                          const std::function<double(int, int)>& height, int offset = 0) {
  nsgen::File f;
  f.width = w;
  f.height = h;
  f.channels[0].vPerLsb = nmPerCount / f.zsens;
  f.channels[0].hard = f.channels[0].vPerLsb * 65536;
  std::vector<int32_t> offsets;
  std::vector<uint8_t> bytes = nsgen::Make(f, &offsets);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) {
      const int16_t v = int16_t(std::lround(height(x, h - 1 - r) / nmPerCount) - offset);
      const size_t at = size_t(offsets[0]) + 2 * (size_t(r) * size_t(w) + size_t(x));
      bytes[at] = uint8_t(v & 0xFF);
      bytes[at + 1] = uint8_t((v >> 8) & 0xFF);
    }
  nsgen::Save(path, bytes);
}

}  // namespace scans

// What a text-mode transfer makes of a file: every line feed made a return
// and a line feed (toCrlf), or every return before a line feed dropped. It
// changes the bytes of binary data as much as those of the header, as such
// transfers do. Header only: the reader tests and the damaged-file campaign
// share it.
#pragma once
#include <cstdint>
#include <vector>

namespace transfer {

inline std::vector<uint8_t> Texttransfer(const std::vector<uint8_t>& b, bool toCrlf) {
  std::vector<uint8_t> out;
  out.reserve(b.size() + b.size() / 64);
  for (size_t i = 0; i < b.size(); ++i) {
    if (toCrlf && b[i] == '\n') out.push_back('\r');
    if (!toCrlf && b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') continue;
    out.push_back(b[i]);
  }
  return out;
}

}  // namespace transfer

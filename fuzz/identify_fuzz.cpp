// Identification of foreign files from their first bytes, length and name.
#include <cstdint>
#include <cstring>

#include "fileio/identify/identify.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte gives the name's length, the next ones the name, the
  // rest is the file's beginning; its length is the input's.
  Str63 name;
  size_t at = 0;
  if (size > 0) {
    const size_t n = std::min<size_t>(data[0] % 64, size - 1);
    name.assign(std::string_view(reinterpret_cast<const char*>(data + 1), n));
    at = 1 + n;
  }
  Str63 redirect;
  for (bool skip : {false, true})
    Identifyformat(data ? data + at : nullptr, size - at, SInt32(size), name, skip, &redirect);
  return 0;
}

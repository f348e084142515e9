// The entry points of the TIFF library (liborvane_tiff.so).
#pragma once
#include <cstddef>
#include <cstdint>

namespace tiffcodec {

// Raised whenever a signature below changes: a library of another build is refused.
constexpr int kOpsVersion = 1;

struct Ops {
  int version;
  bool (*decodestrips)(const char* path, int32_t index, uint8_t* out, size_t bytes);
};

}  // namespace tiffcodec

// The record part of a dark or flat data file, and the same bytes as the
// processing record of an image and as its listing.
#include <cstddef>
#include <cstdint>

#include "astro/calibfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SInt32 n = SInt32(size > 8192 ? 8192 : size);
  Calibrecord r;
  Parsecalibrecord(data, n, 0, r);
  Parsecalibrecord(data, n, 1, r);
  if (Isastroprocdata(data, n)) Displayastroprocdata(data, n);
  return 0;
}

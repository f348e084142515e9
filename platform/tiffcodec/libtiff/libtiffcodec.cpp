// The part of the TIFF layer that links libtiff (see platform/tiffcodec/tiffcodec.h).
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "platform/tiffcodec/tiffops.h"

namespace {

// The library's own messages would go to stderr; the reader reports itself.
void quiet(const char*, const char*, va_list) {}

bool decodestrips(const char* path, int32_t index, uint8_t* out, size_t bytes) {
  TIFFSetErrorHandler(quiet);
  TIFFSetWarningHandler(quiet);
  TIFF* t = TIFFOpen(path, "rm");  // m: read the file, do not map it
  if (!t) return false;
  bool ok = index >= 0 && index < 65535 && TIFFSetDirectory(t, tdir_t(index)) && !TIFFIsTiled(t);
  size_t at = 0;
  const tstrip_t strips = ok ? TIFFNumberOfStrips(t) : 0;
  const tmsize_t stripSize = ok ? TIFFStripSize(t) : 0;
  std::vector<uint8_t> strip(stripSize > 0 ? size_t(stripSize) : 0);
  for (tstrip_t s = 0; ok && s < strips && at < bytes; ++s) {
    const tmsize_t got = TIFFReadEncodedStrip(t, s, strip.data(), stripSize);
    if (got <= 0) {
      ok = false;
      break;
    }
    const size_t n = std::min(size_t(got), bytes - at);
    std::memcpy(out + at, strip.data(), n);
    at += n;
  }
  TIFFClose(t);
  return ok && at == bytes;
}

const tiffcodec::Ops ops = {tiffcodec::kOpsVersion, decodestrips};

}  // namespace

extern "C" __attribute__((visibility("default"))) const tiffcodec::Ops* orvane_tiff_ops() { return &ops; }

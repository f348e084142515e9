#include "fileio/tiff/tiffcodecs.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace {

// The library's own messages would go to stderr; the reader reports itself.
void quiet(const char*, const char*, va_list) {}

}  // namespace

bool Tiffcompressionsupported(SInt32 compression) {
  return compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE ||
         compression == COMPRESSION_DEFLATE || compression == COMPRESSION_PACKBITS;
}

bool Decodetiffstrips(const std::string& path, SInt32 index, UInt8* out, size_t bytes) {
  TIFFSetErrorHandler(quiet);
  TIFFSetWarningHandler(quiet);
  TIFF* t = TIFFOpen(path.c_str(), "rm");  // m: read the file, do not map it
  if (!t) return false;
  bool ok = index >= 0 && index < 65535 && TIFFSetDirectory(t, tdir_t(index)) && !TIFFIsTiled(t);
  size_t at = 0;
  const tstrip_t strips = ok ? TIFFNumberOfStrips(t) : 0;
  const tmsize_t stripSize = ok ? TIFFStripSize(t) : 0;
  std::vector<UInt8> strip(stripSize > 0 ? size_t(stripSize) : 0);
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

bool Decodetiffstrips(const std::string& path, SInt32 index, size_t bytes, std::vector<UInt8>& out) {
  out.assign(bytes, 0);
  return Decodetiffstrips(path, index, out.data(), bytes);
}

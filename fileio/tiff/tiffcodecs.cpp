/*
 * Names the codings the TIFF reader may accept and hands their strips to the decoder.
 */
#include "fileio/tiff/tiffcodecs.h"

#include "platform/tiffcodec/tiffcodec.h"

namespace {

// The Compression tag's values of the codings decoded.
constexpr SInt32 kLzw = 5, kAdobeDeflate = 8, kDeflate = 32946, kPackBits = 32773;

}  // namespace

// Uncompressed (1) gives false too, so callers test for it first.
bool Tiffcompressionsupported(SInt32 compression) {
  return compression == kLzw || compression == kAdobeDeflate || compression == kDeflate || compression == kPackBits;
}

bool Tiffdecoderavailable(std::string& why) { return tiffcodec::Available(why); }

bool Decodetiffstrips(const std::string& path, SInt32 index, UInt8* out, size_t bytes) {
  std::string why;
  return tiffcodec::Decodestrips(path, index, out, bytes, why);
}

// out has its full size even on failure; the result alone tells.
bool Decodetiffstrips(const std::string& path, SInt32 index, size_t bytes, std::vector<UInt8>& out) {
  out.assign(bytes, 0);
  return Decodetiffstrips(path, index, out.data(), bytes);
}

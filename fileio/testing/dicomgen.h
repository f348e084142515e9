// Small synthetic DICOM files, written from the format's description: a
// free 128-byte preamble and "DICM", the file meta elements (group 2,
// explicit little-endian), then the data set in the transfer syntax's
// form (explicit or implicit value representations, either byte order)
// and the pixel data last. Header only: tests and fuzz seeds share it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dicomgen {

struct File {
  int width = 8, height = 6;
  int bits = 16;      // Bits Allocated
  int samples = 1;    // Samples per Pixel
  int planar = 0;     // Planar Configuration (colour files)
  int frames = 1;     // Number of Frames (written when above 1)
  int pixelRepresentation = -1;  // 0 unsigned, 1 signed; -1: not written
  std::string spacing = "0.5\\0.25";  // Pixel Spacing, rows then columns; empty: none
  // The transfer syntax written in the meta group; empty: no meta group
  // (the data set is then explicit little-endian).
  std::string transferSyntax;
  bool tiffPreamble = false;  // the preamble starts like a little-endian TIFF
  bool withPixels = true;
  bool background = true;  // the first 16-bit sample is -32,767, as scanners write outside the field
  std::string modality;                 // (0008,0060), written when not empty
  std::string slope, intercept, rescaleType;  // (0028,1053), (0028,1052), (0028,1054) when not empty
  std::string photometric;  // (0028,0004) when not empty: MONOCHROME1, MONOCHROME2, RGB
};

inline constexpr const char* kImplicitLittle = "1.2.840.10008.1.2";
inline constexpr const char* kExplicitLittle = "1.2.840.10008.1.2.1";
inline constexpr const char* kExplicitBig = "1.2.840.10008.1.2.2";
inline constexpr const char* kJpegBaseline = "1.2.840.10008.1.2.4.50";

// Sample i (0 the first of a plane, row by row) of plane c of frame k:
// unique and rising, so the place of every pixel can be told.
inline int64_t Value(const File& f, int k, int c, int i) {
  if (f.bits == 8) return (i * 3 + c * 40 + k * 5 + 10) & 0xFF;
  if (f.bits == 32) return 795000 + int64_t(i) * 1000 + k * 37;
  // Unsigned samples: a ramp of 128 .. 65408 in steps of 256, most above
  // what a signed sample holds.
  if (f.pixelRepresentation == 0) return 128 + 256 * ((i + k) % 256);
  if (f.background && k == 0 && i == 0) return -32767;
  return 100 + 10 * i + k * 1000;
}

inline std::vector<uint8_t> Make(const File& f) {
  std::vector<uint8_t> b(128, 0);
  if (f.tiffPreamble) {
    const uint8_t tiff[8] = {'I', 'I', 42, 0, 8, 0, 0, 0};
    std::copy(tiff, tiff + 8, b.begin());
  }
  b.insert(b.end(), {'D', 'I', 'C', 'M'});
  bool big = false, implicit = false;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(big ? v >> (8 * (bytes - 1 - i)) : v >> (8 * i)));
  };
  auto element = [&](uint16_t g, uint16_t e, const char* vr, const std::vector<uint8_t>& value) {
    put(g, 2);
    put(e, 2);
    const std::string v(vr);
    if (implicit) {
      put(uint32_t(value.size()), 4);
    } else {
      b.insert(b.end(), {uint8_t(vr[0]), uint8_t(vr[1])});
      if (v == "OW" || v == "OB" || v == "SQ") {
        put(0, 2);
        put(uint32_t(value.size()), 4);
      } else {
        put(uint32_t(value.size()), 2);
      }
    }
    b.insert(b.end(), value.begin(), value.end());
  };
  auto text = [](const std::string& s, char pad = ' ') {
    std::vector<uint8_t> v(s.begin(), s.end());
    if (v.size() & 1) v.push_back(uint8_t(pad));
    return v;
  };
  auto number = [&](uint64_t v, int bytes) {
    std::vector<uint8_t> out;
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(big ? v >> (8 * (bytes - 1 - i)) : v >> (8 * i)));
    return out;
  };
  if (!f.transferSyntax.empty()) element(0x0002, 0x0010, "UI", text(f.transferSyntax, '\0'));
  big = f.transferSyntax == kExplicitBig;
  implicit = f.transferSyntax == kImplicitLittle;
  if (!f.modality.empty()) element(0x0008, 0x0060, "CS", text(f.modality));
  element(0x0010, 0x0010, "PN", text("Doe^Jane"));
  element(0x0028, 0x0002, "US", number(uint16_t(f.samples), 2));
  if (!f.photometric.empty()) element(0x0028, 0x0004, "CS", text(f.photometric));
  if (f.samples > 1) element(0x0028, 0x0006, "US", number(uint16_t(f.planar), 2));
  if (f.frames > 1) element(0x0028, 0x0008, "IS", text(std::to_string(f.frames)));
  element(0x0028, 0x0010, "US", number(uint16_t(f.height), 2));
  element(0x0028, 0x0011, "US", number(uint16_t(f.width), 2));
  if (!f.spacing.empty()) element(0x0028, 0x0030, "DS", text(f.spacing));
  element(0x0028, 0x0100, "US", number(uint16_t(f.bits), 2));
  if (f.pixelRepresentation >= 0) element(0x0028, 0x0103, "US", number(uint16_t(f.pixelRepresentation), 2));
  if (!f.intercept.empty()) element(0x0028, 0x1052, "DS", text(f.intercept));
  if (!f.slope.empty()) element(0x0028, 0x1053, "DS", text(f.slope));
  if (!f.rescaleType.empty()) element(0x0028, 0x1054, "LO", text(f.rescaleType));
  if (f.withPixels) {
    std::vector<uint8_t> pixels;
    const int n = f.width * f.height, bytes = f.bits / 8;
    // Planar colour: plane after plane; else the samples of a pixel together.
    for (int k = 0; k < f.frames; ++k) {
      if (f.samples > 1 && f.planar == 0) {
        for (int i = 0; i < n; ++i)
          for (int c = 0; c < f.samples; ++c) {
            const std::vector<uint8_t> v = number(uint64_t(Value(f, k, c, i)), bytes);
            pixels.insert(pixels.end(), v.begin(), v.end());
          }
      } else {
        for (int c = 0; c < f.samples; ++c)
          for (int i = 0; i < n; ++i) {
            const std::vector<uint8_t> v = number(uint64_t(Value(f, k, c, i)), bytes);
            pixels.insert(pixels.end(), v.begin(), v.end());
          }
      }
    }
    element(0x7FE0, 0x0010, f.bits == 8 ? "OB" : "OW", pixels);
  }
  return b;
}

}  // namespace dicomgen

// The font engine behind the text calls: font numbers and names, and strikes
// (one font file at one size and face) with their cached one-bit glyphs.
// Internal to the graphics core.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

namespace qdi {

// One character of a strike: its one-bit image (rows top to bottom, stride
// bytes each, bit 7 of a byte the leftmost pixel) placed relative to the pen
// on the baseline.
struct Glyph {
  SInt32 advance = 0;  // pixels the pen moves on
  SInt32 left = 0;     // first column of the image, from the pen
  SInt32 top = 0;      // rows of the image above the baseline
  SInt32 width = 0;
  SInt32 rows = 0;
  SInt32 stride = 0;
  std::vector<UInt8> bits;
  bool bit(SInt32 x, SInt32 y) const { return (bits[size_t(y) * size_t(stride) + size_t(x >> 3)] >> (7 - (x & 7))) & 1; }
};

struct Strike {
  SInt32 ascent = 0;
  SInt32 descent = 0;
  SInt32 leading = 0;
  // The widest advance of the characters the program can draw.
  virtual SInt32 maxWidth() = 0;
  // The glyph of a Mac Roman byte, rendered on first use.
  virtual const Glyph& glyph(UInt8 ch) = 0;
  virtual ~Strike() = default;
};

// The strike for a font number, size (0 or less: 12) and face. The pointer
// stays valid until the next call (the cache may be trimmed then).
Strike* GetStrike(SInt16 font, SInt16 size, Style face);

// The folder the DejaVu files are read from ($ORVANE_FONT_DIR overrides).
std::string FontDirectory();
// Forgets every loaded font and glyph, so that a changed folder takes effect.
void ResetFonts();

}  // namespace qdi

// Colour-table files and palette resources from outside: the raw 768-byte
// table, the "ICOL" palette in either byte order and the older palette, each
// read and then stretched into the 256 screen entries as an opened file is.
#include <cstddef>
#include <cstdint>

#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/palettefiles.h"
#include "display/picinfo.h"
#include "display/records.h"

namespace {
void showPalette(const Palette& pal) {
  Setpalette(pal);
  Updatelut();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Initnoinfo();
    return true;
  }();
  (void)ready;
  Info = NoInfo;
  Palette pal;
  switch (Colortablekindof(SInt32(size), size >= 4 ? data : nullptr)) {
    case Colortablekind::raw: break;
    case Colortablekind::icol:
      if (Readicolpalette(data, size, false, pal) == Paletteread::ok) showPalette(pal);
      break;
    case Colortablekind::old:
      if (Readoldpalette(data, size, pal)) showPalette(pal);
      break;
  }
  // The same bytes as a palette resource.
  if (Readicolpalette(data, size, true, pal) == Paletteread::ok) showPalette(pal);
  return 0;
}

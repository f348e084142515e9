// Colour tables and palettes as files, the way File > Open and File > Import
// read them, on any bytes: the first byte chooses the reader (a colour-table
// file by its length and first bytes, the raw look-up table, the palette
// resources of a resource file, or a text colour table in a text window);
// the rest is the file, read onto a small image.
#include "display/colortables.h"
#include "display/newwindow.h"
#include "display/palettefiles.h"
#include "fileio/fileioglobals.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"
#include "text/textfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".pal");
  if (size < 1) return 0;
  FSSpec spec;
  if (!program.write(data + 1, size - 1, spec)) return 0;
  FileSpec = spec;
  try {
    if (!Newpicwindow("lut", 32, 16)) return 0;
    switch (data[0] % 6) {
      case 0: Opencolortable(spec); break;
      case 1: Doimportlut(spec); break;
      case 2: Importpalette(FOUR_CHAR("PX05"), spec); break;
      case 3: Importpalette(FOUR_CHAR("CLUT"), spec); break;
      case 4: Importpalette(FOUR_CHAR("drwC"), spec); break;
      default: {
        PicInfo* image = Info;
        if (Opentextfile(spec)) {
          Info = image;
          Loadtextcolortable();
        }
        break;
      }
    }
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

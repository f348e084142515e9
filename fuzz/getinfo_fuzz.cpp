// File > Get Info on the image of a file made of any bytes: the file opens
// as a TIFF where it can (its own header then sets what Get Info reads back
// from the file); where it cannot, a new image stands for it with its header
// where bytes 1 and 2 say. Byte 0 chooses the byte order and the format and
// kind of image Get Info reports on, which choose its lines; Get Info then
// reads the header's program version and the file's dates from the file.
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/info/getinfo.h"
#include "fileio/open/open.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".tif");
  if (size < 3) return 0;
  FSSpec spec;
  if (!program.write(data + 3, size - 3, spec)) return 0;
  FileSpec = spec;
  Whattoopen = 2;
  try {
    if (!Openfile(spec) || Info == NoInfo) {
      if (!Newpicwindow("info", 40, 30)) return 0;
      Info->SourceFile = spec;
      Info->PictureType = 8;
      Info->HeaderOffset = SInt32(data[1] | (data[2] << 8)) - 2;
    }
    static constexpr SInt32 kFormats[] = {0, 9, 11, 14, 23, 48, 56, 64};
    static constexpr SInt16 kClasses[] = {0, 2, 4, 11, 24, 99, 12, 23};
    Info->FileNotNative = data[0] & 1;
    Info->OrvFormat = kFormats[(data[0] >> 1) & 7];
    Info->ImageClass = kClasses[(data[0] >> 4) & 7];
    Getinfo();
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

// The TIFF reader as File > Open runs it, on any bytes: header, directories,
// the private header, the colour map, the footer and the pixels. The first
// byte chooses what the open is for (TIFF, the own raw and PICT layouts,
// MCID, or the kind told from the bytes), whether the image keeps the
// current colour table, and the Option key; the rest is the file.
#include "base/keys.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".tif");
  if (size < 1) return 0;
  FSSpec spec;
  if (!program.write(data + 1, size - 1, spec)) return 0;
  static constexpr SInt16 kKinds[] = {2, 2, 2, 0, 1, 3, 4, 5};
  FileSpec = spec;
  Whattoopen = kKinds[data[0] & 7];
  Useexistinglut = data[0] & 8;
  OptionKeyWasDown = data[0] & 16;
  try {
    Openfile(spec);
  } catch (const ScriptExhausted&) {
  }
  OptionKeyWasDown = false;
  program.reset();
  return 0;
}

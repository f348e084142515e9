// Outline files ("Iout") as File > Open reads them, on any bytes: the header,
// the rectangle, the line ends and the points, made into the selection of an
// open image (the first byte says whether one is open; with none, the file
// makes an "Untitled" image of its own).
#include "fuzz/fuzzprogram.h"
#include "display/newwindow.h"
#include "fileio/lutfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".out");
  if (size < 1) return 0;
  FSSpec spec;
  if (!program.write(data + 1, size - 1, spec)) return 0;
  try {
    if (data[0] & 1) Newpicwindow("target", SInt16(16 + data[0] % 200), SInt16(16 + data[0] / 2));
    Openoutline(spec);
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

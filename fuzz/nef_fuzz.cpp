// NEF raw files as File > Open reads them, on any bytes: the TIFF
// directories, the size checks, the decoding or unpacking of the photosites
// and the demosaicing (fuzz/rawopen.h).
#include "fuzz/rawopen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".NEF");
  return Fuzzrawopen(program, data, size);
}

// Fiducial data files on any bytes, read for a stack of 1 to 256 slices
// (the first byte chooses), then the rotation and shift of every slice
// against the first from what was read.
#include "fuzz/fuzzprogram.h"
#include "process/fiducials.h"
#include "process/registration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".txt");
  if (size < 1) return 0;
  FSSpec spec;
  if (!program.write(data + 1, size - 1, spec)) return 0;
  const SInt32 n = SInt32(data[0]) + 1;
  Fiducialdata d;
  try {
    if (Readfiducialfile(spec, n, d))
      for (SInt32 s = 2; s <= n; ++s) {
        double theta = 0;
        if (!Fiducialrotation(d, s, 1, theta)) continue;
        SInt32 dx = 0, dy = 0;
        Fiducialtranslation(d, s, 1, theta, 100, 80, 140, 112, dx, dy);
      }
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

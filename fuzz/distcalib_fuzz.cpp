// Distortion calibration files: any bytes load as a calibration or are
// refused with a message; a valid one writes back to a file that reads the
// same; and the correction through whatever points a file gives never reads
// outside its image.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzzprogram.h"
#include "measure/distortion.h"
#include "state/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".txt");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return 0;
  const bool loaded = Loaddistcalibdata(spec, ref);
  FSClose(ref);
  if (loaded != DistortionCalibrated) __builtin_trap();
  if (loaded) {
    const std::string out = Distcalibtext(0);
    if (out.size() != size_t(kDistcalibfilesize)) __builtin_trap();
    const Distcalib back = Parsedistcalib(reinterpret_cast<const UInt8*>(out.data()), out.size());
    if (!back.valid) __builtin_trap();
    for (int i = 1; i <= 4; ++i)
      if (std::abs(back.p[i].x - Distortionpoints()[i].x) > 0.51 || std::abs(back.p[i].y - Distortionpoints()[i].y) > 0.51)
        __builtin_trap();
  }
  // The map of any points read, valid or not, over a small image.
  std::vector<UInt8> src(24 * 20, 9), dst(24 * 20);
  for (size_t k = 0; k < src.size(); ++k) src[k] = UInt8(k * 7);
  for (bool keep : {false, true}) {
    const Distortionmap m = Makedistortionmap(Distortionpoints(), Distortionaspectratio, keep);
    Correctdistortionplane(Pixelplane{src.data(), 24, 24, 20}, Pixelplane{dst.data(), 24, 24, 20}, m, 3);
  }
  program.reset();
  return 0;
}

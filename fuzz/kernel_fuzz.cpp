// Kernel files on any bytes: the reading rule, then the convolution of a
// small image with every kernel the command would accept.
#include "fuzz/fuzzprogram.h"
#include "process/kernels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".txt");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  try {
    Kernel k;
    if (Readkernelfile(spec, k) && k.n >= 3 && k.n <= 63 && Kernelweightsfit(k)) {
      std::vector<UInt8> src(70 * 40), dst(70 * 40);
      for (size_t i = 0; i < src.size(); ++i) src[i] = UInt8(i * 131 >> 3);
      for (bool scale : {false, true})
        Convolveplane(Pixelplane{src.data(), 70, 70, 40}, Pixelplane{dst.data(), 70, 70, 40}, MakeRect(0, 0, 40, 70), k,
                      scale);
    }
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

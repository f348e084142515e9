// The polarisation module's look-up-table text files as a run loads them, on
// any bytes: header lines, tab fields, line ends, short and long files.
#include <vector>

#include "fuzz/fuzzprogram.h"
#include "polarisation/kestralog.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/luttables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".txt");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  Makenewlogwindow();  // the load and its plot are logged
  Lutfilerec r;
  r.use = true;
  r.show = size > 0 && (data[0] & 1);
  r.file = spec;
  try {
    Loadlutfromfile(r);
  } catch (const ScriptExhausted&) {
  }
  if (r.loaded)
    for (int k = 0; k < 256; ++k)
      if (r.values[k] < 0 || r.values[k] > 255) __builtin_trap();
  program.reset();
  return 0;
}

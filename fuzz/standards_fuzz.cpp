// Density-calibration standards files: any bytes, with or without standards
// already measured, must load or be refused without harm.
#include <cstddef>
#include <cstdint>

#include "measure/calibration.h"
#include "state/init.h"  // Standardvalues
#include "measure/densitycal.h"
#include "measure/results.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    Allocateresultarrays();
    return true;
  }();
  (void)ready;
  Mcount = 0;
  UnsavedResults = false;
  // The first byte chooses how many standards were measured before.
  Nstandards = size > 0 ? SInt16(data[0] % 23) : 0;
  const uint8_t* body = size > 0 ? data + 1 : data;
  const size_t n = size > 0 ? size - 1 : 0;
  Parsestandards(body, n, true, 64);
  if (Loadstandards(body, n)) (void)Standardstext();
  return 0;
}

// SM camera pictures as File > Open reads them, on any bytes: the size at
// 524 and 532 and the pixels from 548. The first six bytes are written as
// the identification wants them (0, 0, 0, 0, 2, 0).
#include <algorithm>
#include <string>
#include <vector>

#include "fileio/identify/identify.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".smc");
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() < 6) bytes.resize(6, 0);
  const uint8_t mark[6] = {0, 0, 0, 0, 2, 0};
  std::copy(mark, mark + 6, bytes.begin());
  FSSpec spec;
  if (!program.write(bytes.data(), bytes.size(), spec)) return 0;
  FileSpec = spec;
  try {
    Openorvimage();
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

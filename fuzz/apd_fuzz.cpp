// Philips APD scans as File > Open reads them, on any bytes: the point
// count from the size, the counts, the line-scan plot and its image. The
// ".rd" suffix names the format, so every input reaches the reader.
#include <string>
#include <vector>

#include "fileio/identify/identify.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".rd");
  std::vector<uint8_t> bytes(data, data + size);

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

// Windows bitmaps as File > Open reads them, on any bytes: the header's
// size, depth and compression, the rows against the file and the import.
// "BM" is written into every input, so that it reaches the reader.
#include <string>
#include <vector>

#include "fileio/identify/identify.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".bmp");
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() < 2) bytes.resize(2, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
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

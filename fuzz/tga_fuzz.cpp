// Targa pictures as File > Open reads them, on any bytes: the header, the
// plain and run-length coded pixels of either row order, the grey image or
// the RGB stack and its 8-bit colour image. The ".tga" suffix names the
// format, so every input reaches the reader.
#include <string>
#include <vector>

#include "fileio/identify/identify.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".tga");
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

// Zeiss AxioVision files as File > Open reads them, on any bytes: the
// search for the size pair and the import of the pixels after it. The
// compound document's first two bytes, which name the format, are written
// into every input, so that every input reaches the reader.
#include <string>
#include <vector>

#include "fileio/identify/identify.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".zvi");
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() < 64) bytes.resize(64, 0);
  bytes[0] = 0xD0;
  bytes[1] = 0xCF;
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

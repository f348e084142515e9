// IPE MCP images as File > Open reads them, on any bytes: the header's
// last colon in bytes 219 to 239, the 256 rows of hexadecimal fields. The
// ".ipe" suffix names the format, so every input reaches the reader.
#include <string>
#include <vector>

#include "fileio/identify/identify.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".ipe");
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

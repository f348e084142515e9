// Bio-Rad PIC files as File > Open reads them, on any bytes: the header,
// the image count against the data and each image's import. The ".pic"
// suffix and the marks at 52 to 55 name the format (they are written into
// every input), so that every input reaches the reader.
#include <string>
#include <vector>

#include "text/logcontext.h"
#include "fileio/identify/identify.h"
#include "fileio/open/channels.h"
#include "fuzz/fuzzprogram.h"
#include "importers/biorad.h"
#include "fileio/import/compensation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".pic");
  // The identification's bytes: colour 7 at 52 and the mark 12345 at 54.
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() < 76) bytes.resize(76, 0);
  bytes[52] = 7;
  bytes[53] = 0;
  bytes[54] = 0x39;
  bytes[55] = 0x30;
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

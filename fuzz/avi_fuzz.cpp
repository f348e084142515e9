// AVI movies as File > Open reads them, on any bytes: the RIFF walk of
// lists and chunks, the video stream's bitmap header, every frame chunk
// against the file and the stack of frames. The ".avi" suffix names the
// format, so every input reaches the reader.
#include <string>
#include <vector>

#include "fileio/identify/identify.h"
#include "fuzz/fuzzprogram.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".avi");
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

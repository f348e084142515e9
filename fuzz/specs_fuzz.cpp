// SPECS multi-image files as File > Open and Split Multi-Image File read them,
// on any bytes: the directory, each image's header and import, the stacking,
// and the single-image files written.
#include <filesystem>

#include "fuzz/fuzzprogram.h"
#include "fileio/identify/identify.h"
#include "fileio/open/channels.h"
#include "text/logcontext.h"
#include "importers/specs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".mul");
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  // Odd-sized inputs stack the images of a file, even ones stagger them.
  AutoStackSPM = size % 2 == 1;
  FileSpec = spec;
  try {
    Openorvimage();
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  // The splitter reads the same directory, and writes the folder beside the input.
  FileSpec = spec;
  try {
    Splitspecsfile();
  } catch (const ScriptExhausted&) {
  }
  std::error_code ec;
  std::filesystem::remove_all(program.path.substr(0, program.path.size() - 4) + " folder", ec);
  program.reset();
  AutoStackSPM = false;
  return 0;
}

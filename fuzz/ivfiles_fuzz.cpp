// Current-voltage spectrum files as File > Open reads them, on any bytes:
// the first byte chooses a WA Technology ".IV" or a DME ".CUR" name.
#include "fuzz/fuzzprogram.h"
#include "fileio/open/open.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".IV");
  static const std::string ivpath = program.path;
  static const std::string curpath = ivpath.substr(0, ivpath.size() - 3) + ".CUR";
  if (size < 1) return 0;
  unlink(program.path.c_str());
  program.path = data[0] & 1 ? curpath : ivpath;
  FSSpec spec;
  if (!program.write(data + 1, size - 1, spec)) return 0;
  try {
    Doopen(spec);
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}

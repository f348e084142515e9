// The XY calibration files of the scanning-probe makers, read as start-up
// reads them: the input becomes the Digital Instruments file beside the
// preferences file, then every maker's file is read (a damaged one is
// reported, the report answered with Return).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "fuzz/fuzzprogram.h"
#include "spm/spmservices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program("_xycal");
  FSSpec scratch;
  program.write(data, size, scratch);  // queues the answers to the messages
  const FSSpec file{PrefsFSpec.vRefNum, PrefsFSpec.parID, Str63(Calibfilename(PStr<15>("Digital")).view())};
  {
    std::ofstream out(FSSpecToPath(file), std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  Setcalibnames();
  Getcalibinfo();
  // No other run may find the file.
  std::remove(FSSpecToPath(file).c_str());
  // The parser on its own, over the whole input.
  single values[4] = {0, 0, 0, 0};
  Parsecalibfile(data, size, values);
  program.reset();
  return 0;
}

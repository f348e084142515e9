// NanoScope III files as File > Open reads them, on any bytes: the
// identification, the header lines and their keys, the channel sections
// and each channel's import. The first byte chooses the settings that change
// the reader's path (the channel choice and MultiFails, the instrument's
// display range and colour table, automatic stacks, tilt compensation); the
// rest follows the file list's opening line, so that every input reaches the
// reader rather than stopping at the identification.
#include <string>

#include "fileio/identify/identify.h"
#include "fileio/open/channels.h"
#include "fuzz/fuzzprogram.h"
#include "importers/nanoscope3.h"
#include "fileio/import/compensation.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".001");
  if (size < 1) return 0;
  const uint8_t s = data[0];
  UseDILUT = s & 1;
  UseDICT = s & 2;
  AutoStackSPM = s & 4;
  MultiFails = (s & 8) ? 1 : 0;
  static constexpr SInt16 kChoices[] = {1, 3, 8, 9, 11, 12, 16, 4};
  MultiImage[0] = kChoices[(s >> 4) & 7];
  CustomImageData = "eight";
  XYtiltCompensation = s & 128;
  static const std::string kOpening = "\\*File list\r\n";
  std::vector<uint8_t> bytes(kOpening.begin(), kOpening.end());
  bytes.insert(bytes.end(), data + 1, data + size);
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

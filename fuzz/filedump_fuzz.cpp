// The file dump (a file opened with Caps Lock and Control held) on any
// bytes: the first four choose what its dialog would be given (how many
// bytes, from which offset, signed or not, the byte order and the kind of
// real); the rest is the file, read and laid out as the dump's table.
#include "base/byteorder.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/importparams.h"
#include "fuzz/fuzzprogram.h"
#include "measure/filedump.h"
#include "text/logcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".dump");
  if (size < 4) return 0;
  FSSpec spec;
  if (!program.write(data + 4, size - 4, spec)) return 0;
  const Importcontext kept = Importsettings;
  FileSpec = spec;
  Numbytes = SInt32(data[0] | (data[1] << 8)) - 8;  // past both ends of 0 .. 1400 as well
  ImportCustomOffset = SInt32(data[2]) - 16;
  ImportCustomDepth = (data[3] & 1) ? kDepth16Signed : kDepth16Unsigned;
  Bend = data[3] & 2;
  Lend = !Bend;
  TurboReals = data[3] & 4;
  DoubleReals = !TurboReals && (data[3] & 8);
  try {
    Dumptotextwindow();
  } catch (const ScriptExhausted&) {
  }
  Importsettings = kept;
  program.reset();
  return 0;
}

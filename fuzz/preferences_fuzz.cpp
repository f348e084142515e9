// Preferences files: any bytes are taken or refused whole, the settings stay
// in their ranges, and what is taken writes back to a record that reads the same.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/displayglobals.h"
#include "display/undo.h"
#include "shell/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Prefsoutcome got = Applyprefsrecord(data, size);
  if (got.status != Prefsstatus::Taken) return 0;
  if (nExtraColors < 0 || nExtraColors > 6 || UndoMax < 1) __builtin_trap();
  const std::vector<UInt8> once = Makeprefsrecord();
  if (once.size() != size_t(kPrefsRecordSize)) __builtin_trap();
  if (Applyprefsrecord(once.data(), once.size()).status != Prefsstatus::Taken) __builtin_trap();
  // A record the program wrote reads back to itself (after one pass of the
  // reader's own corrections).
  const std::vector<UInt8> twice = Makeprefsrecord();
  Applyprefsrecord(twice.data(), twice.size());
  if (Makeprefsrecord() != twice) __builtin_trap();
  return 0;
}

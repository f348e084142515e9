// Event scripts: any bytes parse into actions or give a ScriptError, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/frontend/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(data ? reinterpret_cast<const char*>(data) : "", data ? size : 0);
  try {
    for (const ScriptAction& a : ParseScript(text)) {
      // Every action keeps the line it came from.
      if (a.line <= 0) __builtin_trap();
    }
  } catch (const ScriptError&) {
  }
  return 0;
}

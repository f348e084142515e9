// Event scripts are files a user hands to --script: a bad one is a ScriptError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/frontend/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const ScriptError&) {
  }
  return 0;
}

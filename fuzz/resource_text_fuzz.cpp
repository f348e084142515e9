// The resource text compiler: any text gives resources or errors, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/resources/resource_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ResourceTextError> errors;
  CompileResourceText("fuzz.r", std::string_view(reinterpret_cast<const char*>(data), size), &errors);
  return 0;
}

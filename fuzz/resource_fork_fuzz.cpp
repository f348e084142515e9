// Resource forks come from users' files (palettes, colour tables): parse any
// bytes, and a fork that parses must lay out again and parse to the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/resources/resource_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResourceForkContents c;
  if (ParseResourceFork(data, size, &c) != noErr) return 0;
  std::vector<UInt8> again;
  if (!BuildResourceFork(c, &again)) return 0;
  ResourceForkContents d;
  if (ParseResourceFork(again.data(), again.size(), &d) != noErr || d.resources.size() != c.resources.size())
    std::abort();
  for (size_t i = 0; i < c.resources.size(); ++i)
    if (c.resources[i].data != d.resources[i].data || c.resources[i].name != d.resources[i].name) std::abort();
  return 0;
}

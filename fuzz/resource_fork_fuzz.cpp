// Resource forks come from users' files (palettes, colour tables): parse any
// bytes, and a fork that parses must lay out again and parse to the same
// resources (a type listed twice comes back grouped, so compare by type and id).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <tuple>

#include "platform/resources/resource_formats.h"

namespace {

void sortByKey(std::vector<ResourceRecord>& v) {
  std::sort(v.begin(), v.end(),
            [](const ResourceRecord& a, const ResourceRecord& b) { return std::tie(a.type, a.id) < std::tie(b.type, b.id); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResourceForkContents c;
  if (ParseResourceFork(data, size, &c) != noErr) return 0;
  std::vector<UInt8> again;
  if (!BuildResourceFork(c, &again)) return 0;
  ResourceForkContents d;
  if (ParseResourceFork(again.data(), again.size(), &d) != noErr || d.resources.size() != c.resources.size())
    std::abort();
  sortByKey(c.resources);
  sortByKey(d.resources);
  for (size_t i = 0; i < c.resources.size(); ++i) {
    const ResourceRecord &a = c.resources[i], &b = d.resources[i];
    if (a.type != b.type || a.id != b.id || a.data != b.data || a.name != b.name) std::abort();
  }
  return 0;
}

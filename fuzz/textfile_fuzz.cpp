// Text files read from disk: UTF-8 or Mac Roman with any line ends become the
// program's Mac Roman with CR; written back, they read the same again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(data ? reinterpret_cast<const char*>(data) : "", data ? size : 0);
  const std::string text = TextFromDisk(bytes);
  if (text.find('\n') != std::string::npos) __builtin_trap();  // lines end with CR inside
  const std::string disk = TextToDisk(text);
  if (disk.find('\r') != std::string::npos) __builtin_trap();  // and with LF on disk
  if (TextFromDisk(disk) != text) __builtin_trap();
  return 0;
}

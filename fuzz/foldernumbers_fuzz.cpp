// The folder numbers file on any bytes: every line taken names a folder by
// an absolute path, with a number the file layer may give, and the reading
// stops after a whole line.
#include <cstdint>
#include <string_view>

#include "platform/files/files_internal.h"

namespace {

void check(SInt32 id, std::string_view path, void*) {
  if (id < files_internal::kFirstFolderID) __builtin_trap();
  if (path.empty() || path[0] != '/' || path.back() == '/') __builtin_trap();
  if (path.find('\0') != std::string_view::npos || path.find('\n') != std::string_view::npos) __builtin_trap();
  if (path.find("/../") != std::string_view::npos || path.find("//") != std::string_view::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t end = files_internal::ParseFolderNumbers(text, check, nullptr);
  if (end > size || (end > 0 && text[end - 1] != '\n')) __builtin_trap();
  if (text.find('\n', end) != std::string_view::npos) __builtin_trap();
  return 0;
}

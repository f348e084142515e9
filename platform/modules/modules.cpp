#include "platform/modules/modules.h"

#include <dlfcn.h>

#include <filesystem>

namespace modules {

// Only beside the program's own code, never along a search path the
// environment could change. The program may have been started by a name
// found along PATH, or relative to a folder it has since left: its file is
// then /proc/self/exe.
std::string Besideprogram(const char* file) {
  Dl_info info{};
  std::filesystem::path own;
  std::error_code ec;
  if (dladdr(reinterpret_cast<void*>(&Besideprogram), &info) != 0 && info.dli_fname && info.dli_fname[0] == '/')
    own = info.dli_fname;
  else
    own = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (own.empty()) return {};
  return (own.parent_path() / file).string();
}

void* Open(const char* file, const std::string& path, const char* entry, std::string& why) {
  const std::string at = path.empty() ? Besideprogram(file) : path;
  if (at.empty()) {
    why = "the program's own folder cannot be found";
    return nullptr;
  }
  // A library that is not there is named with the folder it was looked
  // for in: a program copied away from its build folder has none beside it.
  std::error_code ec;
  if (!std::filesystem::exists(at, ec)) {
    const std::filesystem::path p(at);
    why = p.filename().string() + " is not in " + p.parent_path().string() +
          (path.empty() ? ", the program's folder, where its libraries are looked for" : "");
    return nullptr;
  }
  void* h = dlopen(at.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    why = e ? e : at;
    return nullptr;
  }
  void* symbol = dlsym(h, entry);
  if (!symbol) {
    why = at + " has no " + entry;
    dlclose(h);
    return nullptr;
  }
  return symbol;
}

}  // namespace modules

#include "platform/tiffcodec/tiffcodec.h"

#include <mutex>

#include "platform/modules/modules.h"
#include "platform/tiffcodec/tiffops.h"

namespace tiffcodec {

namespace {

constexpr const char* kLibraryName = "liborvane_tiff.so";

struct Loader {
  std::mutex lock;
  bool tried = false;
  const Ops* ops = nullptr;
  std::string failure;
  std::string path;  // set by Uselibraryat; empty: beside the program's code
};

Loader& loader() {
  static Loader l;
  return l;
}

const Ops* load(std::string& why) {
  Loader& l = loader();
  std::lock_guard<std::mutex> guard(l.lock);
  if (!l.tried) {
    l.tried = true;
    std::string e;
    auto entry = reinterpret_cast<const Ops* (*)()>(modules::Open(kLibraryName, l.path, "orvane_tiff_ops", e));
    const Ops* o = entry ? entry() : nullptr;
    if (!o) l.failure = "this system lacks the TIFF library (" + e + ")";
    else if (o->version != kOpsVersion) l.failure = "the TIFF library belongs to another version";
    else l.ops = o;
  }
  if (!l.ops) why = l.failure;
  return l.ops;
}

}  // namespace

bool Available(std::string& why) { return load(why) != nullptr; }

bool Decodestrips(const std::string& path, SInt32 index, UInt8* out, size_t bytes, std::string& why) {
  why.clear();
  const Ops* o = load(why);
  return o && o->decodestrips(path.c_str(), index, out, bytes);
}

void Uselibraryat(const std::string& path) {
  Loader& l = loader();
  std::lock_guard<std::mutex> guard(l.lock);
  l.path = path;
  l.tried = false;
  l.ops = nullptr;
  l.failure.clear();
}

}  // namespace tiffcodec

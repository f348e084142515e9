/*
 * Forwards TIFF decoding to a function table that one shared Lazylibrary supplies, so the
 * availability query, the decoder and the path override all act on the same library.
 */
#include "platform/tiffcodec/tiffcodec.h"

#include "platform/modules/modules.h"
#include "platform/tiffcodec/tiffops.h"

namespace tiffcodec {

namespace {

modules::Lazylibrary<Ops>& library() {
  static modules::Lazylibrary<Ops> l("liborvane_tiff.so", "orvane_tiff_ops", kOpsVersion, "the TIFF library",
                                     "the TIFF library");
  return l;
}

const Ops* load(std::string& why) { return library().Get(why); }

}  // namespace

bool Available(std::string& why) { return load(why) != nullptr; }

bool Decodestrips(const std::string& path, SInt32 index, UInt8* out, size_t bytes, std::string& why) {
  // Cleared first so a caller's old text cannot pass for a load error when decoding fails.
  why.clear();
  const Ops* o = load(why);
  return o && o->decodestrips(path.c_str(), index, out, bytes);
}

void Uselibraryat(const std::string& path) { library().Useat(path); }

}  // namespace tiffcodec

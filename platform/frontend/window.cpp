#include "platform/frontend/window.h"

#include <mutex>

#include "platform/events/appleevents.h"
#include "platform/events/wheel.h"
#include "platform/frontend/script.h"
#include "platform/frontend/sdl/sdlops.h"
#include "platform/modules/modules.h"
#include "platform/pstring.h"

namespace {

constexpr const char* kLibraryName = "liborvane_sdl.so";

struct Loader {
  std::mutex lock;
  bool tried = false;
  const sdlwindow::Ops* ops = nullptr;
  std::string failure;
  std::string path;  // set by Usewindowlibraryat; empty: beside the program's code
};

Loader& loader() {
  static Loader l;
  return l;
}

const sdlwindow::Host& host() {
  static const sdlwindow::Host h = {
      DeliverRawInput,
      LiveMouse,
      LookUpKey,
      Utf8ToMacRoman,
      [](const std::vector<std::string>& paths) { AEPostOpenDocuments(paths); },
      QDInitScreen,
      QDScreenPixMap,
      QDScreenGeneration,
      ScreenResized,
      DisplayDrivers,
      DisplayName,
      [](SInt16 lines) { PostMouseWheel(lines); },
  };
  return h;
}

const sdlwindow::Ops* load(std::string& message) {
  Loader& l = loader();
  std::lock_guard<std::mutex> guard(l.lock);
  if (!l.tried) {
    l.tried = true;
    std::string why;
    auto entry =
        reinterpret_cast<const sdlwindow::Ops* (*)()>(modules::Open(kLibraryName, l.path, "orvane_sdl_ops", why));
    const sdlwindow::Ops* o = entry ? entry() : nullptr;
    if (!o) l.failure = "this system lacks the window library (" + why + ")";
    else if (o->version != sdlwindow::kOpsVersion) l.failure = "the window library belongs to another version";
    else l.ops = o;
  }
  if (!l.ops) message = l.failure;
  return l.ops;
}

}  // namespace

std::unique_ptr<WindowFrontEnd> MakeSdlFrontEnd(const SdlOptions& options, std::string& error) {
  const sdlwindow::Ops* o = load(error);
  if (!o) return nullptr;
  return std::unique_ptr<WindowFrontEnd>(o->make(options, host(), error));
}

void Usewindowlibraryat(const std::string& path) {
  Loader& l = loader();
  std::lock_guard<std::mutex> guard(l.lock);
  l.path = path;
  l.tried = false;
  l.ops = nullptr;
  l.failure.clear();
}

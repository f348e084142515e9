/*
 * Makes the window front end through two tables: the library's Ops, loaded on demand, and the
 * program's Host, which is passed to make so that the library can call back.
 */
#include "platform/frontend/window.h"

#include "platform/events/appleevents.h"
#include "platform/events/wheel.h"
#include "platform/frontend/script.h"
#include "platform/frontend/sdl/sdlops.h"
#include "platform/modules/modules.h"
#include "platform/pstring.h"

namespace {

modules::Lazylibrary<sdlwindow::Ops>& library() {
  static modules::Lazylibrary<sdlwindow::Ops> l("liborvane_sdl.so", "orvane_sdl_ops", sdlwindow::kOpsVersion,
                                                "the window library", "the window library");
  return l;
}

const sdlwindow::Host& host() {
  // Filled by position, so the entries must keep the order of Host's members. Being static, the
  // table outlives the call that passes it.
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

const sdlwindow::Ops* load(std::string& message) { return library().Get(message); }

}  // namespace

std::unique_ptr<WindowFrontEnd> MakeSdlFrontEnd(const SdlOptions& options, std::string& error) {
  const sdlwindow::Ops* o = load(error);
  if (!o) return nullptr;
  // A null from make becomes an empty pointer, with the reason in error; otherwise the caller owns
  // the front end.
  return std::unique_ptr<WindowFrontEnd>(o->make(options, host(), error));
}

void Usewindowlibraryat(const std::string& path) { library().Useat(path); }

// The tables between the program and its window library (liborvane_sdl.so):
// what the program offers the library, and the library's one entry point.
// The library calls the program only through the host table, so that it
// links nothing of the program's code.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/events/events.h"
#include "platform/frontend/window.h"
#include "platform/quickdraw/quickdraw.h"

namespace sdlwindow {

// Raised whenever a signature below changes: a library of another build is refused.
constexpr int kOpsVersion = 2;

struct Host {
  void (*deliverRawInput)(const RawInput& input);
  Point (*liveMouse)();
  bool (*lookUpKey)(std::string_view nameOrChar, UInt8& keyCode, UInt8& charCode, EventModifiers& needed);
  std::string (*utf8ToMacRoman)(std::string_view utf8);
  void (*openDocuments)(const std::vector<std::string>& paths);
  void (*initScreen)(SInt16 width, SInt16 height);
  PixMapHandle (*screenPixMap)();
  UInt64 (*screenGeneration)();
  void (*screenResized)(SInt16 width, SInt16 height);
  std::string (*displayDrivers)();
  std::string (*displayName)();
  // A turn of the wheel: the lines, positive towards the user.
  void (*wheel)(SInt16 lines);
};

struct Ops {
  int version;
  // A window front end (deleted by the program), or null with a message.
  WindowFrontEnd* (*make)(const SdlOptions& options, const Host& host, std::string& error);
};

}  // namespace sdlwindow

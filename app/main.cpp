// Orvane: picks the front end and starts the program.
#include <cstdio>
#include <exception>

#include "platform/events/appleevents.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "platform/quickdraw/quickdraw.h"

namespace {

void usage() {
  std::fprintf(stderr, "usage: orvane [--headless] [--script FILE] [--scale N] [--size WxH] [FILE...]\n");
}

bool gQuit = false;

OSErr handleQuit(const AppleEvent*, AppleEvent*, SInt32) {
  gQuit = true;
  return noErr;
}
OSErr handleNothing(const AppleEvent*, AppleEvent*, SInt32) { return noErr; }

// The empty desktop: a plain grey.
void drawDesktop(SInt16, SInt16) {
  PixMap& pm = **QDScreenPixMap();
  const Rect& b = pm.bounds;
  for (int v = 0; v < b.bottom - b.top; ++v) {
    auto* row = reinterpret_cast<UInt32*>(pm.baseAddr + size_t(v) * size_t(pm.rowBytes));
    for (int h = 0; h < b.right - b.left; ++h) row[h] = 0x00A8A8A8;
  }
  QDScreenChanged();
}

}  // namespace

// The program until the application shell takes over start-up: the desktop
// and the event loop, which ends on quit (or when the window is closed).
int RunApplication(int, char**) {
  AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, handleQuit, 0, false);
  AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, handleNothing, 0, false);
  AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, handleNothing, 0, false);
  SetScreenResizeHook(drawDesktop);
  drawDesktop(0, 0);
  while (!gQuit) {
    EventRecord e;
    if (WaitNextEvent(everyEvent, &e, 30, nullptr) && e.what == kHighLevelEvent) AEProcessAppleEvent(&e);
  }
  return 0;
}

int main(int argc, char** argv) {
  FrontEndOptions options;
  std::string error;
  if (!ParseFrontEndArgs(argc, argv, options, error)) {
    std::fprintf(stderr, "orvane: %s\n", error.c_str());
    usage();
    return 2;
  }
  int status = 0;
  try {
    std::unique_ptr<FrontEnd> frontEnd = StartFrontEnd(options, error);
    if (!frontEnd) {
      std::fprintf(stderr, "orvane: %s\n", error.c_str());
      return 2;
    }
    status = RunApplication(argc, argv);
    SetFrontEnd(nullptr);
  } catch (const ScriptExhausted& e) {
    std::fprintf(stderr, "orvane: %s\n", e.what());
    status = 3;
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "orvane: %s\n", e.what());
    status = 2;
  }
  SetFrontEnd(nullptr);
  return status;
}

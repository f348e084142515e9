// The front end with a real window. Its code, and the window library it links,
// live in liborvane_sdl.so beside the program's code, opened only when a run
// wants a window: a run without one never maps them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/frontend/frontend.h"

struct SdlOptions {
  SInt16 width = 1280;
  SInt16 height = 1024;
  int scale = 0;  // 0: 2 when the display holds twice the screen, else 1
};

class WindowFrontEnd : public FrontEnd {
 public:
  virtual int scale() const = 0;
  virtual bool hasAudio() const = 0;
  // Whether the sound device was opened; that happens at the first sound.
  virtual bool audioTried() const = 0;
  // The window's number in the window library's events.
  virtual UInt32 windowId() const = 0;
  // Draws the current screen and reads the window's pixels back (0xAARRGGBB,
  // width * height of the drawable area).
  virtual bool readBack(std::vector<UInt32>& pixels, int& width, int& height) = 0;
};

// Opens the window and makes the screen. Null with a message when the window
// library cannot be loaded or its video cannot start.
std::unique_ptr<WindowFrontEnd> MakeSdlFrontEnd(const SdlOptions& options, std::string& error);

// Where the window library is looked for from now on (empty: beside the
// program's code); the next window loads it again. For tests of a machine
// without it.
void Usewindowlibraryat(const std::string& path);

// Driving the program from a test as a person would: the input goes to the
// headless front end and plays one step at a time as the program polls
// (see platform/frontend/headless.h). Coordinates are global.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/headless.h"

namespace drive {

// A fresh headless front end with a screen of the given size: no queued input,
// no events, the mouse at (0, 0) and up, no Apple event handlers.
HeadlessFrontEnd& Reset(SInt16 width = 1280, SInt16 height = 1024);
// The driver's front end (made by the first Reset when needed).
HeadlessFrontEnd& Headless();

void Move(SInt16 h, SInt16 v);
void Press(EventModifiers modifiers = 0);  // at the current position
void Release(EventModifiers modifiers = 0);
void Click(SInt16 h, SInt16 v, EventModifiers modifiers = 0);
void DoubleClick(SInt16 h, SInt16 v, EventModifiers modifiers = 0);
// Press at from, steps moves ending at to, release.
void Drag(SInt16 h1, SInt16 v1, SInt16 h2, SInt16 v2, int steps = 10, EventModifiers modifiers = 0);
// One key press (down, then up); with Command or Control the character is the unshifted one.
void Key(UInt8 keyCode, UInt8 charCode, EventModifiers modifiers = 0);
void Type(std::string_view utf8);
void Wait(UInt32 ticks);
void OpenDocuments(const std::vector<std::string>& paths);
void Quit();
// Queues the actions of script text (throws ScriptError for a bad line).
void Script(std::string_view text);

// Writes the screen, or an area of it such as a window's rectangle, as a PNG now.
bool Screenshot(const std::string& path, const Rect* area = nullptr);

}  // namespace drive

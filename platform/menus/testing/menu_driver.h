// Choosing menu items from a test as a person would: a press on the title,
// moves down to the item (across into submenus) and a release, queued on the
// test driver's headless front end so that the program's own tracking runs.
#pragma once
#include <string>

#include "platform/events/events.h"

// path: "File > Open..." or "Edit > Convert > To 8 bits"; the texts as shown,
// "..." for an ellipsis; the modifiers are held from the press to the
// release. False (nothing queued) when the path names no item.
bool ChooseMenuItem(const std::string& path, EventModifiers modifiers = 0);
// The same, with the reason when it fails.
bool ChooseMenuItem(const std::string& path, std::string& error, EventModifiers modifiers = 0);
// The menu whose title the screen shows lit (drawn inverted) in the bar, 0
// when none is.
SInt16 LitMenuTitle();

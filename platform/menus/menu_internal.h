// Shared between the menu manager and its test helper: the input a person
// would give to choose a menu item, and the geometry it is computed from.
#pragma once
#include <string>
#include <vector>

#include "platform/frontend/script.h"
#include "platform/menus/menus.h"

namespace menus {

// The moves, press and release that choose the item named by a path such as
// "File > Open..." or "Edit > Convert > To 8 bits" (texts as shown; "..."
// stands for an ellipsis). False with a message when the path names nothing.
// With refuseDisabled, a disabled menu or item on the path is an error
// (the script verb); without, the clicks are made and the menu answers 0.
bool PathInput(const std::string& path, std::vector<ScriptAction>& out, std::string& error,
               bool refuseDisabled = false);

// The title's rectangle in the bar (global), empty when the menu has no title there.
Rect TitleRect(SInt16 menuID);

// The height of one item in a pulled-down menu.
SInt16 ItemHeight();

}  // namespace menus

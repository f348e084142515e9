// File > New and the state of the Windows menu.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

// The size and title the New dialog offers next (kept between uses).
inline SInt32 NewPicWidth = 400;
inline SInt32 NewPicHeight = 300;
inline Str31 Newtitle = "Untitled";

constexpr SInt16 kNewDialogID = 180;

// Asks for the kind, size and title of a new window, then makes it.
void Donewwindow();
// Enables, checks and retitles the Windows menu's items for the open windows
// and the front one (Currentkind, as the menu update recorded it).
void Updatewindowsmenu();

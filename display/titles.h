// Window titles of image windows and their items in the Windows menu.
#pragma once
#include "display/picinfo.h"
#include "platform/menus/menus.h"

inline MenuHandle Windowsmenuh = nullptr;
inline MenuHandle Analyzemenuh = nullptr;
// Live capture state shown in titles (the capture code sets it).
inline bool Digitizing = false;
inline bool ExternalTrigger = false;

constexpr SInt16 kWindowsMenuID = 9;

void Updatetitlebar();
void Extendwindowsmenu(const Str255& title, SInt32 size, WindowPtr w);
void Updatewindowsmenuitem();
void Updateanalysismenu();
// The Windows-menu text of an image: title, two spaces, size in K.
Str255 Windowsmenutext(const Str31& title, SInt64 bytes);

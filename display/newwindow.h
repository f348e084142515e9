// Making image windows: the record, its pixel buffer, the window, its
// offscreen port and its place in the window list and the Windows menu.
#pragma once
#include "display/picinfo.h"

// Placement of new windows (the window-placement code keeps these up to date).
inline SInt16 Picleft = 10;
inline SInt16 Pictop = 44;
inline SInt16 Picbaseleft = 10;
inline SInt16 Picbasetop = 44;
inline SInt16 Hpicoffset = 20;
inline SInt16 Vpicoffset = 20;
inline SInt16 Screenwidth = 1200;
inline SInt16 Screenheight = 964;

bool Newpicwindow(const Str255& name, SInt16 width, SInt16 height);
// The same for a caller that writes every pixel of every row before the
// window is drawn (or clears them before anything can draw it): only the
// bytes past each row's end start as the background colour.
bool Newpicwindowtofill(const Str255& name, SInt16 width, SInt16 height);
bool Makenewwindow(const Str255& name);
bool Makenewwindow24(const Str255& name);
bool Duplicate(const Str255& name, bool blank);
void Invertpic();

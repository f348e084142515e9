// Drawing image windows: the offscreen pixels go to the window through the
// image's colour table, scaled by the magnification.
#pragma once
#include "display/picinfo.h"

inline WindowPtr Plotwindow = nullptr;
inline WindowPtr Histowindow = nullptr;

void Updatepicwindow();
void Updatescreen(Rect r);
void Copyimageintowindow(const PicInfo* src, PicInfo* dst, single scale, SInt16 left, SInt16 top, Rect& out);
void Screentooffscreen(Point& p);
void Offscreentoscreen(Point& p);
void Offscreentoscreenrect(Rect& r);
void Flushportbuffer();
void Flushportofwindow(WindowPtr w);
WindowPtr Activewindow();
// The front window that commands act on: the front document, as the floating
// palettes stay in front of every document; a palette only when no document is open.
WindowPtr Frontdocument();
SInt16 Currentwindow();
Str255 Getwindowtitle(WindowPtr w);
// Waits for a click inside the image of Info's window; the point in window coordinates.
Point Getclickinwindow();
void Clearwindow();
void Drawframerect(Point a, Point b, SInt16 colourIndex);
void Clearborder(SInt16 width);
// Has the tool palette redrawn at its next update.
void Updatetools();
// Gives the image's port the colour table loaded last, so a copy shows it.
void Syncimagetable(PicInfo* info);

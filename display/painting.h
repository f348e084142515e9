// The two drawing colours (foreground and background palette indices) and
// text rendered into the active image: the text tool's live line and the
// strings other commands stamp into images.
#pragma once
#include "display/picinfo.h"
#include "platform/pstring.h"

// The text being typed or stamped, and where its line starts (image
// coordinates, v the baseline).
inline Str255 Textstr;
inline Point Textstart{0, 0};

// Out-of-range indices (below 0, above 255) change nothing.
void Setforegroundcolor(SInt16 index);
void Setbackgroundcolor(SInt16 index);
// Pick the index of the image pixel under a window point (the background
// index outside the image).
void Getforegroundcolor(Point where);
void Getbackgroundcolor(Point where);
// Renders Textstr into the active image at Textstart; with redraw the pixels
// kept before the text was first drawn are put back first, so retyping
// replaces the old rendering.
void Displaytext(bool redraw);
// Stamps one string once with the current font, colours and text mode.
void Drawtextstring(const Str255& text, Point start, SInt16 just);

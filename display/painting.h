// The two drawing colours (foreground and background palette indices) and
// text rendered into the active image: the text tool's live line and the
// strings other commands stamp into images.
#pragma once
#include "display/displayglobals.h"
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

// Runs draw with the image's off-screen port current, then puts the previous
// port and device back; nothing happens for an image without one.
template <typename F>
void Drawintoimage(PicInfo* p, F draw) {
  if (p == nullptr || p == NoInfo || !p->OffscreenPort) return;
  Setupoffscreendevices();
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(p->OffscreenPort, Osgdevice);
  draw();
  SetGWorld(savePort, saveDevice);
}

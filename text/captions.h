// Image captions: a short text, by default the image's file name and its
// parameter comment, edited in a text window titled "Image Caption", drawn
// into the image at its bottom edge, kept as the image's comment, or printed
// below the image.
#pragma once
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

// Remake the caption window whenever another image becomes the active one.
inline bool AutoUpdateCaption = false;
constexpr SInt32 kMaxCaption = 224;

// The last open text window titled "Image Caption", or nil.
WindowPtr Findcaptionwindow();
// Its text, at most 224 characters (a longer one is cut after a message).
Str255 Getcaptiontext(WindowPtr w);
void Createimagecaption();
void Addcaptiontoimage();
void Savecaptionascomment();
// Draws the caption's lines below the printed image on a page of the given
// rectangle, in the current port; whatToPrint 2 prints the selection.
void Printcaptionbelowimage(Rect page, SInt16 whatToPrint);

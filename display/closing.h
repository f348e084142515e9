// Closing windows: an image window with everything its record owns, a text
// window with its record; the question about unsaved changes comes first.
#pragma once
#include "display/picinfo.h"
#include "platform/windows/windows.h"

enum : SInt16 { kCloseGoOn = 1, kCloseCancelled = 2 };

// 1: closed or nothing to do (also for nil); 2: the user cancelled.
SInt16 Closeawindow(WindowPtr w);
// A module's tidying when one of its image windows is about to close (after
// the user agreed, the record still whole).
inline void (*Moduleimageclosing)(PicInfo* p) = nullptr;
// Closes an image without asking; the result in Err (0, or 2 cancelled).
void Getridofwindow(PicInfo* info);
// The end of a run that stops before its quit has closed everything (an
// event script that ran out, or failed, while a question was open): every
// image and text window still open goes without a question, each with the
// record and the memory it owns.
void Closeallwindowsunasked();
// For the image in Info: 1 go on, 2 cancel.
SInt16 Savechanges();
// Readies the drawing state when the image in Info becomes the active one.
void Graphicsactivatewindow();

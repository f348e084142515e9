// Following the mouse on every pass of the main loop: the cursor by window,
// tool and keys, the Info window's live read-outs, and dragging, resizing
// and reshaping the active image's selection while the button is held on it.
#pragma once
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"
#include "shell/keydown.h"

// What a drag does (Roimode, with the key dispatch): 0 move, 1 resize from the
// bottom-right corner, 2 drag the first end of a line, 3 its second end.
// A move's direction lock: 0 free, 1 undecided (Shift held), 2 across, 3 down.
inline SInt32 Roimovementstate = 0;
// The mouse at the previous drag step, image coordinates.
inline Point Osmousedownloc{0, 0};
// Where the line profile was last followed.
inline Point Oldosloc{-1, -1};

// One tracking step; once per pass of the main loop.
void Trackmouse();
// Whether image point q is over the active image's selection or a handle.
bool Overselection(Point q);
// One step of a drag with the button down, q in image coordinates.
void Dragstep(Point q);
void Dragroi(Point loc);
// The read-out over a plot window of this kind (where: global).
void Trackplotwindow(Point where, SInt16 kind);
// The profile of the straight line taken again, with its FFT and
// autocorrelation when their windows are open (a line dragged or nudged).
void Followprofile();
void Dragloiend(Point loc);

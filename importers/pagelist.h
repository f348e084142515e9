// The images of a file of several pages or frames (RHK, NT-MDT and the
// like), kept in the order they were made. The list Orvstackinfoptr holds
// image i of this file at slot i, whatever page it came from: a declined
// page, a spectra page or a page that failed leaves no gap, so that the
// stacking at the end (Stackorvimages, which walks slots 1 to the count)
// takes every image and brings each one on screen.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

// No image of this file yet: the count is 0 and the slots are cleared, so
// that nothing of an earlier file is taken for one of this file.
void Beginpages();
// Page n (the page's ordinal for the channel choice) became the image Info:
// kept in the next slot, placed as window n, "Load <maker>" logged; the
// image keeps n as its channel of the file.
// False when the list is full (the image stays open but is not listed).
bool Pageloaded(SInt16 n, const Str255& maker);
// Page n was not wanted: "Skip Image#<n>" outside browsing, batch and stacking.
void Pageskipped(SInt16 n);
// After the last page (or a page that ended the read): the stack of the
// images when automatic stacking is on, else each stays where it was
// placed. Every image made ends on screen.
void Endpages();

// Omicron MATRIX data files (format 54).
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

struct Matrixscale;

// A frame is stored as the scan ran: line after line of the upward pass,
// each line the forward scan and then (with retrace) the backward scan;
// then, when the frame was scanned down again, the lines of the downward
// pass the same way.
struct Matrixframe {
  SInt32 full = 0, stored = 0;  // values of a whole frame, and stored
  SInt32 points = 0;            // of one direction in a line
  SInt32 frameLines = 0;        // lines of one pass of a whole frame
  bool retrace = true;          // every line is scanned back
  bool down = false;            // the upward pass is followed by a downward pass
  bool exact = true;            // the sizes say the layout; false: a guess
  SInt32 lines = 0;             // lines present, of both passes
  SInt32 offset = 96;
  bool integers = false;
  SInt32 channel = -1;  // the channel's number in the session, -1 when the file gives none
  SInt32 lineValues() const { return retrace ? 2 * points : points; }
  SInt32 upLines() const { return lines < frameLines ? lines : frameLines; }
  SInt32 downLines() const { return down && lines > frameLines ? lines - frameLines : 0; }
};

// The sizes and the data's place from the first 128 bytes of the file;
// false when they give no frame. The layout is the square frame of two
// directions, or of four, whose size is the whole frame's; when neither
// is, a frame of two directions of about that size, not exact.
bool Readmatrixframe(const UInt8* head, Matrixframe& f);
// The raster the session's parameters give for the file, when it makes a
// whole frame of the file's size: then it is the frame's layout (true).
bool Matrixparamlayout(Matrixframe& f, const Matrixscale& s);
// The title of the images of a file of this name.
Str255 Matrixtitlebase(const Str255& name);
bool Openommatriximage();

// HIS image sequences of Hamamatsu cameras (format code 57): every frame is
// a 64-byte header, a free-text comment and the frame's pixels.
#pragma once
#include "platform/types.h"

// The header of one frame, as far as the reader uses it.
struct Hisframeheader {
  SInt16 commentLength = 0;
  SInt16 width = 0;
  SInt16 height = 0;
  SInt16 dataType = 0;
  SInt32 frames = 0;  // -1: not recorded
};

// Reads the frame header at byte at of the open file ref; false when the
// file ends before it or it does not start with "IM".
bool Readhisframeheader(SInt16 ref, SInt64 at, Hisframeheader& h);
// The bits per pixel the frames of the file hold (12-bit frames that fill
// the file as 16-bit ones count as 16), and the import depth of those bits:
// the reader and the time-stamp dump find the frames by them.
SInt32 Hisbits(const Hisframeheader& h, SInt32 length);
SInt32 Hisdepth(SInt32 bits);

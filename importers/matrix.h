// Omicron MATRIX data files (format 54).
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

struct Matrixframe {
  SInt32 points = 0;  // of one direction in a line
  SInt32 lines = 0;   // lines present
  SInt32 offset = 96;
  bool integers = false;
  SInt32 channel = -1;  // the channel's number in the session, -1 when the file gives none
};

// The sizes and the data's place from the first 128 bytes of the file;
// false when they give no frame.
bool Readmatrixframe(const UInt8* head, Matrixframe& f);
// The title of the images of a file of this name.
Str255 Matrixtitlebase(const Str255& name);
bool Openommatriximage();

// Counting short flashes of light in live video: each frame of the frame
// source is measured row by row against a running reference of every row;
// the latest frame with a flash is kept in "Freeze Frame". A callable
// operation: no menu item or macro command invokes it.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"

struct PicInfo;

// The state of the count; the row references live from one run to the next.
struct Flashstate {
  std::vector<SInt32> rowsum, rowmean, rowreference;
  SInt32 framesigma = 0;
  SInt32 sigmaaverage = 99;
  SInt32 framecount = 0;
  SInt32 flashcount = 0;
  SInt32 elapsedtime = 0;  // whole seconds
  double framerate = 0;
  double flashrate = 0;
  PicInfo* grab = nullptr;
  PicInfo* freeze = nullptr;
};
inline Flashstate Flash;

void Showcosmicrays();
// One frame of the grab image (w x h, rowBytes apart): the row means and the sigma.
void Measureframe(const UInt8* pixels, SInt32 rowBytes, SInt32 w, SInt32 h);
// Rows brighter than their reference are counted; true when the frame had one.
bool Detectflash();
Str255 Makebargraph();
Str255 Makecountreport();
Str255 Makeratereport();

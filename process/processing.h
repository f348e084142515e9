// What the process commands share around their pixel routines: the current
// image as a plane, the selection as a mask, and the refresh and
// Command-period poll of long passes.
#pragma once
#include <vector>

#include "display/picinfo.h"
#include "process/neighbourhood.h"

// The pixels of an image record.
Pixelplane Planeof(const PicInfo* p);

// The mask of the current selection over rectangle r (255 inside): false,
// with nothing made, for a rectangular selection, which needs no mask.
bool Selectionmask(Rect r, std::vector<UInt8>& store, Pixelplane& mask);

// Undo of kind 4 of the current image: its title and density calibration
// come back with the pixels.
void Keepforundo();

// Redraws the rows done every 6 ticks and polls Command-period, as long
// passes over the current image do; quiet does neither.
class Rowrefresh {
 public:
  Rowrefresh(Rect r, bool quiet);
  // After image row y is written; false when the user asked to stop.
  bool operator()(SInt32 y);
  // Redraws the rows not yet redrawn; true when that was the whole rectangle
  // at once, after every row was written.
  bool finish();

 private:
  Rect r_;
  bool quiet_;
  SInt32 next_;  // first row not yet redrawn
  SInt32 done_;  // rows written so far end here
  UInt32 last_;
};

// A presentation copy of the current image: blank margins, calibrated x and
// y axes with ticks and labels in the image's length unit, and optionally a
// bar of the look-up table with its calibrated values.
#pragma once
#include "display/picinfo.h"

// The margins and size of the copy for a w x h image and text size s.
struct Axesgeometry {
  SInt32 t = 0, u = 0;  // left, and top and bottom, margins
  SInt32 width = 0, height = 0;
};
Axesgeometry Axeslayout(SInt32 w, SInt32 h, SInt32 s, bool withlut);

void Displayaxes(bool withlut);
// The scanning-probe Image menu's Display Axes: with the bar while Option is held.
void Displayaxescommand();

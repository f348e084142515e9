// The recording of a plot's picture into its window: the port made the
// window's and clipped to the picture's frame for the drawing, then given
// back with the whole window to be redrawn.
#pragma once
#include "platform/pictures/pictures.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"

struct Plotrecording {
  WindowPtr window = nullptr;
  GrafPtr save = nullptr;
  RgnHandle clip = nullptr;
};

// Makes w's port current and clipped to frame, keeping the port and the
// clip it had.
Plotrecording Beginplotrecording(WindowPtr w, const Rect& frame);
// Closes the picture being recorded, puts back the clip and the port, and
// has the whole window redrawn at the next update.
void Endplotrecording(const Plotrecording& r);

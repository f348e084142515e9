/*
 * Borrows a window's port and clip for recording a picture, then restores both.
 */
#include "plots/plotrecording.h"

Plotrecording Beginplotrecording(WindowPtr w, const Rect& frame) {
  Plotrecording r;
  r.window = w;
  GetPort(&r.save);
  SetPort(GetWindowPort(w));
  r.clip = NewRgn();
  GetClip(r.clip);
  ClipRect(&frame);
  return r;
}

void Endplotrecording(const Plotrecording& r) {
  ClosePicture();
  // The clip goes back while the window's port is still current.
  SetClip(r.clip);
  DisposeRgn(r.clip);
  Rect all;
  GetWindowPortBounds(r.window, &all);
  InvalWindowRect(r.window, &all);
  SetPort(r.save);
}

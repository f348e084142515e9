// Test helpers for image windows.
#pragma once

#include "platform/types.h"

struct PicInfo;

// The state a test of the image commands starts from: the template record,
// the window placement on a 1280 x 1024 screen, white background and black
// foreground, start-up's undo, clipboard and ROI buffers, nothing to undo
// and nothing on the clipboard, no selection, no macro running.
void Resetimagestate();

// Closes every image window the way the program does, without asking about
// unsaved changes.
void Closeallimagesquietly();

// Where pixel (x, y) of p's image stands on the screen, whatever the
// window's magnification: the point a click on that pixel goes to.
Point Globalpoint(PicInfo* p, int x, int y);

// Sizing image windows: Scale to Fit, which fits the whole image into the
// usable screen and back.
#pragma once
#include "platform/quickdraw/quickdraw.h"

// Toggles the active image's window between its normal and its fitted state;
// switching back restores size, place, shown part and magnification.
void Scaletofit();
// Fits the active image into r (content rectangle, in and out): the width r
// has, or the usable screen's when less, the height following the image's
// aspect ratio unless the screen is too low; sets the magnification.
void Scaleimagewindow(Rect& r);

// The display sense after a load: the formats whose instruments show more
// counts as brighter have their 8-bit images turned round (v becomes
// 255 - v), so that the image shows them as the instrument does. Deeper
// samples need nothing here: their import has turned them round already.
#pragma once
#include "display/picinfo.h"
#include "platform/types.h"

// Whether an image of the format, imported from samples of the import
// depth (kDepth8 ...), is turned round after it was loaded.
bool Turnsroundafterload(SInt32 format, SInt32 depth);
// Every slice of the image through 255 - v: all 256 levels stay apart.
void Turnroundlevels(PicInfo* p);
// Turns the image round when its format and depth ask for it.
void Setdisplaysense(PicInfo* p, SInt32 depth);
// An image whose higher values lie on the darker levels (a negative scale):
// every level of a value (1 .. 254) turned round (v becomes 255 - v), and a
// straight-line calibration with it, so that each pixel keeps its value and
// the higher values show brighter, as every reader shows them (or, for a
// DICOM MONOCHROME1 image, darker, as its standard says).
void Turnroundcalibrated(PicInfo* p);

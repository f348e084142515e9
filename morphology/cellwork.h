// Work images of the parasite and particulate analyses: half-size copies,
// the doubled map, regions painted or read as masks, the refill of a
// connected area on a map, and closing what a run made.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

struct PicInfo;

bool Isworkimage(const PicInfo* p);
// p becomes the current image (nothing for a closed one).
void Selectcellimage(PicInfo* p);
// Closes p without a question when it is still open.
void Closeworkimage(PicInfo* p);
// The user opens one image through the Open dialog titled `title`; true when
// a new image window is current afterwards.
bool Openoneimage(const Str255& title);
// A bilinear half-size copy of the current image (slice) in a new window
// made off screen, which becomes current; nullptr when none could be made.
PicInfo* Halveimage(const Str255& title);
// A nearest-neighbour copy at twice the size, so that map indexes stay exact.
PicInfo* Doubleimage(const Str255& title);
// Paints rgn into the current image with index (nothing for an empty region).
void Paintregion(RgnHandle rgn, SInt16 index);
// 1 inside rgn, 0 elsewhere, for a w x h image.
std::vector<UInt8> Regionmask(RgnHandle rgn, SInt32 w, SInt32 h);
// The 4-connected area of the current image holding the value at (x, y)
// refilled with index; the number of pixels changed.
SInt64 Refillarea(SInt32 x, SInt32 y, UInt8 index);
UInt8 Pixelat(const PicInfo* p, SInt32 x, SInt32 y);

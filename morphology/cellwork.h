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
// Inside rgn each pixel of p turns to its negative; outside it turns to 0:
// the pale areas enclosed by outlines become the particles to find.
void Invertinside(PicInfo* p, RgnHandle rgn);
// The particle analysis of the current image thresholded at level. Its rows
// are working measurements: the table the user had was offered for saving
// once, when the run began.
void Analyseatlevel(SInt16 level);
// A new image of w x h titled `title`, all 0, made off screen and current;
// nullptr when none could be made.
PicInfo* Newblankimage(const Str255& title, SInt16 w, SInt16 h);
// The map of the image in hand: kept in its window at `position` in a
// single-image run, otherwise closed (Mapinfo is then nullptr).
void Keeporclosemap(SInt16 position);
// The map's title padded and ended with mark, at most 31 characters.
void Markmaptitle(const Str255& mark);
// The start of a single-image run of the cell analysis `kind` (as the
// options dialog takes it): the options, the unsaved results offered, the
// image opened through the Open dialog titled `prompt` and checked by
// rightkind (which says what is wrong) and against the undo buffer (the
// user is told why it cannot hold the image), and the run's counts and
// names for it. False, with Cellsingleimage cleared and a wrong image closed, when any
// of them ends the run.
bool Beginoneimagerun(SInt32 kind, SInt16 version, const Str255& prompt, bool (*rightkind)(const PicInfo*));

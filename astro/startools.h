// Small services of the astronomical chain and the Astro menu's EXIF listing
// and binning: centring on a star, marking stars and labelled boxes, the
// progress box beside the images and the staggered placement of frames.
#pragma once
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

// One centring step in a box of (2b + 1) × (2b + 1) pixels about p.
Point Findstarcentre(Point p, SInt16 b);
// Repeated centring with shrinking boxes; wider first with `wide`.
Point Homeinonstar(Point p, bool wide);
void Circlestar(Point p);
void Drawcrossatstar(Point p);
void Drawrectlabel(const Rect& r, const Str255& label);
void Openastroprogressbox();
void Staggerastroimage(SInt16 n);
// Astro menu: the date, exposure and ISO of every raw file of a folder.
void Listexifinfo();
// Astro menu: the 2 × 2 or 3 × 3 box mean of the slices of an RGB stack.
void Binpixels();

// Grain maps of a polycrystalline sample from the orientations of a KVP
// stack (boundaries found by seven misorientation images or by the local
// misorientation in eight directions, thinned, border grains removed,
// measured and offered for saving), and the flattening of a grain map into a
// colour picture of each grain's mean orientation.
#pragma once
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "platform/files/files.h"
#include "platform/types.h"

// The grain map's pixel from the seven boundary images at that pixel: a
// boundary where at least two of them mark one.
inline UInt8 Combinedboundary(SInt32 sum) { return sum > 500 ? 255 : 0; }
// The local misorientation at (x, y) of the orientation slices a and i
// (row length w): the eight opposite pairs, (sum + 2) div 4 limited to 255.
UInt8 Localgradient(const UInt8* a, const UInt8* i, SInt32 w, SInt32 x, SInt32 y);
// Widens every 255 line of a binary image one pixel right and down.
void Thickenpixels(UInt8* pixels, SInt32 rowbytes, SInt32 w, SInt32 h);
// The name the map is offered under in the folder: its title (cut to 63
// characters), else the title followed by 2 to 9 while that name exists.
Str63 Freegrainname(const FSSpec& folder, const Str255& title);

PicInfo* Makegrainmapfrommois();
PicInfo* Makegrainmapfromogis();
// The menu's item: Option chooses the gradient method.
void Makegrainmap();

// A 24-bit module image of the current image's size linked to its KVP stack.
bool Make24bitimage();
void Flattengrains();

// The orientation under the cursor in a window of a polarisation set: read
// from the set's KVP stack (or from the projection in a pole figure or
// colour key) and shown in the Info window.
#pragma once
#include "display/picinfo.h"
#include "platform/types.h"

// The orientation under the cursor (Azi, Inc, -99 when none) and the mean
// orientation of the selected grains or region (Meanazi, Meaninc, shown when
// 1 or more) are the module's settings globals.
#include "state/settings.h"

// The plot pixel last marked in the pole figure and colour key (-99 none).
inline SInt16 Lastmarkx = -99, Lastmarky = -99;

// Azi and Inc from pixel (x, y) of slices 1 and 2 of the set's KVP stack.
void Getazincfromstack(SInt32 x, SInt32 y);
// The cursor read-out of image point (x, y) whose value is index.
void Showazincvalues(SInt32 x, SInt32 y, SInt32 index);
void Showazincotherwindows();
void Clearazincfromwindows();
// The current image is its set's pole figure, circular or rectangular key.
bool Ispolefig();
bool Iscirclut();
bool Isrectlut();
// The Info window's hook: true when p belongs to a polarisation set and the
// read-out was drawn.
bool Kestrareadout(PicInfo* p, SInt32 x, SInt32 y, SInt32 v);

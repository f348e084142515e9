// Depth of focus: a focus series combined into one image, every pixel taken
// from the slices by how sharp each is around it.
#pragma once
#include <vector>

#include "platform/types.h"

// Rows and columns f .. h-f-1 of out (w x h, rowbytes ob) from the slices
// (each w x h, rowbytes sb); the other columns of those rows take the last
// slice. Sharpness is the larger local variance on the near (n) and far (f)
// samplings; weighted: the sharpness-weighted mean, else the sharpest slice.
// Stops after a row when stop() is true.
void Depthoffocusplanes(const std::vector<const UInt8*>& slices, SInt32 sb, UInt8* out, SInt32 ob, SInt32 w,
                        SInt32 h, SInt32 n, SInt32 f, bool weighted, bool (*stop)(SInt32 row) = nullptr);
constexpr SInt16 kDepthOfFocusDialog = 3200;

// Stacks menu "Depth Of Focus...": the composite of the current stack, after
// dialog 3200 unless a macro runs or Option is held.
void Depthoffocus();

// The stack record of a stack image and its per-slice records.
#pragma once
#include <memory>

#include "display/picinfo.h"

struct Slicerec {
  single Coefficient0 = 0.0f;
  single Coefficient1 = 0.0f;
  Str11 XYUnit;
  Str11 ZUnit;
  Str31 Title;
  Str15 Label;
  double XScale = 1.0;
  double YScale = 1.0;
  SInt32 RawRange = 0;
  SInt16 PlotAxisValues[3] = {0, 0, 0};
  bool Valid = false;
};

constexpr SInt32 MaxSliceRecs = 2048;

struct StackInfo {
  SInt16 nSlices = 1;
  SInt16 CurrentSlice = 1;
  Handle PicBaseH[MaxSlices + 1] = {};  // 1-based
  single SliceSpacing = 0.0f;
  single FrameInterval = 0.0f;
  SInt32 StackType = 0;  // 1: an RGB stack
  // A gradient stack's second slice holds directions: degrees = value x factor + offset.
  single DirectionFactor = 0.0f;
  single DirectionOffset = 0.0f;
  Slicerec SliceRecs[MaxSliceRecs + 1];  // 1-based
  // An FTIR cube's spectra (importers/ftir.h), freed with the stack.
  std::shared_ptr<struct Ftirspectra> Ftir;
};

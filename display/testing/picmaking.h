// Generated images, selections and calibrations for the tests of the image
// commands, made as the program's own windows.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>

#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "measure/calibration.h"

namespace picmaking {

// A new w x h image window whose pixel (x, y) is f(x, y), clamped to 0..255.
template <typename F>
PicInfo* Image(const char* title, SInt16 w, SInt16 h, F f) {
  EXPECT_TRUE(Newpicwindow(title, w, h));
  PicInfo* p = Info;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) p->PixelBase[y * p->RowBytes + x] = char(std::clamp<SInt32>(f(x, y), 0, 255));
  Generatevalues();
  return p;
}

inline SInt32 Pixel(const PicInfo* p, SInt32 x, SInt32 y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); }

// A selection of kind (rectangle, oval) over r on p, p the active image.
inline void Selectrect(PicInfo* p, SInt32 kind, Rect r) {
  Info = p;
  p->RoiType = kind;
  p->RoiRect = r;
  Makeregion();
  p->RoiShowing = true;
}

// A straight line selection from (x1, y1) to (x2, y2) on p, p the active image.
inline void Selectline(PicInfo* p, double x1, double y1, double x2, double y2) {
  Info = p;
  p->RoiType = kRoiStraightLine;
  p->LineX1 = x1;
  p->LineY1 = y1;
  p->LineX2 = x2;
  p->LineY2 = y2;
  Makeregion();
  p->RoiShowing = true;
}

// A straight-line density calibration: offset + slope per grey level, in unit.
inline void Calibrate(PicInfo* p, double offset, double slope, const char* unit) {
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[0] = offset;
  p->Coefficients[1] = slope;
  p->ZUnit = unit;
  Generatevalues();
}

}  // namespace picmaking

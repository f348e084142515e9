#include "measure/calibration.h"

#include <cmath>

#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/titles.h"

// The value of pixel value x under the density function of kind f. Where a
// logarithm or a root has no real answer the value is 0, so the table stays
// finite whatever coefficients a file or a fit left behind.
double Densityvalue(SInt32 f, const double* c, double x) {
  const double a = c[0], b = c[1];
  double y;
  switch (f) {
    case 0: case 1: case 2: case 3: case 4: {
      y = 0.0;
      double p = 1.0;
      for (SInt32 k = 0; k <= f + 1; ++k, p *= x) y += c[k] * p;
      break;
    }
    case 5: y = a * std::exp(b * x); break;
    case 6: y = x == 0.0 ? 0.0 : a * std::exp(b * std::log(x)); break;
    case 7: {
      const double bx = b * (x == 0.0 ? 0.5 : x);
      y = bx > 0.0 ? a * std::log(bx) : 0.0;
      break;
    }
    case 8: {
      const double d = c[3];
      if (x <= a || x >= d || b == 0.0) y = 0.0;
      else y = c[2] * std::pow((x - a) / (d - x), 1.0 / b);
      break;
    }
    case 11: y = std::log10(255.0 / (255.0 - (x == 255.0 ? 254.5 : x))); break;
    default: y = x; break;  // 9 and numbers no function has
  }
  return std::isfinite(y) ? y : 0.0;
}

void Generatevalues() {
  PicInfo* p = Info;
  if (p->DensityFunction == 0 && p->Coefficients[0] == 0.0 && p->Coefficients[1] == 0.0) p->DensityFunction = 10;
  if (p->DensityFunction == 10) {
    for (int v = 0; v < 256; ++v) Cvalue[v] = v;
    Mincvalue = 0.0;
    Maxcvalue = 255.0;
    return;
  }
  Mincvalue = 1e13;
  Maxcvalue = -1e13;
  for (int v = 0; v < 256; ++v) {
    const double y = Densityvalue(p->DensityFunction, p->Coefficients, v);
    Cvalue[v] = y;
    if (y < Mincvalue) Mincvalue = y;
    if (y > Maxcvalue) Maxcvalue = y;
  }
  if (Mincvalue >= 0.0) p->ZeroClip = false;
  if (p->ZeroClip) {
    for (double& y : Cvalue)
      if (y < 0.0) y = 0.0;
    Mincvalue = 0.0;
  }
}

void Removedensitycalibration() {
  for (int v = 0; v < 256; ++v) Cvalue[v] = v;
  Mincvalue = 0.0;
  Maxcvalue = 255.0;
  Info->DensityFunction = 10;
  NoInfo->DensityFunction = 10;
  InvertPixelValues = false;
  Updatetitlebar();
}

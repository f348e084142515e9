#include "measure/calibration.h"

#include <algorithm>

#include "display/picinfo.h"
#include "display/titles.h"

void Generatevalues() {
  PicInfo* p = Info;
  if (p->DensityFunction == 0) {
    bool allZero = std::all_of(p->Coefficients, p->Coefficients + 6, [](double c) { return c == 0.0; });
    if (allZero) p->DensityFunction = 10;
  }
  if (p->DensityFunction == 10) {
    for (int v = 0; v < 256; ++v) Cvalue[v] = v;
  } else {
    // A polynomial in the pixel value of the coefficients in use; a straight
    // line is its first two terms.
    int n = std::clamp<int>(p->NCoefficients, 2, 6);
    for (int v = 0; v < 256; ++v) {
      double y = 0.0, x = 1.0;
      for (int k = 0; k < n; ++k, x *= v) y += p->Coefficients[k] * x;
      Cvalue[v] = y;
    }
  }
  Mincvalue = *std::min_element(Cvalue, Cvalue + 256);
  Maxcvalue = *std::max_element(Cvalue, Cvalue + 256);
}

void Removedensitycalibration() {
  for (int v = 0; v < 256; ++v) Cvalue[v] = v;
  Mincvalue = 0.0;
  Maxcvalue = 255.0;
  Info->DensityFunction = 10;
  NoInfo->DensityFunction = 10;
  Updatetitlebar();
}

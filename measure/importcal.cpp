#include "measure/importcal.h"

#include "display/lut.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "measure/calibration.h"
#include "measure/compensation.h"
#include "measure/units.h"
#include "shell/settings.h"

namespace {

// The scale from the pixel width and height; a width of 0 or less leaves the
// image uncalibrated with scale 1.
void spatialPart(PicInfo* p) {
  p->ValueUnit = PStr<15>(p->XYUnit.view());
  p->ScanUnit = p->XYUnit;
  const double px = p->ScanStepX, py = p->ScanStepY;
  if (px > 0) {
    p->SpatiallyCalibrated = true;
    p->XScale = 1.0 / px;
    p->PixelAspectRatio = py / px;
    p->YScale = p->PixelAspectRatio != 0 ? p->XScale / p->PixelAspectRatio : p->XScale;
    Pixpera = single(1.0 / px);
  } else {
    p->SpatiallyCalibrated = false;
    p->XScale = p->YScale = p->PixelAspectRatio = 1.0;
    Pixpera = 1.0f;
  }
}

// Formats whose files give an absolute level keep it (some only when the
// user did not ask for their lowest point at zero).
bool addsOffset(SInt32 format) {
  switch (format) {
    case 5: case 10: case 18: case 31: case 46: case 68: case 69: return true;
    case 7: return !SetZeroOmSCALA;
    case 48: return !SetZeroJPK;
    case 60: return !SetZeroNanonis;
    default: return false;
  }
}

}  // namespace

void Doxyzcalib() {
  PicInfo* p = Info;
  spatialPart(p);
  p->NCoefficients = 2;
  p->ScaleToFitWindow = false;
  p->DensityFunction = 0;
  // Pixel value 1 reads the whole raw range, 254 reads 0.
  const double range = double(p->RawMax) - double(p->RawMin);
  p->DataRange = SInt32(range);
  const double k = p->ZScaleFactor;
  double a = range * k * 254.0 / 253.0;
  const double b = range / -253.0 * k;
  if (addsOffset(p->OrvFormat)) a += p->ZOffsetValue;
  if (Clicklutvalue != 0) a += Clicklutvalue * b;
  Clicklutvalue = 0;
  p->Coefficients[0] = a;
  p->Coefficients[1] = b;
  p->ZeroClip = false;
  Updatetitlebar();
  Generatevalues();
  if (p->OrvFormat == 5) Invertlut();
}

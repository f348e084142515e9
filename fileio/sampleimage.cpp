/*
 * Computes a height map in nm, scales it to 8-bit pixels in a new window, attaches the matching
 * calibration and writes the result as TIFF. Heights are kept as doubles until the whole scan is
 * done, because the scaling needs the overall lowest and highest.
 */
#include "fileio/sampleimage.h"

#include <cmath>
#include <random>

#include "base/numbers.h"
#include "display/newwindow.h"
#include "fileio/fileioglobals.h"
#include "fileio/tiff/tiffwriter.h"

bool Writesampleimage(const FSSpec& spec) {
  constexpr int kSide = 512;
  constexpr double kScanNm = 20.0;
  constexpr double kStepNm = 0.2;      // a monatomic step
  constexpr double kLatticeNm = 0.4;  // nearest-neighbour distance
  constexpr double kCorrugationNm = 0.07;
  if (!Newpicwindow("STM terraces", kSide, kSide)) return false;
  PicInfo* p = Info;
  std::mt19937 noise(20261226);
  std::normal_distribution<double> jitter(0.0, 0.004);
  std::vector<double> z(size_t(kSide) * kSide);
  double lo = 1e9, hi = -1e9;
  // Three cosine waves 120 degrees apart with this wave number, about 18.1 per nm, repeat every
  // 0.4 nm, or about 10 pixels.
  const double k = 4.0 * M_PI / (std::sqrt(3.0) * kLatticeNm);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const double xn = x * kScanNm / kSide, yn = y * kScanNm / kSide;
      // Two step edges, gently curved, running across the scan.
      const double edge1 = 6.0 + 1.0 * std::sin(yn / 3.0), edge2 = 13.5 + 0.8 * std::cos(yn / 2.5);
      // The first edge stays within 5 to 7 nm and the second within 12.7 to 14.3, so they never
      // cross and the levels are 0, 0.2 and 0.4 nm.
      const double terrace = (xn > edge1 ? kStepNm : 0.0) + (xn > edge2 ? kStepNm : 0.0);
      double lattice = 0;
      for (int i = 0; i < 3; ++i) {
        const double a = i * 2.0 * M_PI / 3.0;
        lattice += std::cos(k * (xn * std::cos(a) + yn * std::sin(a)));
      }
      // The lattice sum runs from -1.5 to 3, so the fraction runs from 0 to 1.
      const double h = terrace + kCorrugationNm * (lattice + 1.5) / 4.5 + 0.003 * xn / kScanNm + jitter(noise);
      z[size_t(y) * kSide + size_t(x)] = h;
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
  }
  // High points bright: pixel 0 is white in this program.
  const double perCount = (hi - lo) / 255.0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      p->PixelBase[SInt64(y) * p->RowBytes + x] =
          char(255 - Roundaway((z[size_t(y) * kSide + size_t(x)] - lo) / perCount));
  p->XYUnit = "nm";
  p->XScale = p->YScale = kSide / kScanNm;
  p->PixelAspectRatio = 1;
  p->SpatiallyCalibrated = true;
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  // Height is hi - perCount * pixel, the inverse of the scaling above: pixel 0 gives hi and 255
  // gives lo.
  p->Coefficients[0] = hi;
  p->Coefficients[1] = -perCount;
  p->ZUnit = "nm";
  p->ScanSizeX = p->ScanSizeY = single(kScanNm);
  p->ImageClass = 2;  // STM
  p->isSPM = true;
  p->FileComment = "Synthetic STM topograph: terraces, lattice, noise";
  Saveaswhat = 0;
  return Writetifffile(spec, 0, 0, false);
}

/*
 * Scales, repairs and flat-divides raw mosaic values, and turns counts of them into display
 * limits. Colour comes from Getbayerindex: 0 takes the red factor, 3 the blue, and the rest count
 * as green. The histograms are shared state: clear them, add the frame's values, then find the
 * limits.
 */
#include "astro/rawcorrect.h"

#include <algorithm>
#include <cmath>

#include "astro/rawdecode.h"
#include "astro/rawplanes.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "state/settings.h"

SInt16 Adjustforredbluesens(SInt32 value, SInt32 row, SInt32 col) {
  const SInt16 k = Getbayerindex(row, col);
  SInt32 v = value;
  if (k == 0) v = Roundaway(value * Dslrred);
  else if (k == 3) v = Roundaway(value * Dslrblue);
  // With a factor of 1.45 a value of 30000 becomes 43500, more than SInt16 holds, so it is cut to
  // 32767.
  return SInt16(std::clamp<SInt32>(v, -32768, 32767));
}

void Fixhotpixels(SInt32 width, SInt32 height) {
  if (!OpeningAstroDSLR || !Dark.exists() || !Mosaic.exists()) return;
  width = std::min(width, std::min(Mosaic.width, Dark.width));
  height = std::min(height, std::min(Mosaic.height, Dark.height));
  // The mean factor over one red, two green and one blue photosite. With 1.45 and 1.2 it is
  // 1.1625, so a Darkmean of 93 gives g = 80 and a threshold of 116 + 100 = 216.
  const double a = (Dslrred + 2 + Dslrblue) / 4;
  const SInt32 g = Roundaway(Darkmean / a);
  const SInt32 t = Roundaway(g * Dslrred) + 100;
  for (SInt32 row = 0; row < height; ++row)
    for (SInt32 col = 0; col < width; ++col) {
      if (Dark.at(row, col) <= t) continue;
      // Neighbours two away have the same colour in the Bayer pattern. Closer to the edge one of
      // them is missing, and the value becomes 0.
      if (row >= 2 && row <= height - 3 && col >= 2 && col <= width - 3)
        Mosaic.at(row, col) = SInt16((SInt32(Mosaic.at(row - 2, col)) + Mosaic.at(row + 2, col) + Mosaic.at(row, col - 2) +
                                      Mosaic.at(row, col + 2)) / 4);
      else
        Mosaic.at(row, col) = 0;
    }
}

void Checkdarkexp(double imageExposure, double darkExposure) {
  if (Givendarkswarning) return;
  const double ratio = darkExposure != 0 ? imageExposure / darkExposure : 0;
  if (ratio < 0.5 || ratio > 2.0)
    Putmessage(Str255("Warning: Dark exposure time (") + Realtostring(darkExposure, 1, 0) + "s) " +
               "is significantly different from that of image " + "(" + Realtostring(imageExposure, 1, 0) + "s).");
  Givendarkswarning = true;
}

// A flat element of 0 (a dead photosite of the flat) leaves the value as it
// is: there is no light measured there to correct by.
SInt32 Dividebyflat(SInt32 value, SInt32 row, SInt32 col) {
  if (AstroGreyFlat) {
    const SInt32 f = Flat32.exists() ? Flat32.at(row, col) : 0;
    return f > 0 ? Roundaway(double(SInt64(value) * Flatgreymax) / f) : value;
  }
  const SInt32 f = Flat.exists() ? Flat.at(row, col) : 0;
  return f > 0 ? Roundaway(double(SInt64(value) * Flatbayermax) / f) : value;
}

void Zerohistograms() {
  for (auto& h : Rawhistogram) std::fill(std::begin(h), std::end(h), 0);
}

void Addtohistorgb(SInt32 value, SInt32 row, SInt32 col) {
  if (!OpeningAstroDSLR || value < 0 || value > 16384) return;
  const SInt16 k = Getbayerindex(row, col);
  ++Rawhistogram[k == 0 ? 1 : k == 3 ? 3 : 2][value];
}

void Findhistogramlimits(SInt32 megapixels) {
  for (SInt16 c = 1; c <= 3; ++c) {
    // n is about 1% of a colour's photosites, green having twice as many, so the bounds below lie
    // near 1, 2, 4, 8 and 50%.
    const SInt64 n = SInt64(megapixels) * (c == 2 ? 5000 : 2500);
    SInt64 sum = 0;
    for (SInt32 i = 0; i <= 16384; ++i) {
      sum += Rawhistogram[c][i];
      if (sum < n) Histolo[c] = SInt16(i);
      if (sum < 2 * n) Histolo2[c] = SInt16(i);
      if (sum < 4 * n) Histolo4[c] = SInt16(i);
      if (sum < 8 * n) Histolo8[c] = SInt16(i);
      if (sum < 50 * n) Histomedianbin[c] = SInt16(i);
    }
    sum = 0;
    SInt32 i = 16384;
    // Counting down from the top passes over an eighth of n, so a few very bright photosites do
    // not set the upper limit.
    for (; i > 1; --i) {
      sum += Rawhistogram[c][i];
      if (sum > n / 8) break;
    }
    Histohi[c] = SInt16(i);
    Skyglow[c] = Histolo4[c];
    Historange[c] = SInt16(Histohi[c] - Skyglow[c]);
  }
  Maxrange = std::max<SInt32>({0, Historange[1], Historange[2], Historange[3]});
  // The + 1 keeps the divisor above 0 and the scaled range below 256: a range of 4000 gives 16,
  // and 4000 / 16 = 250.
  Astrodivfactor = Maxrange / 256 + 1;
}

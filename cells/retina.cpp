/*
 * Builds a copy of the image in which thin bright lines stand out on black. The best of eight
 * directional ridge scores is multiplied by the pixel's height above the mean of its 32 x 32
 * surroundings, so a pixel must be both a ridge and brighter than its neighbourhood to show.
 * Pixels are read from a snapshot of the source, so finished rows do not affect later ones. The
 * global Histogram is overwritten on the way.
 */
#include "cells/retina.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/selection.h"
#include "display/selections.h"
#include "plots/histogram.h"
#include "text/timing.h"

namespace {

// The eight directions as offsets (dx, dy) of a, b, d and e.
constexpr SInt8 kDirs[8][8] = {
    {-4, -4, 4, -4, -4, 4, 4, 4},  {-2, -4, 4, -2, -4, 2, 2, 4},  {0, -4, 4, 0, -4, 0, 0, 4},
    {2, -4, 4, 2, -4, -2, -2, 4},  {4, -4, 4, 4, -4, -4, -4, 4},  {4, -2, 2, 4, -2, -4, -4, 2},
    {4, 0, 0, 4, 0, -4, -4, 0},    {4, 2, -2, 4, 2, -4, -4, -2}};

// The mean of levels 1..253 of the smoothed histogram of the 32 x 32 block
// at (x0, y0); a block with nothing there counts as its own level 254.
SInt32 blockMean(const std::vector<UInt8>& s, SInt32 w, SInt32 x0, SInt32 y0) {
  for (SInt32& c : Histogram) c = 0;
  for (SInt32 y = y0; y < y0 + 32; ++y) Dohistogramofline(&s[size_t(y) * size_t(w) + size_t(x0)], Histogram, 32);
  Smoothhistogram();
  SInt64 sum = 0, n = 0;
  for (SInt32 i = 1; i <= 253; ++i) {
    sum += SInt64(i) * Histogram[i];
    n += Histogram[i];
  }
  return n == 0 ? 254 : SInt32(sum / n);
}

}  // namespace

// a and e lie on opposite sides across the line tested, b and d along it. With q = 120 and a = e =
// 100, b = d = 120 scores 400 / 4 = 100, but b = d = 100 only 400 / 484. The added 2 keeps the
// divisor above zero.
double Ridgescore(SInt16 a, SInt16 b, SInt16 q, SInt16 d, SInt16 e) {
  double p = double(q - a) * double(q - e);
  // Below both sides the product is positive too, and a dark valley would score like a ridge.
  if (q < a && q < e) p = 0;
  const double den = double(std::abs(q - b) + 2) * double(std::abs(q - d) + 2);
  return p / den;
}

void Enhanceretinavessels() {
  PicInfo* src = Info;
  if (src == NoInfo || !src->PixelBase) return;
  Startticks = SInt32(TickCount());
  OrigInfo = src;
  const SInt32 w = src->ImageWidth, h = src->ImageHeight;
  // The copy is always the whole image, so rows read and written line up.
  std::vector<UInt8> s(size_t(w) * size_t(h));
  for (SInt32 y = 0; y < h; ++y) Getline(0, y, w, &s[size_t(y) * size_t(w)]);
  Killroi();
  if (!Duplicate("ELF", false) || Info == src) return;
  PicInfo* out = Info;
  std::vector<UInt8> row(static_cast<size_t>(w));
  // The margin keeps the block and the offsets of 4 inside the image. Border pixels keep their
  // source values, and an image under 33 pixels either way stays a plain copy.
  for (SInt32 y = 16; y <= h - 17; ++y) {
    std::copy(&s[size_t(y) * size_t(w)], &s[size_t(y) * size_t(w)] + w, row.begin());
    for (SInt32 x = 16; x <= w - 17; ++x) {
      const SInt32 m = blockMean(s, w, x - 16, y - 16);
      const SInt16 q = s[size_t(y) * size_t(w) + size_t(x)];
      const SInt32 c = q - m;
      double best = -1e300;
      for (const auto& d : kDirs) {
        auto at = [&](int k) { return SInt16(s[size_t(y + d[2 * k + 1]) * size_t(w) + size_t(x + d[2 * k])]); };
        best = std::max(best, Ridgescore(at(0), at(1), q, at(2), at(3)));
      }
      SInt32 v = Roundaway(3.0 * best * c);
      // Two negative factors would multiply to a bright pixel.
      if (best < 0 && c < 0) v = 0;
      row[size_t(x)] = UInt8(std::clamp<SInt32>(v, 0, 255));
      if ((x & 31) == 0 && Commandperiod()) {
        Info = out;
        return;
      }
    }
    Info = out;
    Putline(0, y, w, row.data());
    if (y % 10 == 0) {
      Updatepicwindow();
      char buf[32];
      std::snprintf(buf, sizeof buf, "ELF %4d/%4d", int(y), int(h));
      Showmessage(buf);
    }
  }
  Info = out;
  Updatepicwindow();
  Showtime(Startticks, "ELF", src->PicRect);
}

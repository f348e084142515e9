/*
 * Reduces one vessel's window speeds to a usable and a flowing count, from which the perfusion
 * class and flow score follow, and measures skeleton images by grid crossings or by line length.
 * Percentages and densities without a basis come out as -1, and the heterogeneity step passes over
 * such values because it uses positive ones only. The functions keep no state between calls;
 * per-video results gather in a Folderscores, which has to be filled before Calcheterogeneity
 * reads it.
 */
#include "microcirculation/scores.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"

Windowcounts Countwindows(const Flowspeeds& fs) {
  Windowcounts w;
  // The speed table is used from index 1, and the bounds stop at its capacity even if cols or rows
  // claim more.
  for (SInt32 c = 1; c <= std::min(fs.cols, kMaxspeedcols); ++c)
    for (SInt32 r = 1; r <= std::min(fs.rows, kMaxspeedrows); ++r) {
      const double v = std::fabs(fs.speed[c][r]);
      // Written as a negated comparison so that a NaN speed is dropped too.
      if (!(v < kUsablespeed)) continue;
      ++w.usable;
      if (v > kFlowingspeed) ++w.flowing;
    }
  return w;
}

SInt16 Perfusionclass(const Windowcounts& w) {
  // Tested first, so a vessel with no usable window gets 0 and not 3 from the last test.
  if (w.flowing == 0) return 0;
  // Integer halves: with 7 usable windows the limit is 3, so 3 flowing give class 1 and 4 give
  // class 2.
  if (w.flowing <= w.usable / 2) return 1;
  if (w.flowing >= w.usable) return 3;
  return 2;
}

SInt16 Flowscore(const Windowcounts& w, double meanspeed) {
  // Also catches 0 of 0. The quarter rounds down: 7 usable windows give 1, so 2 flowing already
  // pass.
  if (w.usable / 4 >= w.flowing) return 0;
  if (w.flowing <= (2 * w.usable) / 3) return 1;
  return meanspeed < kFastvessel ? 2 : 3;
}

double Percentof(SInt32 part, SInt32 whole) { return whole > 0 ? double(part) / double(whole) * 100.0 : -1.0; }

double Perfuseddensity(double avd, double ppv) { return ppv >= 0 ? avd * ppv / 100.0 : -1.0; }

double Roundtoten(double x) { return 10.0 * Roundaway(x / 10.0); }

double Countgridcrossings(const Pixelplane& skel, Rect v, double s) {
  const SInt32 t = std::max<SInt32>(0, v.top), l = std::max<SInt32>(0, v.left);
  const SInt32 b = std::min<SInt32>(skel.height - 1, v.bottom), r = std::min<SInt32>(skel.width - 1, v.right);
  if (b < t || r < l || !(s > 0)) return 0;
  SInt32 count = 0;
  for (SInt32 j = 1; j <= 3; ++j) {
    // Lines are placed by the unclipped rectangle; one that falls outside the image is skipped. A
    // pixel where two lines cross counts once for each.
    const SInt32 y = v.top + j * (v.bottom - v.top) / 4;
    if (y >= 0 && y < skel.height)
      for (SInt32 x = l; x <= r; ++x) count += skel.row(y)[x] == 255;
  }
  for (SInt32 k = 1; k <= 3; ++k) {
    const SInt32 x = v.left + k * (v.right - v.left) / 4;
    if (x >= 0 && x < skel.width)
      for (SInt32 y = t; y <= b; ++y) count += skel.row(y)[x] == 255;
  }
  // Three widths and three heights, from pixels to µm to mm, again unclipped.
  const double length = 3.0 * double((v.right - v.left) + (v.bottom - v.top)) / s / 1000.0;
  return length > 0 ? count / length : 0;
}

double Skeletonstep(const Pixelplane& skel, SInt32 y, SInt32 x) {
  const auto on = [&](SInt32 yy, SInt32 xx) {
    return yy >= 0 && xx >= 0 && yy < skel.height && xx < skel.width && skel.row(yy)[xx] == 255;
  };
  // The mean weight of the pixel's steps to its neighbours on the line (a
  // corner cut only where neither pixel beside it carries the line), less
  // the corner weight where its two steps differ in direction. Level,
  // upright, diagonal lines and those of slope 1/2 read their length; others
  // up to 3 % long (slope 1/4).
  constexpr double kSide = 1, kDiagonal = 1.4142135623730951, kCorner = 0.089;
  double steps = 0;
  SInt32 n = 0, dirs[2][2] = {};
  for (SInt32 dy = -1; dy <= 1; ++dy)
    for (SInt32 dx = -1; dx <= 1; ++dx) {
      if ((dx == 0 && dy == 0) || !on(y + dy, x + dx)) continue;
      if (dx != 0 && dy != 0) {
        // The side neighbour already carries the path here; counting the diagonal as well would
        // measure the corner twice.
        if (on(y, x + dx) || on(y + dy, x)) continue;
        steps += kDiagonal;
      } else {
        steps += kSide;
      }
      // Two directions suffice, as a pixel with more steps returns before they are compared.
      if (n < 2) dirs[n][0] = dy, dirs[n][1] = dx;
      ++n;
    }
  // A pixel that is no part of a line (alone, or in a patch) counts one.
  if (n == 0 || n > 2) return 1;
  // At slope 1/2 a pixel has one side and one diagonal step: (1 + 1.414) / 2 - 0.089 = 1.118, the
  // true length per column. A line end has one step and keeps it whole.
  double share = steps / n;
  // Through the pixel from one neighbour to the other: straight on when the
  // two steps point opposite ways.
  if (n == 2 && !(dirs[0][0] == -dirs[1][0] && dirs[0][1] == -dirs[1][1])) share -= kCorner;
  return share;
}

double Skeletonpixellength(const Pixelplane& skel) {
  double length = 0;
  for (SInt32 y = 0; y < skel.height; ++y)
    for (SInt32 x = 0; x < skel.width; ++x)
      if (skel.row(y)[x] == 255) length += Skeletonstep(skel, y, x);
  return length;
}

double Measureskeletonlength(const Pixelplane& skel, double s) {
  if (!(s > 0)) return 0;
  return Roundtoten(Skeletonpixellength(skel) / s);
}

void Folderscores::set(SInt32 index, const Videoscores& s) {
  if (index < 1) return;
  // Entries skipped over by a higher index hold the -1 defaults, which Heteroindex ignores.
  if (size_t(index) > videos.size()) videos.resize(size_t(index));
  videos[size_t(index - 1)] = s;
}

double Heteroindex(const std::vector<double>& values) {
  double smallest = 9999, largest = -999, sum = 0;
  SInt32 count = 0;
  for (double v : values) {
    // Drops the -1 markers, zeros and NaN: of 0, 40, 60 the last two remain, giving 20 / 50 = 40
    // %.
    if (!(v > 0)) continue;
    smallest = std::min(smallest, v);
    largest = std::max(largest, v);
    sum += v;
    ++count;
  }
  if (count == 0) return -1;
  return (largest - smallest) / (sum / count) * 100.0;
}

Heterogeneity Calcheterogeneity(const Folderscores& f) {
  Heterogeneity h;
  if (f.videos.empty()) return h;
  // Gathers one member across all videos, so each index has its own set of valid videos.
  const auto column = [&](double Videoscores::*m) {
    std::vector<double> v;
    for (const Videoscores& s : f.videos) v.push_back(s.*m);
    return Heteroindex(v);
  };
  h.shi20 = column(&Videoscores::speed20);
  h.shi10 = column(&Videoscores::speed10);
  h.phi20 = column(&Videoscores::ppv20);
  h.phi10 = column(&Videoscores::ppv10);
  h.mhi20 = column(&Videoscores::mfi20);
  h.mhi10 = column(&Videoscores::mfi10);
  return h;
}

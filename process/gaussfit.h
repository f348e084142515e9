// A grey-value histogram described as two Gaussian peaks of one shared width,
// found by a pattern search under six weightings; the share of the darker
// peak's area is the result.
#pragma once
#include "platform/types.h"

struct Twogauss {
  double a1 = 0, mu1 = 0, sigma1 = 1, a2 = 0, mu2 = 0, sigma2 = 1;
};

// What the fit needs of the counts of grey values 20..235.
struct Histostats {
  SInt32 total = 0, median = 0, peak = 0, height = 0, low = 0, high = 0;
};

// The statistics of h (256 counts) with the limits cutting off 10 x kpix
// smoothed counts at each end; false when no pixel lies in 20..235.
bool Twogaussstats(const SInt32* h, SInt32 kpix, Histostats& st);
// The starting parameters: the histogram's peak and its mirror image.
Twogauss Twogaussstart(const Histostats& st);
// (1/216) sum over 20..235 of (h - G)^2 / (h + w).
double Twogaussmisfit(const SInt32* h, const Twogauss& p, double w);
// The pattern search with weight w from p, leaving its result in p; false
// when it had not converged after 100 iterations.
bool Twogaussfit(const SInt32* h, Twogauss& p, double w, SInt32* iterations = nullptr);
// 100 x the area of the peak with the smaller centre / both areas.
double Twogaussshare(const Twogauss& p);
// The weight of fit i (1..6) for an image of kpix x 1024 pixels; never 0,
// so that an empty bin never divides by zero.
double Twogaussweight(SInt32 i, SInt32 kpix);

struct Twogaussresult {
  bool fitted = false;  // false: no pixel in 20..235, nothing was fitted
  double share = 0, spread = 0;
  SInt32 unconverged = 0;  // the fits that ran out of iterations
};
// The six fits of h, each from the parameters the previous reached;
// progress(i) before fit i (1..6).
Twogaussresult Twogausssixfits(const SInt32* h, SInt32 kpix, void (*progress)(SInt32 i) = nullptr);

// The fit of the whole of OrigInfo's histogram, with the progress box's
// text and bar and the convergence message; share and spread in percent.
Twogaussresult Fithistogramtwogaussians(SInt32 kpix);

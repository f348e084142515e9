/*
 * Splits the histogram of OrigInfo into two overlapping bell curves and reports the darker one's
 * share of their joint area. Statistics of the raw and smoothed counts give a first guess, which a
 * pattern search then refines six times, each run handing its parameters on to the next. The
 * numeric functions work on the caller's 256 counts and keep no state between calls; only the last
 * function and its callback touch the global image and the progress bar. Arrays of kBins entries
 * are offset by kLo, so index 0 is grey 20 and index 215 is grey 235.
 */
#include "process/gaussfit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/progress.h"
#include "display/displayglobals.h"
#include "display/selection.h"
#include "plots/histogram.h"
#include "platform/windows/windows.h"
#include "text/sessionlog.h"

namespace {

constexpr SInt32 kLo = 20, kHi = 235, kBins = kHi - kLo + 1;  // 216 grey values fitted
constexpr double kPi = 3.1415926535898;

// The upper limit wins when lo exceeds hi, a case std::clamp does not allow: Twogaussstart passes
// 10..S, and S may be below 10.
double clampd(double v, double lo, double hi) { return std::min(hi, std::max(v, lo)); }

// One Gaussian at the fitted grey values.
void peak(double a, double mu, double sigma, double* out) {
  for (SInt32 i = 0; i < kBins; ++i) {
    const double d = (double(kLo + i) - mu) / sigma;
    // The exponent has no factor 1/2, so sigma is √2 times the standard deviation and the area is
    // a·sigma·√π, as Twogaussshare takes it.
    out[i] = a * std::exp(-(d * d));
  }
}

double misfitof(const double* h, const double* wt, const double* g1, const double* g2) {
  double sum = 0;
  for (SInt32 i = 0; i < kBins; ++i) {
    const double d = h[i] - (g1[i] + g2[i]);
    sum += d * d * wt[i];
  }
  return sum / double(kBins);
}

}  // namespace

bool Twogaussstats(const SInt32* h, SInt32 kpix, Histostats& st) {
  st = Histostats();
  for (SInt32 k = kLo; k <= kHi; ++k) st.total += h[k];
  if (st.total <= 0) return false;
  st.median = kHi;
  for (SInt32 k = kLo, sum = 0; k <= kHi; ++k) {
    sum += h[k];
    if (sum >= st.total / 2) {
      st.median = k;
      break;
    }
  }
  SInt32 s[256] = {};
  // Smoothing by 1-2-1 keeps a single spiked bin from passing for the peak. It draws on neighbours
  // outside 20..235, while total and median use the raw counts inside.
  for (SInt32 k = 18; k <= 237; ++k) s[k] = (h[k - 1] + 2 * h[k] + h[k + 1]) / 4;
  st.peak = kLo;
  st.height = s[kLo];
  for (SInt32 k = kLo; k <= kHi; ++k)
    if (s[k] > st.height) {
      st.height = s[k];
      st.peak = k;
    }
  // The limits are the first bins, from either end, where the running sum passes c. If it never
  // does, low stays at 235 and high at 20.
  const SInt64 c = 10 * SInt64(kpix);
  st.low = kHi;
  for (SInt64 k = kLo, sum = 0; k <= kHi; ++k)
    if ((sum += s[k]) > c) {
      st.low = SInt32(k);
      break;
    }
  st.high = kLo;
  for (SInt64 k = kHi, sum = 0; k >= kLo; --k)
    if ((sum += s[k]) > c) {
      st.high = SInt32(k);
      break;
    }
  return true;
}

Twogauss Twogaussstart(const Histostats& st) {
  Twogauss p;
  const double S = st.height, pk = st.peak, m = st.median;
  p.a1 = S;
  p.mu1 = pk;
  p.mu2 = double(st.low + st.high) - pk;
  p.sigma1 = p.sigma2 = clampd(std::fabs(pk - p.mu2) / 2, 1, 50);
  // The median on the mirrored peak leaves no slope to size the second
  // peak by; it then starts as high as the first.
  const double den = m - p.mu2;
  // The median is taken as the balance point of the two heights: a2·(m - mu2) = S·(pk - m). With
  // pk 101, m 119, mu2 138 and S 100 this gives 94.7. A median outside the two peaks makes the
  // quotient negative, and a2 becomes 10, or S if that is less.
  p.a2 = den == 0 ? clampd(S, 10, S) : clampd((pk - m) * S / den, 10, S);
  return p;
}

double Twogaussmisfit(const SInt32* h, const Twogauss& p, double w) {
  double hd[kBins], wt[kBins], g1[kBins], g2[kBins];
  for (SInt32 i = 0; i < kBins; ++i) {
    hd[i] = h[kLo + i];
    wt[i] = 1.0 / (hd[i] + w);
  }
  peak(p.a1, p.mu1, p.sigma1, g1);
  peak(p.a2, p.mu2, p.sigma2, g2);
  return misfitof(hd, wt, g1, g2);
}

// The caller must pass equal sigmas: sigma2 counts only in the starting misfit, and the trials
// widen both peaks from sigma1. Steps are factors, so a parameter never changes sign and one at 0
// stays there.
bool Twogaussfit(const SInt32* h, Twogauss& p, double w, SInt32* iterations) {
  double hd[kBins], wt[kBins];
  for (SInt32 i = 0; i < kBins; ++i) {
    hd[i] = h[kLo + i];
    wt[i] = 1.0 / (hd[i] + w);
  }
  // Each peak's trial depends on three of the five steps only (the width
  // is shared), so the 27 trial shapes of each are made once per iteration
  // and the 243 trials combine them.
  // On the heap: as static thread-local storage they would add 93 KB to every
  // thread's minimum stack, and threads started with small stacks (the sound
  // device's) could no longer be made.
  std::vector<std::array<double, kBins>> first(27), second(27);
  double best = Twogaussmisfit(h, p, w), previous = 1e9, c = 0.1024;
  SInt32 iteration = 0;
  bool converged = false;
  while (true) {
    ++iteration;
    // Trials are all built from p, so the best is kept aside until the loops end. The unchanged
    // middle trial and the strict comparison mean the misfit never rises.
    Twogauss besttrial = p;
    for (int e = 0; e < 3; ++e)
      for (int f = 0; f < 3; ++f)
        for (int g = 0; g < 3; ++g) {
          const double sigma = p.sigma1 * (1 + (g - 1) * c);
          peak(p.a1 * (1 + (e - 1) * c), p.mu1 * (1 + (f - 1) * c / 10), sigma, first[size_t(e * 9 + f * 3 + g)].data());
        }
    for (int g = 0; g < 3; ++g)
      for (int l = 0; l < 3; ++l)
        for (int j = 0; j < 3; ++j) {
          const double sigma = p.sigma1 * (1 + (g - 1) * c);
          peak(p.a2 * (1 + (l - 1) * c), p.mu2 * (1 + (j - 1) * c), sigma, second[size_t(g * 9 + l * 3 + j)].data());
        }
    for (int e = 0; e < 3; ++e)
      for (int f = 0; f < 3; ++f)
        for (int g = 0; g < 3; ++g)
          for (int l = 0; l < 3; ++l)
            for (int j = 0; j < 3; ++j) {
              const double chi = misfitof(hd, wt, first[size_t(e * 9 + f * 3 + g)].data(),
                                          second[size_t(g * 9 + l * 3 + j)].data());
              if (chi < best) {
                best = chi;
                besttrial.a1 = p.a1 * (1 + (e - 1) * c);
                besttrial.mu1 = p.mu1 * (1 + (f - 1) * c / 10);
                besttrial.sigma1 = besttrial.sigma2 = p.sigma1 * (1 + (g - 1) * c);
                besttrial.a2 = p.a2 * (1 + (l - 1) * c);
                besttrial.mu2 = p.mu2 * (1 + (j - 1) * c);
              }
            }
    p = besttrial;
    // A perfect fit (best 0) has nothing left to gain.
    if (best == 0 || std::fabs((best - previous) / best) < 0.001) c /= 2;
    previous = best;
    if (c < 0.0001) {
      converged = true;
      break;
    }
    if (iteration >= 100) break;
  }
  if (iterations) *iterations = iteration;
  return converged;
}

double Twogaussshare(const Twogauss& p) {
  const double a1 = p.a1 * p.sigma1 * std::sqrt(kPi) / 1024, a2 = p.a2 * p.sigma2 * std::sqrt(kPi) / 1024;
  if (a1 + a2 == 0) return 0;
  // The common factors cancel in the ratio; equal centres count the second peak as the darker.
  return 100 * (p.mu2 > p.mu1 ? a1 : a2) / (a1 + a2);
}

double Twogaussweight(SInt32 i, SInt32 kpix) {
  static constexpr SInt32 kTimes[6] = {-9, -3, 1, 3, 9, 27};
  // Negative entries divide: kpix 90 gives 10, 30, 90, 270, 810 and 2430. A larger weight evens
  // out the bins' influence; a small one favours sparse bins.
  const SInt32 t = kTimes[std::clamp<SInt32>(i, 1, 6) - 1];
  const SInt32 w = t < 0 ? kpix / -t : kpix * t;
  return double(std::max<SInt32>(w, 1));
}

Twogaussresult Twogausssixfits(const SInt32* h, SInt32 kpix, void (*progress)(SInt32 i)) {
  Twogaussresult r;
  Histostats st;
  if (!Twogaussstats(h, kpix, st)) return r;
  Diagnosticlog(Str255("Histo Medi=" + std::to_string(st.median) + " Mode=" + std::to_string(st.peak)));
  Diagnosticlog(Str255("Histo Low =" + std::to_string(st.low) + " High=" + std::to_string(st.high)));
  Twogauss p = Twogaussstart(st);
  double shares[6];
  for (SInt32 i = 1; i <= 6; ++i) {
    if (progress) progress(i);
    SInt32 n = 0;
    // A fit that ran out of iterations still enters the mean and seeds the next one.
    if (!Twogaussfit(h, p, Twogaussweight(i, kpix), &n)) ++r.unconverged;
    shares[i - 1] = Twogaussshare(p);
    char line[200];
    std::snprintf(line, sizeof line, "%d %.2f %.2f %.2f %.2f %.2f %.2f %.4f %.1f", int(n), p.a1, p.mu1, p.sigma1,
                  p.a2, p.mu2, p.sigma2, Twogaussmisfit(h, p, Twogaussweight(i, kpix)), shares[i - 1]);
    Diagnosticlog(Str255(line));
  }
  double mean = 0;
  for (double s : shares) mean += s;
  mean /= 6;
  double var = 0;
  for (double s : shares) var += (s - mean) * (s - mean);
  r.fitted = true;
  r.share = mean;
  r.spread = std::sqrt(var / 6);
  return r;
}

namespace {

void fitprogress(SInt32 i) {
  Updateprogressbar(SInt16(i), 6);
}

}  // namespace

Twogaussresult Fithistogramtwogaussians(SInt32 kpix) {
  PicInfo* src = OrigInfo;
  if (!src || src == NoInfo) return {};
  Info = src;
  if (src->Wptr) SelectWindow(src->Wptr);
  Selectall(false);
  Getrecthistogram();
  Progressboxtofront();
  Changeprogresstext("Fitting Histogram Data...");
  SInt32 h[256];
  // The fits read a local copy, so nothing the progress callback sets off can alter the counts
  // between them.
  std::copy(Histogram, Histogram + 256, h);
  const Twogaussresult r = Twogausssixfits(h, kpix, fitprogress);
  for (SInt32 i = 0; i < r.unconverged; ++i) Putmessage("Fit of Histogram data to two Gaussians failed to converge.");
  return r;
}

// The two-Gaussian fit of a grey-value histogram: what it recovers of
// generated peaks, its weights, and the share it reports.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "process/gaussfit.h"

namespace {

// Two peaks of one width sampled at every grey value, rounded to counts.
std::vector<SInt32> twopeaks(double a1, double mu1, double a2, double mu2, double sigma) {
  std::vector<SInt32> h(256, 0);
  for (int x = 0; x < 256; ++x) {
    const double d1 = (x - mu1) / sigma, d2 = (x - mu2) / sigma;
    h[size_t(x)] = SInt32(std::lround(a1 * std::exp(-d1 * d1) + a2 * std::exp(-d2 * d2)));
  }
  return h;
}

SInt32 kpixof(const std::vector<SInt32>& h) {
  SInt64 n = 0;
  for (SInt32 v : h) n += v;
  return SInt32(n / 1024);
}

TEST(Twogaussfit, RecoversMeansAndWidthOfGeneratedPeaksWithinOnePercent) {
  const struct {
    double a1, mu1, a2, mu2, sigma;
  } cases[] = {{2000, 80, 2000, 170, 15}, {3000, 70, 1200, 160, 12}, {800, 100, 2500, 180, 10}};
  for (const auto& c : cases) {
    const std::vector<SInt32> h = twopeaks(c.a1, c.mu1, c.a2, c.mu2, c.sigma);
    Histostats st;
    ASSERT_TRUE(Twogaussstats(h.data(), kpixof(h), st));
    Twogauss p = Twogaussstart(st);
    EXPECT_TRUE(Twogaussfit(h.data(), p, Twogaussweight(3, kpixof(h))));
    // Whichever parameter set took which peak.
    const double lo = std::min(p.mu1, p.mu2), hi = std::max(p.mu1, p.mu2);
    EXPECT_NEAR(lo, c.mu1, 0.01 * c.mu1) << c.mu1;
    EXPECT_NEAR(hi, c.mu2, 0.01 * c.mu2) << c.mu2;
    EXPECT_NEAR(p.sigma1, c.sigma, 0.01 * c.sigma) << c.mu1;
    EXPECT_EQ(p.sigma1, p.sigma2);
    // The six fits agree on the share of the darker peak's area.
    const Twogaussresult r = Twogausssixfits(h.data(), kpixof(h));
    ASSERT_TRUE(r.fitted);
    EXPECT_NEAR(r.share, 100 * c.a1 / (c.a1 + c.a2), 1.0) << c.mu1;
    EXPECT_LT(r.spread, 0.5);
    EXPECT_EQ(r.unconverged, 0);
  }
}

TEST(Twogaussfit, ShareIsOfThePeakWithTheSmallerCentre) {
  Twogauss p{100, 200, 10, 300, 50, 10};  // the first set holds the brighter peak
  EXPECT_NEAR(Twogaussshare(p), 75.0, 1e-9);
  std::swap(p.a1, p.a2);
  std::swap(p.mu1, p.mu2);
  EXPECT_NEAR(Twogaussshare(p), 75.0, 1e-9);
}

TEST(Twogaussfit, SmallImagesAndEmptyBinsGiveFiniteMisfits) {
  // Under 9,216 pixels kpix div 9 is 0: the weight stays at least 1.
  for (SInt32 kpix : {0, 1, 8}) EXPECT_GE(Twogaussweight(1, kpix), 1.0) << kpix;
  EXPECT_EQ(Twogaussweight(6, 10), 270.0);
  EXPECT_EQ(Twogaussweight(1, 90), 10.0);
  std::vector<SInt32> h = twopeaks(40, 60, 40, 180, 6);  // mostly empty bins, about 850 pixels
  ASSERT_EQ(kpixof(h), 0);
  const Twogaussresult r = Twogausssixfits(h.data(), 0);
  ASSERT_TRUE(r.fitted);
  EXPECT_TRUE(std::isfinite(r.share));
  EXPECT_NEAR(r.share, 50.0, 2.0);
}

TEST(Twogaussfit, StatisticsAndStartOfAHistogram) {
  std::vector<SInt32> h(256, 0);
  Histostats st;
  EXPECT_FALSE(Twogaussstats(h.data(), 1, st));
  h[10] = 500;  // outside 20..235: nothing to fit
  EXPECT_FALSE(Twogaussstats(h.data(), 1, st));
  EXPECT_FALSE(Twogausssixfits(h.data(), 1).fitted);
  // One flat block 100..139: the median at its middle, the smoothed peak
  // at its first full bin.
  h.assign(256, 0);
  for (int x = 100; x < 140; ++x) h[size_t(x)] = 100;
  ASSERT_TRUE(Twogaussstats(h.data(), 0, st));
  EXPECT_EQ(st.total, 4000);
  EXPECT_EQ(st.median, 119);
  EXPECT_EQ(st.peak, 101);
  EXPECT_EQ(st.height, 100);
  EXPECT_EQ(st.low, 99);   // the smoothed edge bin 99 holds 25
  EXPECT_EQ(st.high, 140);
  const Twogauss p = Twogaussstart(st);
  EXPECT_EQ(p.mu2, 138.0);  // the peak mirrored within 99..140
  EXPECT_EQ(p.sigma1, 18.5);
  EXPECT_NEAR(p.a2, 1800.0 / 19.0, 1e-9);  // (101-119)*100/(119-138)
}

}  // namespace

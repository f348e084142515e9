// The per-pixel rotation fit and the inclination mapping, held against numpy
// and against the grains' known azimuths.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "polarisation/azinc.h"
#include "polarisation/inclination.h"
#include "polarisation/kestrasettings.h"
#include "state/settings.h"

namespace {

const std::string kReference = std::string(ORVANE_SOURCE_DIR) + "/polarisation/testing/fit_reference/";

double axisDiff(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 180.0);
  return std::min(d, 180.0 - d);
}

Pixelfit fitOf(const std::vector<SInt16>& r, Fitstats& st) {
  std::vector<SInt16> v;
  Buildseries(r.data(), int(r.size()), v);
  return Fitpixel(v, int(r.size()), st);
}

TEST(RotationFit, AgreesWithNumpyAndTheKnownAzimuths) {
  OpticalActivity = 0;
  std::ifstream e(kReference + "expected.txt");
  int R = 0, P = 0;
  ASSERT_TRUE(e >> R >> P);
  std::ifstream b(kReference + "rotations.bin", std::ios::binary);
  std::vector<UInt8> data(size_t(R) * size_t(P));
  ASSERT_TRUE(b.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size())));
  Fitstats st;
  for (int p = 0; p < P; ++p) {
    double truth, az, amp, dev;
    ASSERT_TRUE(e >> truth >> az >> amp >> dev);
    std::vector<SInt16> r(static_cast<size_t>(R));
    for (int k = 0; k < R; ++k) r[size_t(k)] = data[size_t(k) * size_t(P) + size_t(p)];
    const Pixelfit f = fitOf(r, st);
    EXPECT_NEAR(f.azimuth, az, 1e-6) << "pixel " << p;
    EXPECT_NEAR(f.amplitude, amp, 1e-6) << "pixel " << p;
    EXPECT_NEAR(f.deviation, dev, 1e-6) << "pixel " << p;
    EXPECT_LT(axisDiff(f.azimuth, truth), 1.0) << "pixel " << p;
  }
  EXPECT_EQ(RotationIncr, 10);
}

TEST(RotationFit, SeriesAndExtremaIndices) {
  // 19 rotations: 37 values of two periods; the 0/180 entry is the integer mean.
  std::vector<SInt16> r(19, 50), v;
  r[0] = 10, r[18] = 13, r[1] = 5, r[9] = 200;
  Buildseries(r.data(), 19, v);
  EXPECT_GE(v.size(), 37u);
  EXPECT_EQ(v[18], 11);
  EXPECT_EQ(v[19], 5);
  EXPECT_EQ(v[36], 13);
  int kmin, kmax;
  Findminmaxrot(v, 19, kmin, kmax);
  EXPECT_EQ(kmin, 19) << "an extremum at rotation 1 moves one period up";
  EXPECT_EQ(kmax, 9);
  // 5 rotations: a minimum at rotation 2 moves to index 6 and its window
  // reaches index 9, one past the two periods; it holds the value a period on.
  std::vector<SInt16> r5 = {40, 30, 10, 30, 40};
  Buildseries(r5.data(), 5, v);
  ASSERT_GE(v.size(), 10u);
  EXPECT_EQ(v[9], v[5]);
  Findminmaxrot(v, 5, kmin, kmax);
  EXPECT_EQ(kmin, 6);
  const Fitresult f = Fitquadratic(v, kmin);
  EXPECT_NEAR(f.x, 6.0, 0.5);
}

TEST(RotationFit, FlatPixelAndOpticalActivity) {
  // Flat series: both parabolas flat, amplitude 0, azimuth (0 + 0 + 90) / 2 less 45 or 135.
  const struct {
    SInt32 activity;
    double azimuth;
  } cases[] = {{0, 0}, {1, 90}, {2, 45}};
  for (const auto& c : cases) {
    OpticalActivity = c.activity;
    Fitstats st;
    const Pixelfit f = fitOf(std::vector<SInt16>(19, 77), st);
    EXPECT_DOUBLE_EQ(f.azimuth, c.azimuth) << c.activity;
    EXPECT_DOUBLE_EQ(f.amplitude, 0);
    EXPECT_EQ(st.phase[0] + st.phase[1] + st.phase[2], 3) << "phase difference 0 counts in all three";
    EXPECT_EQ(st.phasesum, 0);
  }
  OpticalActivity = 0;
}

TEST(RotationFit, PrestackSliceCount) {
  EXPECT_EQ(Prestackcountmessage(24, 19, 2), "");
  EXPECT_EQ(Prestackcountmessage(25, 19, 2), "This stack has 25 slices. Dovrel was expecting 24 slices (CP+NP+FF+19R+2T).");
}

TEST(Inclination, HistogramLimitsAndMapping) {
  // 10,000 pixels: 150 at level 3, the rest at 100 and 200 apart from 150 at 250.
  SInt32 H[256] = {};
  H[3] = 150, H[100] = 4850, H[200] = 4850, H[250] = 150;
  SInt16 lo, hi;
  Histolimits(H, 1, lo, hi);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 250);
  SInt32 one[256] = {};
  one[42] = 999;
  Histolimits(one, 5, lo, hi);
  EXPECT_EQ(lo, 42);
  EXPECT_EQ(hi, 42);

  KestraSinSqr.show = false;
  Makedefaultsinsqrlut();
  EXPECT_EQ(KestraSinSqr.values[128], 45);
  bool refl;
  const struct {
    double grey;  // smoothed value
    SInt16 lower, upper;
    SInt16 expected;
    bool reflected;
  } cases[] = {
      {50, 50, 150, 90, false},   // at the lower limit
      {150, 50, 150, 0, true},    // at the upper limit d = 1 > 0.999: reflected onto itself
      {100.2, 50, 150, 45, false},
      {151, 50, 150, 6, true},    // just beyond: reflected near 0
      {400, 50, 150, 90, true},   // more than two widths: held at the table's end
      {77, 60, 60, 90, false},    // equal limits: no division by zero
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Inclinationof(SInt32(std::lround(c.grey * 66)), c.lower, c.upper, KestraSinSqr.values, refl), c.expected) << c.grey;
    EXPECT_EQ(refl, c.reflected) << c.grey;
  }
}

TEST(Inclination, TiltDecisionSectorsAndTies) {
  TiltInterp = 0;
  // Code "<", ">", ">": azimuth 10 compares the east-west image under "<".
  EXPECT_TRUE(Tiltdecision(10, 30, 100, 0, 120, '<', '>', '>'));
  EXPECT_FALSE(Tiltdecision(10, 30, 130, 0, 120, '<', '>', '>'));
  const struct {
    SInt16 a;
    bool marked;
  } sectors[] = {{44, true}, {45, false}, {134, false}, {135, true}, {181, false}};
  // vR = 100 against vEW = 200 (marked under '<') and vNS = 200 (not under '>').
  for (const auto& s : sectors) EXPECT_EQ(Tiltdecision(s.a, 30, 100, 200, 200, '<', '>', '<'), s.marked) << s.a;
  EXPECT_TRUE(Tiltdecision(90, 30, 100, 100, 0, '<', '>', '<')) << "soft: equal values mark";
  TiltInterp = 1;
  EXPECT_FALSE(Tiltdecision(90, 30, 100, 100, 0, '<', '>', '<')) << "hard: equal values do not";
  EXPECT_FALSE(Tiltdecision(90, 181, 0, 100, 0, '<', '>', '<'));
  TiltInterp = 0;
}

}  // namespace

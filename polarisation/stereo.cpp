/*
 * Converts between axis orientations and plot pixels through tables, and averages axes as unit
 * vectors. Createstereoprojluts has to run before either lookup gives meaningful results. The mean
 * reads the shared sample arrays, turns each sample to the reference's side, adds it to the shared
 * sums Xsum, Ysum and Zsum, and converts their direction back to angles.
 */
#include "polarisation/stereo.h"

#include <algorithm>
#include <cmath>

#include "base/messages.h"
#include "base/numbers.h"
#include "display/selections.h"
#include "polarisation/kestra.h"
#include "polarisation/orientation.h"
#include "state/init.h"

namespace {

constexpr double kRad = M_PI / 180;

void normalise(SInt32 mode, SInt32& az, SInt32& inc) {
  if (mode == 180) Setazinc180(az, inc);
  else if (mode == 360) Setazinc360(az, inc);
}

// Near 1 the cosine is too flat for steps of 0.001: 0.998 and 0.999 already lie a degree apart, at
// about 3.6 and 2.6 degrees. The first degrees therefore have limits of their own.
SInt16 cosineDegrees(double d) {
  if (d > 0.99996) return 0;
  if (d > 0.99966) return 1;
  if (d > 0.999) return 2;
  if (d > 0.9981) return 3;
  return Arccoslut[std::lround(1000 * std::clamp(d, -1.0, 0.999))];
}

}  // namespace

void Getkestraplotsize(SInt16& size, SInt16& centre, SInt16& radius) { size = 221, centre = 110, radius = 90; }

// The corner pixel lies outside the circle, so a built table holds -99 there and an untouched one
// 0.
bool Stereoprojlutsvalid() { return Stereoazlut[0][0] == -99 && Stereoinclut[0][0] == -99; }

void Createstereoprojluts() {
  Showininfo("Creating sterographic\rprojection LUTs");
  double t[91];
  // This equals tan(j / 2), running from 0 at the centre to 1 on the circle; t[60] is about 0.577.
  for (int j = 0; j <= 90; ++j) t[j] = std::sin(j * kRad) / (1 + std::cos(j * kRad));
  for (int a = 0; a <= 220; ++a)
    for (int i = 0; i <= 220; ++i) {
      const double u = (a - 110) / 90.0, v = (i - 110) / 90.0, r = std::sqrt(u * u + v * v);
      SInt32 az = -99, inc = -99;
      if (r <= 1) {
        az = Roundaway(Getangle(u, v)) + 90;
        inc = 0;
        for (int j = 1; j <= 90; ++j)
          if (std::fabs(t[j] - r) < std::fabs(t[inc] - r)) inc = j;
        Setazinc180(az, inc);
      }
      Stereoazlut[a][i] = SInt16(az), Stereoinclut[a][i] = SInt16(inc);
    }
  for (int A = 0; A <= 360; ++A)
    for (int I = 0; I <= 180; ++I) {
      // Azimuth 30, inclination 120 is drawn as 210, 60: r is about 52, which gives pixel 84, 155.
      const int e = I <= 90 ? I : 180 - I, a = I <= 90 ? A : (A + 180) % 360;
      const double r = 90 * t[e];
      Stereoxlut[A][I] = Roundaway16(110 + r * std::sin(a * kRad));
      Stereoylut[A][I] = Roundaway16(110 - r * std::cos(a * kRad));
    }
}

bool Xytoazinc(SInt16 x, SInt16 y, SInt32& az, SInt32& inc) {
  az = inc = -99;
  if (x >= 1 && x <= 220 && y >= 1 && y <= 220) az = Stereoazlut[x][y], inc = Stereoinclut[x][y];
  Azivalid = az >= 0;
  Incvalid = inc >= 0;
  return Incvalid;
}

void Azinctoxy(SInt32 az, SInt32 inc, SInt16& x, SInt16& y) {
  x = y = -99;
  if (Azincinvalid(az, inc)) return;
  x = Stereoxlut[az][inc], y = Stereoylut[az][inc];
}

void Zeroazincxyz() { Xsum = Ysum = Zsum = 0; }

void Addazincxyz(SInt32 az, SInt32 inc) {
  // The remainder of a negative number is negative in C++, so 360 is added before the second one:
  // -30 becomes 330.
  const SInt32 a = ((az % 360) + 360) % 360, i = ((inc % 360) + 360) % 360;
  Xsum += Sinlut[i] * Sinlut[a];
  // Subtracted because y grows downwards in the plot while azimuth 0 points up.
  Ysum -= Sinlut[i] * Coslut[a];
  Zsum += Coslut[i];
}

void Calcazincfromxyz(double x, double y, double z, SInt32& az, SInt32& inc) {
  const double len = std::sqrt(x * x + y * y + z * z);
  if (len == 0) {
    az = inc = -99;
    return;
  }
  az = Roundaway(Getangle(x, y) + 90);
  inc = cosineDegrees(z / len);
  // The table gives negative z the angle less 180.
  if (inc < 0) inc += 180;
  Setazinc180(az, inc);
}

void Calcmeanazinc(SInt32 n, SInt32 ref, SInt32 mode, SInt32& meanaz, SInt32& meaninc, SInt32& flipped, double& meandot) {
  Zeroazincxyz();
  flipped = 0;
  meandot = 0;
  meanaz = meaninc = -99;
  // Samples start at entry 1, so n must stay below the array size. The outputs already hold their
  // failure values here.
  if (n < 1 || n >= kAzincsamples || ref < 0 || ref >= kAzincsamples) return;
  SInt32 ra = Azival[ref], ri = Incval[ref];
  normalise(mode, ra, ri);
  double sum = 0;
  for (SInt32 k = 1; k <= n; ++k) {
    SInt32 a = Azival[k], i = Incval[k];
    normalise(mode, a, i);
    const double d = double(Dotproduct(a, i, ra, ri));
    // The signed product is summed before the flip, so opposed samples lower meandot: four equal
    // axes and one stored antipode give about 0.6 when mode leaves them as stored.
    sum += d;
    if (d < 0) a = (a + 180) % 360, i = 180 - i, ++flipped;
    Addazincxyz(a, i);
  }
  meandot = sum / n;
  Calcazincfromxyz(Xsum, Ysum, Zsum, meanaz, meaninc);
  if (meanaz == -99) return;
  normalise(mode, meanaz, meaninc);
  // Written last, so ref may be 0 and use the previous mean as the reference.
  Azival[0] = SInt16(meanaz), Incval[0] = SInt16(meaninc);
}

/*
 * Brings c-axis angles to a normal form and measures the angle between two axes with the start-up
 * tables Sinlut, Coslut and Arccoslut, which must be filled before Dotproduct or Misorangle is
 * called.
 */
#include "polarisation/orientation.h"

#include <cmath>

#include "polarisation/kestra.h"
#include "state/init.h"

namespace {

// The C++ remainder takes the sign of v, so -10 % 360 is -10; adding m gives 350.
SInt32 floorMod(SInt32 v, SInt32 m) {
  const SInt64 r = SInt64(v) % m;
  return SInt32(r < 0 ? r + m : r);
}

// The tables hold 0..359; 360 degrees is 0.
double sinDeg(SInt32 d) { return Sinlut[d % 360]; }
double cosDeg(SInt32 d) { return Coslut[d % 360]; }

}  // namespace

void Setazinc180(SInt32& az, SInt32& inc) {
  az = floorMod(az, 360);
  inc = floorMod(inc, 180);
  if (az >= 180) az -= 180, inc = 180 - inc;
  // Turning (190, 0) gives (10, 180), which is the vertical axis again and must become (10, 0).
  if (inc == 180) inc = 0;
}

void Setazinc360(SInt32& az, SInt32& inc) {
  az = floorMod(az, 360);
  inc = floorMod(inc, 180);
  if (inc > 90) az = (az + 180) % 360, inc = 180 - inc;
}

long double Dotproduct(SInt32 az1, SInt32 inc1, SInt32 az2, SInt32 inc2) {
  // Tested before the lookups, as a negative angle would give a negative table index.
  if (Azincinvalid(az1, inc1) || Azincinvalid(az2, inc2)) return -99;
  const long double s1 = sinDeg(inc1), s2 = sinDeg(inc2);
  return s1 * sinDeg(az1) * s2 * sinDeg(az2) + s1 * cosDeg(az1) * s2 * cosDeg(az2) +
         (long double)cosDeg(inc2) * cosDeg(inc1);
}

SInt16 Misorangle(SInt32 az1, SInt32 inc1, SInt32 az2, SInt32 inc2) {
  // The invalid mark -99 becomes 99 here, passes the first test and so yields 0.
  const long double d = std::fabs(Dotproduct(az1, inc1, az2, inc2));
  // Near 1 the arccosine is too steep for a table in steps of 0.001. These limits are about the
  // cosines of 0.5, 1.5, 2.5 and 3.5 degrees. Below them, d = 0.866 reads entry 866, 30 degrees.
  if (d > 0.99996L) return 0;
  if (d > 0.99966L) return 1;
  if (d > 0.999L) return 2;
  if (d > 0.9981L) return 3;
  return Arccoslut[std::lround(double(1000 * d))];
}

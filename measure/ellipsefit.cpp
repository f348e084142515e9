#include "measure/ellipsefit.h"

#include <cmath>
#include <utility>

namespace {
constexpr double kEllipseHalfPi = 1.5707963267949;
}

void Fitellipseaxes(double mxx, double myy, double mxy, double& a, double& b, double& theta) {
  double z = 4.0 * std::fabs(mxx * myy - mxy * mxy);
  if (z < 1e-6) z = 1e-6;
  double A = myy / z, B = mxy / z, C = mxx / z;
  double D = A - C;
  if (D == 0.0) D = 1e-6;
  const double q = 2.0 * B / D;
  double t = std::atan(q) / 2.0;
  const bool quarterTurn = (B > 0) == (t >= 0);  // theta is t's half angle plus a quarter turn
  if (t < 0) t += kEllipseHalfPi;
  if (B > 0) theta = t + kEllipseHalfPi;
  else if (B < 0) theta = t;
  else if (C > A) {
    theta = 0;
    std::swap(A, C);
  } else if (C < A) theta = kEllipseHalfPi;
  else theta = t;
  // T = B cot(theta). Near a level or upright axis theta's sine is no larger
  // than the rounding of the angle, so the cotangent is taken from the
  // tangent of the half angle of atan(q) rather than from theta.
  double T = 0;
  if (B != 0) {
    const double root = 1.0 + std::sqrt(1.0 + q * q);
    T = quarterTurn ? -B * q / root : D * root / 2.0;
  }
  a = std::sqrt(1.0 / std::fabs(C + T));
  b = std::sqrt(1.0 / std::fabs(A - T));
}

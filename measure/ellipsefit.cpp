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
  double t = std::atan(2.0 * B / D) / 2.0;
  if (t < 0) t += kEllipseHalfPi;
  if (B > 0) theta = t + kEllipseHalfPi;
  else if (B < 0) theta = t;
  else if (C > A) {
    theta = 0;
    std::swap(A, C);
  } else if (C < A) theta = kEllipseHalfPi;
  else theta = t;
  double s = std::sin(theta);
  if (s == 0.0) s = 1e-6;
  const double T = B * std::cos(theta) / s;
  a = std::sqrt(1.0 / std::fabs(C + T));
  b = std::sqrt(1.0 / std::fabs(A - T));
}

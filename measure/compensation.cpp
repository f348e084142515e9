#include "measure/compensation.h"

namespace {
struct Saved {
  bool tilt, quad, point3, line;
};
Saved gSaved{};
int gDepth = 0;
}  // namespace

void Suppresscompensation() {
  if (gDepth++ > 0) return;
  gSaved = {XYtiltCompensation, QuadraticBgndSub, Point3comp, LineByLineFit};
  XYtiltCompensation = QuadraticBgndSub = Point3comp = LineByLineFit = false;
}

void Restorecompensation() {
  if (gDepth == 0 || --gDepth > 0) return;
  XYtiltCompensation = gSaved.tilt;
  QuadraticBgndSub = gSaved.quad;
  Point3comp = gSaved.point3;
  LineByLineFit = gSaved.line;
}

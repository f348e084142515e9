// The ellipse of a shape's central second moments, as the measurements and
// the analyses that orient particles fit it.
#pragma once

// From the central moments mxx, myy and mxy: the orientation theta (radians,
// 0 .. pi) and the two semi-axes a (along theta) and b, of an ellipse of the
// moments' shape; not yet scaled to the shape's area, and either may be the
// longer.
void Fitellipseaxes(double mxx, double myy, double mxy, double& a, double& b, double& theta);

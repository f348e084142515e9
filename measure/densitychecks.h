// The guard of commands that cannot keep a density calibration.
#pragma once

// True when the image has no density calibration or an inverting one;
// otherwise asks, and OK removes the calibration (true) while Cancel stops a
// running macro (false).
bool Checkcalibration();

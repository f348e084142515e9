// What the shell needs of the distortion calibration.
#pragma once

// A valid geometric-distortion calibration is held.
inline bool DistortionCalibrated = false;

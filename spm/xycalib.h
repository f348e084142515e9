// The x-y plane of a scanner recalibrated from an image of a known lattice:
// rotated, scaled and sheared at once, the four values kept per instrument
// maker and saved, on request, to the maker's calibration file.
#pragma once
#include "platform/types.h"

inline single Newavector = 1, Newbvector = 1, Newtheta = 90;
// Rotation, X scaling, Y scaling, skewness of the last calibration applied.
inline single Calibinfo[4] = {0, 1, 1, 0};
// After the correction, crop back to the size the image had before it.
inline bool CropAfterCalib = false;

void Recalibratexy();
void Applyxycalib();
// Writes the calibration file of the active image's maker; false after a message.
bool Savexycalibfile();
// The 108 bytes of a calibration file for a maker key, dated with date.
void Makecalibfile(const char* key, const char* date, const single values[4], UInt8 out[108]);

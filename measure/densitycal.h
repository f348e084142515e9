// Density calibration against measured standards: the Calibrate dialog, the
// simplex least-squares fit of a density function, the standards file, the
// calibration plot and the guard before an operation loses the calibration.
#pragma once
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/types.h"

constexpr SInt16 kCalibrateDialog = 20;
constexpr double kNotEntered = 808080.0;

void Calibrate();
// Fits function kind Info->DensityFunction to np points (x, y), 1-based
// arrays; m coefficients out, np residuals out (1-based).
void Dosimplexfit(SInt16 np, SInt16 m, const double* x, const double* y, double* coefficients, double* residuals);
bool Isinvertingfunction();
// True when the operation may go on: uncalibrated, the plain inversion, or
// the user agreed to lose the calibration.
bool Checkcalibration();

// The numbers of each line of a standards file (tabs, blanks or commas
// between them), up to the first empty line when stopAtEmpty; at most
// maxLines lines, at most 8 numbers a line.
std::vector<std::vector<double>> Parsestandards(const UInt8* data, size_t size, bool stopAtEmpty, size_t maxLines);
// Applies a standards file to the standards: measured and known values when
// there are none yet, else the known values of the existing ones. Returns
// false when the file gives nothing to use.
bool Loadstandards(const UInt8* data, size_t size);
// The standards as the file holds them.
std::string Standardstext();
